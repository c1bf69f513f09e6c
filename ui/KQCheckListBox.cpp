/*
 * Spreads one tick over a multiple selection, and fills and reads a list of severities. A
 * selection change saves the selected indexes, and a later check change works from that saved
 * copy. The severity list finds its entries by the bit in their item data, so masks do not depend
 * on the order of the entries.
 */
#include "ui/KQCheckListBox.h"

#include "res/StringTable.h"

#include <algorithm>
#include <array>

namespace {

struct SeverityRow {
    uint32_t bit;
    uint32_t stringId;
};
constexpr SeverityRow kSeverities[] = {{1, 1142}, {2, 1139}, {4, 1140}, {8, 1141}};

const std::array<std::string, std::size(kSeverities)>& SeverityNames()
{
    // The lambda runs on the first call only and keeps table order, so index i names
    // kSeverities[i].
    static const std::array<std::string, std::size(kSeverities)> names = [] {
        std::array<std::string, std::size(kSeverities)> n;
        for (size_t i = 0; i < n.size(); ++i)
            n[i] = LoadResString(kSeverities[i].stringId);
        return n;
    }();
    return names;
}

} // namespace

// ---------------------------------------------------------------- CKQCheckListBox

bool CKQCheckListBox::SelectsSeveral() const
{
    return (GetStyle() & CS_MULTISEL) != 0;
}

BOOL CKQCheckListBox::OnChildNotify(int32_t code)
{
    if (!m_hWnd || !SelectsSeveral())
        return FALSE;
    if (code == LBN_SELCHANGE) {
        m_saved.clear();
        std::vector<int32_t> selected = GetSelItems();
        // A single selected entry leaves m_saved empty, so a tick then affects just the clicked
        // entry.
        if (selected.size() > 1)
            m_saved = std::move(selected);
        return FALSE;
    }
    // m_forwarding stops the notification sent below from being forwarded again if it comes back
    // here.
    if (code != CLBN_CHKCHANGE || m_forwarding)
        return FALSE;
    // The parent hears the change first, through the box itself.
    const int32_t anchor = GetNotifyInfo().item;
    const NotifyInfo info = GetNotifyInfo();
    m_forwarding = true;
    m_hWnd->Notify(CLBN_CHKCHANGE, info);
    m_forwarding = false;
    // The window is tested again because the parent's handler has run and may have closed it.
    if (!m_hWnd || std::find(m_saved.begin(), m_saved.end(), anchor) == m_saved.end())
        return TRUE;
    // Read after the parent's turn, so a check the parent altered is the one spread: with 1, 3 and
    // 4 saved, a click on 3 gives all three its state.
    const int32_t check = GetCheck(anchor);
    for (int32_t index : m_saved) {
        SetCheck(index, check);
        SetSel(index, TRUE);
    }
    return TRUE;
}

// ---------------------------------------------------------------- CKQSeverityListCtrl

CKQSeverityListCtrl::CKQSeverityListCtrl()
{
    SeverityNames();
}

void CKQSeverityListCtrl::Fill()
{
    SetRedraw(FALSE);
    ResetContent();
    for (int i = 0; i < GetSeverityCount(); ++i) {
        const int32_t index = AddString(SeverityNames()[size_t(i)]);
        // Uses the index AddString returned, since a sorted box may insert the entry elsewhere
        // than at i.
        if (index >= 0)
            SetItemData(index, GetSeverityBit(i));
    }
    SetRedraw(TRUE);
}

void CKQSeverityListCtrl::SetCheckedMask(uint32_t mask)
{
    for (int32_t i = 0; i < std::min(GetCount(), GetSeverityCount()); ++i)
        if (mask & uint32_t(GetItemData(i)))
            SetCheck(i, 1);
}

uint32_t CKQSeverityListCtrl::GetCheckedMask() const
{
    uint32_t mask = 0;
    for (int32_t i = 0; i < GetCount(); ++i)
        if (GetCheck(i) == 1)
            mask |= uint32_t(GetItemData(i));
    return mask;
}

// ---------------------------------------------------------------- the severities

int GetSeverityCount()
{
    return int(std::size(kSeverities));
}

uint32_t GetSeverityBit(int index)
{
    return index >= 0 && index < GetSeverityCount() ? kSeverities[index].bit : 0;
}

std::string GetSeverityName(uint32_t bit)
{
    // A combination of bits such as 3 matches no row and gives an empty name.
    for (size_t i = 0; i < std::size(kSeverities); ++i)
        if (kSeverities[i].bit == (bit & 0xFF))
            return SeverityNames()[i];
    return std::string();
}
