/*
 * Typing and pasting both come down to IsCharAllowed, and only accepted input reaches the CEdit
 * handlers.
 */
#include "ui/FilterEdit.h"

#include "ui/UiServices.h"

BOOL CFilterChars::IsCharAllowed(uint32_t ch) const
{
    // Must precede the cast below, which would turn 321 into 65, an 'A'.
    if (ch > 255)
        return FALSE;
    // Tabs and line breaks in pasted text pass here too.
    if (ch < 32 || ch == 127)
        return TRUE;
    const char c = static_cast<char>(ch);
    if (!m_allowed.empty() && m_allowed.find(c) == std::string::npos)
        return FALSE;
    if (!m_excluded.empty() && m_excluded.find(c) != std::string::npos)
        return FALSE;
    return TRUE;
}

BOOL CFilterChars::IsTextAllowed(const std::string& text) const
{
    // As plain signed chars, bytes from 128 up would convert to huge values and be refused.
    for (unsigned char c : text)
        if (!IsCharAllowed(c))
            return FALSE;
    return TRUE;
}

BOOL CFilterChars::CanPaste(CWnd*) const
{
    std::string clip;
    if (!GetUiServices().GetClipboardText(clip))
        return FALSE;
    return IsTextAllowed(clip);
}

void CFilterEdit::OnChar(uint32_t ch)
{
    if (IsCharAllowed(ch))
        CEdit::OnChar(ch);
    else
        MessageBeep(MB_ICONEXCLAMATION);
}

void CFilterEdit::OnPaste()
{
    if (CanPaste(this))
        CEdit::OnPaste();
    else
        MessageBeep(MB_ICONEXCLAMATION);
}
