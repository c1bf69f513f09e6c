// What the toolkit's tree widget misses, done on its GTK tree view directly. GTK marks a
// row as having children when it makes the row and when the model toggles the row's
// has-children state, which the data-view model has no call for; and the data-view
// column has fixed widths or widths the user may not change, where the tree wants
// columns that grow to fit what they show and that the user may still resize.
#pragma once

#include <vector>

class wxDataViewCtrl;

// The row at that path (its index at each level from the top) has children now.
void TellRowHasChildren(wxDataViewCtrl& control, const std::vector<int>& path);

// The column grows to fit its header and the rows it shows, and the user may resize it.
void GrowColumnToFit(wxDataViewCtrl& control, unsigned column);
