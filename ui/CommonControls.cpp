#include "ui/CommonControls.h"

#include "ui/Dialog.h"

#include <algorithm>

void CSpinButtonCtrl::SetRange32(int32_t lower, int32_t upper)
{
    if (!m_hWnd)
        return;
    m_hWnd->rangeMin = lower;
    m_hWnd->rangeMax = upper;
    Changed(CH_RANGE);
}

void CSpinButtonCtrl::GetRange32(int32_t& lower, int32_t& upper) const
{
    lower = m_hWnd ? m_hWnd->rangeMin : 0;
    upper = m_hWnd ? m_hWnd->rangeMax : 0;
}

ControlState* CSpinButtonCtrl::GetBuddy() const
{
    if (!m_hWnd || !(m_hWnd->style & CS_AUTOBUDDY) || !m_hWnd->dialog)
        return nullptr;
    return m_hWnd->dialog->PreviousControl(m_hWnd);
}

int32_t CSpinButtonCtrl::SetPos32(int32_t pos)
{
    if (!m_hWnd)
        return 0;
    const int32_t lo = std::min(m_hWnd->rangeMin, m_hWnd->rangeMax);
    const int32_t hi = std::max(m_hWnd->rangeMin, m_hWnd->rangeMax);
    const int32_t old = m_hWnd->pos;
    m_hWnd->pos = std::clamp(pos, lo, hi);
    Changed(CH_POS);
    if (m_hWnd->style & CS_SETBUDDYINT)
        if (ControlState* buddy = GetBuddy())
            if (CWnd* w = buddy->Handler())
                w->SetWindowText(std::to_string(m_hWnd->pos));
    return old;
}

void CSpinButtonCtrl::OnSpin(int32_t delta)
{
    if (!m_hWnd || !m_hWnd->enabled)
        return;
    // With a number in the buddy the step starts from what the user typed there.
    if (m_hWnd->style & CS_SETBUDDYINT)
        if (ControlState* buddy = GetBuddy()) {
            char* end = nullptr;
            const long v = std::strtol(buddy->text.c_str(), &end, 10);
            if (end && *end == '\0' && !buddy->text.empty())
                m_hWnd->pos = static_cast<int32_t>(std::clamp<long>(v, INT32_MIN, INT32_MAX));
        }
    const int32_t step = m_hWnd->rangeMin > m_hWnd->rangeMax ? -delta : delta;
    SetPos32(m_hWnd->pos + step);
    m_hWnd->Notify(UDN_DELTAPOS);
}

void CSliderCtrl::SetRange(int32_t minPos, int32_t maxPos, BOOL)
{
    if (!m_hWnd)
        return;
    m_hWnd->rangeMin = minPos;
    m_hWnd->rangeMax = maxPos;
    m_hWnd->pos = std::clamp(m_hWnd->pos, minPos, std::max(minPos, maxPos));
    Changed(CH_RANGE | CH_POS);
}

void CSliderCtrl::SetPos(int32_t pos)
{
    if (!m_hWnd)
        return;
    m_hWnd->pos = std::clamp(pos, m_hWnd->rangeMin, std::max(m_hWnd->rangeMin, m_hWnd->rangeMax));
    Changed(CH_POS);
}

BOOL CDateTimeCtrl::SetTime(int64_t secondsSince1970)
{
    if (!m_hWnd)
        return FALSE;
    m_hWnd->time = secondsSince1970;
    Changed(CH_POS);
    return TRUE;
}

BOOL CDateTimeCtrl::GetTime(int64_t& out) const
{
    if (!m_hWnd)
        return FALSE;
    out = m_hWnd->time;
    return TRUE;
}

int32_t CListCtrl::InsertColumn(int32_t index, const std::string& heading, int32_t width)
{
    if (!m_hWnd)
        return -1;
    auto& cols = m_hWnd->columns;
    index = std::clamp<int32_t>(index, 0, static_cast<int32_t>(cols.size()));
    cols.insert(cols.begin() + index, ListColumn{heading, width});
    for (auto& row : m_hWnd->rows)
        if (static_cast<int32_t>(row.texts.size()) > index)
            row.texts.insert(row.texts.begin() + index, std::string());
    Changed(CH_ITEMS);
    return index;
}

int32_t CListCtrl::InsertItem(int32_t index, const std::string& text, int32_t image)
{
    if (!m_hWnd)
        return -1;
    auto& rows = m_hWnd->rows;
    index = std::clamp<int32_t>(index, 0, static_cast<int32_t>(rows.size()));
    ListRow row;
    row.texts.push_back(text);
    row.image = image;
    rows.insert(rows.begin() + index, std::move(row));
    Changed(CH_ITEMS);
    return index;
}

BOOL CListCtrl::SetItemText(int32_t item, int32_t subItem, const std::string& text)
{
    if (!Valid(item) || subItem < 0 || subItem > 255)
        return FALSE;
    auto& texts = m_hWnd->rows[item].texts;
    if (static_cast<int32_t>(texts.size()) <= subItem)
        texts.resize(subItem + 1);
    texts[subItem] = text;
    Changed(CH_ITEMS);
    return TRUE;
}

std::string CListCtrl::GetItemText(int32_t item, int32_t subItem) const
{
    if (!Valid(item) || subItem < 0)
        return std::string();
    const auto& texts = m_hWnd->rows[item].texts;
    return subItem < static_cast<int32_t>(texts.size()) ? texts[subItem] : std::string();
}

BOOL CListCtrl::SetItemData(int32_t item, uint64_t data)
{
    if (!Valid(item))
        return FALSE;
    m_hWnd->rows[item].data = data;
    return TRUE;
}

uint64_t CListCtrl::GetItemData(int32_t item) const
{
    return Valid(item) ? m_hWnd->rows[item].data : 0;
}

BOOL CListCtrl::DeleteItem(int32_t item)
{
    if (!Valid(item))
        return FALSE;
    m_hWnd->rows.erase(m_hWnd->rows.begin() + item);
    Changed(CH_ITEMS);
    return TRUE;
}

BOOL CListCtrl::DeleteAllItems()
{
    if (!m_hWnd)
        return FALSE;
    m_hWnd->rows.clear();
    Changed(CH_ITEMS);
    return TRUE;
}

BOOL CListCtrl::SetItemSelected(int32_t item, bool selected)
{
    if (!Valid(item))
        return FALSE;
    m_hWnd->rows[item].selected = selected;
    Changed(CH_SELECTION);
    return TRUE;
}

bool CListCtrl::IsItemSelected(int32_t item) const
{
    return Valid(item) && m_hWnd->rows[item].selected;
}

int32_t CListCtrl::GetNextSelected(int32_t start) const
{
    for (int32_t i = std::max(start + 1, 0); i < GetItemCount(); ++i)
        if (m_hWnd->rows[i].selected)
            return i;
    return -1;
}

int32_t CListCtrl::GetSelectedCount() const
{
    if (!m_hWnd)
        return 0;
    return static_cast<int32_t>(std::count_if(m_hWnd->rows.begin(), m_hWnd->rows.end(),
                                              [](const ListRow& r) { return r.selected; }));
}

const TreeNode* CTreeCtrl::Node(HTREEITEM item) const
{
    if (!m_hWnd || item == 0)
        return nullptr;
    for (const auto& n : m_hWnd->nodes)
        if (n.handle == item)
            return &n;
    return nullptr;
}

HTREEITEM CTreeCtrl::InsertItem(const std::string& text, HTREEITEM parent, HTREEITEM after)
{
    if (!m_hWnd)
        return 0;
    if (parent == TVI_ROOT)
        parent = 0;
    else if (!Node(parent))
        return 0;
    auto& nodes = m_hWnd->nodes;
    // Siblings keep their order in the node vector; find where the new one goes.
    auto pos = nodes.end();
    if (after == TVI_FIRST) {
        pos = std::find_if(nodes.begin(), nodes.end(), [&](const TreeNode& n) { return n.parent == parent; });
    } else if (after != TVI_LAST && Node(after)) {
        pos = std::find_if(nodes.begin(), nodes.end(), [&](const TreeNode& n) { return n.handle == after; }) + 1;
    }
    TreeNode node;
    node.handle = m_hWnd->nextHandle++;
    node.parent = parent;
    node.text = text;
    nodes.insert(pos, node);
    Changed(CH_ITEMS);
    return node.handle;
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM item)
{
    if (!Node(item))
        return FALSE;
    std::vector<HTREEITEM> doomed{item};
    for (size_t i = 0; i < doomed.size(); ++i)
        for (const auto& n : m_hWnd->nodes)
            if (n.parent == doomed[i])
                doomed.push_back(n.handle);
    auto& nodes = m_hWnd->nodes;
    nodes.erase(std::remove_if(nodes.begin(), nodes.end(),
                               [&](const TreeNode& n) { return std::find(doomed.begin(), doomed.end(), n.handle) != doomed.end(); }),
                nodes.end());
    if (std::find(doomed.begin(), doomed.end(), m_hWnd->selectedNode) != doomed.end())
        m_hWnd->selectedNode = 0;
    Changed(CH_ITEMS | CH_SELECTION);
    return TRUE;
}

BOOL CTreeCtrl::DeleteAllItems()
{
    if (!m_hWnd)
        return FALSE;
    m_hWnd->nodes.clear();
    m_hWnd->selectedNode = 0;
    Changed(CH_ITEMS | CH_SELECTION);
    return TRUE;
}

std::string CTreeCtrl::GetItemText(HTREEITEM item) const
{
    const TreeNode* n = Node(item);
    return n ? n->text : std::string();
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, const std::string& text)
{
    return EditNode(item, CH_ITEMS, [&](TreeNode& n) { n.text = text; });
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, uint64_t data)
{
    return EditNode(item, 0, [data](TreeNode& n) { n.data = data; });
}

uint64_t CTreeCtrl::GetItemData(HTREEITEM item) const
{
    const TreeNode* n = Node(item);
    return n ? n->data : 0;
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const
{
    if (!m_hWnd)
        return 0;
    const HTREEITEM parent = item == TVI_ROOT ? 0 : item;
    for (const auto& n : m_hWnd->nodes)
        if (n.parent == parent)
            return n.handle;
    return 0;
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const
{
    const TreeNode* self = Node(item);
    if (!self)
        return 0;
    bool past = false;
    for (const auto& n : m_hWnd->nodes) {
        if (past && n.parent == self->parent)
            return n.handle;
        if (n.handle == item)
            past = true;
    }
    return 0;
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const
{
    const TreeNode* n = Node(item);
    return n ? n->parent : 0;
}

BOOL CTreeCtrl::SetCheck(HTREEITEM item, BOOL check)
{
    return EditNode(item, CH_CHECK, [check](TreeNode& n) { n.check = check ? 1 : 0; });
}

BOOL CTreeCtrl::GetCheck(HTREEITEM item) const
{
    const TreeNode* n = Node(item);
    return n && n->check ? TRUE : FALSE;
}

BOOL CTreeCtrl::SelectItem(HTREEITEM item)
{
    if (!m_hWnd || (item != 0 && !Node(item)))
        return FALSE;
    m_hWnd->selectedNode = item;
    Changed(CH_SELECTION);
    return TRUE;
}

BOOL CTreeCtrl::Expand(HTREEITEM item, bool expand)
{
    return EditNode(item, CH_ITEMS, [expand](TreeNode& n) { n.expanded = expand; });
}
