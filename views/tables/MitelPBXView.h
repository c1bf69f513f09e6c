// The PBX connections (table "MitelPBX"): name, address (the key), whether the kernel
// uses it, node id, port and retry time. Names are unique without regard to case and
// addresses unique as keys; deleting asks whether to delete the PBXs' phones too. The
// same view serves the Mitel and the Sonara PBX windows; only their titles differ.
#pragma once

#include "res/StringIds.h"
#include "views/tables/ServerTableView.h"

class CMitelPBXView : public CServerTableView {
public:
    static constexpr uint32_t kLayoutId = 104;
    static constexpr uint32_t kCaptionId = IDS_MITEL_PBX_CAPTION;
    static constexpr uint32_t kMitelTitleId = 1634;
    static constexpr uint32_t kSonaraTitleId = 1706;
    static constexpr uint32_t kDeleteQuestionId = 1698;
    static constexpr int32_t kLayoutVersion = 2;
    static constexpr const char* kTitle = "Mitel PBX";

    CMitelPBXView();

    int32_t GetLayoutVersion() const override { return kLayoutVersion; }
    std::string GetCellValue(CBaseData& table, const uint8_t* record, int32_t columnId) override;
    std::string GetDefaultValue(int32_t columnId) override;
    std::vector<uint8_t> InitNewRecord() override;

    // Which PBX window opens next: 0 Mitel, 1 Sonara (set just before a PBX frame is made).
    static int& PbxViewKind();
    // The frame title string of the PBX window that opens next.
    static uint32_t FrameTitleId() { return PbxViewKind() == 1 ? kSonaraTitleId : kMitelTitleId; }

protected:
    void StoreField(CBaseData& table, int32_t columnId, int32_t row, const std::string& text,
                    std::string& error) override;
};
