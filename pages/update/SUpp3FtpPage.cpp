/*
 * Shows the chosen version's FTP address and install file and edits the user name and password
 * kept in the upgrade records. FillControls depends on the version and template in the shared
 * state, so a new choice on the version page calls for a refill here. Address and directory come
 * from the version row and are read-only. User and password are merged from the records,
 * overridden by a template if there is one, and written back under their marks.
 */
#include "kernel/tables/RecordFields.h"
#include "pages/update/SUppPages.h"
#include "res/dialogs/SoftwareUpdateIds.h"
#include "sheet/PageRegistry.h"

namespace {

using Ids = SUpp3FtpPageIds;
using U = tables::AppUpgrade;
using V = tables::ApplicationVersions;

// Mark numbers. A field must use the same one in SetTextIfDifferent, MarkTouched and its write, or
// an edit would be credited to the other field.
enum Bit : int { B_USER = 0, B_PASSWORD = 1 };

} // namespace

const PageClass SUpp3FtpPage::kClass = MakePageClass<SUpp3FtpPage>("SUpp3FtpPage");
const PageRegistration registered(SUpp3FtpPage::kClass);

SUpp3FtpPage::SUpp3FtpPage() : SUppBasePage(Ids::IDD, Ids::kHelpId)
{
}

// Returns false if there is no FTP account to edit. The edits are then disabled and their texts
// reset, so that nothing of an earlier version stays in view.
bool SUpp3FtpPage::FillControls()
{
    for (int32_t id : {Ids::IDC_ADDRESS, Ids::IDC_DIRECTORY})
        if (auto* edit = GetDlgItemAs<CEdit>(id))
            edit->SetReadOnly(TRUE);
    std::vector<uint8_t*> records;
    GetUpgradeRecords(records);
    const CBaseData* versions = GetCachedTable(V::kId);
    // The test below runs from left to right, so IsFTP is read after both the version and its
    // table are known to be non-null.
    const uint8_t* version = State().Version();
    // A version kept on a network folder has no FTP account.
    if (!version || !versions || !RecordField(versions, V::IsFTP).Get(version) || records.empty()) {
        EnableControl(Ids::IDC_USER, FALSE);
        EnableControl(Ids::IDC_PASSWORD, FALSE);
        SetDlgItemText(Ids::IDC_USER, MERGE_TEXT_UNSET);
        SetDlgItemText(Ids::IDC_ADDRESS, MERGE_TEXT_UNSET);
        SetDlgItemText(Ids::IDC_DIRECTORY, MERGE_TEXT_UNSET);
        SetDlgItemText(Ids::IDC_PASSWORD, "");
        return false;
    }
    SetDlgItemText(Ids::IDC_ADDRESS, std::string(RecordField(versions, V::AdminFTPAddress).View(version)));
    SetDlgItemText(Ids::IDC_DIRECTORY, std::string(RecordField(versions, V::InstallFile).View(version)));
    EnableControl(Ids::IDC_USER, TRUE);
    EnableControl(Ids::IDC_PASSWORD, TRUE);

    const CBaseData* table = GetCachedTable(U::kId);
    const RecordField name(table, U::FTPName);
    const RecordField password(table, U::FTPPassword);
    std::string user = MERGE_TEXT_UNSET, plain = MERGE_TEXT_UNSET;
    for (const uint8_t* record : records) {
        MergeStringValue(&user, std::string(name.View(record)), true, false);
        MergeStringValue(&plain, DecryptPassword(std::string(password.View(record))), true, false);
    }
    // Cleared before the template step, so that the template's password is compared with what
    // would be shown. The user name keeps its marker text.
    if (plain == MERGE_TEXT_UNSET || plain == MERGE_TEXT_MIXED)
        plain.clear();
    // Template values replace the merged ones and are passed with their marks, as nobody has typed
    // them.
    if (const uint8_t* tmpl = State().Template()) {
        SetTextIfDifferent(user, std::string(name.View(tmpl)), B_USER);
        SetTextIfDifferent(plain, DecryptPassword(std::string(password.View(tmpl))), B_PASSWORD);
    }
    SetDlgItemText(Ids::IDC_USER, user);
    SetDlgItemText(Ids::IDC_PASSWORD, plain);
    return true;
}

BOOL SUpp3FtpPage::OnPageNotify(int32_t id, int32_t code)
{
    if (code != EN_CHANGE || (id != Ids::IDC_USER && id != Ids::IDC_PASSWORD))
        return FALSE;
    // Texts set during loading raise the same EN_CHANGE; they are reported as handled but leave
    // the marks alone.
    if (!IsLoading())
        MarkTouched(id == Ids::IDC_USER ? B_USER : B_PASSWORD);
    return TRUE;
}

// Address and directory have no write here because they belong to the version's row, not to the
// upgrade record.
void SUpp3FtpPage::WriteRecord(CBaseData& table, uint8_t* copy, bool& changed)
{
    WriteText(B_USER, Ids::IDC_USER, table, copy, U::FTPName, changed);
    WriteScrambledText(B_PASSWORD, Ids::IDC_PASSWORD, table, copy, U::FTPPassword, changed);
}
