// What the toolkit's tree widget misses of a virtual model: GTK's tree view marks a row
// as having children when it makes the row and when the model toggles the row's
// has-children state, which the data-view model has no call for. This tells it.
#pragma once

#include <vector>

class wxDataViewCtrl;

// The row at that path (its index at each level from the top) has children now.
void TellRowHasChildren(wxDataViewCtrl& control, const std::vector<int>& path);
