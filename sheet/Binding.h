// How a page declares its controls: one binding per control (or group of controls) of a
// page's table of fields, in that table's order. A binding names the control, the typed
// field it shows (tables::System::SysMaxBandwidth), how the field is shown, the bit the
// control sets in the page's touched mask, and its limits; the page base (the binding
// engine, BindingEngine.h) loads, merges over the selection, shows, validates in this
// order and writes back what was touched and differs. Irregular logic stays in the page's
// hooks.
//
//   using S = tables::System;
//   const binding::Binding kBindings[] = {
//       binding::Int(4227, S::SysTotalBWForNREPs).Spin(4228).Unit(1000).Range(100, 1000000, 100).Touched(0x01),
//       binding::Int(4229, S::SysNumberOfNREPs).Spin(4230).Range(0, 32767).Touched(0x02),
//   };
#pragma once

#include "kernel/tables/RecordFields.h"

#include <cstdint>
#include <span>

namespace binding {

enum class Conv : uint8_t {
    Check,    // a check box showing the field as a flag
    Inverted, // a check box checked when the field is not set
    Bit,      // a check box showing bits of an integer field
    Int,      // an edit (and its spin) showing the field divided by a unit factor
    Text,     // an edit showing the text, cut to the field
    IPv4,     // an edit showing a dotted address
    Radio,    // radios first..last: the field's code checks one of them
    Combo,    // a drop list whose entries carry the codes as item data
    Limited,  // a switch (a check box, or a radio beside an "off" radio) and the edit
              // holding the limit; the field holds the "none" value while it is off
    KeyCombo, // a drop list of nodes (or fixed names) over a text field holding a node's Number
    Password, // an edit and its confirmation over a text field holding the password scrambled
    Slider,   // a slider with the value's label beside its thumb
    Rows,     // a list of the rows of a table that belong to the selected node
};

// Which entries a key combo lists (the node page's fills, sheet/NodePropertyPage.h).
enum class KeyList : uint8_t {
    Page,             // the page fills it (CItemPropertyPage::FillKeyCombo)
    Nodes,            // the nodes whose kind matches lowMask / highMask
    GWServiceGroups,  // the gateway service hunting groups
    PermissionGroups, // the MCU permission groups ("No Group" first with withNone)
    AdHocGroups,      // "No Group", then the ad-hoc permission groups
};

// A column of a list of rows: the field it shows and its title's string id.
struct RowColumn {
    AnyField field;
    uint32_t titleId = 0;
    int32_t width = 100;
};

// An entry a binding puts into its combo: the text's string id and the code.
struct ComboItem {
    uint32_t textId;
    int32_t data;
};

struct Binding {
    Conv conv = Conv::Int;
    int32_t id = 0;        // the control (Radio: the first radio; Limited: the edit)
    AnyField field;
    int32_t spin = 0;      // the edit's spin
    int32_t box = 0;       // Limited: the switch; otherwise enabled only while it is checked
    int32_t offRadio = 0;  // Limited by a radio: the radio that switches the limit off
    int32_t lastRadio = 0; // Radio: the group's last radio
    int32_t factor = 1;    // stored = shown x factor
    int64_t bits = 0;      // Bit: the mask
    int32_t none = -1;     // Limited: the stored value of "no limit"
    int32_t onValue = 1;   // Limited: what the edit proposes as the switch turns the limit on
    bool spinRanged = false; // the spin's own range, where no checked range gives it
    int32_t spinMin = 0, spinMax = 0, spinStep = 1;
    bool ranged = false;
    int32_t min = 0, max = 0, step = 1;
    uint32_t touched = 0;  // the bit of the touched mask the control sets
    bool always = false;   // validated on every save, touched or not
    bool noCase = false;   // texts of the items merge without regard to case
    bool readOnly = false; // shown only: never editable, never written
    bool shownUnit = false; // compared with the record in the shown unit
    uint32_t limit = 0;    // Text: at most this many characters (0: the field's size - 1)
    std::span<const int32_t> codes;     // Radio: the code of each radio (empty: its index)
    std::span<const ComboItem> items;   // Combo: the entries (empty: the page fills it)
    bool isUnsigned = false; // Int, Limited: read zero-extended, fits 0 .. 2^(8 x size) - 1
    bool allowEmpty = false; // IPv4: an empty edit passes and empties the field; Int: an
                             // unreadable text (emptied) reads as 0
    int32_t confirm = 0;     // Password: the confirmation edit
    int32_t label = 0;       // Slider: the label of the value beside the thumb
    int32_t ticks = 1, ticksWhenUnset = 0; // Slider: tick frequency with a value and without
    KeyList keyList = KeyList::Page;       // KeyCombo: what it lists
    uint32_t lowMask = 0, highMask = 0;    // KeyCombo, KeyList::Nodes: the kinds listed
    bool withExtra = false;  // KeyCombo: the node's Number after its name (Nodes), "No Group" (PermissionGroups)
    int32_t addButton = 0, removeButton = 0, upButton = 0, downButton = 0; // Rows: the list's buttons
    std::span<const RowColumn> columns;    // Rows: the fields shown, in column order

    constexpr Binding Spin(int32_t id_) const { return With([&](Binding& b) { b.spin = id_; }); }
    constexpr Binding Unit(int32_t factor_) const { return With([&](Binding& b) { b.factor = factor_; }); }
    constexpr Binding Range(int32_t lo, int32_t hi, int32_t step_ = 1) const
    {
        return With([&](Binding& b) {
            b.ranged = true;
            b.min = lo;
            b.max = hi;
            b.step = step_;
        });
    }
    // The spin's range and press step alone: the value is checked by the page (its own
    // messages), or not at all.
    constexpr Binding SpinRange(int32_t lo, int32_t hi, int32_t step_ = 1) const
    {
        return With([&](Binding& b) {
            b.spinRanged = true;
            b.spinMin = lo;
            b.spinMax = hi;
            b.spinStep = step_;
        });
    }
    // Limited: the value a switched-on limit starts from.
    constexpr Binding OnValue(int32_t value) const { return With([&](Binding& b) { b.onValue = value; }); }
    constexpr Binding Touched(uint32_t bit) const { return With([&](Binding& b) { b.touched = bit; }); }
    constexpr Binding Always() const { return With([](Binding& b) { b.always = true; }); }
    constexpr Binding NoCase() const { return With([](Binding& b) { b.noCase = true; }); }
    constexpr Binding ReadOnly() const { return With([](Binding& b) { b.readOnly = true; }); }
    constexpr Binding ComparedInShownUnit() const { return With([](Binding& b) { b.shownUnit = true; }); }
    constexpr Binding Limit(uint32_t chars) const { return With([&](Binding& b) { b.limit = chars; }); }
    constexpr Binding EnabledBy(int32_t box_) const { return With([&](Binding& b) { b.box = box_; }); }
    constexpr Binding OffRadio(int32_t radio) const { return With([&](Binding& b) { b.offRadio = radio; }); }
    constexpr Binding Items(std::span<const ComboItem> list) const { return With([&](Binding& b) { b.items = list; }); }
    constexpr Binding Unsigned() const { return With([](Binding& b) { b.isUnsigned = true; }); }
    constexpr Binding AllowEmpty() const { return With([](Binding& b) { b.allowEmpty = true; }); }
    constexpr Binding UnreadableAsZero() const
    {
        return With([](Binding& b) { b.allowEmpty = true; });
    }
    // Slider: the tick frequency with a value, and without one (mixed or unset).
    constexpr Binding Ticks(int32_t shown, int32_t whenUnset = 0) const
    {
        return With([&](Binding& b) {
            b.ticks = shown;
            b.ticksWhenUnset = whenUnset;
        });
    }
    // KeyCombo: the nodes of those kinds (NodeKindMask low and high word).
    constexpr Binding ListNodes(uint32_t low, uint32_t high, bool withNumber = false) const
    {
        return With([&](Binding& b) {
            b.keyList = KeyList::Nodes;
            b.lowMask = low;
            b.highMask = high;
            b.withExtra = withNumber;
        });
    }
    constexpr Binding ListGroups(KeyList list, bool withNoGroup = false) const
    {
        return With([&](Binding& b) {
            b.keyList = list;
            b.withExtra = withNoGroup;
        });
    }
    // Rows: the buttons that add, remove and move the selected row (0: none).
    constexpr Binding Buttons(int32_t add, int32_t remove, int32_t up = 0, int32_t down = 0) const
    {
        return With([&](Binding& b) {
            b.addButton = add;
            b.removeButton = remove;
            b.upButton = up;
            b.downButton = down;
        });
    }

    // The controls of the binding, for enabling and notifications.
    constexpr bool Owns(int32_t control) const
    {
        if (control == 0)
            return false;
        if (conv == Conv::Radio)
            return control >= id && control <= lastRadio;
        if (conv == Conv::Rows)
            return control == id || control == addButton || control == removeButton || control == upButton ||
                   control == downButton;
        return control == id || control == spin || (conv == Conv::Limited && (control == box || control == offRadio)) ||
               (conv == Conv::Password && control == confirm);
    }

private:
    template <class F> constexpr Binding With(F change) const
    {
        Binding b = *this;
        change(b);
        return b;
    }
};

// The unit a binding's value is shown in and its limits there; a page may switch it while
// it shows (CItemPropertyPage::UnitOf).
struct UnitScale {
    int32_t factor = 1;
    bool ranged = false;
    int32_t min = 0, max = 0, step = 1;

    static constexpr UnitScale Of(const Binding& b) { return {b.factor, b.ranged, b.min, b.max, b.step}; }
};

constexpr Binding Make(Conv conv, int32_t id, AnyField field)
{
    Binding b;
    b.conv = conv;
    b.id = id;
    b.field = field;
    return b;
}

constexpr Binding Check(int32_t box, AnyField field) { return Make(Conv::Check, box, field); }
constexpr Binding Inverted(int32_t box, AnyField field) { return Make(Conv::Inverted, box, field); }
constexpr Binding Bit(int32_t box, AnyField field, int64_t mask)
{
    Binding b = Make(Conv::Bit, box, field);
    b.bits = mask;
    return b;
}
constexpr Binding Int(int32_t edit, AnyField field) { return Make(Conv::Int, edit, field); }
constexpr Binding Text(int32_t edit, AnyField field) { return Make(Conv::Text, edit, field); }
constexpr Binding IPv4(int32_t edit, AnyField field) { return Make(Conv::IPv4, edit, field); }
constexpr Binding Radio(int32_t first, int32_t last, AnyField field, std::span<const int32_t> codes = {})
{
    Binding b = Make(Conv::Radio, first, field);
    b.lastRadio = last;
    b.codes = codes;
    return b;
}
constexpr Binding Combo(int32_t combo, AnyField field) { return Make(Conv::Combo, combo, field); }
// A limit switched on by box (a check box, or a radio with OffRadio); none is stored
// while it is off.
constexpr Binding Limited(int32_t box, int32_t edit, AnyField field, int32_t none = -1)
{
    Binding b = Make(Conv::Limited, edit, field);
    b.box = box;
    b.none = none;
    return b;
}

// A combo listing nodes (ListNodes, ListGroups) whose choice writes the node's Number, or
// the text of a fixed entry ("No Group").
constexpr Binding KeyCombo(int32_t combo, AnyField field) { return Make(Conv::KeyCombo, combo, field); }
// A password typed twice; the field stores it scrambled and is never cut.
constexpr Binding Password(int32_t edit, int32_t confirm, AnyField field)
{
    Binding b = Make(Conv::Password, edit, field);
    b.confirm = confirm;
    return b;
}
constexpr Binding Slider(int32_t slider, AnyField field, int32_t label)
{
    Binding b = Make(Conv::Slider, slider, field);
    b.label = label;
    return b;
}
// The rows of owner's table whose owner field holds the selected node's Number, shown in
// a report list with those columns and written back as a whole (the old rows deleted,
// the shown ones inserted in their order). Over several nodes the list is the one they
// share, written to each; nodes whose lists differ leave it empty and disabled.
constexpr Binding Rows(int32_t list, AnyField owner, std::span<const RowColumn> columns)
{
    Binding b = Make(Conv::Rows, list, owner);
    b.columns = columns;
    return b;
}

} // namespace binding
