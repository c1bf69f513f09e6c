/*
 * Turns a cell's composed style into editing rules and judges texts by them. The constructor
 * settles the kind of editor, the character filter, the spin settings and the length limit once;
 * the other methods only read that state, so a changed style needs a new object. AllowsChar and
 * Spin answer single key and button presses, while Check judges a whole text before it is stored.
 */
#include "views/grid/GridCellRules.h"

#include "res/StringTable.h"
#include "ui/GridControls.h"
#include "ui/IPMaskCheck.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

CGridCellRules::CGridCellRules(const CGridStyle& style, bool controlRegistered) : m_style(style)
{
    // Read before the early return, so a read-only cell still reports its limit; a missing or
    // negative limit becomes 0, which Check takes as no limit.
    m_maxLength = std::max(style.maxLength.value_or(0), 0);
    if (style.readOnly.value_or(false) || !controlRegistered)
        return;
    switch (style.control.value_or(GRID_CTRL_EDIT)) {
    case GRID_CTRL_EDIT: m_kind = Kind::Text; break;
    case GRID_CTRL_PASSWORD: m_kind = Kind::Password; break;
    case GRID_CTRL_DROPDOWNLIST: m_kind = Kind::Choice; break;
    case GRID_CTRL_CHECKBOX: m_kind = Kind::CheckBox; break;
    case IDS_CTRL_FILTEREDIT:
    case IDS_CTRL_FILTEREDIT_PAGE: m_kind = Kind::Text; break;
    case IDS_CTRL_FILTERSPIN: m_kind = Kind::Spin; break;
    case IDS_CTRL_IPMASK: m_kind = Kind::IPAddress; m_maxLength = 15; break;
    default: m_kind = Kind::Static; return;
    }
    m_filter.SetAllowedChars(style.UserAttribute(IDS_UA_ALLOWED_CHARS));
    m_filter.SetExcludedChars(style.UserAttribute(IDS_UA_EXCLUDED_CHARS));
    // Replaces the allowed characters set from the style just above, so an address cell takes its
    // own set whatever the style says.
    if (m_kind == Kind::IPAddress)
        m_filter.SetAllowedChars("0123456789.");
    m_spin.minimum = style.spinMin;
    m_spin.maximum = style.spinMax;
    m_spin.start = style.startValue;
    m_spin.validMinimum = style.validMin.value_or(0);
    const std::string step = style.UserAttribute(IDS_UA_SPIN_STEP);
    // A step of "0", "-5" or a text that is no number becomes 1.
    m_spin.step = step.empty() ? 1 : std::max(int32_t(std::strtol(step.c_str(), nullptr, 10)), 1);
}

bool CGridCellRules::AllowsChar(uint8_t ch) const
{
    if (m_kind == Kind::Static || m_kind == Kind::Choice || m_kind == Kind::CheckBox)
        return false;
    return m_filter.IsCharAllowed(ch);
}

std::string CGridCellRules::Spin(const std::string& text, bool up) const
{
    return m_kind == Kind::Spin ? SpinStep(m_spin, text, up) : text;
}

bool CGridCellRules::Check(std::string& text, std::string& warning) const
{
    warning.clear();
    switch (m_kind) {
    case Kind::Static:
        return false;
    case Kind::Choice: {
        const std::vector<std::string> choices = m_style.Choices();
        return text.empty() || std::find(choices.begin(), choices.end(), text) != choices.end();
    }
    case Kind::CheckBox:
        return text == "0" || text == "1";
    case Kind::IPAddress: {
        CIPMaskCheck mask;
        mask.m_bAllowEmpty = m_style.UserAttribute(IDS_UA_IP_ALLOW_EMPTY) == "1";
        std::string plain;
        if (!mask.GetAddress(plain, text))
            return false;
        text = plain;
        return true;
    }
    default:
        break;
    }
    // Text, password and spin cells reach this point.
    if (m_maxLength > 0 && text.size() > size_t(m_maxLength))
        return false;
    if (!m_filter.IsTextAllowed(text))
        return false;
    if (m_kind != Kind::Spin || text.empty())
        return true;
    // A spin cell's number: on the step grid and within its bounds.
    if (!SpinValueOnStep(m_spin, m_filter, text))
        return false;
    // strtol sets errno on overflow but does not clear it on success, so an old value would refuse
    // a good number.
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    const bool low = m_style.validMin && value < *m_style.validMin;
    const bool high = m_style.validMax && value > *m_style.validMax;
    // A bound counts only when the style sets it: with validMin 5 and no validMax, "4" is refused
    // and "900" passes.
    if (errno == ERANGE || low || high) {
        warning = FormatResString(IDP_PARSE_INT_RANGE, {std::to_string(m_style.validMin.value_or(0)),
                                                        std::to_string(m_style.validMax.value_or(0))});
        return false;
    }
    return true;
}
