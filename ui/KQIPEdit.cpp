/*
 * Edits an IPv4 address inside a fixed mask and converts between the masked and the dotted form.
 * Both attach methods take over the control first and set the mask only once that has worked.
 * SetAddress and GetAddress share the CIPMaskCheck conversion, while the key and paste handlers
 * move the caret in the attached ControlState directly and report it with CH_CARET.
 */
#include "ui/KQIPEdit.h"

#include "ui/UiServices.h"

namespace {
const char kIPMask[] = "###.###.###.###";
}

BOOL CKQIPEdit::SubclassDlgItem(int32_t id, CWnd* parent)
{
    if (!CWnd::SubclassDlgItem(id, parent))
        return FALSE;
    SetMask(kIPMask);
    return TRUE;
}

BOOL CKQIPEdit::AttachEdit(ControlState* state)
{
    if (!SubclassWindow(state))
        return FALSE;
    SetMask(kIPMask);
    return TRUE;
}

BOOL CKQIPEdit::SetAddress(const std::string& text)
{
    std::string plain;
    if (!CIPMaskCheck::GetAddress(plain, text))
        return FALSE;
    std::string masked;
    FormatForMask(masked, plain);
    if (masked.empty())
        return FALSE;
    // The shown text is replaced only here, after both conversions have succeeded.
    SetData(masked);
    return TRUE;
}

BOOL CKQIPEdit::GetAddress(std::string& out) const
{
    return CIPMaskCheck::GetAddress(out, GetData());
}

void CKQIPEdit::OnChar(uint32_t ch)
{
    ControlState* s = m_hWnd;
    if (!s)
        return;
    // Enter and Esc belong to the dialog, not to the mask.
    if (ch == VK_RETURN || ch == VK_ESCAPE)
        return;
    if (ch != '.')
        return CMaskEdit::OnChar(ch);
    // The dots sit at 3, 7 and 11. With "10 " typed and the caret at 2, the dot at 3 is found and
    // the search for a digit place starts at 4. A second "." there finds a blank octet before 7
    // and does nothing.
    const size_t dot = s->text.find('.', static_cast<size_t>(s->selEnd));
    if (dot == std::string::npos || dot < 3)
        return;
    if (s->text.substr(dot - 3, 3).find_first_not_of(' ') == std::string::npos)
        return; // the octet before that dot is empty
    const int32_t next = NextEditablePos(static_cast<int32_t>(dot) + 1);
    if (next >= 0) {
        s->selStart = s->selEnd = next;
        s->Changed(CH_CARET);
    }
}

void CKQIPEdit::OnKeyDown(uint32_t key, bool shift)
{
    ControlState* s = m_hWnd;
    if (!s)
        return;
    if (key == VK_RIGHT && !shift) {
        const int32_t next = NextEditablePos(s->selEnd + 1);
        s->selStart = s->selEnd = next >= 0 ? next : static_cast<int32_t>(s->text.size());
        s->Changed(CH_CARET);
        return;
    }
    CMaskEdit::OnKeyDown(key, shift);
}

void CKQIPEdit::OnPaste()
{
    ControlState* s = m_hWnd;
    std::string clip;
    if (!s || s->readOnly || !GetUiServices().GetClipboardText(clip))
        return;
    const int32_t start = s->selStart;
    if (start < 0 || start >= static_cast<int32_t>(s->text.size()))
        return;
    if (s->selStart != s->selEnd)
        ClearRange(s->selStart, s->selEnd);
    InsertIntoMask(start, clip);
    const int32_t caret = IsEditablePos(start) ? start : NextEditablePos(start);
    // The caret goes back to where the paste began, not behind the pasted text.
    s->selStart = s->selEnd = caret >= 0 ? caret : start;
    s->Changed(CH_CARET);
}
