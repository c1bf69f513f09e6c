// What the main view does on the toolkit's tree widget that wx has no call for once the
// widget exists: the options' grid lines, the column header's visibility and the first
// heading's weight and colour (each getter reads the widget back); and where the
// data-view control falls short of a tree that fills as it goes. GTK marks a row as
// having children when it makes the row and when the model toggles the row's
// has-children state, which the data-view model has no call for; and the data-view
// column has fixed widths or widths the user may not change, where the tree wants
// columns that grow to fit what they show and that the user may still resize.
#pragma once

#include <vector>

class wxDataViewCtrl;

void SetTreeGridLines(wxDataViewCtrl& ctrl, bool betweenItems, bool betweenColumns);
// Bit 0 lines between items, bit 1 lines between columns.
int GetTreeGridLines(wxDataViewCtrl& ctrl);
void ShowTreeHeader(wxDataViewCtrl& ctrl, bool show);
bool IsTreeHeaderShown(wxDataViewCtrl& ctrl);
// The heading of the column at pos drawn bold in the highlight colour, or plain.
void SetHeadingHighlighted(wxDataViewCtrl& ctrl, unsigned pos, bool highlighted);
bool IsHeadingHighlighted(wxDataViewCtrl& ctrl, unsigned pos);

// The row at that path (its index at each level from the top) has children now.
void TellRowHasChildren(wxDataViewCtrl& control, const std::vector<int>& path);
// The column grows to fit its header and the rows it shows, and the user may resize it.
void GrowColumnToFit(wxDataViewCtrl& control, unsigned column);
// Stepping from a row to the next one takes constant time, as walking a folder of tens of
// thousands of rows needs; the toolkit's glue searches the siblings from the first each step.
void StepToNextRowDirectly(wxDataViewCtrl& control);
