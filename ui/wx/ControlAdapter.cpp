/*
 * Looks up a control kind's adapter in a fixed table, using the enum's numeric value as the index.
 */
#include "ui/wx/ControlAdapter.h"

#include <iterator>

const ControlAdapter& AdapterFor(CtrlKind kind)
{
    // In the order of CtrlKind.
    static const ControlAdapter* const table[] = {
        &StaticAdapter(),   &GroupBoxAdapter(), &PushButtonAdapter(), &CheckBoxAdapter(), &RadioButtonAdapter(),
        &EditAdapter(),     &ComboBoxAdapter(), &ListBoxAdapter(),    &SpinAdapter(),     &SliderAdapter(),
        &DateTimeAdapter(), &ListCtrlAdapter(), &TreeCtrlAdapter(),   &ProgressAdapter(), &GridAdapter(),
        &TabCtrlAdapter(),
    };
    // Only the count is checked, so the order of the entries must be kept by hand.
    static_assert(std::size(table) == static_cast<size_t>(CtrlKind::TabCtrl) + 1, "one adapter per kind");
    return *table[static_cast<size_t>(kind)];
}
