/*
 * Shows merged values in combos, lists and sliders, which have no state of their own for items
 * that differ. Combos and lists get a temporary "N/A" entry carrying the mixed sentinel as item
 * data, by which a later call finds and removes it.
 */
#include "sheet/MergedControls.h"

#include "sheet/MergeValues.h"
#include "ui/CommonControls.h"
#include "ui/ListControls.h"
#include "ui/PageHelpers.h"

namespace {

template <class List>
void SelectByData(List* list, int32_t value)
{
    if (!list || list->GetCount() == 0)
        return;
    const uint64_t mixed = uint64_t(int64_t(MERGE_MIXED));
    int32_t na = list->FindItemData(mixed);
    // A selected "N/A" entry is kept so that another mixed value can reuse it; a later call
    // deletes it once it is no longer selected.
    if (na >= 0 && na != list->GetCurSel()) {
        list->DeleteString(na);
        na = -1;
    }
    for (int32_t i = 0; i < list->GetCount(); ++i) {
        const uint64_t data = list->GetItemData(i);
        if (data == uint64_t(-1))
            break; // the list's error value ends the scan
        // The mixed value never matches here, so it reaches the "N/A" entry below, as does a value
        // with no entry.
        if (data == uint64_t(int64_t(value)) && data != mixed) {
            list->SetCurSel(i);
            return;
        }
    }
    if (na < 0) {
        na = list->InsertString(0, MERGE_TEXT_MIXED);
        list->SetItemData(na, mixed);
    }
    list->SetCurSel(na);
}

} // namespace

void SelectItemByData(CComboBox* combo, int32_t value)
{
    SelectByData(combo, value);
}

void SelectItemByData(CListBox* list, int32_t value)
{
    SelectByData(list, value);
}

void RemoveMixedComboItem(CComboBox* combo)
{
    for (int32_t i = 0; combo && i < combo->GetCount(); ++i)
        if (combo->GetItemText(i).rfind(MERGE_TEXT_MIXED, 0) == 0) {
            // The scan ends at the first match, deleted or not, so the shifted indexes do not
            // matter.
            if (i != combo->GetCurSel())
                combo->DeleteString(i);
            return;
        }
}

void ShowSliderValue(CSliderCtrl* slider, CWnd* label, int32_t value, int32_t ticksWhenUnset, int32_t ticks)
{
    if (!slider)
        return;
    if (value != MERGE_UNSET && value != MERGE_MIXED) {
        slider->SetPos(value);
        slider->SetTicFreq(ticks);
    } else if (slider->GetRangeMax() - slider->GetRangeMin() > 2) {
        slider->SetPos(0);
        slider->SetTicFreq(ticksWhenUnset);
        slider->ClearTics();
    }
    // This comes after SetPos because the label is placed at the thumb.
    PlaceSliderLabel(slider, label, value);
}

void PlaceSliderLabel(CSliderCtrl* slider, CWnd* label, int32_t value)
{
    if (!slider || !label)
        return;
    ShowInt(label, value);
    slider->PlaceLabelAtThumb(label);
}
