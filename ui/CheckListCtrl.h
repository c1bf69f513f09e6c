// CCheckListCtrl: a list control whose items carry a three-state check (checked,
// unchecked, partly checked: some of the selected nodes have it) as their state image,
// and an item record the list owns. A click on the check or the space bar toggles it
// (over every selected item when the item is selected); the list then tells its dialog
// with the notification WM_CHECKLIST_CHANGED. A read-only list changes no check.
#pragma once

#include "res/Icons.h"
#include "ui/ImageList.h"
#include "ui/ListCtrl.h"

#include <map>
#include <memory>
#include <span>
#include <vector>

// What the list tells its dialog after the user changed checks.
constexpr int32_t WM_CHECKLIST_CHANGED = 1594;

// The item record of a check list; pages derive their own.
struct CLBItemData {
    virtual ~CLBItemData() = default;
    int32_t state = IDI_UNCHECKED; // IDI_CHECKED, IDI_UNCHECKED or IDI_PARTCHECKED
    bool changed = false;          // the user toggled it: pages write back only these
};

class CCheckListCtrl : public CListCtrl {
public:
    ~CCheckListCtrl() override;

    // The state images (with checks) and, when the list has none, one column per title,
    // sharing the width.
    void Init(std::span<const uint32_t> titleIds, bool withChecks);
    // Appends an item with its texts (the main one, then one per further column) and its
    // check; the list owns the record. The number of further columns set.
    int32_t InsertItem(const std::string& text, const std::vector<std::string>& further, int32_t stateIcon,
                       std::unique_ptr<CLBItemData> data);
    using CListCtrl::InsertItem;
    CLBItemData* GetItemRecord(int32_t item) const;
    int32_t GetCheckIcon(int32_t item) const;
    // Checked and partly checked become unchecked, unchecked becomes checked; a selected
    // item takes every selected item along.
    void ToggleCheck(int32_t item);
    // All checked (clear: all unchecked), then WM_CHECKLIST_CHANGED; nothing when read only.
    void CheckAll(bool clear);
    void FocusFirstItem();
    void SetReadOnly(BOOL readOnly) { m_bReadOnly = readOnly; }
    bool IsReadOnly() const { return m_bReadOnly; }
    // How many item records the list holds (one per item).
    size_t GetRecordCount() const { return m_records.size(); }

    BOOL OnChildNotify(int32_t code) override;

private:
    void SetCheckIcon(int32_t item, int32_t icon);
    void TellParent();

    BOOL m_bReadOnly = FALSE;
    CImageList m_stateImages;
    uint32_t m_lastKey = 0;
    std::map<const CLBItemData*, std::unique_ptr<CLBItemData>> m_records;
};
