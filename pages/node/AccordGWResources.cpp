/*
 * Assigns a hunting group to the selected gateways through a combo of group nodes, and can create,
 * delete or open a group from the same page. User choices and choices made by the code both go
 * through OnChoiceMoved, which marks the field touched and updates the buttons; m_selected
 * remembers the last known index so that a repeated selection is not taken for a change. After
 * creating, deleting or opening a group the page dispatches the pending kernel messages before it
 * relies on the cache. OnKernelUpdate reloads the page when applied data touch the groups or
 * gateways.
 */
#include "pages/node/ServicePages.h"

#include "document/AdminDoc.h"
#include "document/DocHint.h"
#include "document/NodeLifecycle.h"
#include "document/SelectionInfo.h"
#include "kernel/data/KernelData.h"
#include "kernel/link/AdminKernelConnection.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/RecordFields.h"
#include "res/StringTable.h"
#include "res/dialogs/ResourcePagesIds.h"
#include "sheet/DocumentSheets.h"
#include "sheet/MultiPropertySheet.h"
#include "sheet/PageRegistry.h"

namespace {

using Ids = AccordGWResourcesIds;
using N = tables::NodeBase;
using GW = tables::AccordGW;

// The kernel's type of a Rurare MCU hunting group (NodeTypeMask high word).
constexpr uint32_t kGroupTypeHigh = 0x20;

const binding::Binding kBindings[] = {
    binding::KeyCombo(Ids::IDC_GROUP, GW::AccordHG).ListNodes(0, kGroupTypeHigh).Touched(CAccordGWResources::T_GROUP),
};

} // namespace

const PageClass CAccordGWResources::kClass = MakePageClass<CAccordGWResources>("CAccordGWResources");
const PageRegistration registered(CAccordGWResources::kClass);

CAccordGWResources::CAccordGWResources() : CNodePropertyPage(Ids::IDD, Ids::kHelpId, kBindings)
{
}

BOOL CAccordGWResources::OnInitDialog()
{
    m_link.SubclassDlgItem(Ids::IDC_MEMBERS_LINK, this);
    if (CWnd* button = GetDlgItem(Ids::IDC_NEW_GROUP))
        button->SetToolTipText(LoadResString(IDS_NEW_RURARE_GROUP_TIP));
    if (CWnd* button = GetDlgItem(Ids::IDC_DELETE_GROUP))
        button->SetToolTipText(LoadResString(IDS_DELETE_RURARE_GROUP_TIP));
    return CNodePropertyPage::OnInitDialog();
}

bool CAccordGWResources::IsWizard() const
{
    // A page without a sheet counts as not being in a wizard.
    return m_pSheet && m_pSheet->IsWizardSheet();
}

bool CAccordGWResources::IsGroupKey(const std::string& key)
{
    // The unset and mixed markers are merge results, not nodes, so they must not reach code that
    // opens or deletes a group by its key.
    return !key.empty() && key != MERGE_TEXT_UNSET && key != MERGE_TEXT_MIXED;
}

std::string CAccordGWResources::GetChosenKey()
{
    std::string key;
    // A failed read is turned into an empty key, which IsGroupKey rejects, so callers need only
    // that one test.
    if (!GetComboNodeKey(GetDlgItemAs<CComboBox>(Ids::IDC_GROUP), &key))
        key.clear();
    return key;
}

void CAccordGWResources::LoadData()
{
    CNodePropertyPage::LoadData();
    auto* combo = GetDlgItemAs<CComboBox>(Ids::IDC_GROUP);
    // The index is taken after the base load, so it reflects the loaded value and becomes the
    // baseline for OnChoiceMoved.
    m_selected = combo ? combo->GetCurSel() : -1;
    UpdateButtons();
}

void CAccordGWResources::UpdateButtons()
{
    const bool group = !IsWizard() && IsEditable() && IsGroupKey(GetChosenKey());
    EnableControl(Ids::IDC_DELETE_GROUP, group);
    // A link is a static that stays enabled to report its clicks: it is switched itself.
    m_link.EnableWindow(group);
}

void CAccordGWResources::OnChoiceMoved()
{
    auto* combo = GetDlgItemAs<CComboBox>(Ids::IDC_GROUP);
    // Picking the item that is already selected touches nothing.
    if (!combo || combo->GetCurSel() == m_selected)
        return;
    RemoveNAComboItem(combo);
    // The index is read again because removing an item can shift it: if the removed item stood
    // above a choice at index 3, the choice is now at 2.
    m_selected = combo->GetCurSel();
    Touch(T_GROUP);
    UpdateButtons();
}

BOOL CAccordGWResources::OnPageNotify(int32_t id, int32_t code)
{
    // Notices that arrive while the page loads come from filling the controls and must not mark
    // the group as touched.
    if (IsLoading())
        return FALSE;
    if (id == Ids::IDC_GROUP && code == CBN_SELCHANGE) {
        OnChoiceMoved();
        return TRUE;
    }
    if (id == Ids::IDC_MEMBERS_LINK && code == STN_CLICKED) {
        OnShowMembers();
        return TRUE;
    }
    if (code != BN_CLICKED)
        return FALSE;
    if (id == Ids::IDC_NEW_GROUP)
        OnNewGroup();
    else if (id == Ids::IDC_DELETE_GROUP)
        OnDeleteGroup();
    else
        return FALSE;
    return TRUE;
}

void CAccordGWResources::OnShowMembers()
{
    CAdminDoc* doc = m_pSheet ? m_pSheet->GetDocument() : nullptr;
    CKernelData* server = GetKernelData(0);
    const std::string chosen = GetChosenKey();
    if (!doc || !server || IsWizard() || !IsGroupKey(chosen))
        return;
    SelectionInfo group;
    group.Add(NODE_KIND_RURARE_HUNTING_GROUP, chosen, server);
    CDocumentSheets(*doc).ShowModalProperties(&group, PAGE_CATEGORY_NONE, FindPageClass("CRadureZEVGroupPage"), false);
    // What the kernel answered while the group's sheet was open reaches this page now.
    if (server->GetConnection())
        server->GetConnection()->DispatchPending();
}

void CAccordGWResources::OnNewGroup()
{
    CAdminDoc* doc = m_pSheet ? m_pSheet->GetDocument() : nullptr;
    CKernelData* server = GetKernelData(0);
    auto* combo = GetDlgItemAs<CComboBox>(Ids::IDC_GROUP);
    if (!doc || !server || !combo)
        return;
    SelectionInfo root;
    root.Add(NODE_KIND_SERVER, "", server);
    NodeLifecycle& lifecycle = GetNodeLifecycle();
    if (!lifecycle.CanNewNode(*doc, 0, kGroupTypeHigh, &root))
        return;
    // The keys listed before the creation are kept, since the new group is recognised below as the
    // first key not among them.
    std::vector<std::string> known;
    for (int32_t i = 0; i < combo->GetCount(); ++i)
        if (std::string key; GetComboNodeKeyAt(combo, i, &key))
            known.push_back(key);
    const std::string first = known.empty() ? std::string() : known.front();
    lifecycle.NewNode(*doc, 0, kGroupTypeHigh, &root);
    // The kernel's echo of the new group reaches the cache (and, outside a wizard, reloads
    // the page) before the group is looked for.
    if (server->GetConnection())
        server->GetConnection()->DispatchPending();
    // A kernel that makes the group without its directory row sends nothing that reloads
    // the page: a group of the cache the list lacks reloads it too.
    std::string nowFirst;
    // The page is reloaded when nothing else can be relied on to have done it: in a wizard, when
    // the first item has no key or a different one, or when the cache holds a group the combo
    // lacks. The scan of the node table comes last, so it runs only if the cheaper tests have not
    // settled the matter.
    if (IsWizard() || !GetComboNodeKeyAt(combo, 0, &nowFirst) || nowFirst != first || LacksAGroup(*combo))
        LoadData();
    for (int32_t i = 0; i < combo->GetCount(); ++i) {
        std::string key;
        // With 20 and 21 known and 20, 21 and 22 now listed, the item of 22 is chosen. If no group
        // was created, each key is known and the selection stays as it is.
        if (!GetComboNodeKeyAt(combo, i, &key) || FindStringInArray(known, key) >= 0)
            continue;
        // SetCurSel sends no CBN_SELCHANGE, so OnChoiceMoved is called by hand to touch the field
        // and update the buttons.
        combo->SetCurSel(i);
        OnChoiceMoved();
        return;
    }
}

bool CAccordGWResources::LacksAGroup(CComboBox& combo)
{
    // Collects the keys the combo offers, then looks for a cached group node that is not among
    // them. The first such node settles the answer; the "Template" record does not count, as it is
    // no group to choose.
    std::vector<std::string> listed;
    for (int32_t i = 0; i < combo.GetCount(); ++i)
        if (std::string key; GetComboNodeKeyAt(&combo, i, &key))
            listed.push_back(key);
    const CBaseData* nodes = GetCachedTable(N::kId);
    const RecordField number(nodes, N::Number), description(nodes, N::Description);
    const RecordField type(nodes, N::NodeTypeMask);
    // The test of number.ok() comes before nodes is dereferenced and ends the loop at once when
    // the field is not available.
    for (uint32_t r = 0; number.ok() && r < nodes->GetRowCount(); ++r) {
        const uint8_t* node = nodes->GetRow(r);
        if ((MaskHigh(uint64_t(type.Get(node))) & kGroupTypeHigh) && description.Get(node) != "Template" &&
            FindStringInArray(listed, number.Get(node)) < 0)
            return true;
    }
    return false;
}

void CAccordGWResources::OnDeleteGroup()
{
    CAdminDoc* doc = m_pSheet ? m_pSheet->GetDocument() : nullptr;
    CKernelData* server = GetKernelData(0);
    auto* combo = GetDlgItemAs<CComboBox>(Ids::IDC_GROUP);
    // The key is copied before the delete, because the kernel's answer can reload the combo and
    // change what is selected.
    std::string chosen = GetChosenKey();
    if (!doc || !server || !combo || !IsGroupKey(chosen))
        return;
    SelectionInfo group;
    group.Add(NODE_KIND_RURARE_HUNTING_GROUP, chosen, server);
    GetNodeLifecycle().DeleteNodes(*doc, &group);
    if (server->GetConnection())
        server->GetConnection()->DispatchPending();
    // The kernel's delete has usually reloaded the page by now, the gateways' group
    // unmatched: the choice moves to the first group left.
    chosen = GetChosenKey();
    if (IsGroupKey(chosen)) {
        // A group is still chosen. If its record exists, the deletion did not take place or
        // another group is now selected, and nothing needs doing; if the record is gone, the combo
        // is out of date and is loaded again.
        if (!server->FindRecord(chosen.c_str(), N::kId))
            LoadData();
        return;
    }
    if (combo->GetCount() < 2)
        return;
    // Items that only stand for an unset or mixed value are skipped. The first real group is
    // selected as if the user had picked it, so the field is marked touched.
    for (int32_t i = 0; i < combo->GetCount(); ++i)
        if (std::string key; GetComboNodeKeyAt(combo, i, &key) && IsGroupKey(key)) {
            combo->SetCurSel(i);
            OnChoiceMoved();
            return;
        }
}

void CAccordGWResources::OnKernelUpdate(const DocHint& hint)
{
    CNodePropertyPage::OnKernelUpdate(hint);
    // Only data applied on a server that belongs to the sheet's selection matter here.
    if (m_bInvalid || !m_pSheet || hint.code != HINT_DB_APPLIED || !m_pSheet->IsSelectedServer(hint.server))
        return;
    const CDataSet& applied = hint.server->GetReceivedSet();
    const int16_t action = applied.GetAction();
    // For an update or an addition it is enough that the set contains the group directory or the
    // gateway table; the rows themselves are not examined.
    bool reload = (action == DB_UPDATE || action == DB_ADDNEW) &&
                  (applied.GetTable(tables::HuntingGroupsDir::kId) || applied.GetTable(GW::kId));
    // A deletion is judged by the types of the deleted nodes, so removing other kinds of node
    // causes no reload.
    if (const CBaseData* nodes = applied.GetTable(N::kId); !reload && nodes && action == DB_DELETE) {
        const RecordField type(nodes, N::NodeTypeMask);
        // The whole mask is compared here, unlike the bit test in LacksAGroup: a type with further
        // bits set beside 0x20 does not match. The loop ends at the first group found.
        for (uint32_t r = 0; type.ok() && r < nodes->GetRowCount() && !reload; ++r)
            reload = uint64_t(type.Get(nodes->GetRow(r))) == MakeMask(0, kGroupTypeHigh);
    }
    if (reload)
        LoadData();
}
