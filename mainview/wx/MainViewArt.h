// The pictures of the main view: the node images (one per index of the node image list,
// res/Icons.h), the line indicator with its three line boxes, the outdated mark and the
// not-logged-in overlay.
#pragma once

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/dc.h>

#include <cstdint>

class CTreeItem;

// A colour given as 0x00BBGGRR.
wxColour ColourOf(uint32_t colorref);

// The node image of an index of the node image list (the last one, kNotLoggedInImage, is
// the not-logged-in mark), size x size; an empty bitmap for -1.
const wxBitmap& NodeImage(int index, int size);
// The picture of a tree item: its node image, or the picture of its own that a kind has
// whose node image stands for unlike things; greyed while the item is disabled.
const wxBitmap& ItemImage(const CTreeItem& item, int size);

// The state image of an item in its rectangle: the line indicator with the item's line
// boxes (1 and 2), or the outdated mark (3). large: the larger insets.
void DrawStateImage(wxDC& dc, const wxRect& rect, const CTreeItem& item, bool large);
// The not-logged-in mark over the node image's rectangle.
void DrawOverlayImage(wxDC& dc, const wxRect& rect);
