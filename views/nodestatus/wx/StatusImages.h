// The status image list of the node-status sheets: one picture per NsvStatusImage, from
// the icon table (res/Icons.h); "none" shows nothing.
#pragma once

#include <wx/bitmap.h>

// The status image of an index, size x size; an empty bitmap for an index out of the list.
const wxBitmap& StatusImage(int index, int size);
