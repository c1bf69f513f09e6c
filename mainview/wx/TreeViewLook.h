// What the main view's options change on the toolkit's tree widget that wx has no call
// for once the widget exists: the grid lines, the column header's visibility and the
// first heading's weight and colour. Each getter reads the widget back.
#pragma once

class wxDataViewCtrl;

void SetTreeGridLines(wxDataViewCtrl& ctrl, bool betweenItems, bool betweenColumns);
// Bit 0 lines between items, bit 1 lines between columns.
int GetTreeGridLines(wxDataViewCtrl& ctrl);
void ShowTreeHeader(wxDataViewCtrl& ctrl, bool show);
bool IsTreeHeaderShown(wxDataViewCtrl& ctrl);
// The heading of the column at pos drawn bold in the highlight colour, or plain.
void SetHeadingHighlighted(wxDataViewCtrl& ctrl, unsigned pos, bool highlighted);
bool IsHeadingHighlighted(wxDataViewCtrl& ctrl, unsigned pos);
