/*
 * Lets the user pick a permission group, an ad-hoc group and one dedicated MCU service for the
 * selected node, and turns the choice of service into row changes for the sheet to apply. The two
 * group combos go through kBindings; the dedicated service is handled by hand, because it is a row
 * of its own table and not a field of the node. FillControls fills the combo, OnPageNotify marks a
 * change of it, ConfirmApply asks before a service is taken from elsewhere, and OnOK queues the
 * deletes, updates or inserts. The combo's item data and m_services are filled together and must
 * stay in step. OnKernelUpdate reloads the page when the server reports a change to what it lists.
 */
#include "pages/node/ServicePages.h"

#include "document/DocHint.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/RecordFields.h"
#include "res/StringTable.h"
#include "res/dialogs/ServicePagesIds.h"
#include "sheet/MultiPropertySheet.h"
#include "sheet/PageRegistry.h"
#include "ui/AdminMessageBox.h"

#include <cstring>

namespace {

using Ids = MCUServicesPageIds;
using N = tables::NodeBase;
using D = tables::DedicatedMCUServiceGroups;
using M = tables::MCUService;
using HG = tables::HuntingGroups;
using HD = tables::HuntingGroupsDir;
using Page = CMCUServicesPage;

// Kernel node types (NodeTypeMask).
constexpr uint64_t kServiceTypes = MakeMask(0x100, 0x8040);   // MCU service, ZRB service, meeting room
// A listed service that has a parent must have one of these kinds as parent; a service without a
// parent passes too.
constexpr uint64_t kServiceParents = MakeMask(0x40008000, 0); // MCU, conference bridge
// Kinds whose change alters the lists: MCU service, MCU service permission group, meeting
// room, ad-hoc permission group, ZRB service.
constexpr uint64_t kListedTypes = MakeMask(0x100, 0xC050);
// Value of HuntingGroupType that marks a directory entry as an ad-hoc group; IsInAdHocGroup
// compares against it.
constexpr int64_t kAdHocPermissionGroup = 8;

const binding::Binding kBindings[] = {
    binding::KeyCombo(Ids::IDC_PERMISSION_GROUP, N::MCUPermissionGroup)
        .ListGroups(binding::KeyList::PermissionGroups, true)
        .Touched(Page::T_PERMISSION),
    binding::KeyCombo(Ids::IDC_ADHOC_GROUP, N::ADHOCPermissionGroup)
        .ListGroups(binding::KeyList::AdHocGroups)
        .Touched(Page::T_ADHOC),
};

} // namespace

const PageClass CMCUServicesPage::kClass = MakePageClass<CMCUServicesPage>("CMCUServicesPage");
const PageRegistration registered(CMCUServicesPage::kClass);

CMCUServicesPage::CMCUServicesPage() : CNodeBasePropertyPage(Ids::IDD, Ids::kHelpId, kBindings)
{
}

void CMCUServicesPage::FillControls(const std::vector<uint8_t*>& records)
{
    const CBaseData* nodes = GetCachedTable(N::kId);
    // One template among the selected nodes is enough to set the flag. It has to be settled before
    // FillServices, which keeps the service combo disabled for templates.
    m_template = false;
    for (const uint8_t* node : records)
        if (RecordField(nodes, N::Description).Get(node) == "Template")
            m_template = true;
    FillServices();
    uint64_t kinds = 0;
    if (m_pSheet)
        for (const SelectionInfo::Item& item : m_pSheet->GetSelection().GetItems())
            kinds |= item.kind;
    // The kinds are ORed together, so the comparison holds only when zones are the sole kind
    // selected. A zone selected with some other kind gets the general help.
    SetHelpID(kinds == NODE_KIND_ZONE ? Ids::kZoneHelpId : Ids::kHelpId);
}

// Rebuilds the service combo and m_services from the cached tables, then selects the service the
// node holds now. Without the server or a table, the list has just the "no service" entry.
void CMCUServicesPage::FillServices()
{
    auto* combo = GetDlgItemAs<CComboBox>(Ids::IDC_DEDICATED);
    CKernelData* server = GetKernelData(0);
    const CBaseData* nodes = GetCachedTable(N::kId);
    const CBaseData* services = GetCachedTable(M::kId);
    if (!combo)
        return;
    combo->ResetContent();
    m_services.clear();
    // Item data 0 stands for "no service", so services count from 1: the second one found gets
    // data 2 and is m_services[1]. ChosenService undoes this shift.
    combo->SetItemData(combo->AddString(kNoService), 0);
    const std::vector<std::string> keys = GetSelectionKeys();
    CWnd* adHoc = GetDlgItem(Ids::IDC_ADHOC_GROUP);
    const bool single = keys.size() == 1 && !m_template;
    if (server && nodes && services) {
        RecordField number(nodes, N::Number);
        RecordField description(nodes, N::Description);
        RecordField type(nodes, N::NodeTypeMask);
        RecordField isAdHoc(services, M::IsAdHoc);
        for (uint32_t r = 0; r < nodes->GetRowCount(); ++r) {
            const uint8_t* node = nodes->GetRow(r);
            if (!(uint64_t(type.Get(node)) & kServiceTypes) || description.Get(node) == "Template")
                continue;
            // Services below a parent of another kind are left out. The test on parent lets
            // top-level services through.
            const uint8_t* parent = server->GetParentNode(node);
            if (parent && !(uint64_t(type.Get(parent)) & kServiceParents))
                continue;
            const std::string key = number.Get(node);
            // The node row tells nothing about ad-hoc use; that flag is in the service record with
            // the same number. A node without such a record is not listed.
            const uint8_t* service = server->FindRecord(key.c_str(), M::kId);
            if (!service || !isAdHoc.Get(service))
                continue;
            m_services.push_back(key);
            // The data is tied to the index AddString returns, so the link to m_services does not
            // depend on where the combo places the entry.
            combo->SetItemData(combo->AddString(description.Get(node)), m_services.size());
        }
    }
    // Stays 0 for several nodes, for a template, or when the held service is not in the list.
    int32_t selected = 0;
    if (single) {
        const std::string member = DedicatedTo(keys[0]);
        for (size_t i = 0; i < m_services.size(); ++i)
            if (m_services[i] == member)
                selected = combo->FindItemData(i + 1);
    }
    combo->SetCurSel(std::max(selected, 0));
    // Remembers the index shown after the fill, so that OnPageNotify can tell a real change from
    // picking the same entry again.
    m_lastService = combo->GetCurSel();
    // The combo follows the state of the ad-hoc group control, so that control must have its final
    // state before this runs.
    EnableControl(combo, single && adHoc && adHoc->IsWindowEnabled());
}

// Finds the service held by a node by scanning the dedication rows; the first row with that owner
// decides. Empty means no row or no table.
std::string CMCUServicesPage::DedicatedTo(const std::string& owner) const
{
    const CBaseData* rows = GetCachedTable(D::kId);
    if (!rows)
        return {};
    RecordField ownerField(rows, D::OwnerNumber);
    RecordField member(rows, D::MemberNumber);
    for (uint32_t r = 0; r < rows->GetRowCount(); ++r)
        if (ownerField.Get(rows->GetRow(r)) == owner)
            return member.Get(rows->GetRow(r));
    return {};
}

// Returns a node other than the selected one that holds the service. The selected node's own row
// is passed over, so keeping a service raises no question. Empty also when the selection is not
// exactly one node.
std::string CMCUServicesPage::OtherOwner(const std::string& service) const
{
    const CBaseData* rows = GetCachedTable(D::kId);
    const std::vector<std::string> keys = GetSelectionKeys();
    if (!rows || keys.size() != 1)
        return {};
    RecordField owner(rows, D::OwnerNumber);
    RecordField member(rows, D::MemberNumber);
    for (uint32_t r = 0; r < rows->GetRowCount(); ++r)
        if (member.Get(rows->GetRow(r)) == service && owner.Get(rows->GetRow(r)) != keys[0])
            return owner.Get(rows->GetRow(r));
    return {};
}

// Joins two tables: the member rows give the groups of the service, and the directory gives the
// type of each group. The search goes on after a group of another type, because the service may be
// a member of several.
bool CMCUServicesPage::IsInAdHocGroup(const std::string& service) const
{
    CKernelData* server = GetKernelData(0);
    const CBaseData* members = GetCachedTable(HG::kId);
    const CBaseData* groups = GetCachedTable(HD::kId);
    if (!server || !members || !groups)
        return false;
    RecordField member(members, HG::MemberNumber);
    RecordField group(members, HG::HuntingGroupNumber);
    RecordField groupNumber(groups, HD::HuntingGroupNumber);
    RecordField groupType(groups, HD::HuntingGroupType);
    for (uint32_t r = 0; r < members->GetRowCount(); ++r) {
        if (member.Get(members->GetRow(r)) != service)
            continue;
        const std::string g = group.Get(members->GetRow(r));
        for (uint32_t d = 0; d < groups->GetRowCount(); ++d)
            if (groupNumber.Get(groups->GetRow(d)) == g && groupType.Get(groups->GetRow(d)) == kAdHocPermissionGroup)
                return true;
    }
    return false;
}

// False means there is no choice to read. "No service" is a valid choice and gives true with an
// empty string, which OnOK takes as a request to remove the dedication.
bool CMCUServicesPage::ChosenService(std::string* service)
{
    auto* combo = GetDlgItemAs<CComboBox>(Ids::IDC_DEDICATED);
    const int32_t index = combo ? combo->GetCurSel() : -1;
    if (index < 0 || !service)
        return false;
    // Item data outside 1 to m_services.size() gives the empty string: with three services, 3
    // reads m_services[2], while 0 or 4 reads none.
    const uint64_t data = combo->GetItemData(index);
    *service = data >= 1 && data <= m_services.size() ? m_services[data - 1] : std::string();
    return true;
}

BOOL CMCUServicesPage::OnPageNotify(int32_t id, int32_t code)
{
    if (IsLoading() || id != Ids::IDC_DEDICATED || code != CBN_SELCHANGE)
        return FALSE;
    auto* combo = GetDlgItemAs<CComboBox>(id);
    if (combo && combo->GetCurSel() != m_lastService) {
        m_lastService = combo->GetCurSel();
        RemoveNAComboItem(combo);
        Touch(T_DEDICATED);
    }
    return TRUE;
}

// TRUE lets the apply go on. Nothing is asked when the service choice is untouched, disabled or
// "no service".
BOOL CMCUServicesPage::ConfirmApply()
{
    std::string service;
    CWnd* list = GetDlgItem(Ids::IDC_DEDICATED);
    if (!(m_nModifiedGroups & T_DEDICATED) || !list || !list->IsWindowEnabled() || !ChosenService(&service) ||
        service.empty())
        return TRUE;
    // At most one question is asked: a service held by another node is reported first, and
    // membership in an ad-hoc group is checked only when nobody else holds it.
    const std::string other = OtherOwner(service);
    if (!other.empty())
        return AfxMessageBox(FormatInOrder(LoadResString(IDS_SERVICE_DEDICATED_TO), {other}), MB_YESNO) == IDYES;
    if (IsInAdHocGroup(service))
        return AdminMessageBox(IDS_DEDICATE_ADHOC_SERVICE, MB_YESNO) == IDYES;
    return TRUE;
}

void CMCUServicesPage::OnOK()
{
    // The base class runs first, then the dedication is added to the same sheet's change tables.
    CNodeBasePropertyPage::OnOK();
    std::string service;
    CWnd* list = GetDlgItem(Ids::IDC_DEDICATED);
    const std::vector<std::string> keys = GetSelectionKeys();
    const CBaseData* rows = GetCachedTable(D::kId);
    if (!m_pSheet || !rows || !(m_nModifiedGroups & T_DEDICATED) || !list || !list->IsWindowEnabled() ||
        keys.size() != 1 || !ChosenService(&service))
        return;
    const std::string& node = keys[0];
    CBaseData* deletes = GetChangeTable(&m_pSheet->GetDeletes(), D::kId);
    CBaseData* inserts = GetChangeTable(&m_pSheet->GetInserts(), D::kId);
    CBaseData* updates = GetChangeTable(&m_pSheet->GetUpdates(), D::kId);
    if (!deletes || !inserts || !updates)
        return;
    RecordField owner(rows, D::OwnerNumber);
    RecordField member(rows, D::MemberNumber);
    // A row already queued for deletion is not queued twice.
    const auto deleteRow = [&](uint32_t r) {
        if (!deletes->FindRowByKey(rows->GetKeyRow(r)))
            deletes->AddRow(rows->GetRow(r), rows->GetKeyRow(r));
    };
    // A signed 64-bit value can hold -1 for "no row yet" beside every uint32_t row number.
    int64_t own = -1;
    for (uint32_t r = 0; r < rows->GetRowCount(); ++r) {
        const std::string rowOwner = owner.Get(rows->GetRow(r));
        if (rowOwner == node)
            own = r;
        // A service serves one endpoint: the one that held it lets it go.
        else if (!service.empty() && member.Get(rows->GetRow(r)) == service)
            deleteRow(r);
    }
    // With no service chosen, the node's own row goes and no other row is touched, since the loop
    // above skips other owners when service is empty.
    if (service.empty()) {
        if (own >= 0)
            deleteRow(uint32_t(own));
        return;
    }
    if (own >= 0) {
        // Set by GetChangeRecord when it had to make the record, which decides below whether the
        // record may be dropped again.
        uint8_t created = 0;
        uint8_t* copy = GetChangeRecord(updates, rows->GetRow(uint32_t(own)), &created);
        if (!copy)
            return;
        // If the stored service is chosen again, a record made just now would be an update without
        // a change, so it is dropped. One that was there before stays, as it may carry other
        // changes.
        if (member.Get(rows->GetRow(uint32_t(own))) != service)
            CBindingEngine::WriteText(*updates, copy, D::MemberNumber, service);
        else if (created)
            DropChangeRecord(updates, copy);
        return;
    }
    // The node has no row yet, so one is built from zeros with the owner and member numbers filled
    // in, and then copied whole into the insert record.
    std::vector<uint8_t> row(rows->GetRowLength(), 0);
    CBindingEngine::WriteText(*rows, row.data(), D::OwnerNumber, node);
    CBindingEngine::WriteText(*rows, row.data(), D::MemberNumber, service);
    if (uint8_t* copy = GetChangeRecord(inserts, row.data()))
        std::memcpy(copy, row.data(), row.size());
}

void CMCUServicesPage::OnKernelUpdate(const DocHint& hint)
{
    CNodeBasePropertyPage::OnKernelUpdate(hint);
    if (m_bInvalid || !m_pSheet || hint.code != HINT_DB_APPLIED || !m_pSheet->IsSelectedServer(hint.server))
        return;
    const CDataSet& applied = hint.server->GetReceivedSet();
    // A change in either table can alter the list or the selection, so its presence in the
    // received set is enough. Node rows need a closer look, because most kinds of node do not
    // matter here.
    bool reload = applied.GetTable(D::kId) != nullptr || applied.GetTable(M::kId) != nullptr;
    if (const CBaseData* nodes = applied.GetTable(N::kId)) {
        RecordField type(nodes, N::NodeTypeMask);
        // The loop ends at the first row of a listed kind; one is enough to reload.
        for (uint32_t r = 0; r < nodes->GetRowCount() && !reload; ++r)
            reload = (uint64_t(type.Get(nodes->GetRow(r))) & kListedTypes) != 0;
    }
    if (reload)
        LoadData();
}
