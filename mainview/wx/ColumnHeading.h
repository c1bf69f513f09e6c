// The weight of a data view column's heading as GTK draws it: wx has no font of its own
// for one heading, so the label inside the column's header is set and read directly.
#pragma once

class wxDataViewColumn;

void SetColumnHeadingBold(wxDataViewColumn& column, bool bold);
bool IsColumnHeadingBold(const wxDataViewColumn& column);
