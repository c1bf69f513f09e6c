/*
 * Shows and binds the advanced options of a zone, with the main work in the combo of ALG proxies.
 * LoadData decides whether the page can be edited when no node record is bound. OnLoad merges the
 * proxy ids of the bound nodes, has FillProxyCombo build the list from that one value, then shows
 * or hides the hierarchy group. The list is keyed by Number while the field holds a UniqueID, so
 * an id is turned into a Number to select an entry, and UniqueIdOf turns Numbers back into the ids
 * the entries write.
 */
#include "pages/node/ZonePages.h"

#include "document/SelectionInfo.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/RecordFields.h"
#include "res/StringTable.h"
#include "res/dialogs/ZonePagesIds.h"
#include "sheet/MultiPropertySheet.h"
#include "sheet/PageRegistry.h"
#include "ui/Controls.h"

namespace {

using Ids = ZoneAdvancedIds;
using Z = tables::NeighboringGatekeepers;
using N = tables::NodeBase;

// The hierarchy's codes in radio order: neighbour, parent directory gatekeeper, child.
constexpr int32_t kHierarchyCodes[] = {1, 2, 3};
// The ALG proxies (NodeTypeMask high word).
constexpr uint32_t kAlgProxyHigh = 0x100000;
// Distinct from the merge markers, -3 for unset and -4 for mixed, so "(None)" cannot be taken for
// either.
constexpr int64_t kNoProxy = -1;

// The proxy is a field of the node record; the other three rows belong to the zone record.
const binding::Binding kBindings[] = {
    binding::Check(Ids::IDC_LRQ_WITHOUT_ID, Z::IsMCM).Touched(CZoneAdvanced::T_LRQ),
    binding::Combo(Ids::IDC_ALG_PROXY, N::ALGProxyUniqueID).Touched(CZoneAdvanced::T_ALG_PROXY),
    binding::Check(Ids::IDC_OVX, Z::IsOVX).Touched(CZoneAdvanced::T_OVX),
    binding::Radio(Ids::IDC_NEIGHBOR, Ids::IDC_CHILD, Z::NGKTypeMask, kHierarchyCodes)
        .Touched(CZoneAdvanced::T_HIERARCHY),
};

} // namespace

const PageClass CZoneAdvanced::kClass = MakePageClass<CZoneAdvanced>("CZoneAdvanced");
// Must stay below kClass: objects in one source file are initialised in the order of their
// definitions, and this one takes kClass.
const PageRegistration registered(CZoneAdvanced::kClass);

CZoneAdvanced::CZoneAdvanced() : CNodePropertyPage(Ids::IDD, Ids::kHelpId, kBindings)
{
}

void CZoneAdvanced::LoadData()
{
    CNodePropertyPage::LoadData();
    std::vector<uint8_t*> nodes;
    GetBoundRecords(N::kId, nodes);
    // A device known only from its calls has nothing to edit, unless it is one of the
    // permanent devices the administrator defines.
    if (nodes.empty())
        EnableAll(m_pSheet &&
                  CheckSelection(&m_pSheet->GetSelection(), MaskLow(NODE_KIND_PERMANENT_NON_REGISTERED_DEVICE), 0,
                                 false, false, 0, false));
}

void CZoneAdvanced::OnLoad()
{
    std::vector<uint8_t*> nodes;
    GetBoundRecords(N::kId, nodes);
    const CBaseData* table = GetCachedTable(N::kId);
    int64_t merged = MERGE_UNSET;
    // Nodes with proxies 5 and 5 merge to 5, with 5 and 7 to the mixed marker; without nodes the
    // value stays unset.
    for (const uint8_t* node : nodes) {
        int64_t id = 0;
        if (table && CBindingEngine::ReadInt(*table, node, N::ALGProxyUniqueID, id))
            MergeIntValue(&merged, id);
    }
    FillProxyCombo(merged);

    SelectionInfo* selection = m_pSheet ? &m_pSheet->GetSelection() : nullptr;
    const bool zones = selection && CheckSelection(selection, MaskLow(NODE_KIND_ZONE), 0, false, false, 0, false);
    ShowControlGroup(Ids::IDC_HIERARCHY, 0, zones, &m_zoneShown);
    if (selection && selection->IsCategoryMaskStale())
        selection->UpdateMasks(true, true);
}

int64_t CZoneAdvanced::UniqueIdOf(const std::string& number) const
{
    // The answer is -1 both without a server and for a Number that finds no node.
    CKernelData* server = GetKernelData(0);
    const uint8_t* node = server ? server->FindRecord(number.c_str(), N::kId) : nullptr;
    if (!node)
        return kNoProxy;
    int64_t id = kNoProxy;
    CBindingEngine::ReadInt(*server->GetTable(N::kId), node, N::UniqueID, id);
    return id;
}

void CZoneAdvanced::FillProxyCombo(int64_t merged)
{
    auto* combo = GetDlgItemAs<CComboBox>(Ids::IDC_ALG_PROXY);
    if (!combo)
        return;
    const std::string none = LoadResString(IDS_ALG_PROXY_NONE);
    std::string key = MERGE_TEXT_MIXED;
    // A wizard starts at "(None)" whatever the merged id is.
    if (merged == kNoProxy || (m_pSheet && m_pSheet->IsWizardSheet())) {
        key = none;
    } else if (merged != MERGE_UNSET && merged != MERGE_MIXED) {
        // The proxy's Number; an id that names no node leaves the "N/A" entry.
        const CBaseData* nodes = GetCachedTable(N::kId);
        for (uint32_t r = 0; nodes && r < nodes->GetRowCount(); ++r) {
            int64_t id = 0;
            if (CBindingEngine::ReadInt(*nodes, nodes->GetRow(r), N::UniqueID, id) && id == merged) {
                CBindingEngine::ReadText(*nodes, nodes->GetRow(r), N::Number, key);
                break;
            }
        }
    }
    combo->ResetContent();
    FillNodeCombo(combo, 0, kAlgProxyHigh, key, false, {none});
    // Each entry carries what it writes: the entries are keyed by Number, the field by id.
    const int32_t chosen = combo->GetCurSel();
    // Entries skipped in the loop keep MERGE_MIXED, the value that writes nothing.
    std::vector<int64_t> data(size_t(combo->GetCount()), int64_t(MERGE_MIXED));
    for (int32_t i = 0; i < combo->GetCount(); ++i) {
        // GetComboNodeKey takes no index and reads the current selection, so each entry is
        // selected in turn and the chosen one is put back at the end.
        combo->SetCurSel(i);
        std::string entry;
        if (!GetComboNodeKey(combo, &entry) || entry == MERGE_TEXT_MIXED)
            continue;
        data[size_t(i)] = entry == none ? kNoProxy : UniqueIdOf(entry);
    }
    for (int32_t i = 0; i < combo->GetCount(); ++i)
        combo->SetItemData(i, uint64_t(data[size_t(i)]));
    combo->SetCurSel(chosen);
}
