#include "ui/wx/TextBinding.h"

#include "ui/UserInput.h"
#include "ui/wx/ControlAdapter.h"
#include "ui/wx/WxText.h"

#include <wx/settings.h>
#include <wx/textentry.h>
#include <wx/window.h>

#include <memory>

namespace {

// Our key codes for the keys the model handles itself.
int32_t ModelKey(int wxKey)
{
    switch (wxKey) {
    case WXK_LEFT: return VK_LEFT;
    case WXK_RIGHT: return VK_RIGHT;
    case WXK_HOME: return VK_HOME;
    case WXK_END: return VK_END;
    case WXK_DELETE: return VK_DELETE;
    default: return 0;
    }
}

} // namespace

void BindTextEntry(DialogMirror& m, ControlState& top, ControlState& edit, wxWindow* w)
{
    auto* entry = dynamic_cast<wxTextEntry*>(w);
    if (!entry)
        return;
    const bool multiline = (edit.style & CS_MULTILINE) != 0;
    ControlState* topState = &top;
    ControlState* editState = &edit;
    const MirrorRef mirror(m);
    // The model's caret follows clicks and wx's own moves before each key. GTK hands a
    // typed character over only after its entry has taken the selection away (the text is
    // still the model's), so the selection a character replaces is the one its key found.
    struct KeySelection {
        bool taken = false;
        long from = 0, to = 0;
    };
    auto keySelection = std::make_shared<KeySelection>();
    auto pullSelection = [editState, entry, keySelection] {
        long from = 0, to = 0;
        entry->GetSelection(&from, &to);
        if (keySelection->taken) {
            from = keySelection->from;
            to = keySelection->to;
            keySelection->taken = false;
        }
        editState->selStart = static_cast<int32_t>(from);
        editState->selEnd = static_cast<int32_t>(to);
    };
    w->Bind(wxEVT_KEY_DOWN, [mirror, topState, pullSelection, entry, keySelection](wxKeyEvent& e) {
        const int32_t key = ModelKey(e.GetKeyCode());
        keySelection->taken = false;
        if (mirror.Pushing() || key == 0 || e.ControlDown() || e.AltDown()) {
            if (!mirror.Pushing() && key == 0 && (e.GetUnicodeKey() != WXK_NONE || e.GetKeyCode() == WXK_BACK)) {
                entry->GetSelection(&keySelection->from, &keySelection->to);
                keySelection->taken = true;
            }
            e.Skip();
            return;
        }
        mirror.UserAct([&] {
            pullSelection();
            UserInput::Key(*topState, static_cast<uint32_t>(key), e.ShiftDown());
        });
    });
    w->Bind(wxEVT_CHAR, [mirror, topState, multiline, pullSelection](wxKeyEvent& e) {
        const int key = e.GetKeyCode();
        const wxChar uc = e.GetUnicodeKey();
        if (mirror.Pushing() || key == WXK_TAB || key == WXK_ESCAPE || (key == WXK_RETURN && !multiline) ||
            (e.ControlDown() && key != WXK_BACK) || e.AltDown()) {
            e.Skip();
            return;
        }
        uint8_t ch = 0;
        if (key == WXK_BACK)
            ch = VK_BACK;
        else if (key == WXK_RETURN)
            ch = '\r';
        else if (uc == WXK_NONE || uc < 32) {
            e.Skip();
            return;
        } else if (!CharToAnsi(uc, ch)) {
            MessageBeep(MB_ICONEXCLAMATION); // no byte for it in our code page
            return;
        }
        mirror.UserAct([&] {
            pullSelection();
            UserInput::Type(*topState, std::string(1, static_cast<char>(ch)));
        });
    });
    w->Bind(wxEVT_TEXT_PASTE, [mirror, topState, pullSelection](wxClipboardTextEvent&) {
        mirror.UserAct([&] {
            pullSelection();
            UserInput::Paste(*topState);
        });
    });
    // A change the model did not see (a cut, an input method): the model takes it, or
    // the widget shows the model again when the text has no place in our code page.
    w->Bind(wxEVT_TEXT, [mirror, topState, editState, entry](wxCommandEvent& e) {
        e.Skip();
        if (mirror.Pushing())
            return;
        std::string text;
        if (!ToAnsi(entry->GetValue(), text)) {
            MessageBeep(MB_ICONEXCLAMATION);
            mirror.Push(*editState, CH_TEXT | CH_CARET);
            return;
        }
        if (text != editState->text)
            mirror.UserAct([&] { UserInput::ReplaceText(*topState, text); });
    });
}

void PushTextEntry(ControlState& edit, wxWindow* w, uint32_t what)
{
    auto* entry = dynamic_cast<wxTextEntry*>(w);
    if (!entry)
        return;
    if (what & CH_TEXT)
        entry->ChangeValue(FromAnsi(edit.text));
    if (what & (CH_TEXT | CH_CARET))
        entry->SetSelection(edit.selStart, edit.selEnd);
    if ((what & CH_READONLY) && !edit.parent) {
        entry->SetEditable(!edit.readOnly);
        // GTK draws a read-only entry as an editable one: it takes the dialog's face,
        // as a disabled one would, and stays enabled so its text can be copied.
        w->SetBackgroundColour(edit.readOnly ? wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE) : wxNullColour);
        w->Refresh();
    }
}
