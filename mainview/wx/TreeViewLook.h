// What the main view does on the toolkit's tree widget that wx has no call for once the
// widget exists: the options' grid lines, the column header's visibility and the first
// heading's weight and colour (each getter reads the widget back); and where the
// data-view control falls short of a tree that fills as it goes. GTK marks a row as
// having children when it makes the row and when the model toggles the row's
// has-children state, which the data-view model has no call for; and the data-view
// column has no call for a tree whose rows share one height.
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
// Every row has one height: the widget takes it from one row and measures no other as it
// makes rows, so a folder of tens of thousands of rows opens at once. Every column must
// have a fixed width (FixColumnWidth) before, and keeps one after.
void UseOneRowHeight(wxDataViewCtrl& control);
// The column keeps this width until the user drags its edge, which stays possible.
void FixColumnWidth(wxDataViewCtrl& control, unsigned column, int width);
// What the widget adds around a cell's own content in the column, for a row at that depth
// (0: the top level): padding and separators, and in the expanders' column the indent and
// expander of each level.
int ColumnOverhead(wxDataViewCtrl& control, unsigned column, int depth);
// The width the column's heading asks for.
int HeadingWidth(wxDataViewCtrl& control, unsigned column);
// Stepping from a row to the next one takes constant time, as walking a folder of tens of
// thousands of rows needs; the toolkit's glue searches the siblings from the first each step.
void StepToNextRowDirectly(wxDataViewCtrl& control);
