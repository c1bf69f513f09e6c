// The LDAP directory servers the kernel uses (table "LDAPServers"): names, hosts, ports,
// the directory and the account the kernel logs in with. Records of type 0 are not
// shown; no rows are added or deleted here. The account's password is never shown and
// never stored in plain: a new one is scrambled, and one whose scrambled form would not
// fit the field is refused instead of being stored cut (a cut form can never be
// unscrambled again).
#pragma once

#include "res/StringIds.h"
#include "views/tables/ServerTableView.h"

#include <cstdint>
#include <string>

class CLDAPServersView : public CServerTableView {
public:
    static constexpr uint32_t kLayoutId = 201;
    static constexpr uint32_t kCaptionId = IDS_LDAP_SERVERS_CAPTION;
    static constexpr uint32_t kFrameTitleId = IDS_LDAP_SERVERS;
    static constexpr uint32_t kHelpId = 50;
    static constexpr int32_t kLayoutVersion = 3;
    static constexpr const char* kTitle = "LDAP Servers";
    static constexpr const char* kHiddenPassword = "********";
    // The scrambled password's field holds 255 characters.
    static constexpr size_t kMaxScrambledPassword = 255;

    CLDAPServersView();

    int32_t GetLayoutVersion() const override { return kLayoutVersion; }
    std::string GetCellValue(CBaseData& table, const uint8_t* record, int32_t columnId) override;
    std::vector<uint8_t> InitNewRecord() override;
    bool IsRecordVisible(const uint8_t* record) override;
    bool CanAppend() override { return false; }
    // Deleting is refused with a warning beep.
    void DeleteRecords() override;
    bool QueryCommand(uint32_t id, bool& enabled) override;
    bool RunCommand(uint32_t id) override;

    // The name of a server type; empty when not listed.
    static std::string ServerTypeName(int32_t type);

protected:
    void StoreField(CBaseData& table, int32_t columnId, int32_t row, const std::string& text,
                    std::string& error) override;
};
