// The status image list of the node-status sheets, drawn by the program itself: one
// picture per NsvStatusImage, on a magenta ground that the mask makes transparent.
#pragma once

#include <wx/bitmap.h>

// The status image of an index, size x size; an empty bitmap for an index out of the list.
const wxBitmap& StatusImage(int index, int size);
