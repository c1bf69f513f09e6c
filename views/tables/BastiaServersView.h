// The firewall traversal servers (table "BastiaServers"): a description, the address and
// port (the key), and the server's URL. The append row is always there (storing still
// needs change rights); deleting is refused with a warning beep.
#pragma once

#include "res/StringIds.h"
#include "views/tables/ServerTableView.h"

class CBASTIAServersView : public CServerTableView {
public:
    static constexpr uint32_t kLayoutId = 204;
    static constexpr uint32_t kCaptionId = IDS_BASTIA_SERVERS_CAPTION;
    static constexpr uint32_t kFrameTitleId = IDS_BASTIA_SERVERS;
    static constexpr uint32_t kHelpId = 50;
    static constexpr int32_t kLayoutVersion = 3;
    static constexpr const char* kTitle = "BASTIA Servers";

    CBASTIAServersView();

    int32_t GetLayoutVersion() const override { return kLayoutVersion; }
    std::string GetCellValue(CBaseData& table, const uint8_t* record, int32_t columnId) override;
    std::vector<uint8_t> InitNewRecord() override;
    bool CanAppend() override { return GetTable() != nullptr; }
    void DeleteRecords() override;
    bool QueryCommand(uint32_t id, bool& enabled) override;

protected:
    void StoreField(CBaseData& table, int32_t columnId, int32_t row, const std::string& text,
                    std::string& error) override;
};
