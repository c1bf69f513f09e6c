// What a cell's control allows, from its composed style: the kind of editor, the
// characters that may be typed, a spin button's step, and whether a text may be stored.
// The rules are the dialog layer's (filtered edits, spin cells, IP masks), applied to a
// cell of a virtual grid.
#pragma once

#include "document/archive/GridStyle.h"
#include "ui/FilterEdit.h"
#include "ui/FilterSpin.h"

#include <cstdint>
#include <string>

class CGridCellRules {
public:
    enum class Kind { Static, Text, Password, Spin, IPAddress, Choice, CheckBox };

    // Unknown controls (not among the registered ids) make a static cell.
    CGridCellRules(const CGridStyle& style, bool controlRegistered = true);

    Kind GetKind() const { return m_kind; }
    // Control characters always pass, as in a filtered edit.
    bool AllowsChar(uint8_t ch) const;
    // The text one press of a spin button gives (the text unchanged for other cells).
    std::string Spin(const std::string& text, bool up) const;
    // False, with the reason the grid shows (may be empty: a beep), when the text cannot
    // be stored in the cell. An IP address comes back in its plain dotted form.
    bool Check(std::string& text, std::string& warning) const;
    int32_t MaxLength() const { return m_maxLength; }
    const CGridStyle& Style() const { return m_style; }

private:
    CGridStyle m_style;
    Kind m_kind = Kind::Static;
    CFilterChars m_filter;
    SpinCellSettings m_spin;
    int32_t m_maxLength = 0;
};
