// Typing into a text widget (an edit, a combo's edit part, a grid cell's in-place edit)
// goes to the model key by key, through the handler of the state that takes the text.
#pragma once

#include "ui/Wnd.h"

class DialogMirror;
class wxWindow;

// top is the control the user acts on; edit the state that holds the text (top itself,
// a combo's edit part, a grid's in-place edit).
void BindTextEntry(DialogMirror& m, ControlState& top, ControlState& edit, wxWindow* w);
// Shows the text, caret and read-only state of an edit state on a text widget.
void PushTextEntry(ControlState& edit, wxWindow* w, uint32_t what);
