// Draws the icons of res/Icons.h, and the image lists of list and tree controls.
#pragma once

#include <wx/bitmap.h>

#include <cstdint>
#include <vector>

class wxImageList;
class wxWindow;

wxBitmap IconBitmap(uint32_t iconId, const wxSize& size, wxWindow* window);
// An image list of the icons, each size x size.
wxImageList* MakeImageList(const std::vector<uint32_t>& icons, const wxSize& size, wxWindow* window);
// The images of a list whose rows have a state image and an image side by side: entry
// st * (images + 1) + (image + 1) shows state image st (0: none) beside image (-1: none).
wxImageList* MakePairedImageList(const std::vector<uint32_t>& stateIcons, const std::vector<uint32_t>& icons,
                                 const wxSize& size, wxWindow* window);
int PairedImageIndex(size_t imageCount, uint32_t stateIndex, int32_t image);
