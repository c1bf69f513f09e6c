/*
 * Moves text between a grid cell and its in-place edit, and applies the filter, spin and IP rules
 * to it. Init comes first: each override calls its base, then reads its own settings from the
 * style the grid has set. OnValidate judges the text being edited and CheckText a text handed in;
 * the spin control sends both through CheckText.
 */
#include "ui/GridControls.h"

#include <cstdlib>

void CGXControl::SetValue(const std::string& text)
{
    if (CEdit* edit = EditWnd())
        edit->SetWindowText(text);
}

BOOL CGXControl::GetValue(std::string& out)
{
    CEdit* edit = EditWnd();
    // Without an edit, out is left as it was.
    if (!edit)
        return FALSE;
    out = edit->GetWindowText();
    return TRUE;
}

void CGXFilterEditControl::Init(int32_t row, int32_t col)
{
    CGXTextControl::Init(row, col);
    SetAllowedChars(Style().UserAttribute(IDS_UA_ALLOWED_CHARS));
    SetExcludedChars(Style().UserAttribute(IDS_UA_EXCLUDED_CHARS));
}

BOOL CGXFilterEditControl::OnValidate()
{
    return IsTextAllowed(GetWindowText());
}

namespace {

std::optional<int32_t> Number(const std::string& text)
{
    // Empty text gives no number, so the caller's fallback applies; text without leading digits
    // still gives 0 from strtol.
    if (text.empty())
        return std::nullopt;
    return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

} // namespace

void CGXFilterSpinControl::Init(int32_t row, int32_t col)
{
    CGXFilterEditControl::Init(row, col);
    // A fresh value keeps settings of the previously edited cell from carrying over.
    m_settings = SpinCellSettings{};
    m_settings.minimum = Style().spinMin;
    m_settings.maximum = Style().spinMax;
    m_settings.wrap = Style().wrap;
    m_settings.start = Style().startValue;
    m_settings.step = Number(Style().UserAttribute(IDS_UA_SPIN_STEP)).value_or(1);
    m_settings.validMinimum = Style().validMin.value_or(0);
}

BOOL CGXFilterSpinControl::OnSpin(bool up)
{
    ControlState* s = GetSafeHwnd();
    if (!s || s->readOnly)
        return TRUE; // a read-only cell takes the press without a step
    const std::string text = SpinStep(m_settings, GetWindowText(), up);
    SetWindowText(text);
    s->selStart = 0;
    s->selEnd = static_cast<int32_t>(text.size());
    s->Changed(CH_CARET);
    return TRUE;
}

BOOL CGXFilterSpinControl::CheckText(const std::string& text)
{
    if (!SpinValueOnStep(m_settings, *this, text))
        return FALSE;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    // Both bounds are inclusive, and an absent one is not tested: with validMin 10, "10" passes
    // and "9" fails.
    if (Style().validMin && value < *Style().validMin)
        return FALSE;
    if (Style().validMax && value > *Style().validMax)
        return FALSE;
    return TRUE;
}

BOOL CGXFilterSpinControl::OnValidate()
{
    return CheckText(GetWindowText());
}

void CGXIPMaskControl::Init(int32_t row, int32_t col)
{
    CGXTextControl::Init(row, col);
    SetPromptChar(' ');
    SetMask("###.###.###.###");
    // Must follow the base Init, which sets the limit from the style; four groups of 3 positions
    // and 3 dots make 15.
    LimitText(15);
    m_bAllowEmpty = Style().UserAttribute(IDS_UA_IP_ALLOW_EMPTY) == "1" ? TRUE : FALSE;
}

void CGXIPMaskControl::SetValue(const std::string& dotted)
{
    std::string masked;
    FormatForMask(masked, dotted);
    SetData(masked);
}

BOOL CGXIPMaskControl::GetValue(std::string& out)
{
    StripMask(out, GetData());
    return TRUE;
}

BOOL CGXIPMaskControl::OnValidate()
{
    std::string address;
    return CIPMaskCheck::GetAddress(address, GetData());
}

BOOL CGXIPMaskControl::CheckText(const std::string& text)
{
    std::string address;
    return CIPMaskCheck::GetAddress(address, text);
}
