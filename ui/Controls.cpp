#include "ui/Controls.h"

#include "ui/UiServices.h"

#include <algorithm>
#include <cctype>

void CStatic::SetSampleColour(uint32_t colour)
{
    if (!m_hWnd || m_hWnd->sample == int64_t(colour & 0xFFFFFF))
        return;
    m_hWnd->sample = colour & 0xFFFFFF;
    Changed(CH_IMAGES);
}

void CButton::SetCheck(int32_t check)
{
    if (!m_hWnd)
        return;
    if (check == BST_INDETERMINATE && !(m_hWnd->style & CS_3STATE))
        check = BST_CHECKED;
    if (check < BST_UNCHECKED || check > BST_INDETERMINATE)
        check = BST_UNCHECKED;
    if (m_hWnd->check == check)
        return;
    m_hWnd->check = check;
    Changed(CH_CHECK);
}

void CEdit::LimitText(uint32_t max)
{
    if (!m_hWnd)
        return;
    m_hWnd->limit = max;
    Changed(CH_RANGE);
}

BOOL CEdit::SetReadOnly(BOOL readOnly)
{
    if (!m_hWnd)
        return FALSE;
    m_hWnd->readOnly = readOnly != FALSE;
    Changed(CH_READONLY);
    return TRUE;
}

void CEdit::SetSel(int32_t start, int32_t end)
{
    if (!m_hWnd)
        return;
    const int32_t len = static_cast<int32_t>(m_hWnd->text.size());
    if (start < 0) { // (-1, x) removes the selection, caret at the end of it
        start = end = std::clamp(m_hWnd->selEnd, 0, len);
    }
    if (end < 0 || end > len)
        end = len;
    start = std::clamp(start, 0, len);
    m_hWnd->selStart = std::min(start, end);
    m_hWnd->selEnd = std::max(start, end);
    Changed(CH_CARET);
}

void CEdit::GetSel(int32_t& start, int32_t& end) const
{
    start = m_hWnd ? m_hWnd->selStart : 0;
    end = m_hWnd ? m_hWnd->selEnd : 0;
}

bool CEdit::InsertText(const std::string& text)
{
    ControlState* s = m_hWnd;
    if (!s)
        return false;
    const int32_t len = static_cast<int32_t>(s->text.size());
    const int32_t a = std::clamp(std::min(s->selStart, s->selEnd), 0, len);
    const int32_t b = std::clamp(std::max(s->selStart, s->selEnd), 0, len);
    std::string added = text;
    if (s->style & CS_UPPERCASE)
        for (char& c : added)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    bool cut = false;
    if (s->limit) {
        const size_t room = s->limit > static_cast<uint32_t>(len - (b - a)) ? s->limit - (len - (b - a)) : 0;
        if (added.size() > room) {
            added.resize(room);
            cut = true;
        }
    }
    if (added.empty() && a == b && !text.empty()) {
        if (cut)
            s->Notify(EN_MAXTEXT);
        return false;
    }
    s->text.replace(a, b - a, added);
    s->selStart = s->selEnd = a + static_cast<int32_t>(added.size());
    s->Changed(CH_TEXT | CH_CARET);
    s->Notify(EN_UPDATE);
    s->Notify(EN_CHANGE);
    if (cut)
        s->Notify(EN_MAXTEXT);
    return true;
}

void CEdit::ReplaceSel(const std::string& text)
{
    InsertText(text);
}

void CEdit::OnChar(uint32_t ch)
{
    ControlState* s = m_hWnd;
    if (!s)
        return;
    if (s->readOnly) {
        if (ch >= 32)
            MessageBeep(MB_OK);
        return;
    }
    if (ch == VK_BACK) {
        if (s->selStart == s->selEnd) {
            if (s->selStart == 0)
                return;
            s->selStart -= 1;
        }
        InsertText(std::string());
        return;
    }
    if (ch < 32 && !((s->style & CS_MULTILINE) && (ch == '\r' || ch == '\n' || ch == '\t')))
        return; // other control characters do not edit
    if ((s->style & CS_NUMBER) && !(ch >= '0' && ch <= '9')) {
        MessageBeep(MB_OK);
        return;
    }
    if (ch > 255)
        return;
    InsertText(std::string(1, static_cast<char>(ch == '\r' ? '\n' : ch)));
}

void CEdit::OnKeyDown(uint32_t key, bool shift)
{
    ControlState* s = m_hWnd;
    if (!s)
        return;
    const int32_t len = static_cast<int32_t>(s->text.size());
    int32_t caret = s->selEnd;
    switch (key) {
    case VK_LEFT: caret = std::max(0, caret - 1); break;
    case VK_RIGHT: caret = std::min(len, caret + 1); break;
    case VK_HOME: caret = 0; break;
    case VK_END: caret = len; break;
    case VK_DELETE:
        if (s->readOnly)
            return;
        if (s->selStart == s->selEnd) {
            if (s->selEnd >= len)
                return;
            s->selEnd += 1;
        }
        InsertText(std::string());
        return;
    default: return;
    }
    if (shift) {
        s->selEnd = caret;
    } else {
        s->selStart = s->selEnd = caret;
    }
    s->Changed(CH_CARET);
}

void CEdit::OnPaste()
{
    if (!m_hWnd || m_hWnd->readOnly)
        return;
    std::string clip;
    if (!GetUiServices().GetClipboardText(clip))
        return;
    if (!(m_hWnd->style & CS_MULTILINE)) { // a single-line edit takes the first line
        const size_t eol = clip.find_first_of("\r\n");
        if (eol != std::string::npos)
            clip.resize(eol);
    }
    InsertText(clip);
}

BOOL CBitmapButton::AutoLoad(int32_t id, CWnd* parent, uint32_t iconId, const std::string& tip)
{
    if (!SubclassDlgItem(id, parent))
        return FALSE;
    SetIcon(iconId);
    SetToolTipText(tip);
    return TRUE;
}
