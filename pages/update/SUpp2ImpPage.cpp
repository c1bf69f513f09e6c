/*
 * Edits the account name, password, domain and parameters kept in the selected nodes' upgrade
 * records. FillControls merges the records into one text per field, lets a template from the
 * shared state override the result and shows it. A mark per field ties the rest together:
 * OnPageNotify sets it on an edit, OnValidate consults the marks of the three account fields, and
 * WriteRecord passes it to the matching write.
 */
#include "kernel/tables/RecordFields.h"
#include "pages/update/SUppPages.h"
#include "res/StringIds.h"
#include "res/dialogs/SoftwareUpdateIds.h"
#include "sheet/PageRegistry.h"
#include "ui/AdminMessageBox.h"
#include "ui/DataExchange.h"

namespace {

using Ids = SUpp2ImpPageIds;
using U = tables::AppUpgrade;

// The page's marks.
enum Bit : int { B_DOMAIN = 0, B_NAME = 1, B_PARAMS = 2, B_PASSWORD = 3 };

// A merged password shows empty while unset or mixed.
std::string ShownPassword(const std::string& merged)
{
    // A marker text put into the edit could be taken for a password.
    return merged == MERGE_TEXT_UNSET || merged == MERGE_TEXT_MIXED ? std::string() : merged;
}

} // namespace

const PageClass SUpp2ImpPage::kClass = MakePageClass<SUpp2ImpPage>("SUpp2ImpPage");
const PageRegistration registered(SUpp2ImpPage::kClass);

SUpp2ImpPage::SUpp2ImpPage() : SUppBasePage(Ids::IDD, Ids::kHelpId)
{
}

bool SUpp2ImpPage::FillControls()
{
    std::vector<uint8_t*> records;
    GetUpgradeRecords(records);
    for (int32_t id : {Ids::IDC_NAME, Ids::IDC_PASSWORD, Ids::IDC_DOMAIN, Ids::IDC_PARAMETERS})
        EnableControl(id, !records.empty());

    // Starting from the unset marker keeps "no record seen yet" apart from a stored empty text.
    std::string name = MERGE_TEXT_UNSET, password = MERGE_TEXT_UNSET, domain = MERGE_TEXT_UNSET,
                params = MERGE_TEXT_UNSET;
    const CBaseData* table = GetCachedTable(U::kId);
    for (const uint8_t* record : records) {
        const RecordField n(table, U::ImpName);
        const RecordField p(table, U::ImpPassword);
        const RecordField d(table, U::ImpDomain);
        const RecordField a(table, U::Params);
        MergeStringValue(&name, std::string(n.View(record)), true, false);
        // Decrypted before merging, so the passwords themselves are compared and not their stored
        // form.
        MergeStringValue(&password, DecryptPassword(std::string(p.View(record))), true, false);
        MergeStringValue(&domain, std::string(d.View(record)), true, false);
        MergeStringValue(&params, std::string(a.View(record)), true, false);
    }
    // Done before the template step, so that the template's password is compared with the text
    // that would be shown and not with a marker.
    password = ShownPassword(password);
    // The template's values take precedence over the merged ones. They are passed with the field's
    // mark because OnPageNotify marks nothing during loading.
    if (const uint8_t* tmpl = State().Template(); tmpl && !records.empty()) {
        SetTextIfDifferent(name, std::string(RecordField(table, U::ImpName).View(tmpl)), B_NAME);
        SetTextIfDifferent(password, DecryptPassword(std::string(RecordField(table, U::ImpPassword).View(tmpl))),
                           B_PASSWORD);
        SetTextIfDifferent(domain, std::string(RecordField(table, U::ImpDomain).View(tmpl)), B_DOMAIN);
        SetTextIfDifferent(params, std::string(RecordField(table, U::Params).View(tmpl)), B_PARAMS);
    }
    SetDlgItemText(Ids::IDC_NAME, name);
    SetDlgItemText(Ids::IDC_PASSWORD, password);
    SetDlgItemText(Ids::IDC_DOMAIN, domain);
    SetDlgItemText(Ids::IDC_PARAMETERS, params);
    return !records.empty();
}

BOOL SUpp2ImpPage::OnPageNotify(int32_t id, int32_t code)
{
    if (code != EN_CHANGE)
        return FALSE;
    const int bit = id == Ids::IDC_NAME         ? B_NAME
                    : id == Ids::IDC_PASSWORD   ? B_PASSWORD
                    : id == Ids::IDC_DOMAIN     ? B_DOMAIN
                    : id == Ids::IDC_PARAMETERS ? B_PARAMS
                                                : -1;
    // 0 is a valid mark (B_DOMAIN), so -1 stands for a control this page does not handle.
    if (bit < 0)
        return FALSE;
    // SetDlgItemText raises EN_CHANGE as well. The loading check keeps texts set by the page from
    // counting as edits.
    if (!IsLoading())
        MarkTouched(bit);
    return TRUE;
}

void SUpp2ImpPage::OnValidate(CDataExchange* pDX)
{
    // An incomplete account that was already stored does not block the page while its three fields
    // are untouched, and a change to the parameters alone is not checked.
    if (!pDX->m_bSaveAndValidate || !(IsTouched(B_NAME) || IsTouched(B_PASSWORD) || IsTouched(B_DOMAIN)))
        return;
    // An account is whole or absent.
    const bool name = !GetDlgItemText(Ids::IDC_NAME).empty(), password = !GetDlgItemText(Ids::IDC_PASSWORD).empty(),
               domain = !GetDlgItemText(Ids::IDC_DOMAIN).empty();
    // Three filled or three empty texts pass. A name and domain without a password fail, and so
    // does a password alone.
    if ((name && password && domain) || (!name && !password && !domain))
        return;
    AfxMessageBox(IDS_SU_IMPERSONATION_INCOMPLETE, MB_OK | MB_ICONEXCLAMATION);
    // The edit is named before Fail, in the MFC manner, so that the focus can return to it.
    pDX->PrepareEditCtrl(Ids::IDC_NAME);
    pDX->Fail();
}

void SUpp2ImpPage::WriteRecord(CBaseData& table, uint8_t* copy, bool& changed)
{
    WriteText(B_NAME, Ids::IDC_NAME, table, copy, U::ImpName, changed);
    // The password needs the scrambling write because FillControls decrypts what it reads; plain
    // text stored here would not come back as typed.
    WriteScrambledText(B_PASSWORD, Ids::IDC_PASSWORD, table, copy, U::ImpPassword, changed);
    WriteText(B_DOMAIN, Ids::IDC_DOMAIN, table, copy, U::ImpDomain, changed);
    WriteText(B_PARAMS, Ids::IDC_PARAMETERS, table, copy, U::Params, changed);
}
