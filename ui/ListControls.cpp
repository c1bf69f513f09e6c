/*
 * Implements the entry handling that combo and list boxes share, and the few operations in which
 * they differ. The entries, the selection and the text live in the attached ControlState; these
 * classes change it and then report what changed, with an ItemDelta for entries and CH_* flags for
 * the rest. Selecting by index or by prefix ends in SetCurSelState, which also updates a combo's
 * text. A multi-selection list uses a flag in each entry instead of curSel.
 */
#include "ui/ListControls.h"

#include <algorithm>
#include <cctype>
#include <strings.h>

namespace {

int CompareNoCase(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str());
}

// An empty prefix matches every text, so a prefix search for it returns the entry that follows the
// start position.
bool StartsNoCase(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && strncasecmp(text.c_str(), prefix.c_str(), prefix.size()) == 0;
}

} // namespace

int32_t CListBase::AddString(const std::string& text)
{
    if (!m_hWnd)
        return -1;
    auto& items = m_hWnd->items;
    int32_t index = static_cast<int32_t>(items.size());
    if (m_hWnd->style & CS_SORT) {
        // The binary search relies on the entries already being in this order, which InsertString
        // with an explicit index does not check. Equal texts go behind the existing ones: adding
        // "beta" to "Alpha", "Beta" gives index 2.
        auto it = std::upper_bound(items.begin(), items.end(), text,
                                   [](const std::string& t, const ListEntry& e) { return CompareNoCase(t, e.text) < 0; });
        index = static_cast<int32_t>(it - items.begin());
    }
    return InsertString(index, text);
}

int32_t CListBase::InsertString(int32_t index, const std::string& text)
{
    if (!m_hWnd)
        return -1;
    auto& items = m_hWnd->items;
    // An index out of range, such as -1, appends.
    if (index < 0 || index > static_cast<int32_t>(items.size()))
        index = static_cast<int32_t>(items.size());
    items.insert(items.begin() + index, ListEntry{text, 0, false, 0});
    ItemDelta d;
    d.op = ItemDelta::Insert;
    d.first = index;
    ItemsChanged(d);
    // The selection stays on the same entry, so its index moves: with entry 2 selected, an insert
    // at 1 makes it 3. A curSel of -1 is below every index and stays.
    if (m_hWnd->curSel >= index) {
        m_hWnd->curSel += 1;
        Changed(CH_SELECTION);
    }
    return index;
}

int32_t CListBase::DeleteString(int32_t index)
{
    if (!m_hWnd || !ValidIndex(index))
        return -1;
    auto& items = m_hWnd->items;
    items.erase(items.begin() + index);
    ItemDelta d;
    d.op = ItemDelta::Delete;
    d.first = index;
    ItemsChanged(d);
    if (m_hWnd->curSel >= index) {
        // Deleting the selected entry leaves no selection; deleting one above it moves the index
        // down, so 3 becomes 2 when entry 1 goes. The text a combo shows is not touched here.
        m_hWnd->curSel = m_hWnd->curSel == index ? -1 : m_hWnd->curSel - 1;
        Changed(CH_SELECTION);
    }
    return static_cast<int32_t>(items.size());
}

void CListBase::ResetContent()
{
    if (!m_hWnd)
        return;
    m_hWnd->items.clear();
    m_hWnd->curSel = -1;
    // A drop-list's text is that of its selected entry, so it goes with the entries. Text in a
    // combo's edit part stays.
    if (m_hWnd->kind == CtrlKind::ComboBox && (m_hWnd->style & CS_DROPLIST))
        m_hWnd->text.clear();
    ItemsChanged(ItemDelta{});
    Changed(CH_SELECTION);
}

int32_t CListBase::SetItemData(int32_t index, uint64_t data)
{
    if (!m_hWnd || !ValidIndex(index))
        return -1;
    m_hWnd->items[index].data = data;
    return 0;
}

uint64_t CListBase::GetItemData(int32_t index) const
{
    if (!m_hWnd || !ValidIndex(index))
        return static_cast<uint64_t>(-1);
    return m_hWnd->items[index].data;
}

int32_t CListBase::Find(int32_t start, const std::string& text, bool exact) const
{
    const int32_t n = GetCount();
    if (n == 0)
        return -1;
    // A start outside the list counts as -1, a search from the top.
    if (start < -1 || start >= n)
        start = -1;
    for (int32_t k = 1; k <= n; ++k) {
        // The entry at start is tried last: with 3 entries and start 1 the order is 2, 0, 1, and
        // with start -1 it is 0, 1, 2. Repeating a search from the last hit therefore walks
        // through all matches and returns the same index when there is only one.
        const int32_t i = (start + k) % n;
        const std::string& t = m_hWnd->items[i].text;
        if (exact ? CompareNoCase(t, text) == 0 : StartsNoCase(t, text))
            return i;
    }
    return -1;
}

int32_t CListBase::FindString(int32_t start, const std::string& prefix) const
{
    return Find(start, prefix, false);
}

int32_t CListBase::FindStringExact(int32_t start, const std::string& text) const
{
    return Find(start, text, true);
}

int32_t CListBase::FindItemData(uint64_t data) const
{
    for (int32_t i = 0; i < GetCount(); ++i)
        if (m_hWnd->items[i].data == data)
            return i;
    return -1;
}

std::string CListBase::GetItemText(int32_t index) const
{
    if (!m_hWnd || !ValidIndex(index))
        return std::string();
    return m_hWnd->items[index].text;
}

// Needs an attached control and an index that is valid or -1; SelectIndex checks both. In a combo
// the entry's text is copied to the edit part and selected as a whole, or to the combo's own text
// when it has no edit part. An index of -1 empties that text.
void CListBase::SetCurSelState(int32_t index)
{
    ControlState* s = m_hWnd;
    s->curSel = index;
    uint32_t what = CH_SELECTION;
    if (s->kind == CtrlKind::ComboBox) {
        const std::string text = index >= 0 ? s->items[index].text : std::string();
        if (ControlState* edit = s->editChild.get()) {
            edit->text = text;
            edit->selStart = 0;
            edit->selEnd = static_cast<int32_t>(text.size());
            edit->Changed(CH_TEXT | CH_CARET);
        } else {
            s->text = text;
            what |= CH_TEXT;
        }
    }
    Changed(what);
}

// CB_ERR and LB_ERR are the same value, so both kinds share these.
static_assert(CB_ERR == LB_ERR);
int32_t CListBase::SelectIndex(int32_t index)
{
    if (!m_hWnd)
        return LB_ERR;
    // Any bad index clears the selection, not just -1: index 5 in a list of 3 entries deselects
    // and returns LB_ERR.
    if (!ValidIndex(index)) {
        SetCurSelState(-1);
        return LB_ERR; // also when clearing with -1, as the original reported
    }
    SetCurSelState(index);
    return index;
}

int32_t CListBase::SelectPrefix(int32_t start, const std::string& prefix)
{
    const int32_t i = FindString(start, prefix);
    // When nothing matches, the current selection stays, unlike SelectIndex with a bad index.
    if (i < 0)
        return LB_ERR;
    return SelectIndex(i);
}

int32_t CListBase::TextLength(int32_t index) const
{
    return ValidIndex(index) ? static_cast<int32_t>(m_hWnd->items[index].text.size()) : LB_ERR;
}

void CComboBox::SetImageList(const CImageList* list)
{
    if (!m_hWnd)
        return;
    // A null list empties the pictures but leaves the entries' image indexes, so GetItemIcon
    // returns 0 until a new list is set.
    m_hWnd->images = list ? list->Icons() : std::vector<uint32_t>();
    Changed(CH_IMAGES);
}

BOOL CComboBox::SetItemImage(int32_t index, int32_t image)
{
    if (!m_hWnd || !ValidIndex(index))
        return FALSE;
    m_hWnd->items[index].image = image;
    ItemDelta d;
    d.op = ItemDelta::Change;
    d.first = index;
    ItemsChanged(d);
    return TRUE;
}

int32_t CComboBox::GetItemImage(int32_t index) const
{
    return m_hWnd && ValidIndex(index) ? m_hWnd->items[index].image : -1;
}

uint32_t CComboBox::GetItemIcon(int32_t index) const
{
    const int32_t image = GetItemImage(index);
    // Image indexes are stored unchecked by SetItemImage, so the range is tested here at each
    // lookup.
    return image >= 0 && size_t(image) < m_hWnd->images.size() ? m_hWnd->images[size_t(image)] : 0;
}

int32_t CComboBox::SetCurSel(int32_t index)
{
    return SelectIndex(index);
}

int32_t CComboBox::SelectString(int32_t start, const std::string& prefix)
{
    return SelectPrefix(start, prefix);
}

int32_t CComboBox::GetLBTextLen(int32_t index) const
{
    return TextLength(index);
}

BOOL CComboBox::LimitText(uint32_t max)
{
    ControlState* edit = GetEditState();
    if (!edit)
        return FALSE;
    edit->limit = max;
    edit->Changed(CH_RANGE);
    return TRUE;
}

BOOL CComboBox::SetEditSel(int32_t start, int32_t end)
{
    ControlState* edit = GetEditState();
    if (!edit)
        return FALSE;
    const int32_t len = static_cast<int32_t>(edit->text.size());
    // A negative start puts the caret at the end, and a negative or too large end means the end of
    // the text. With 5 characters, (0, -1) selects all, (-1, 2) gives 5 to 5 and (3, 99) gives 3
    // to 5.
    if (start < 0)
        start = end = len;
    if (end < 0 || end > len)
        end = len;
    edit->selStart = std::clamp(start, 0, len);
    edit->selEnd = std::clamp(end, 0, len);
    edit->Changed(CH_CARET);
    return TRUE;
}

int32_t CListBox::SetCurSel(int32_t index)
{
    return SelectIndex(index);
}

int32_t CListBox::SelectString(int32_t start, const std::string& prefix)
{
    return SelectPrefix(start, prefix);
}

int32_t CListBox::GetTextLen(int32_t index) const
{
    return TextLength(index);
}

int32_t CListBox::SetSel(int32_t index, BOOL select)
{
    if (!m_hWnd || !(m_hWnd->style & CS_MULTISEL))
        return LB_ERR;
    // Only the entries' own flags change; curSel is left as it is.
    if (index == -1) {
        for (auto& e : m_hWnd->items)
            e.selected = select != FALSE;
    } else if (ValidIndex(index)) {
        m_hWnd->items[index].selected = select != FALSE;
    } else {
        return LB_ERR;
    }
    Changed(CH_SELECTION);
    return 0;
}

int32_t CListBox::GetSel(int32_t index) const
{
    if (!m_hWnd || !ValidIndex(index))
        return LB_ERR;
    // The style decides which of the two records of the selection is read: the entry's flag or
    // curSel.
    if (m_hWnd->style & CS_MULTISEL)
        return m_hWnd->items[index].selected ? 1 : 0;
    return m_hWnd->curSel == index ? 1 : 0;
}

int32_t CListBox::GetSelCount() const
{
    if (!m_hWnd || !(m_hWnd->style & CS_MULTISEL))
        return LB_ERR;
    return static_cast<int32_t>(std::count_if(m_hWnd->items.begin(), m_hWnd->items.end(),
                                              [](const ListEntry& e) { return e.selected; }));
}

std::vector<int32_t> CListBox::GetSelItems() const
{
    std::vector<int32_t> out;
    if (!m_hWnd)
        return out;
    for (int32_t i = 0; i < GetCount(); ++i)
        if (m_hWnd->items[i].selected)
            out.push_back(i);
    return out;
}

void CCheckListBox::SetCheck(int32_t index, int32_t check)
{
    // Setting the value an entry already has raises no change, and neither does a value outside 0
    // to 2.
    if (!m_hWnd || !ValidIndex(index) || check < 0 || check > 2 || m_hWnd->items[index].check == check)
        return;
    m_hWnd->items[index].check = check;
    ItemDelta d;
    d.op = ItemDelta::State;
    d.first = index;
    ItemsChanged(d);
}

int32_t CCheckListBox::GetCheck(int32_t index) const
{
    return m_hWnd && ValidIndex(index) ? m_hWnd->items[index].check : 0;
}

void CCheckListBox::SetReadOnly(BOOL readOnly)
{
    // The BOOL is reduced to true or false before comparing, so any nonzero value counts as the
    // same state.
    if (m_hWnd && m_hWnd->readOnly != (readOnly != FALSE)) {
        m_hWnd->readOnly = readOnly != FALSE;
        Changed(CH_READONLY);
    }
}
