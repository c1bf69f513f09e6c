/*
 * Edits which nodes belong to the selected hunting groups, in what order, and follows the groups'
 * calling rule. Loading reads the member rows into m_members, one list per group, and then builds
 * a check list from the candidates that the derived page supplies. User changes live in the list
 * items until OnOK, when WriteMembers carries them into m_members and from there into the sheet's
 * change tables. Changes arriving from the server either rebuild the list or patch m_members and
 * the items in place. The item order, m_lastOrder and m_currentKey tie these steps together.
 */
#include "pages/node/WorkGroupPages.h"

#include "document/DocHint.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/DataSet.h"
#include "kernel/tables/RecordFields.h"
#include "sheet/MultiPropertySheet.h"

#include <algorithm>
#include <cstring>

namespace {

using N = tables::NodeBase;
using HG = tables::HuntingGroups;
using Dir = tables::HuntingGroupsDir;

constexpr const char* kTemplate = "Template";

// Checked items sort before partly checked ones, and unchecked ones come last. Move and
// UpdateButtons rely on the checked items being one block at the top.
int StateRank(int32_t state)
{
    switch (state) {
    case IDI_CHECKED: return 0;
    case IDI_PARTCHECKED: return 1;
    default: return 2;
    }
}

// Compares raw bytes, independent of locale; where one text begins the other, the shorter comes
// first, so "ab" precedes "abc".
int CompareBytes(const std::string& a, const std::string& b)
{
    const int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    if (c != 0)
        return c;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// The list hands over its item data as integers that hold WGPItemData pointers; an item without
// data compares equal to any other.
int CompareForSort(uint64_t a, uint64_t b, uint64_t param)
{
    (void)param;
    const auto* x = reinterpret_cast<const WGPItemData*>(a);
    const auto* y = reinterpret_cast<const WGPItemData*>(b);
    return x && y ? CompareGroupItems(*x, *y) : 0;
}

} // namespace

// Sorts by check state, then order, then text, then number. The number settles ties between nodes
// with the same description, so the result does not depend on the sequence they were added in.
int CompareGroupItems(const WGPItemData& a, const WGPItemData& b)
{
    if (StateRank(a.state) != StateRank(b.state))
        return StateRank(a.state) - StateRank(b.state);
    if (a.order != b.order) {
        // A negative order means no position yet and goes behind the numbered items of the same
        // state: 3, 7, -1.
        if (a.order < 0)
            return 1;
        if (b.order < 0)
            return -1;
        return a.order < b.order ? -1 : 1;
    }
    if (const int c = CompareBytes(a.text, b.text))
        return c;
    return CompareBytes(a.Number(), b.Number());
}

CBaseWorkGroupPage::CBaseWorkGroupPage(const Settings& settings, std::span<const binding::Binding> bindings)
    : CNodePropertyPage(Ids::IDD, settings.helpId, bindings), m_settings(settings)
{
}

BOOL CBaseWorkGroupPage::OnInitDialog()
{
    m_list.SubclassDlgItem(Ids::IDC_MEMBERS, this);
    // Another administrator's change of a selected group's rule reloads the page.
    WatchTable(Dir::kId);
    return CNodePropertyPage::OnInitDialog();
}

int32_t CBaseWorkGroupPage::FindItem(const std::string& number) const
{
    for (int32_t i = 0; i < m_list.GetItemCount(); ++i)
        if (const WGPItemData* item = ItemAt(i); item && item->Number() == number)
            return i;
    return -1;
}

// Rebuilds the whole page from the cache. The members must be read before the list is filled,
// because AddCandidate derives each item's check state and order from m_members. If a group's data
// cannot be read, the page still shows what it has but is not editable.
void CBaseWorkGroupPage::LoadData()
{
    CNodePropertyPage::LoadData();
    LoadingScope loading(*this);
    m_list.DeleteAllItems();
    m_members.clear();
    ResetGroups();
    m_list.Init(GetColumnTitles(), true);
    m_readOk = ReadMembers();
    // The call stands left of the && so that the rule is read even when reading the members
    // failed.
    m_readOk = ReadCallingRule() && m_readOk;
    ShowCallingRule();
    m_currentKey.clear();
    FillList();
    m_editable = IsEditable() && m_readOk;
    // Besides an editable page, the member list needs the node table, since the candidates come
    // from it.
    const bool filled = m_editable && GetKernelData(0) && GetKernelData(0)->GetTable(N::kId);
    EnableControl(Ids::IDC_RULE, m_editable);
    m_list.SetReadOnly(!filled);
    EnableControl(Ids::IDC_MEMBERS, TRUE);
    EnableControl(Ids::IDC_SELECT_ALL, filled && m_list.GetItemCount() > 0);
    EnableControl(Ids::IDC_CLEAR_ALL, filled && m_list.GetItemCount() > 0);
    for (int32_t id : {Ids::IDC_MOVE_UP, Ids::IDC_MOVE_DOWN})
        if (CWnd* button = GetDlgItem(id))
            button->ShowWindow(m_settings.moveButtons ? SW_SHOW : SW_HIDE);
    UpdateButtons();
    // Reset last, so that nothing done while filling counts as a change by the user.
    m_nModifiedGroups = 0;
    SetModified(FALSE);
}

// Collects the members of the selected groups and the highest order among them. Fails only without
// a server; a missing member table just leaves the groups empty.
bool CBaseWorkGroupPage::ReadMembers()
{
    CKernelData* server = GetKernelData(0);
    if (!server)
        return false;
    for (const std::string& key : GetSelectionKeys()) {
        // Creates an empty entry, so a group without members still counts when AddCandidate
        // compares against m_members.size().
        m_members[key];
        AddGroup(key);
    }
    m_lastOrder = -1;
    const CBaseData* rows = server->GetTable(HG::kId);
    if (rows) {
        RecordField group(rows, HG::HuntingGroupNumber), member(rows, HG::MemberNumber);
        RecordField order(rows, HG::HGOrder);
        for (uint32_t r = 0; r < rows->GetRowCount(); ++r) {
            const uint8_t* row = rows->GetRow(r);
            auto it = m_members.find(GetGroupKey(group.Get(row)));
            if (it == m_members.end())
                continue;
            const int32_t at = int32_t(order.Get(row));
            it->second.push_back({member.Get(row), at});
            m_lastOrder = std::max(m_lastOrder, at);
        }
    }
    // Kept apart because m_lastOrder grows as candidates are added; FillList starts again from
    // this value.
    m_loadedLastOrder = m_lastOrder;
    return true;
}

// Merges the groups' rules into m_rule: 2 and 2 give 2, while 2 and 1 give kRuleMixed. A group
// without a directory record makes the result false, which leaves the page read-only, but the
// other groups are still merged.
bool CBaseWorkGroupPage::ReadCallingRule()
{
    CKernelData* server = GetKernelData(0);
    if (!server || !server->GetTable(Dir::kId))
        return false;
    m_rule = -1;
    bool ok = true;
    RecordField rule(server->GetTable(Dir::kId), Dir::HuntingRule);
    for (const std::string& key : GetSelectionKeys()) {
        const std::string number = GetGroupNumber(key);
        const uint8_t* dir = number.empty() ? nullptr : server->FindRecord(number.c_str(), Dir::kId);
        if (!dir) {
            ok = false;
            continue;
        }
        const int32_t value = int32_t(rule.Get(dir));
        m_rule = m_rule == -1 ? value : (m_rule == value ? m_rule : kRuleMixed);
    }
    // Also catches the -1 left when no group had a record.
    if (m_rule < 0 || m_rule > 3)
        m_rule = kRuleMixed;
    return ok;
}

// Directory records are found by group number, which GetGroupNumber derives from the selection
// key, so the base's lookup is replaced for this table. Groups without a number or a record are
// skipped.
void CBaseWorkGroupPage::GetBoundRecords(int16_t tableId, std::vector<uint8_t*>& out)
{
    if (tableId != Dir::kId) {
        CNodePropertyPage::GetBoundRecords(tableId, out);
        return;
    }
    CKernelData* server = GetKernelData(0);
    for (const std::string& key : GetSelectionKeys()) {
        const std::string number = GetGroupNumber(key);
        if (uint8_t* dir = server && !number.empty() ? server->FindRecord(number.c_str(), Dir::kId) : nullptr)
            out.push_back(dir);
    }
}

void CBaseWorkGroupPage::ShowCallingRule()
{
    // The rule list is a binding of the pages that show it; the engine selects the merged
    // rule and adds or removes "N/A".
}

void CBaseWorkGroupPage::FillList()
{
    // Without this reset, the numbers given to non-members would climb with each refill.
    m_lastOrder = m_loadedLastOrder;
    m_list.SetRedraw(FALSE);
    m_list.DeleteAllItems();
    CKernelData* server = GetKernelData(0);
    AddCandidates(server ? server->GetTable(N::kId) : nullptr);
    if (m_list.GetItemCount() > 0) {
        SortList();
        m_list.FocusFirstItem();
    }
    m_list.SetRedraw(TRUE);
}

// Adds an item for each candidate that is not yet listed. The nodes may be the full cached table
// or just the newly added ones; the description is read from the cached record in both cases.
void CBaseWorkGroupPage::AddCandidates(const CBaseData* nodes)
{
    CKernelData* server = GetKernelData(0);
    std::vector<std::vector<std::string>> candidates;
    if (!server || !nodes || !GetCandidates(nodes, candidates))
        return;
    const CBaseData* cached = server->GetTable(N::kId);
    RecordField description(cached, N::Description);
    for (const std::vector<std::string>& keys : candidates) {
        // The first key is the node's number, which identifies the item. A node already listed is
        // skipped, so adding to a filled list makes no duplicates.
        if (keys.empty() || FindItem(keys.front()) >= 0)
            continue;
        const uint8_t* row = server->FindRecord(keys.front().c_str(), N::kId);
        if (!row || description.Get(row) == kTemplate)
            continue;
        AddCandidate(keys, description.Get(row));
    }
}

// Derives the item's state from how many selected groups contain the node, and its order from its
// position in them.
void CBaseWorkGroupPage::AddCandidate(const std::vector<std::string>& keys, const std::string& description)
{
    auto item = std::make_unique<WGPItemData>();
    item->text = description;
    item->keys = keys;
    size_t in = 0;
    int32_t order = -2; // -2: none seen yet
    for (const auto& [group, members] : m_members)
        for (const GroupMember& m : members)
            if (m.number == keys.front()) {
                ++in;
                // Equal positions are kept and differing ones give -1: positions 2 and 2 give 2,
                // while 2 and 5 give -1, and the item then gets a fresh number.
                order = order == -2 || order == m.order ? m.order : -1;
                break;
            }
    const int32_t state = in == 0 ? IDI_UNCHECKED : in == m_members.size() ? IDI_CHECKED : IDI_PARTCHECKED;
    // Non-members get a number behind the loaded members too. With a highest loaded order of 4,
    // the first one gets 5 and so joins at the end when it is checked.
    item->order = in == 0 || order < 0 ? ++m_lastOrder : order;
    // Without a number column the first key is left out of the further columns, though it stays in
    // item->keys for lookups.
    std::vector<std::string> further(keys.begin() + (m_settings.numberColumn ? 0 : 1), keys.end());
    m_list.InsertItem(description, further, state, std::move(item));
}

void CBaseWorkGroupPage::SortList()
{
    m_list.SortItems(&CompareForSort, 0);
}

// Gives members without a position the next free number and takes the position from items the user
// unchecked. An item checked again later therefore joins at the end instead of returning to its
// old place.
void CBaseWorkGroupPage::Renumber()
{
    for (int32_t i = 0; i < m_list.GetItemCount(); ++i) {
        WGPItemData* item = ItemAt(i);
        if (!item)
            continue;
        if (item->state != IDI_UNCHECKED && item->order < 0)
            item->order = ++m_lastOrder;
        else if (item->changed && item->state == IDI_UNCHECKED)
            item->order = -1;
    }
}

// Prefers the item remembered by number, since an index goes stale when the list is sorted; falls
// back to the focused row.
int32_t CBaseWorkGroupPage::CurrentItem() const
{
    if (!m_currentKey.empty())
        if (const int32_t at = FindItem(m_currentKey); at >= 0)
            return at;
    return m_list.GetNextItem(-1, LVNI_FOCUSED);
}

void CBaseWorkGroupPage::UpdateButtons()
{
    EnableControl(Ids::IDC_RULE, m_editable);
    const int32_t current = CurrentItem();
    const WGPItemData* item = current >= 0 ? ItemAt(current) : nullptr;
    // Moving needs exactly one selected, fully checked item; a partly checked one has no single
    // position to exchange.
    const bool movable = m_editable && item && item->state == IDI_CHECKED && m_list.GetSelectedCount() == 1;
    const WGPItemData* next = current >= 0 ? ItemAt(current + 1) : nullptr;
    EnableControl(Ids::IDC_MOVE_UP, movable && current > 0);
    EnableControl(Ids::IDC_MOVE_DOWN, movable && next && next->state == IDI_CHECKED);
}

// Sorting comes before renumbering, so several newly checked items without a position are numbered
// in the sequence they are shown in.
void CBaseWorkGroupPage::AfterUserChange()
{
    Touch(T_MEMBERS);
    SortList();
    Renumber();
    UpdateButtons();
}

// Swaps the orders of the current item and its neighbour and lets the sort move the rows: orders 3
// and 4 become 4 and 3.
void CBaseWorkGroupPage::Move(int32_t step)
{
    const int32_t current = CurrentItem();
    WGPItemData* item = current >= 0 ? ItemAt(current) : nullptr;
    WGPItemData* other = item ? ItemAt(current + step) : nullptr;
    // The neighbour's state is tested only when moving down, because the item above a checked one
    // is checked too.
    if (!item || !other || item->state != IDI_CHECKED || (step > 0 && other->state != IDI_CHECKED))
        return;
    std::swap(item->order, other->order);
    // Both items changed position, so both must reach WriteMembers.
    item->changed = other->changed = true;
    m_currentKey = item->Number();
    AfterUserChange();
    // The moved member keeps the focus and the selection.
    const int32_t now = FindItem(m_currentKey);
    // Sorting changed the row indexes, so the item is found again by number and the selection is
    // cleared from the other rows.
    for (int32_t i = 0; i < m_list.GetItemCount(); ++i)
        m_list.SetItemState(i, i == now ? LVIS_SELECTED | LVIS_FOCUSED : 0, LVIS_SELECTED | LVIS_FOCUSED);
    UpdateButtons();
}

BOOL CBaseWorkGroupPage::OnPageNotify(int32_t id, int32_t code)
{
    // Notifications that arrive during loading must not mark the page as touched.
    if (IsLoading())
        return FALSE;
    switch (id) {
    case Ids::IDC_RULE:
        if (code != CBN_SELCHANGE)
            return FALSE;
        if (auto* combo = GetDlgItemAs<CComboBox>(Ids::IDC_RULE)) {
            const int64_t data = GetComboItemData(combo);
            // An entry whose data is outside 0 to 3 does not name a rule and counts as mixed.
            m_rule = data >= 0 && data <= 3 ? int32_t(data) : kRuleMixed;
        }
        AfterUserChange();
        return TRUE;
    case Ids::IDC_MOVE_UP:
    case Ids::IDC_MOVE_DOWN:
        if (code != BN_CLICKED)
            return FALSE;
        Move(id == Ids::IDC_MOVE_UP ? -1 : 1);
        return TRUE;
    case Ids::IDC_SELECT_ALL:
    case Ids::IDC_CLEAR_ALL:
        if (code != BN_CLICKED)
            return FALSE;
        m_list.CheckAll(id == Ids::IDC_CLEAR_ALL);
        return TRUE;
    case Ids::IDC_MEMBERS:
        if (code == WM_CHECKLIST_CHANGED) {
            AfterUserChange();
            return TRUE;
        }
        if (code == LVN_ITEMCHANGED && !m_list.IsReadOnly()) {
            const NotifyInfo& info = m_list.GetNotifyInfo();
            // Recorded only when a row gains the focus, so other state changes leave the current
            // item alone.
            if ((info.newState & LVIS_FOCUSED) && !(info.oldState & LVIS_FOCUSED))
                if (const WGPItemData* item = ItemAt(info.item))
                    m_currentKey = item->Number();
            UpdateButtons();
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}

// ---------------------------------------------------------------- write-back

void CBaseWorkGroupPage::OnOK()
{
    // The calling rule is the rule list's binding; the members are the page's own.
    CNodePropertyPage::OnOK();
    if (!(m_nModifiedGroups & T_MEMBERS) || !m_pSheet)
        return;
    // A changed rule sets T_MEMBERS as well, through AfterUserChange. This scan keeps the member
    // rows from being written when only the rule was changed.
    bool changed = false;
    for (int32_t i = 0; i < m_list.GetItemCount() && !changed; ++i)
        changed = ItemAt(i) && ItemAt(i)->changed;
    if (changed)
        WriteMembers();
}

// Applies the changed items to m_members, then writes each group's complete member list, not just
// the differences. Running it again is harmless: a removed member is no longer found, and an
// existing one merely gets its order set again.
void CBaseWorkGroupPage::WriteMembers()
{
    for (int32_t i = 0; i < m_list.GetItemCount(); ++i) {
        const WGPItemData* item = ItemAt(i);
        if (!item || !item->changed)
            continue;
        for (auto& [group, members] : m_members) {
            auto it = std::find_if(members.begin(), members.end(),
                                   [&](const GroupMember& m) { return m.number == item->Number(); });
            // A partly checked item matches neither branch, so each group keeps its own membership
            // of that node.
            if (item->state == IDI_UNCHECKED) {
                if (it != members.end())
                    members.erase(it);
            } else if (item->state == IDI_CHECKED) {
                if (it != members.end())
                    it->order = item->order;
                else
                    members.push_back({item->Number(), item->order});
            }
        }
    }
    CBaseData* updates = GetChangeTable(&m_pSheet->GetUpdates(), HG::kId);
    CBaseData* deletes = GetChangeTable(&m_pSheet->GetDeletes(), HG::kId);
    if (!updates || !deletes)
        return;
    RecordField group(updates, HG::HuntingGroupNumber), member(updates, HG::MemberNumber);
    RecordField order(updates, HG::HGOrder);
    for (auto& [key, members] : m_members) {
        const std::string number = GetGroupNumber(key);
        if (number.empty())
            continue;
        // A second apply of the page replaces what the first one wrote.
        for (CBaseData* table : {updates, deletes})
            for (uint32_t r = table->GetRowCount(); r-- > 0;)
                if (group.Get(table->GetRow(r)) == number)
                    table->DeleteRow(r);
        // The sort is stable, so members with equal orders keep their sequence.
        std::stable_sort(members.begin(), members.end(),
                         [](const GroupMember& a, const GroupMember& b) { return a.order < b.order; });
        std::vector<uint8_t> row(updates->GetRowLength(), 0);
        group.Set(row.data(), number);
        // A group left empty has no member row to send, so a row holding just its number goes to
        // the delete set.
        if (members.empty()) {
            deletes->AddRow(row.data());
            continue;
        }
        int16_t position = 0;
        for (const GroupMember& m : members) {
            member.Set(row.data(), m.number);
            // Positions are written without gaps from 0, so orders 0, 1 and 4 become 0, 1 and 2.
            order.Set(row.data(), position++);
            updates->AddRow(row.data());
        }
    }
}

// ---------------------------------------------------------------- live changes

void CBaseWorkGroupPage::OnKernelUpdate(const DocHint& hint)
{
    // Follows changes applied on the selected server, with at most one kind handled per call: a
    // rule change first, then member rows, then nodes.
    CNodePropertyPage::OnKernelUpdate(hint);
    if (m_bInvalid || !m_pSheet || hint.code != HINT_DB_APPLIED || !m_pSheet->IsSelectedServer(hint.server))
        return;
    const CDataSet& applied = hint.server->GetReceivedSet();
    // A changed rule of a selected group reloaded the page already (a watched table).
    if (const CBaseData* dir = applied.GetTable(Dir::kId);
        dir && applied.GetAction() == DB_UPDATE && HasSelectedNodeIn(dir))
        return;
    if (const CBaseData* rows = applied.GetTable(HG::kId)) {
        RecordField group(rows, HG::HuntingGroupNumber);
        // The first row of a selected group is enough, since the rebuild reads all groups anew
        // from the cache.
        for (uint32_t r = 0; r < rows->GetRowCount(); ++r)
            if (m_members.count(GetGroupKey(group.Get(rows->GetRow(r))))) {
                LoadingScope loading(*this);
                m_members.clear();
                ResetGroups();
                m_readOk = ReadMembers() && m_readOk;
                FillList();
                UpdateButtons();
                break;
            }
        return;
    }
    const CBaseData* nodes = applied.GetTable(N::kId);
    if (!nodes)
        return;
    if (applied.GetAction() == DB_UPDATE)
        FollowRenamedNodes(*nodes);
    else if (applied.GetAction() == DB_DELETE)
        DropDeletedNodes(*nodes);
    else if (applied.GetAction() == DB_ADDNEW && TakesAddedNodes(applied)) {
        LoadingScope loading(*this);
        // Only the added nodes are offered, so existing items keep their state and any unsaved
        // changes.
        AddCandidates(nodes);
        SortList();
        UpdateButtons();
    }
}

// Carries changed numbers and descriptions into the page without rebuilding it, so unsaved check
// marks survive. A renamed node may be a selected group, whose entry moves to the new key, or a
// member, whose number is replaced in the lists.
void CBaseWorkGroupPage::FollowRenamedNodes(const CBaseData& nodes)
{
    RecordField number(&nodes, N::Number), description(&nodes, N::Description);
    for (uint32_t r = 0; r < nodes.GetRowCount(); ++r) {
        const std::string was = SavedKeyText(nodes, r);
        const std::string now = number.Get(nodes.GetRow(r));
        if (was != now) {
            if (auto group = m_members.find(was); group != m_members.end()) {
                // The members are moved out first because erasing the entry destroys its list.
                std::vector<GroupMember> list = std::move(group->second);
                m_members.erase(group);
                m_members[now] = std::move(list);
                AddGroup(now);
                continue;
            }
            for (auto& [key, members] : m_members)
                for (GroupMember& m : members)
                    if (m.number == was)
                        m.number = now;
            if (m_currentKey == was)
                m_currentKey = now;
        }
        // The item still carries the old number here. This also runs when only the description
        // changed, as both numbers are then equal.
        const int32_t at = FindItem(was);
        if (WGPItemData* item = at >= 0 ? ItemAt(at) : nullptr) {
            item->keys.front() = now;
            item->text = description.Get(nodes.GetRow(r));
            m_list.SetItemText(at, 0, item->text);
            if (m_settings.numberColumn)
                m_list.SetItemText(at, 1, now);
        }
    }
}

// Removes deleted nodes from the list and from the groups' member lists, so a later WriteMembers
// does not write them back. The gaps left in the order do no harm, as positions are numbered
// afresh on writing.
void CBaseWorkGroupPage::DropDeletedNodes(const CBaseData& nodes)
{
    bool dropped = false;
    for (uint32_t r = 0; r < nodes.GetRowCount(); ++r) {
        const std::string number = SavedKeyText(nodes, r);
        const int32_t at = FindItem(number);
        if (at < 0)
            continue;
        for (auto& [key, members] : m_members)
            std::erase_if(members, [&](const GroupMember& m) { return m.number == number; });
        m_list.DeleteItem(at);
        dropped = true;
    }
    if (dropped) {
        Renumber();
        UpdateButtons();
    }
}
