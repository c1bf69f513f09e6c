// The login requests the kernel recorded (table "LoginStatus"), one row per attempt:
// the device's category, address, alias and login name, and the state of the request.
// Every row is coloured by the named style of its state, which the administrator may
// change in the styles dialog. Choosing "Login Permission Granted" for a request and
// leaving the row creates the device's node through the document; the request itself is
// not sent back. Other changes are checked (a category needs a name or an address, some
// an address; one record per login) and sent as updates.
#pragma once

#include "res/StringIds.h"
#include "views/tables/ServerTableView.h"

#include <cstdint>
#include <string>

struct LoginState {
    int32_t code;
    uint32_t stringId;
    const char* styleName;
};

struct LoginCategory {
    uint32_t low, high;
};

class CLoginStatusView : public CServerTableView {
public:
    static constexpr uint32_t kLayoutId = 101;
    static constexpr uint32_t kCaptionId = IDS_LOGIN_STATUS_CAPTION;
    static constexpr uint32_t kFrameTitleId = IDS_LOGIN_STATUS;
    static constexpr uint32_t kHelpId = 58;
    static constexpr int32_t kLayoutVersion = 4;
    static constexpr const char* kTitle = "Login Status";
    static constexpr int32_t kGranted = 1;

    CLoginStatusView();

    void OnInitialUpdate(CAdminDoc* doc, CKernelData* server) override;
    int32_t GetLayoutVersion() const override { return kLayoutVersion; }
    std::string GetCellValue(CBaseData& table, const uint8_t* record, int32_t columnId) override;
    void SetColumnStyle(CBaseData& table, const uint8_t* record, int32_t columnId, CGridStyle& style) override;
    std::string GetDefaultValue(int32_t columnId) override;
    std::vector<uint8_t> InitNewRecord() override;
    bool CanAppend() override { return false; }
    bool OnFlushRecord(int32_t row, std::string* error) override;
    bool QueryCommand(uint32_t id, bool& enabled) override;
    bool RunCommand(uint32_t id) override;

    // Makes the row of the request with that saved key current and selected: non-zero on
    // success, -1 when no row shows it, 0 without a table or when the cell is refused.
    int SelectRecord(const uint8_t* keyRow);

    // The seven states and fourteen categories, in their order.
    static std::span<const LoginState> States();
    static std::span<const LoginCategory> Categories();
    // The name of a state (empty when not listed), and the code of a name (0 when none).
    static std::string StateName(int32_t code);
    static int32_t StateCode(const std::string& name);
    // The console's name of a category, and the mask of a name (0 when none).
    static std::string CategoryName(uint64_t mask);
    static uint64_t CategoryMask(const std::string& name);
    // The row check before the category, address or login name is stored; empty when
    // the row passes, else the text that refuses it.
    std::string CheckRow(CBaseData& table, int32_t row);

protected:
    void StoreField(CBaseData& table, int32_t columnId, int32_t row, const std::string& text,
                    std::string& error) override;

private:
    // The state styles become system styles of the layout, once per view.
    void MakeStateStylesSystem();
    bool m_stateStylesReady = false;
};
