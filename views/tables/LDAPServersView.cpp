/*
 * Shows the directory server records as a grid and writes edited cells back into the record being
 * stored. The password takes a path of its own: reading gives a fixed placeholder instead of the
 * stored value, and storing recognises that placeholder as "unchanged" or scrambles a newly typed
 * text. Records of type 0 are hidden, deletion is disabled, and the system settings command is
 * handled here for logins of sufficient level.
 */
#include "views/tables/LDAPServersView.h"

#include "document/SelectionInfo.h"
#include "infra/EncryptedString.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/RecordFields.h"
#include "kernel/tables/TableCatalogue.h"
#include "res/CommandIds.h"
#include "res/StringTable.h"
#include "ui/UiServices.h"
#include "ui/WinDefs.h"
#include "views/tables/TableViewCommands.h"

namespace {

using L = tables::LDAPServers;

enum : int32_t { COL_TYPE, COL_NAME, COL_HOST, COL_PORT, COL_REFRESH, COL_BASE_DN, COL_DOMAIN, COL_USER, COL_PASSWORD };

// The type column is read-only and has no case in StoreField. Both spin limits, 32767 and 3600,
// fit the int16_t that StoreField converts to.
constexpr ServerColumn kColumns[] = {
    {COL_TYPE, ServerColumn::ReadOnly, 0, false},
    {COL_NAME, ServerColumn::Text, 32, true},
    {COL_HOST, ServerColumn::Text, 32, true},
    {COL_PORT, ServerColumn::Spin, 32767, true},
    {COL_REFRESH, ServerColumn::Spin, 3600, true},
    {COL_BASE_DN, ServerColumn::Text, 64, true},
    {COL_DOMAIN, ServerColumn::Text, 32, false},
    {COL_USER, ServerColumn::Text, 64, false},
    {COL_PASSWORD, ServerColumn::Password, 255, false},
};

struct ServerType {
    int32_t value;
    const char* name;
};
// Searched by value, not by position, because the numbers have a gap: 8 is absent, so type 9 sits
// at index 8. Types 5 and 9 share one name, so a name does not lead back to a single type.
constexpr ServerType kLdapServerTypes[] = {
    {0, "XXX"},      {1, "Exchange"}, {2, "ILS"},     {3, "NDS"},         {4, "Win2000"},
    {5, "Site Server"}, {6, "IPlanet"}, {7, "Netscape"}, {9, "Site Server"}, {10, "Web Server"},
};

} // namespace

CLDAPServersView::CLDAPServersView() : CServerTableView(kTitle, kLayoutId, L::kId, kCaptionId, kColumns) {}

std::string CLDAPServersView::ServerTypeName(int32_t type)
{
    for (const ServerType& t : kLdapServerTypes)
        if (t.value == type)
            return t.name;
    // An unlisted type, such as 8, shows as an empty cell.
    return std::string();
}

std::string CLDAPServersView::GetCellValue(CBaseData& table, const uint8_t* record, int32_t columnId)
{
    switch (columnId) {
    case COL_TYPE: return ServerTypeName(RecordField(&table, L::ServerType).Get(record));
    case COL_NAME: return RecordField(&table, L::ServerName).Get(record);
    case COL_HOST: return RecordField(&table, L::Host).Get(record);
    case COL_PORT: return std::to_string(RecordField(&table, L::Port).Get(record));
    case COL_REFRESH: return std::to_string(RecordField(&table, L::RefreshConnectionTime).Get(record));
    case COL_BASE_DN: return RecordField(&table, L::DefaultBaseDN).Get(record);
    case COL_DOMAIN: return RecordField(&table, L::Domain).Get(record);
    case COL_USER: return RecordField(&table, L::UserName).Get(record);
    // The placeholder tells the user that a password is set without showing it; an empty cell
    // means none is stored. StoreField compares against the same constant, so the two must stay
    // the same.
    case COL_PASSWORD: return RecordField(&table, L::UserPwd).Get(record).empty() ? std::string() : kHiddenPassword;
    default: return std::string();
    }
}

void CLDAPServersView::StoreField(CBaseData& table, int32_t columnId, int32_t, const std::string& text,
                                  std::string& error)
{
    uint8_t* record = RecordBuffer();
    switch (columnId) {
    case COL_NAME: RecordField(&table, L::ServerName).Set(record, text); break;
    case COL_HOST: RecordField(&table, L::Host).Set(record, text); break;
    case COL_PORT: RecordField(&table, L::Port).Set(record, int16_t(DecimalOf(text))); break;
    case COL_REFRESH: RecordField(&table, L::RefreshConnectionTime).Set(record, int16_t(DecimalOf(text))); break;
    case COL_BASE_DN: RecordField(&table, L::DefaultBaseDN).Set(record, text); break;
    case COL_DOMAIN: RecordField(&table, L::Domain).Set(record, text); break;
    case COL_USER: RecordField(&table, L::UserName).Set(record, text); break;
    case COL_PASSWORD: {
        // Without this test, storing a row whose password cell still holds the placeholder would
        // scramble the placeholder and overwrite the real password.
        if (text == kHiddenPassword)
            break; // the cell as shown: the stored password stays
        // Clearing the cell removes the password. It is handled before scrambling because an empty
        // result there means failure.
        if (text.empty()) {
            RecordField(&table, L::UserPwd).Set(record, std::string());
            break;
        }
        CEncryptedString scrambled;
        scrambled.SetPlainTextWithin(text.c_str(), kMaxScrambledPassword);
        // The typed text is not empty here, so an empty result means its scrambled form did not
        // fit kMaxScrambledPassword. The error text refuses the cell and the record's password
        // field is left as it was.
        if (scrambled.empty()) {
            error = LoadResString(IDS_PASSWORD_TOO_LONG);
            break;
        }
        RecordField(&table, L::UserPwd).Set(record, std::string(scrambled));
        break;
    }
    default: break;
    }
}

std::vector<uint8_t> CLDAPServersView::InitNewRecord()
{
    return std::vector<uint8_t>(L::kRowBytes, 0);
}

bool CLDAPServersView::IsRecordVisible(const uint8_t* record)
{
    CBaseData* table = GetTable();
    // The order of the tests matters: the field is read only once both record and table are known
    // to exist. The append row has no record and stays visible, as does everything while there is
    // no table.
    return !record || !table || RecordField(table, L::ServerType).Get(record) != 0;
}

void CLDAPServersView::DeleteRecords()
{
    GetUiServices().Beep(MB_ICONEXCLAMATION);
}

bool CLDAPServersView::QueryCommand(uint32_t id, bool& enabled)
{
    switch (id) {
    case ID_DELETE_RECORDS:
        enabled = false;
        return true;
    case ID_SYSTEM_LDAP_SETTINGS:
        // Needs a bound server and level 2 or higher; level 1 leaves the command disabled.
        enabled = GetServer() && GetServer()->GetAdminLevel() > 1;
        return true;
    default:
        return CServerTableView::QueryCommand(id, enabled);
    }
}

bool CLDAPServersView::RunCommand(uint32_t id)
{
    // Only the settings command is taken here, and it runs on this view's server whatever rows are
    // selected; other ids go to the base.
    if (id != ID_SYSTEM_LDAP_SETTINGS)
        return CServerTableView::RunCommand(id);
    RunOnViewServer(*this, id);
    return true;
}
