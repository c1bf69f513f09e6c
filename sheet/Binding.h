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
#include <stdexcept>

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
};

// Which entries a key combo lists (the node page's fills, sheet/NodePropertyPage.h).
enum class KeyList : uint8_t {
    Page,             // the page fills it (CItemPropertyPage::FillKeyCombo)
    Nodes,            // the nodes whose kind matches lowMask / highMask
    GWServiceGroups,  // the gateway service hunting groups
    PermissionGroups, // the MCU permission groups ("No Group" first with withNone)
    AdHocGroups,      // "No Group", then the ad-hoc permission groups
};

// An entry a binding puts into its combo: the text's string id and the code.
struct ComboItem {
    uint32_t textId;
    int32_t data;
};

// A binding's applicability kind: none, or a kind its page's base reads (the endpoint
// bases disable the binding's controls while the selection does not meet the kind).
constexpr uint16_t kNoKind = 0xFFFF;

// What only some conversions need, one small part per conversion, so that an option of
// one conversion does not grow every binding.
struct BitPart {
    int64_t mask;
};
struct TextPart {
    uint32_t limit; // at most this many characters (0: the field's size - 1)
};
struct RadioPart {
    int32_t last;                   // the group's last radio
    std::span<const int32_t> codes; // the code of each radio (empty: its index)
};
struct ComboPart {
    std::span<const ComboItem> items; // the entries (empty: the page fills it)
};
// Int and Limited: the spin's own range and press step, where no checked range gives it.
struct SpinRangePart {
    bool ranged;
    int32_t min, max, step;
};
struct NumberPart {
    SpinRangePart spin;
};
struct LimitPart {
    SpinRangePart spin;
    int32_t offRadio; // a radio that switches the limit off (0: a check box switches it)
    int32_t none;     // the stored value of "no limit"
    int32_t onValue;  // what the edit proposes as the switch turns the limit on
};
struct KeyComboPart {
    KeyList list;
    bool withExtra;             // the node's Number after its name (Nodes), "No Group" (PermissionGroups)
    uint32_t lowMask, highMask; // KeyList::Nodes: the kinds listed
};
struct PasswordPart {
    int32_t confirm; // the confirmation edit
};
struct SliderPart {
    int32_t label;                 // the label of the value beside the thumb
    int32_t ticks, ticksWhenUnset; // tick frequency with a value and without
};

// The defaults a conversion's part starts from.
struct PartDefaults {
    NumberPart number{};
    BitPart bit{};
    TextPart text{};
    RadioPart radio{};
    ComboPart combo{};
    LimitPart limit{{}, 0, -1, 1};
    KeyComboPart keyCombo{KeyList::Page, false, 0, 0};
    PasswordPart password{};
    SliderPart slider{0, 1, 0};
};
inline constexpr PartDefaults kPartDefaults{};

struct Binding {
    Conv conv = Conv::Int;
    uint8_t accel = 0;       // the spin's press steps multiplied by this (0: by the value's step)
    uint16_t kind = kNoKind; // the applicability kind the page's base reads
    int32_t id = 0;          // the control (Radio: the first radio; Limited: the edit)
    AnyField field;
    int32_t spin = 0;   // the edit's spin
    int32_t box = 0;    // Limited: the switch; otherwise enabled only while it is checked
    int32_t factor = 1; // stored = shown x factor
    int32_t min = 0, max = 0, step = 1;
    uint32_t touched = 0;        // the bit of the touched mask the control sets
    bool always : 1 = false;     // validated on every save, touched or not
    bool noCase : 1 = false;     // texts of the items merge without regard to case
    bool readOnly : 1 = false;   // shown only: never editable, never written
    bool shownUnit : 1 = false;  // compared with the record in the shown unit
    bool isUnsigned : 1 = false; // Int, Limited, Slider: read zero-extended, fits 0 .. 2^(8 x size) - 1
    bool allowEmpty : 1 = false; // IPv4: an empty edit passes and empties the field; Int: an
                                 // unreadable text (emptied) reads as 0
    bool ranged : 1 = false;
    bool boxClear : 1 = false; // enabled only while the box is clear (EnabledWhenClear)

    // The part of the binding's conversion (a default one for a conversion without it).
    constexpr const BitPart& AsBit() const { return conv == Conv::Bit ? part.bit : kPartDefaults.bit; }
    constexpr const TextPart& AsText() const { return conv == Conv::Text ? part.text : kPartDefaults.text; }
    constexpr const RadioPart& AsRadio() const { return conv == Conv::Radio ? part.radio : kPartDefaults.radio; }
    constexpr const ComboPart& AsCombo() const { return conv == Conv::Combo ? part.combo : kPartDefaults.combo; }
    constexpr const LimitPart& AsLimit() const { return conv == Conv::Limited ? part.limit : kPartDefaults.limit; }
    constexpr const KeyComboPart& AsKeyCombo() const
    {
        return conv == Conv::KeyCombo ? part.keyCombo : kPartDefaults.keyCombo;
    }
    constexpr const PasswordPart& AsPassword() const
    {
        return conv == Conv::Password ? part.password : kPartDefaults.password;
    }
    constexpr const SliderPart& AsSlider() const { return conv == Conv::Slider ? part.slider : kPartDefaults.slider; }
    // Int and Limited: the spin's own range.
    constexpr const SpinRangePart& SpinRangeOf() const
    {
        return conv == Conv::Int       ? part.number.spin
               : conv == Conv::Limited ? part.limit.spin
                                       : kPartDefaults.number.spin;
    }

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
    // Int, Limited: the spin's range and press step alone: the value is checked by the page
    // (its own messages), or not at all.
    constexpr Binding SpinRange(int32_t lo, int32_t hi, int32_t step_ = 1) const
    {
        return With([&](Binding& b) {
            SpinRangePart& s =
                b.conv == Conv::Limited ? b.Need(Conv::Limited).limit.spin : b.Need(Conv::Int).number.spin;
            s = {true, lo, hi, step_};
        });
    }
    // The spin's press steps multiplied by factor instead of by the value's step (a page
    // whose ports move by 2, say).
    constexpr Binding Accel(uint8_t factor_) const
    {
        return With([&](Binding& b) { b.accel = factor_; });
    }
    // The applicability kind of the binding's controls, read by its page's base (the
    // endpoint bases' KIND_ values): the controls are disabled while the selection does not
    // meet it.
    constexpr Binding Kind(uint16_t kind_) const
    {
        return With([&](Binding& b) { b.kind = kind_; });
    }
    // Limited: the value a switched-on limit starts from.
    constexpr Binding OnValue(int32_t value) const
    {
        return With([&](Binding& b) { b.Need(Conv::Limited).limit.onValue = value; });
    }
    constexpr Binding Touched(uint32_t bit) const { return With([&](Binding& b) { b.touched = bit; }); }
    constexpr Binding Always() const { return With([](Binding& b) { b.always = true; }); }
    constexpr Binding NoCase() const { return With([](Binding& b) { b.noCase = true; }); }
    constexpr Binding ReadOnly() const { return With([](Binding& b) { b.readOnly = true; }); }
    constexpr Binding ComparedInShownUnit() const { return With([](Binding& b) { b.shownUnit = true; }); }
    // Text: at most this many characters.
    constexpr Binding Limit(uint32_t chars) const
    {
        return With([&](Binding& b) { b.Need(Conv::Text).text.limit = chars; });
    }
    constexpr Binding EnabledBy(int32_t box_) const { return With([&](Binding& b) { b.box = box_; }); }
    // The other way round: enabled only while the box is clear (neither checked nor mixed)
    // and itself enabled; a setting that a box hands to something else (DHCP).
    constexpr Binding EnabledWhenClear(int32_t box_) const
    {
        return With([&](Binding& b) {
            b.box = box_;
            b.boxClear = true;
        });
    }
    constexpr Binding OffRadio(int32_t radio) const
    {
        return With([&](Binding& b) { b.Need(Conv::Limited).limit.offRadio = radio; });
    }
    constexpr Binding Items(std::span<const ComboItem> list) const
    {
        return With([&](Binding& b) { b.Need(Conv::Combo).combo.items = list; });
    }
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
            SliderPart& s = b.Need(Conv::Slider).slider;
            s.ticks = shown;
            s.ticksWhenUnset = whenUnset;
        });
    }
    // KeyCombo: the nodes of those kinds (NodeKindMask low and high word).
    constexpr Binding ListNodes(uint32_t low, uint32_t high, bool withNumber = false) const
    {
        return With([&](Binding& b) { b.Need(Conv::KeyCombo).keyCombo = {KeyList::Nodes, withNumber, low, high}; });
    }
    constexpr Binding ListGroups(KeyList list, bool withNoGroup = false) const
    {
        return With([&](Binding& b) { b.Need(Conv::KeyCombo).keyCombo = {list, withNoGroup, 0, 0}; });
    }

    // The controls of the binding, for enabling and notifications.
    constexpr bool Owns(int32_t control) const
    {
        if (control == 0)
            return false;
        if (conv == Conv::Radio)
            return control >= id && control <= part.radio.last;
        return control == id || control == spin ||
               (conv == Conv::Limited && (control == box || control == part.limit.offRadio)) ||
               (conv == Conv::Password && control == part.password.confirm);
    }

    union Part {
        NumberPart number;
        BitPart bit;
        TextPart text;
        RadioPart radio;
        ComboPart combo;
        LimitPart limit;
        KeyComboPart keyCombo;
        PasswordPart password;
        SliderPart slider;
        constexpr Part() : number{} {}
    };
    // Set by the conversion's maker (binding::Make): the member of its conversion.
    Part part;

private:
    friend constexpr Binding Make(Conv conv, int32_t id, AnyField field);

    // The part of a conversion, for a modifier of that conversion only: a modifier given
    // to a binding of another conversion is a mistake of the table, refused as it is built.
    constexpr Part& Need(Conv wanted)
    {
        if (conv != wanted)
            throw std::logic_error("a binding modifier of another conversion");
        return part;
    }
    template <class F> constexpr Binding With(F change) const
    {
        Binding b = *this;
        change(b);
        return b;
    }
};
static_assert(sizeof(Binding) <= 96, "a binding's options belong in its conversion's part");

// The unit a binding's value is shown in and its limits there; a page may switch it while
// it shows (CItemPropertyPage::UnitOf).
struct UnitScale {
    int32_t factor = 1;
    bool ranged = false;
    int32_t min = 0, max = 0, step = 1;

    static constexpr UnitScale Of(const Binding& b) { return {b.factor, bool(b.ranged), b.min, b.max, b.step}; }
};

constexpr Binding Make(Conv conv, int32_t id, AnyField field)
{
    Binding b;
    b.conv = conv;
    b.id = id;
    b.field = field;
    switch (conv) {
    case Conv::Bit: b.part.bit = kPartDefaults.bit; break;
    case Conv::Text: b.part.text = kPartDefaults.text; break;
    case Conv::Radio: b.part.radio = kPartDefaults.radio; break;
    case Conv::Combo: b.part.combo = kPartDefaults.combo; break;
    case Conv::Limited: b.part.limit = kPartDefaults.limit; break;
    case Conv::KeyCombo: b.part.keyCombo = kPartDefaults.keyCombo; break;
    case Conv::Password: b.part.password = kPartDefaults.password; break;
    case Conv::Slider: b.part.slider = kPartDefaults.slider; break;
    default: b.part.number = kPartDefaults.number; break;
    }
    return b;
}

constexpr Binding Check(int32_t box, AnyField field) { return Make(Conv::Check, box, field); }
constexpr Binding Inverted(int32_t box, AnyField field) { return Make(Conv::Inverted, box, field); }
constexpr Binding Bit(int32_t box, AnyField field, int64_t mask)
{
    Binding b = Make(Conv::Bit, box, field);
    b.part.bit.mask = mask;
    return b;
}
constexpr Binding Int(int32_t edit, AnyField field) { return Make(Conv::Int, edit, field); }
constexpr Binding Text(int32_t edit, AnyField field) { return Make(Conv::Text, edit, field); }
constexpr Binding IPv4(int32_t edit, AnyField field) { return Make(Conv::IPv4, edit, field); }
constexpr Binding Radio(int32_t first, int32_t last, AnyField field, std::span<const int32_t> codes = {})
{
    Binding b = Make(Conv::Radio, first, field);
    b.part.radio = {last, codes};
    return b;
}
constexpr Binding Combo(int32_t combo, AnyField field) { return Make(Conv::Combo, combo, field); }
// A limit switched on by box (a check box, or a radio with OffRadio); none is stored
// while it is off.
constexpr Binding Limited(int32_t box, int32_t edit, AnyField field, int32_t none = -1)
{
    Binding b = Make(Conv::Limited, edit, field);
    b.box = box;
    b.part.limit.none = none;
    return b;
}

// A combo listing nodes (ListNodes, ListGroups) whose choice writes the node's Number, or
// the text of a fixed entry ("No Group").
constexpr Binding KeyCombo(int32_t combo, AnyField field) { return Make(Conv::KeyCombo, combo, field); }
// A password typed twice; the field stores it scrambled and is never cut.
constexpr Binding Password(int32_t edit, int32_t confirm, AnyField field)
{
    Binding b = Make(Conv::Password, edit, field);
    b.part.password.confirm = confirm;
    return b;
}
constexpr Binding Slider(int32_t slider, AnyField field, int32_t label)
{
    Binding b = Make(Conv::Slider, slider, field);
    b.part.slider.label = label;
    return b;
}

} // namespace binding
