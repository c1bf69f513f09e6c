/*
 * Base for pages that show nodes in a check list, where a check means that the selected nodes hold
 * that node. A derived page says which table stores the holdings and how a row maps to owner and
 * node. A load runs BeginLoad, then the filling of m_held with a list per selected node, then
 * FillItems, then EndLoad; the check states are computed from m_held, so it must be complete
 * first. On apply, WantedByChecks merges the user's changes into a copy of m_held, and
 * WriteHoldings queues the difference to the stored rows. FollowKernel keeps list and holdings
 * current when nodes change on the server.
 */
#include "pages/node/NodeCheckList.h"

#include "document/DocHint.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/DataSet.h"
#include "kernel/tables/RecordFields.h"
#include "res/MenuTemplate.h"
#include "sheet/MultiPropertySheet.h"
#include "ui/PopupMenu.h"

#include <algorithm>
#include <strings.h>

namespace {

constexpr uint32_t kMenu = 516;
constexpr uint32_t ID_VIEW_ICONS = 33025, ID_VIEW_LIST = 33026, ID_VIEW_REPORT = 33027;
// The command IDs carry meaning: an arrange command minus 33028 is the arrange value, so 33030
// gives 2. The check in ChooseNodeListCommand also needs the view and arrange IDs to form one
// range.
constexpr uint32_t ID_ARRANGE_BY_STATE = 33028, ID_ARRANGE_BY_NUMBER = 33030;

// Returns 0 for a view the menu does not offer, in which case no view entry is marked.
uint32_t ViewCommand(int32_t view)
{
    switch (view) {
    case NODE_VIEW_ICONS: return ID_VIEW_ICONS;
    case NODE_VIEW_LIST: return ID_VIEW_LIST;
    case NODE_VIEW_REPORT: return ID_VIEW_REPORT;
    default: return 0;
    }
}

// Puts checked items first, partly checked ones next and the rest last.
int StateRank(int32_t state)
{
    return state == IDI_CHECKED ? 0 : state == IDI_PARTCHECKED ? 1 : 2;
}

} // namespace

// Sort callback for the list, with item records passed as integers. By state, a checked item (rank
// 0) against an unchecked one (rank 2) gives -2 and comes first. Equal states go on to the name
// and then the number; sorting by number skips the name.
int CompareNodeItems(uint64_t data1, uint64_t data2, uint64_t arrange)
{
    // The integer is cast back to the base type before the dynamic_cast, which then gives null for
    // a record of another type; such pairs compare as equal.
    const auto* a = dynamic_cast<const NodeItemData*>(reinterpret_cast<const CLBItemData*>(data1));
    const auto* b = dynamic_cast<const NodeItemData*>(reinterpret_cast<const CLBItemData*>(data2));
    if (!a || !b)
        return 0;
    if (arrange == ARRANGE_BY_STATE && StateRank(a->state) != StateRank(b->state))
        return StateRank(a->state) - StateRank(b->state);
    if (arrange != ARRANGE_BY_NUMBER)
        if (const int byName = a->name.compare(b->name); byName != 0)
            return byName;
    // Numbers are compared as text, so "10" comes before "9".
    return a->number.compare(b->number);
}

// In the report view the number has a column of its own; elsewhere it is added to the name, as in
// "Lobby (200)", to tell nodes with the same name apart.
std::string NodeItemText(const std::string& name, const std::string& number, int32_t view)
{
    return view == NODE_VIEW_REPORT ? name : name + " (" + number + ")";
}

// Shows the context menu at the mouse with the current view and arrangement marked. Returns 0 when
// there is no menu or the result is outside the known commands.
uint32_t ChooseNodeListCommand(CCheckListCtrl& list, int32_t view, int32_t arrange)
{
    const MenuTemplate* menu = FindMenuTemplate(kMenu);
    if (!menu || menu->popups.empty())
        return 0;
    std::vector<uint32_t> marked = {uint32_t(ID_ARRANGE_BY_STATE + arrange)};
    if (const uint32_t shown = ViewCommand(view))
        marked.push_back(shown);
    const uint32_t chosen = TrackPopupMenu(kMenu, menu->popups[0], &list, PopupPoint::AtMouse(), marked);
    return chosen >= ID_VIEW_ICONS && chosen <= ID_ARRANGE_BY_NUMBER ? chosen : 0;
}

// Matches the exact number, unlike SameNode, and skips records that are not NodeItemData; -1 means
// not found.
int32_t FindNodeItem(const CCheckListCtrl& list, const std::string& number)
{
    for (int32_t i = 0; i < list.GetItemCount(); ++i)
        if (auto* item = dynamic_cast<const NodeItemData*>(list.GetItemRecord(i)); item && item->number == number)
            return i;
    return -1;
}

namespace {

using N = tables::NodeBase;

// Compares numbers without regard to case. It is used for the selected nodes, while the numbers
// inside a holdings list are compared exactly.
bool SameNode(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

} // namespace

CNodeCheckListPage::CNodeCheckListPage(uint32_t idd, uint32_t helpId, const ListIds& ids)
    : CNodePropertyPage(idd, helpId), m_ids(ids)
{
}

BOOL CNodeCheckListPage::OnInitDialog()
{
    // A kept view the list does not have is left as read, and the list shows its report.
    ReadSettingInt(m_ids.viewSetting, &m_viewMode, NODE_VIEW_LIST);
    ReadSettingInt(m_ids.arrangeSetting, &m_arrange, ARRANGE_BY_STATE);
    // A stored arrangement out of range is replaced, as the menu command is computed from it.
    if (m_arrange < ARRANGE_BY_STATE || m_arrange > ARRANGE_BY_NUMBER)
        m_arrange = ARRANGE_BY_STATE;
    m_list.SubclassDlgItem(m_ids.list, this);
    return CNodePropertyPage::OnInitDialog();
}

void CNodeCheckListPage::BeginLoad()
{
    // Starts a load from nothing: no items, no holdings and no memory of queued rows. While
    // m_loaded is false, FollowKernel ignores updates.
    ShowViewMode();
    m_list.DeleteAllItems();
    m_held.clear();
    m_wroteInserts.clear();
    m_wroteDeletes.clear();
    m_loaded = false;
}

void CNodeCheckListPage::EndLoad(bool loaded)
{
    m_loaded = loaded;
    // A failed load leaves the stored settings alone and the list read-only.
    if (m_loaded) {
        WriteSettingInt(m_ids.viewSetting, m_viewMode);
        WriteSettingInt(m_ids.arrangeSetting, m_arrange);
        SortItems();
        m_list.FocusFirstItem();
    }
    const BOOL editable = m_loaded && IsEditable();
    m_list.SetReadOnly(!editable);
    for (int32_t id : {m_ids.list, m_ids.selectAll, m_ids.clearAll})
        EnableControl(id, editable);
    // Cleared last, so that nothing done while filling leaves the page marked as changed.
    m_nModifiedGroups = 0;
    SetModified(FALSE);
    m_changed = false;
}

// Looks up a selected node's list by comparing each key, because the match ignores case. The
// result points into holdings and is valid until that entry is erased; null means the node is not
// selected.
std::vector<std::string>* CNodeCheckListPage::HeldBy(Holdings& holdings, const std::string& number) const
{
    for (auto& [key, list] : holdings)
        if (SameNode(key, number))
            return &list;
    return nullptr;
}

// Adds an item for each listed node and derives its check from how many selected nodes hold it. It
// also serves nodes added later, so nodes already in the list are skipped.
void CNodeCheckListPage::FillItems(const CBaseData* nodes)
{
    const RecordField number(nodes, N::Number);
    if (!number.ok())
        return;
    const size_t selectedCount = m_held.size();
    for (uint32_t r = 0; r < nodes->GetRowCount(); ++r) {
        const uint8_t* row = nodes->GetRow(r);
        if (!IsListed(nodes, row))
            continue;
        const std::string node = number.Get(row);
        // A selected node never holds itself.
        const size_t self = HeldBy(m_held, node) ? 1 : 0;
        // A node selected alone is not offered to itself. With several selected it stays, since
        // the others may hold it.
        if ((selectedCount == 1 && self) || FindNodeItem(m_list, node) >= 0)
            continue;
        size_t holders = 0;
        for (const auto& [key, list] : m_held)
            holders += std::find(list.begin(), list.end(), node) != list.end() ? 1 : 0;
        int32_t state = IDI_UNCHECKED;
        // A selected node counts as held by itself. With A, B and C selected, A held by B and C
        // gives 2 + 1 = 3 and is checked; D held by the same two gives 2 of 3 and is partly
        // checked.
        if (holders > 0)
            state = holders + self < selectedCount ? IDI_PARTCHECKED : IDI_CHECKED;
        auto item = std::make_unique<NodeItemData>();
        item->name = ItemName(nodes, row);
        item->number = node;
        // The text is made before the item is moved into the list.
        const std::string text = TextOf(*item);
        m_list.InsertItem(text, {node}, state, std::move(item));
    }
}

void CNodeCheckListPage::SortItems()
{
    m_list.SortItems(&CompareNodeItems, uint64_t(m_arrange));
}

void CNodeCheckListPage::ShowViewMode()
{
    if (m_viewMode >= NODE_VIEW_REPORT && m_viewMode <= NODE_VIEW_LIST)
        m_list.SetView(m_viewMode);
}

std::string CNodeCheckListPage::TextOf(const NodeItemData& item) const
{
    // Asks the list for its actual view, because m_viewMode may hold a stored value the list never
    // took on.
    return NodeItemText(item.name, item.number, m_list.GetView() == LV_VIEW_DETAILS ? NODE_VIEW_REPORT : m_viewMode);
}

void CNodeCheckListPage::SetViewMode(int32_t view)
{
    if (view < NODE_VIEW_REPORT || view > NODE_VIEW_LIST)
        return;
    m_viewMode = view;
    // The view is switched before the texts are rebuilt, as TextOf depends on it.
    ShowViewMode();
    // The items stay, with their checks and whether the user changed them.
    for (int32_t i = 0; i < m_list.GetItemCount(); ++i)
        if (auto* item = dynamic_cast<const NodeItemData*>(m_list.GetItemRecord(i)))
            m_list.SetItemText(i, 0, TextOf(*item));
    WriteSettingInt(m_ids.viewSetting, m_viewMode);
    WriteSettingInt(m_ids.arrangeSetting, m_arrange);
    SortItems();
    m_list.FocusFirstItem();
}

void CNodeCheckListPage::SetArrange(int32_t arrange)
{
    if (arrange < ARRANGE_BY_STATE || arrange > ARRANGE_BY_NUMBER)
        return;
    m_arrange = arrange;
    WriteSettingInt(m_ids.viewSetting, m_viewMode);
    WriteSettingInt(m_ids.arrangeSetting, m_arrange);
    SortItems();
    m_list.FocusFirstItem();
}

BOOL CNodeCheckListPage::OnPageNotify(int32_t id, int32_t code)
{
    // Filling the list may send notifications too; they must not mark the page as changed.
    if (IsLoading())
        return FALSE;
    if (id == m_ids.list && code == WM_CHECKLIST_CHANGED) {
        m_changed = true;
        SetModified(TRUE);
        return TRUE;
    }
    if (id == m_ids.list && code == NM_RCLICK) {
        switch (const uint32_t chosen = ChooseNodeListCommand(m_list, m_viewMode, m_arrange)) {
        case 0: break;
        case ID_VIEW_ICONS: SetViewMode(NODE_VIEW_ICONS); break;
        case ID_VIEW_LIST: SetViewMode(NODE_VIEW_LIST); break;
        case ID_VIEW_REPORT: SetViewMode(NODE_VIEW_REPORT); break;
        // What is left is an arrange command; its distance from the first one is the arrange
        // value.
        default: SetArrange(int32_t(chosen - ID_ARRANGE_BY_STATE)); break;
        }
        return TRUE;
    }
    if (code == BN_CLICKED && (id == m_ids.selectAll || id == m_ids.clearAll)) {
        m_list.CheckAll(id == m_ids.clearAll);
        return TRUE;
    }
    return FALSE;
}

// Applies the items the user changed to a copy of m_held. Unchanged items and partly checked ones
// leave the holdings as they are, so nodes selected together can keep their differences.
CNodeCheckListPage::Holdings CNodeCheckListPage::WantedByChecks() const
{
    Holdings wanted = m_held;
    for (int32_t i = 0; i < m_list.GetItemCount(); ++i) {
        auto* item = dynamic_cast<const NodeItemData*>(m_list.GetItemRecord(i));
        if (!item || !item->changed)
            continue;
        for (auto& [key, list] : wanted) {
            const bool held = std::find(list.begin(), list.end(), item->number) != list.end();
            // A check adds the node to each selected node that lacks it, but not to itself. With A
            // and B selected, checking A adds it to B alone.
            if (item->state == IDI_CHECKED && !held && !SameNode(key, item->number))
                list.push_back(item->number);
            else if (item->state == IDI_UNCHECKED)
                std::erase(list, item->number);
        }
    }
    return wanted;
}

void CNodeCheckListPage::AfterApply()
{
    CNodePropertyPage::AfterApply();
    m_changed = false;
    // The queued rows belong to the finished apply. If they were still remembered, a later
    // TakeBack could remove new rows with the same keys.
    m_wroteInserts.clear();
    m_wroteDeletes.clear();
}

void CNodeCheckListPage::FollowNodeChanges(const CDataSet& applied)
{
    const CBaseData* nodes = applied.GetTable(N::kId);
    const RecordField number(nodes, N::Number);
    // Also ends here when the applied set has no node table.
    if (!number.ok())
        return;
    switch (applied.GetAction()) {
    case DB_ADDNEW:
        FillItems(nodes);
        SortItems();
        break;
    case DB_UPDATE:
        for (uint32_t r = 0; r < nodes->GetRowCount(); ++r) {
            // An update can change a node's number, and the list and m_held still know it by the
            // old one.
            const std::string before = SavedKeyText(*nodes, r), now = number.Get(nodes->GetRow(r));
            if (before != now) {
                for (auto it = m_held.begin(); it != m_held.end(); ++it)
                    if (SameNode(it->first, before)) {
                        std::vector<std::string> moved = std::move(it->second);
                        // The list is moved out before its entry is erased and filed under the new
                        // number. The erase makes the iterator invalid, so the loop must end right
                        // after.
                        m_held.erase(it);
                        m_held[now] = std::move(moved);
                        break;
                    }
                for (auto& [key, list] : m_held)
                    std::replace(list.begin(), list.end(), before, now);
            }
            // Searched by the old number, which the item has until the lines below renumber it.
            const int32_t item = FindNodeItem(m_list, before);
            auto* record = item >= 0 ? dynamic_cast<NodeItemData*>(m_list.GetItemRecord(item)) : nullptr;
            if (!record)
                continue;
            // The item keeps its check and changed flag under its new number and name.
            record->number = now;
            record->name = ItemName(nodes, nodes->GetRow(r));
            m_list.SetItemText(item, 0, TextOf(*record));
            m_list.SetItemText(item, 1, now);
        }
        break;
    case DB_DELETE:
        for (uint32_t r = 0; r < nodes->GetRowCount(); ++r) {
            const std::string gone = SavedKeyText(*nodes, r);
            if (const int32_t item = FindNodeItem(m_list, gone); item >= 0)
                m_list.DeleteItem(item);
            // The number leaves the holdings as well, or a later WriteHoldings would still want
            // the deleted node.
            for (auto& [key, list] : m_held)
                std::erase(list, gone);
        }
        break;
    default: break;
    }
}

// Removes from a change table the rows this page queued earlier, and leaves those queued by
// others.
void CNodeCheckListPage::TakeBack(CBaseData* table, std::vector<RowKey>& written) const
{
    // Goes from the last row to the first, so that deleting one does not shift the rows still to
    // be visited.
    for (uint32_t r = table->GetRowCount(); r-- > 0;) {
        const RowKey key{OwnerOf(table, table->GetRow(r)), StoredOf(table, table->GetRow(r))};
        if (std::find(written.begin(), written.end(), key) != written.end())
            table->DeleteRow(r);
    }
    written.clear();
}

// Queues what leads from the stored rows to wanted. If A has 1 and 2 stored and should have 2 and
// 3, the row for 1 is queued as a delete and 3 as an insert. The parameter is a copy because the
// lists are used up on the way.
void CNodeCheckListPage::WriteHoldings(Holdings wanted)
{
    const CBaseData* stored = GetCachedTable(HoldingsTable());
    CBaseData* deletes = m_pSheet ? GetChangeTable(&m_pSheet->GetDeletes(), HoldingsTable()) : nullptr;
    CBaseData* inserts = m_pSheet ? GetChangeTable(&m_pSheet->GetInserts(), HoldingsTable()) : nullptr;
    if (!stored || !deletes || !inserts)
        return;
    // Undoes this page's previous call first, so that a repeated apply reflects the present checks
    // and not the sum of both.
    TakeBack(deletes, m_wroteDeletes);
    TakeBack(inserts, m_wroteInserts);
    for (uint32_t r = 0; r < stored->GetRowCount(); ++r) {
        const std::string owner = OwnerOf(stored, stored->GetRow(r));
        // Rows of nodes that are not selected are left alone.
        auto* list = HeldBy(wanted, owner);
        if (!list)
            continue;
        // A row naming no node any more goes too.
        const std::string text = StoredOf(stored, stored->GetRow(r)), node = NodeOfStored(text);
        // A match is struck from the list, so what remains after the loop is missing in the table.
        // A second stored row for the same node finds no match any more and is deleted.
        if (auto it = std::find(list->begin(), list->end(), node); !node.empty() && it != list->end()) {
            list->erase(it); // stored already
        } else if (!deletes->FindRowByKey(stored->GetKeyRow(r))) {
            deletes->AddRow(stored->GetRow(r), stored->GetKeyRow(r));
            // Recorded only when this page added the row; a delete that was already queued is not
            // this page's to take back.
            m_wroteDeletes.emplace_back(owner, text);
        }
    }
    std::vector<uint8_t> row(inserts->GetRowLength());
    for (const auto& [owner, list] : wanted)
        for (const std::string& node : list) {
            std::string text;
            // A node that has no stored form is skipped without an insert.
            if (!StoredOfNode(node, &text))
                continue;
            // The buffer is reused, so it is cleared to keep values of the previous row out of
            // this one.
            std::fill(row.begin(), row.end(), uint8_t(0));
            SetHolding(inserts, row.data(), owner, text);
            if (GetChangeRecord(inserts, row.data()))
                m_wroteInserts.emplace_back(owner, text);
        }
}

void CNodeCheckListPage::FollowKernel(const DocHint& hint)
{
    if (m_bInvalid || !m_pSheet || !m_loaded || hint.code != HINT_DB_APPLIED ||
        !m_pSheet->IsSelectedServer(hint.server))
        return;
    const CDataSet& applied = hint.server->GetReceivedSet();
    // Renames are followed first, so that the owners in the rows below are compared with
    // up-to-date keys.
    FollowNodeChanges(applied);
    const CBaseData* rows = applied.GetTable(HoldingsTable());
    // A changed holding of a selected node calls for a full reload, which drops unsaved checks;
    // one such row is enough. Changes to other owners are ignored.
    for (uint32_t r = 0; rows && r < rows->GetRowCount(); ++r)
        if (HeldBy(m_held, OwnerOf(rows, rows->GetRow(r)))) {
            LoadData();
            return;
        }
}
