// What the value controls of a dialog show (edits, boxes, radios, combos, list boxes,
// date pickers, sliders), taken once a page has filled them, so that a later fill can
// tell what the user changed since and put it back. A page that fills itself again on
// news from elsewhere would otherwise drop what the user typed and has not applied.
#pragma once

#include "ui/Dialog.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CShownValues {
public:
    struct Value {
        std::string text;    // an edit's or a combo's edit part's text
        std::string chosen;  // a combo's or list box's selected entry
        int32_t check = 0;   // a box or radio
        int32_t curSel = -1; // a combo or list box
        int64_t time = 0;    // a date picker
        bool noValue = false;
        int32_t pos = 0;            // a slider
        std::vector<int32_t> marks; // a list box: each entry's selection and check
        bool operator==(const Value&) const = default;
    };
    // A control (its index in dialog order) with the value the user gave it.
    using Changes = std::vector<std::pair<size_t, Value>>;

    void Take(const CDialog& dialog);
    bool IsEmpty() const { return m_values.empty(); }
    void Clear() { m_values.clear(); }
    // The controls whose value differs now from the one taken, with their value now.
    Changes ChangedIn(const CDialog& dialog) const;
    // Puts each value back in dialog order and raises the notification the user's own
    // act raised (a box's click, an edit's change, a combo's choice or typing), so the
    // dialog's handlers follow as they did then. A combo entry is found again by its
    // text; one no longer listed is typed into an editable combo, else left.
    static void Restore(CDialog& dialog, const Changes& changes);

    static bool HoldsValue(const ControlState& state);
    static Value Read(const ControlState& state);

private:
    std::vector<std::pair<size_t, Value>> m_values;
};
