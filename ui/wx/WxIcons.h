// Draws the icons of res/Icons.h, and the image lists of list and tree controls.
#pragma once

#include <wx/bitmap.h>
#include <wx/bmpbndl.h>
#include <wx/iconbndl.h>

#include <cstdint>
#include <vector>

class wxImageList;
class wxWindow;

// An icon in every resolution, size being its size at the normal one; an empty bundle
// for an unknown id. window: the one a check box is drawn for.
wxBitmapBundle IconBundle(uint32_t iconId, const wxSize& size, wxWindow* window = nullptr);
// An icon drawn size x size; transparent for an unknown id.
wxBitmap IconBitmap(uint32_t iconId, const wxSize& size, wxWindow* window);
// The same, size x size, drawn once per process: for views that paint an icon on every
// row (a window-less icon: a check box is never asked for here).
const wxBitmap& SharedIconBitmap(uint32_t iconId, int size);
// An icon in the sizes window managers show a window's icon in.
wxIconBundle WindowIcons(uint32_t iconId);
// An image list of the icons, each size x size.
wxImageList* MakeImageList(const std::vector<uint32_t>& icons, const wxSize& size, wxWindow* window);
// The images of a list whose rows have a state image and an image side by side: entry
// st * (images + 1) + (image + 1) shows state image st (0: none) beside image (-1: none).
wxImageList* MakePairedImageList(const std::vector<uint32_t>& stateIcons, const std::vector<uint32_t>& icons,
                                 const wxSize& size, wxWindow* window);
int PairedImageIndex(size_t imageCount, uint32_t stateIndex, int32_t image);
