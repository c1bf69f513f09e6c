/*
 * Keeps an edit's text lined up with a mask, so that an index into one is the same index into the
 * other. Each edit works on a copy of the control state's text and hands it to Commit, which
 * stores text and caret together and then notifies. The mask alone decides which positions may
 * change. With an empty mask, keys and paste go to CEdit unchanged.
 */
#include "ui/MaskEdit.h"

#include "ui/UiServices.h"

#include <algorithm>

void CMaskEdit::SetMask(const std::string& mask)
{
    m_mask = mask;
    ClearData();
}

bool CMaskEdit::IsEditablePos(int32_t pos) const
{
    return pos >= 0 && pos < static_cast<int32_t>(m_mask.size()) && m_mask[pos] == '#';
}

int32_t CMaskEdit::NextEditablePos(int32_t pos) const
{
    for (int32_t p = std::max(pos, 0); p < static_cast<int32_t>(m_mask.size()); ++p)
        if (m_mask[p] == '#')
            return p;
    return -1;
}

int32_t CMaskEdit::PrevEditablePos(int32_t pos) const
{
    for (int32_t p = std::min(pos, static_cast<int32_t>(m_mask.size()) - 1); p >= 0; --p)
        if (m_mask[p] == '#')
            return p;
    return -1;
}

void CMaskEdit::Commit(const std::string& text, int32_t caret)
{
    ControlState* s = m_hWnd;
    if (!s)
        return;
    // Compared before the text is overwritten; the view is refreshed on each commit, but EN_UPDATE
    // and EN_CHANGE go out only when the text differs.
    const bool changed = s->text != text;
    s->text = text;
    s->selStart = s->selEnd = std::clamp(caret, 0, static_cast<int32_t>(text.size()));
    s->Changed(CH_TEXT | CH_CARET);
    if (changed) {
        s->Notify(EN_UPDATE);
        s->Notify(EN_CHANGE);
    }
}

void CMaskEdit::SetData(const std::string& text)
{
    std::string shown = m_mask;
    for (size_t i = 0; i < m_mask.size(); ++i) {
        if (m_mask[i] != '#')
            continue;
        // Text is read at the mask's own index, so it must carry the literals too: over "##/##",
        // "12/3" shows "12/3_", while "1234" loses its 3 under the slash and shows "12/4_".
        const char c = i < text.size() ? text[i] : m_prompt;
        shown[i] = (c >= '0' && c <= '9') ? c : m_prompt;
    }
    Commit(shown, 0);
}

void CMaskEdit::ClearData()
{
    SetData(std::string());
}

void CMaskEdit::ClearRange(int32_t from, int32_t to)
{
    ControlState* s = m_hWnd;
    std::string text = s->text;
    for (int32_t p = std::max(from, 0); p < to && p < static_cast<int32_t>(text.size()); ++p)
        if (IsEditablePos(p))
            text[p] = m_prompt;
    Commit(text, from);
}

int32_t CMaskEdit::InsertIntoMask(int32_t pos, const std::string& text)
{
    std::string shown = m_hWnd->text;
    const int32_t len = static_cast<int32_t>(m_mask.size());
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            const int32_t p = NextEditablePos(pos);
            if (p < 0)
                break;
            shown[p] = c;
            pos = p + 1;
        } else {
            // A literal typed where the mask has it ahead: jump past it.
            for (int32_t p = pos; p < len; ++p)
                if (m_mask[p] != '#' && m_mask[p] == c) {
                    // With mask "##/##/##" and pos 0, "1/23" puts 1 at 0, jumps from 1 to 3 at the
                    // slash, then fills 3 and 4 and returns 5.
                    pos = p + 1;
                    break;
                }
        }
    }
    Commit(shown, pos);
    return pos;
}

void CMaskEdit::OnChar(uint32_t ch)
{
    ControlState* s = m_hWnd;
    if (!s || m_mask.empty())
        return CEdit::OnChar(ch);
    if (s->readOnly)
        return;
    if (ch == VK_BACK) {
        if (s->selStart != s->selEnd)
            return ClearRange(s->selStart, s->selEnd);
        // The search starts left of the caret and passes literals: in "##/##" with the caret at 3,
        // position 1 is cleared and the caret lands there. At 0 nothing is found.
        const int32_t p = PrevEditablePos(s->selEnd - 1);
        if (p >= 0)
            ClearRange(p, p + 1);
        return;
    }
    if (ch < 32)
        return;
    // Found before the selection is cleared, so a rejected key beeps and leaves the selected
    // digits alone.
    const int32_t p = NextEditablePos(s->selStart);
    if (ch < '0' || ch > '9' || p < 0) {
        MessageBeep(MB_OK);
        return;
    }
    if (s->selStart != s->selEnd)
        ClearRange(s->selStart, s->selEnd);
    // Read only now, because ClearRange may just have replaced the text.
    std::string text = s->text;
    text[p] = static_cast<char>(ch);
    const int32_t next = NextEditablePos(p + 1);
    Commit(text, next < 0 ? p + 1 : next);
}

void CMaskEdit::OnKeyDown(uint32_t key, bool shift)
{
    ControlState* s = m_hWnd;
    if (!s || m_mask.empty() || key != VK_DELETE)
        return CEdit::OnKeyDown(key, shift);
    if (s->readOnly)
        return;
    if (s->selStart != s->selEnd)
        return ClearRange(s->selStart, s->selEnd);
    const int32_t caret = s->selEnd;
    const int32_t p = NextEditablePos(caret);
    if (p >= 0) {
        ClearRange(p, p + 1);
        s->selStart = s->selEnd = caret; // the caret stays where it was
        s->Changed(CH_CARET);
    }
}

void CMaskEdit::OnPaste()
{
    ControlState* s = m_hWnd;
    if (!s || m_mask.empty())
        return CEdit::OnPaste();
    std::string clip;
    if (s->readOnly || !GetUiServices().GetClipboardText(clip))
        return;
    // ClearRange leaves the caret at the start of the cleared range, which is where the insertion
    // then begins.
    if (s->selStart != s->selEnd)
        ClearRange(s->selStart, s->selEnd);
    InsertIntoMask(s->selStart, clip);
}
