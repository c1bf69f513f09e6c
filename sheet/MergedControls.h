// Controls showing a value merged over the selection ("N/A" for a mixed one): the entry of a
// combo or list by its item data, a slider with its value's label, and the "N/A" entry of a
// key combo. The binding engine and the pages' own code share them.
#pragma once

#include <cstdint>

class CComboBox;
class CListBox;
class CSliderCtrl;
class CWnd;

// Selects the entry whose item data is value; a mixed or unknown value selects an added
// "N/A" entry, which goes again once another value is shown.
void SelectItemByData(CComboBox* combo, int32_t value);
void SelectItemByData(CListBox* list, int32_t value);
// Deletes the first entry starting with "N/A" unless it is the selected one.
void RemoveMixedComboItem(CComboBox* combo);
// The slider at value with its ticks (a mixed or unset value: at 0, ticksWhenUnset), and
// the value's label beside the thumb.
void ShowSliderValue(CSliderCtrl* slider, CWnd* label, int32_t value, int32_t ticksWhenUnset, int32_t ticks);
void PlaceSliderLabel(CSliderCtrl* slider, CWnd* label, int32_t value);
