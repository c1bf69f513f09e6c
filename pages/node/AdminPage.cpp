/*
 * Edits the level and password of administrators, with rights that depend on who is logged in.
 * IsApplicable runs first and leaves the user's true level in m_realLevel and whether his own node
 * is selected in m_self. OnLoad then counts the Admin records and sets up the level combo, and
 * ApplyRights combines that count with the two values to open or close the controls.
 */
#include "pages/node/AdminPage.h"

#include "kernel/data/KernelData.h"
#include "kernel/tables/RecordFields.h"
#include "res/StringTable.h"
#include "res/dialogs/AdminPageIds.h"
#include "sheet/MultiPropertySheet.h"
#include "sheet/PageRegistry.h"
#include "ui/DataExchange.h"

namespace {

using Ids = AdminPageIds;
using A = tables::Admin;

// The built-in account keeps the password it was installed with; it is changed elsewhere.
constexpr const char* kBuiltInAccount = "Administrator";

// "N/A" carries the mixed marker: left chosen, it writes nothing.
constexpr binding::ComboItem kLevels[] = {
    {IDS_LEVEL_NOT_APPLICABLE, MERGE_MIXED},
    {IDS_LEVEL_MONITOR, 1},
    {IDS_VIEW_SYSTEM_PROPERTIES, 2},
    {IDS_SUPER_USER, 3},
};

// OnLoad reads the merged level through kBindings[0], so the level combo has to stay the first
// entry.
const binding::Binding kBindings[] = {
    binding::Combo(Ids::IDC_LEVEL, A::AdminLevel).Items(kLevels).Touched(CAdminPage::T_LEVEL),
    binding::Password(Ids::IDC_PASSWORD, Ids::IDC_CONFIRM, A::AdminPassword).Touched(CAdminPage::T_PASSWORD),
};

} // namespace

const PageClass CAdminPage::kClass = MakePageClass<CAdminPage>("CAdminPage");
const PageRegistration registered(CAdminPage::kClass);

CAdminPage::CAdminPage() : CNodePropertyPage(Ids::IDD, Ids::kHelpId, kBindings) {}

BOOL CAdminPage::IsApplicable(const SelectionInfo* selection)
{
    if (!selection || selection->IsEmpty())
        return FALSE;
    CheckSelectionAccess(selection);
    // Taken before the loop can raise m_nAccessLevel; ApplyRights would otherwise treat every user
    // on his own node as a Super User.
    m_realLevel = m_nAccessLevel;
    m_self = false;
    CKernelData* server = selection->GetItem(0).server;
    const bool single = selection->GetCount() == 1;
    if (server)
        for (const SelectionInfo::Item& item : selection->GetItems()) {
            if (!server->FindRecord(item.key.c_str(), tables::NodeBase::kId) || item.key != server->GetUserName())
                continue;
            m_self = true;
            // A user of level 1 who selects just his own node gets access level 3 here, while
            // m_realLevel stays 1, so he can edit his password. With a second node selected
            // nothing is raised, and level 1 does not open the page.
            if (single && m_realLevel < 3)
                m_nAccessLevel = 3;
            break;
        }
    return m_realLevel > 1 || (m_self && single) ? TRUE : FALSE;
}

void CAdminPage::GetBoundRecords(int16_t tableId, std::vector<uint8_t*>& out)
{
    if (tableId == A::kId)
        GetRecordsByKeys(GetSelectionKeys(), tableId, out);
    else
        CNodePropertyPage::GetBoundRecords(tableId, out);
}

void CAdminPage::LoadData()
{
    CNodePropertyPage::LoadData();
    ApplyRights();
}

void CAdminPage::OnLoad()
{
    std::vector<uint8_t*> records;
    GetBoundRecords(A::kId, records);
    m_records = records.size();
    auto* combo = GetDlgItemAs<CComboBox>(Ids::IDC_LEVEL);
    if (!combo)
        return;
    // A level every selected administrator shares, and that is one, needs no "N/A".
    const int64_t merged = Bindings().MergedInt(kBindings[0]);
    // The marker is widened through int64_t both here and where the item is inserted, so that the
    // search compares equal values.
    int32_t na = combo->FindItemData(uint64_t(int64_t(MERGE_MIXED)));
    if (merged > 0) {
        if (na >= 0)
            combo->DeleteString(na);
        SelectComboItemByData(combo, int32_t(merged));
        return;
    }
    // An earlier load may have deleted the item for a shared level, so it is put back at the top.
    if (na < 0) {
        na = combo->InsertString(0, LoadResString(IDS_LEVEL_NOT_APPLICABLE));
        combo->SetItemData(na, uint64_t(int64_t(MERGE_MIXED)));
    }
    // Without records nothing is chosen, a state that OnValidate refuses.
    combo->SetCurSel(m_records ? na : -1);
}

void CAdminPage::ApplyRights()
{
    // Only a Super User sets levels, and never his own.
    EnableControl(Ids::IDC_LEVEL, m_realLevel == 3 && m_records > 0 && !m_self);
    bool builtIn = false;
    std::vector<uint8_t*> records;
    GetBoundRecords(A::kId, records);
    std::string name;
    if (const CBaseData* admins = GetCachedTable(A::kId); admins && records.size() == 1)
        builtIn = CBindingEngine::ReadText(*admins, records[0], A::AdminName, name) && name == kBuiltInAccount;
    // A password belongs to one account, so several records close the edit. A Super User may set
    // another's password, anyone else just his own.
    EnableControl(Ids::IDC_PASSWORD, records.size() == 1 && !builtIn && (m_realLevel == 3 || m_self));
    EnableControl(Ids::IDC_CONFIRM, FALSE);
}

void CAdminPage::OnValidate(CDataExchange* pDX)
{
    const std::string typed = GetDlgItemText(Ids::IDC_PASSWORD);
    // A new administrator must get a password; outside a wizard an empty edit passes this check.
    if (m_pSheet && m_pSheet->IsWizardSheet() && typed.empty()) {
        pDX->FailOn(Ids::IDC_PASSWORD, LoadResString(IDS_TYPE_NEW_ADMIN_PASSWORD));
        return;
    }
    auto* combo = GetDlgItemAs<CComboBox>(Ids::IDC_LEVEL);
    if (combo && combo->GetCurSel() < 0)
        pDX->FailOn(Ids::IDC_LEVEL, LoadResString(IDS_SELECT_ADMIN_LEVEL));
}
