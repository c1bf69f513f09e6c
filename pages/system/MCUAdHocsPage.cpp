/*
 * Lists the service nodes that may host ad-hoc conferences on the first selected server, each with
 * a check box for its ad-hoc flag. LoadData joins two cached tables: the node row gives name,
 * number and parent, and the service record found by that number gives the flag. A changed box
 * just marks the page as touched; OnOK later carries the flags into the sheet's update set.
 * OnKernelUpdate refills the list when applied rows could alter it.
 */
#include "pages/system/SystemRootPages.h"

#include "document/DocHint.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/RecordFields.h"
#include "res/StringTable.h"
#include "res/dialogs/ResourcePagesIds.h"
#include "sheet/MultiPropertySheet.h"
#include "sheet/PageRegistry.h"

namespace {

using Ids = MCUAdHocsPageIds;
using N = tables::NodeBase;
using M = tables::MCUService;

constexpr uint32_t kColumns[] = {IDS_RULE_TABLE_NAME, IDS_RULE_TABLE_NUMBER, IDS_IN_MCU};
// MCU services, Rurare meeting rooms and bridge services can host an ad-hoc conference;
// they do so on an MCU or a conference bridge, or standing alone.
constexpr uint32_t kServiceLow = 0x100, kServiceHigh = 0x40 | 0x8000;
constexpr uint32_t kHostLow = 0x40000000 | 0x8000;

// The type mask is tested in two halves, and one matching bit in either is enough: 0x100 in the
// low half passes, and so does 0x40 in the high half.
bool IsServiceType(uint64_t type)
{
    return (MaskLow(type) & kServiceLow) || (MaskHigh(type) & kServiceHigh);
}

// The parent of a NodeBase row of any table of the node layout, looked up in the cache.
const uint8_t* ParentOf(CKernelData& server, const CBaseData& table, const uint8_t* row)
{
    const CBaseData* cached = server.GetTable(N::kId);
    const RecordField parentId(&table, N::ParentUniqueID);
    const RecordField cachedParentId(cached, N::ParentUniqueID);
    if (!parentId.ok() || !cachedParentId.ok())
        return nullptr;
    // The row may belong to another table than the cached one, such as a received set, so its
    // parent id is carried over into a zeroed row of the cached layout before the lookup.
    std::vector<uint8_t> probe(cached->GetRowLength(), 0);
    cachedParentId.Set(probe.data(), parentId.Get(row));
    return server.GetParentNode(probe.data());
}

// A service on a host that may take ad-hoc conferences, or on none.
bool IsOnAdHocHost(CKernelData& server, const CBaseData& table, const uint8_t* row)
{
    const uint8_t* parent = ParentOf(server, table, row);
    // ParentOf also gives null when a parent id column is missing; the row then counts as standing
    // alone.
    if (!parent)
        return true;
    const RecordField type(server.GetTable(N::kId), N::NodeTypeMask);
    return (MaskLow(uint64_t(type.Get(parent))) & kHostLow) != 0;
}

// Ranks checked, partly checked and everything else as 0, 1 and 2, so that CompareStates can
// subtract two ranks and checked rows come first.
int StateRank(int32_t state)
{
    return state == IDI_CHECKED ? 0 : state == IDI_PARTCHECKED ? 1 : 2;
}

} // namespace

const PageClass CMCUAdHocsPage::kClass = MakePageClass<CMCUAdHocsPage>("CMCUAdHocsPage");
const PageRegistration registered(CMCUAdHocsPage::kClass);

CMCUAdHocsPage::CMCUAdHocsPage() : CNodePropertyPage(Ids::IDD, Ids::kHelpId)
{
}

BOOL CMCUAdHocsPage::OnInitDialog()
{
    m_list.SubclassDlgItem(Ids::IDC_SERVICES, this);
    return CNodePropertyPage::OnInitDialog();
}

void CMCUAdHocsPage::LoadData()
{
    CNodePropertyPage::LoadData();
    LoadingScope loading(*this);
    m_list.Init(kColumns, true);
    m_list.DeleteAllItems();
    CKernelData* server = GetKernelData(0);
    const CBaseData* nodes = server ? server->GetTable(N::kId) : nullptr;
    const RecordField number(nodes, N::Number), description(nodes, N::Description);
    const RecordField type(nodes, N::NodeTypeMask);
    const RecordField address(nodes, N::StrIPAddress);
    const RecordField adHoc(server ? server->GetTable(M::kId) : nullptr, M::IsAdHoc);
    // The ok() tests come before nodes is dereferenced, so a missing server or table ends in an
    // empty list.
    for (uint32_t r = 0; number.ok() && adHoc.ok() && r < nodes->GetRowCount(); ++r) {
        const uint8_t* node = nodes->GetRow(r);
        if (!IsServiceType(uint64_t(type.Get(node))) || description.Get(node) == "Template" ||
            !IsOnAdHocHost(*server, *nodes, node))
            continue;
        auto item = std::make_unique<MCUAdHocsItemData>();
        item->number = number.Get(node);
        // A node without a service record has no flag to show and is left out.
        const uint8_t* service = server->FindRecord(item->number.c_str(), M::kId);
        if (!service)
            continue;
        if (const uint8_t* parent = server->GetParentNode(node))
            item->parentAddress = address.Get(parent);
        // Both strings are copied before the call that moves item away, because the order in which
        // arguments are evaluated is not fixed.
        const std::vector<std::string> further{item->number, item->parentAddress};
        m_list.InsertItem(description.Get(node), further, adHoc.Get(service) ? IDI_CHECKED : IDI_UNCHECKED,
                          std::move(item));
    }
    EnableControl(Ids::IDC_SERVICES, TRUE);
    m_list.SetReadOnly(!IsEditable());
    m_list.SortItems(&CMCUAdHocsPage::CompareStates, 0);
    m_list.FocusFirstItem();
}

int CMCUAdHocsPage::CompareStates(uint64_t data1, uint64_t data2, uint64_t)
{
    // The integers hold pointers to the item data. If either is null the two rows compare as
    // equal.
    const auto* a = reinterpret_cast<const CLBItemData*>(data1);
    const auto* b = reinterpret_cast<const CLBItemData*>(data2);
    return a && b ? StateRank(a->state) - StateRank(b->state) : 0;
}

BOOL CMCUAdHocsPage::OnPageNotify(int32_t id, int32_t code)
{
    if (id != Ids::IDC_SERVICES || code != WM_CHECKLIST_CHANGED)
        return FALSE;
    // A change during loading is still reported as handled, but does not touch the page.
    if (!IsLoading())
        Touch(0x01);
    return TRUE;
}

void CMCUAdHocsPage::OnKernelUpdate(const DocHint& hint)
{
    CNodePropertyPage::OnKernelUpdate(hint);
    if (m_bInvalid || !m_pSheet || hint.code != HINT_DB_APPLIED || !m_pSheet->IsSelectedServer(hint.server))
        return;
    const CDataSet& applied = hint.server->GetReceivedSet();
    bool reload = applied.GetTable(M::kId) != nullptr;
    // Without service rows in the set, the node rows are searched for a service on an accepted
    // host, and the first one found ends the search.
    if (const CBaseData* nodes = applied.GetTable(N::kId); nodes && !reload) {
        const RecordField type(nodes, N::NodeTypeMask);
        for (uint32_t r = 0; type.ok() && r < nodes->GetRowCount() && !reload; ++r) {
            const uint8_t* row = nodes->GetRow(r);
            reload = IsServiceType(uint64_t(type.Get(row))) && IsOnAdHocHost(*hint.server, *nodes, row);
        }
    }
    if (reload)
        LoadData();
}

void CMCUAdHocsPage::OnOK()
{
    CNodePropertyPage::OnOK();
    CKernelData* server = GetKernelData(0);
    CBaseData* updates = m_pSheet && server ? GetChangeTable(&m_pSheet->GetUpdates(), M::kId) : nullptr;
    if (!updates)
        return;
    const RecordField adHoc(updates, M::IsAdHoc);
    for (int32_t i = 0; i < m_list.GetItemCount(); ++i) {
        const auto* item = dynamic_cast<const MCUAdHocsItemData*>(m_list.GetItemRecord(i));
        if (!item || !item->changed)
            continue;
        // A service deleted since the list was filled has nothing to write.
        const uint8_t* record = server->FindRecord(item->number.c_str(), M::kId);
        uint8_t created = 0;
        uint8_t* copy = record ? GetChangeRecord(updates, record, &created) : nullptr;
        if (!copy)
            continue;
        const bool checked = item->state == IDI_CHECKED;
        // A box switched on and off again ends up equal to the stored flag. A change record made
        // just for it is then dropped, so that no empty change is sent; one that existed before
        // stays, as it may carry other changes.
        if (bool(adHoc.Get(copy)) != checked)
            adHoc.Set(copy, checked);
        else if (created)
            DropChangeRecord(updates, copy);
    }
}
