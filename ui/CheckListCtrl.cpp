/*
 * Keeps a record for each item added with its check, and ties the two by storing the record's
 * address as the item's data, which is also the key in m_records. The check lives in two places,
 * the record's icon id and the item's state image, and SetCheckIcon updates both. Clicks and keys
 * arrive in OnChildNotify, pass through ToggleCheck to SetCheckIcon, and end in one TellParent per
 * act. The delete notification is what frees a record.
 */
#include "ui/CheckListCtrl.h"

#include "res/StringTable.h"

namespace {

// The state images in list order: checked, partly checked, unchecked (1-based indexes).
uint32_t StateIndexOf(int32_t icon)
{
    switch (icon) {
    case IDI_CHECKED:
        return 1;
    case IDI_PARTCHECKED:
        return 2;
    default:
        // Any other value, not only IDI_UNCHECKED, is drawn as unchecked.
        return 3;
    }
}

constexpr int32_t kSmallIcon = 16;

} // namespace

CCheckListCtrl::~CCheckListCtrl() = default;

void CCheckListCtrl::Init(std::span<const uint32_t> titleIds, bool withChecks)
{
    // The count test keeps a second Init from adding the images again.
    if (withChecks && m_stateImages.GetImageCount() == 0) {
        m_stateImages.Create(kSmallIcon, kSmallIcon);
        // The order must match StateIndexOf, whose index 1 is the first image added here.
        for (uint32_t icon : {uint32_t(IDI_CHECKED), uint32_t(IDI_PARTCHECKED), uint32_t(IDI_UNCHECKED)})
            m_stateImages.Add(icon);
        SetImageList(&m_stateImages, LVSIL_STATE);
    }
    if (GetColumnCount() != 0 || titleIds.empty())
        return;
    const int32_t client = GetTemplateRect().cx > 0 ? GetTemplateRect().cx : 200;
    // Whole division: a width of 200 over three titles gives 66 each and leaves 2 unused.
    const int32_t width = client / int32_t(titleIds.size());
    for (size_t i = 0; i < titleIds.size(); ++i)
        InsertColumn(int32_t(i), LoadResString(titleIds[i]), width);
}

int32_t CCheckListCtrl::InsertItem(const std::string& text, const std::vector<std::string>& further,
                                   int32_t stateIcon, std::unique_ptr<CLBItemData> data)
{
    if (!data)
        data = std::make_unique<CLBItemData>();
    data->state = stateIcon;
    data->changed = false;
    // Taken before the move below empties data; moving the pointer does not move the record, so
    // the address stays good as a key.
    const CLBItemData* key = data.get();
    const int32_t item = CListCtrl::InsertItem(GetItemCount(), text, -1,
                                               INDEXTOSTATEIMAGEMASK(StateIndexOf(stateIcon)), uint64_t(key));
    // data still owns the record here, so a failed insert frees it on return.
    if (item < 0)
        return 0;
    m_records.emplace(key, std::move(data));
    int32_t set = 0;
    // Column 0 has the main text, so further[c] goes to column c + 1. With three columns and four
    // further texts, two are set and the rest are dropped.
    for (size_t c = 0; c < further.size() && int32_t(c) + 1 < GetColumnCount(); ++c, ++set)
        SetItemText(item, int32_t(c) + 1, further[c]);
    return set;
}

CLBItemData* CCheckListCtrl::GetItemRecord(int32_t item) const
{
    if (item < 0 || item >= GetItemCount())
        return nullptr;
    // The item's data is only looked up, not dereferenced, so an item added through the inherited
    // InsertItem without a record gives null.
    auto it = m_records.find(reinterpret_cast<const CLBItemData*>(GetItemData(item)));
    return it == m_records.end() ? nullptr : it->second.get();
}

int32_t CCheckListCtrl::GetCheckIcon(int32_t item) const
{
    const CLBItemData* record = GetItemRecord(item);
    return record ? record->state : 0;
}

void CCheckListCtrl::SetCheckIcon(int32_t item, int32_t icon)
{
    if (CLBItemData* record = GetItemRecord(item)) {
        record->state = icon;
        // Set even when the icon is the same as before, so every selected item that a toggle
        // passes over counts as changed.
        record->changed = true;
    }
    SetItemState(item, INDEXTOSTATEIMAGEMASK(StateIndexOf(icon)), LVIS_STATEIMAGEMASK);
}

void CCheckListCtrl::ToggleCheck(int32_t item)
{
    if (!GetItemRecord(item))
        return;
    // The item acted on decides for the whole selection, so a mixed selection ends up uniform.
    const int32_t next = GetCheckIcon(item) == IDI_UNCHECKED ? IDI_CHECKED : IDI_UNCHECKED;
    if (!IsItemSelected(item)) {
        SetCheckIcon(item, next);
        return;
    }
    for (int32_t i = GetNextSelected(-1); i >= 0; i = GetNextSelected(i))
        SetCheckIcon(i, next);
}

void CCheckListCtrl::CheckAll(bool clear)
{
    if (m_bReadOnly)
        return;
    // ToggleCheck never produces a partly checked item. One that is partly checked therefore
    // reaches checked by way of unchecked, which takes both steps.
    const int32_t target = clear ? IDI_UNCHECKED : IDI_CHECKED;
    for (int32_t i = 0; i < GetItemCount(); ++i)
        // A toggle of a selected item moves every selected one: at most two steps reach it.
        for (int step = 0; step < 2 && GetCheckIcon(i) != target; ++step)
            ToggleCheck(i);
    TellParent();
}

void CCheckListCtrl::FocusFirstItem()
{
    if (GetItemCount() > 0 && GetSelectedCount() == 0)
        SetItemState(0, LVIS_FOCUSED, LVIS_FOCUSED);
}

void CCheckListCtrl::TellParent()
{
    if (m_hWnd)
        m_hWnd->Notify(WM_CHECKLIST_CHANGED);
}

BOOL CCheckListCtrl::OnChildNotify(int32_t code)
{
    const NotifyInfo& info = GetNotifyInfo();
    switch (code) {
    case LVN_DELETEITEM:
        // This destroys the record, so a pointer got earlier from GetItemRecord must not be used
        // after its item is deleted.
        m_records.erase(reinterpret_cast<const CLBItemData*>(info.data));
        break;
    case NM_CLICK:
        if (!m_bReadOnly && info.item >= 0 && (info.hitFlags & LVHT_ONITEMSTATEICON)) {
            ToggleCheck(info.item);
            TellParent();
        }
        break;
    case LVN_ITEMCHANGING:
        if (!m_bReadOnly && m_lastKey == VK_SPACE && (info.oldState & LVIS_SELECTED) &&
            (info.newState & LVIS_SELECTED) && info.item >= 0) {
            // Cleared before the toggle, so that item changes raised by the toggle itself, or
            // later ones from the same key press, do not toggle again.
            m_lastKey = 0;
            ToggleCheck(info.item);
            TellParent();
        }
        break;
    case LVN_KEYDOWN:
        m_lastKey = info.key;
        break;
    default:
        break;
    }
    return FALSE;
}
