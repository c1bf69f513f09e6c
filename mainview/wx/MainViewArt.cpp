/*
 * Turns tree items and colour values into what the main view paints. Node pictures come from the
 * shared icon bitmaps by resource and pixel size, with greyed copies for disabled items kept in a
 * cache here. The state column is either one bitmap or three boxes computed from the rectangle.
 * Empty sizes draw nothing or give an empty bitmap.
 */
#include "mainview/wx/MainViewArt.h"

#include "kernel/tables/NodeKind.h"
#include "mainview/KindPicture.h"
#include "mainview/TreeItem.h"
#include "res/Icons.h"
#include "ui/wx/WxIcons.h"

#include <map>

wxColour ColourOf(uint32_t colorref)
{
    // Red sits in the low byte: 0x00FF8040 becomes red 0x40, green 0x80, blue 0xFF.
    return wxColour(colorref & 0xFF, (colorref >> 8) & 0xFF, (colorref >> 16) & 0xFF);
}

const wxBitmap& NodeImage(int index, int size)
{
    static const wxBitmap none;
    if (index < 0 || index >= kNodeImageCount || size <= 0)
        return none;
    return SharedIconBitmap(IDI_NODE_IMAGE_FIRST + uint32_t(index), size);
}

const wxBitmap& ItemImage(const CTreeItem& item, int size)
{
    // A nonzero picture of the kind's own wins over the item's image index.
    const uint32_t own = OwnKindPicture(item.GetKind());
    const wxBitmap& picture = own && size > 0 ? SharedIconBitmap(own, size) : NodeImage(item.GetImage(), size);
    if (!picture.IsOk() || !item.IsDisabled())
        return picture;
    // The items of a server without a link are greyed, their pictures with them.
    static std::map<std::pair<uint32_t, int>, wxBitmap> greyed;
    // The index is valid here: a bad one gave an empty bitmap and returned above.
    const uint32_t id = own ? own : IDI_NODE_IMAGE_FIRST + uint32_t(item.GetImage());
    // A map keeps its elements in place, so references returned earlier survive later insertions.
    auto [it, added] = greyed.try_emplace({id, size});
    if (added)
        it->second = picture.ConvertToDisabled();
    return it->second;
}

void DrawStateImage(wxDC& dc, const wxRect& rect, const CTreeItem& item, bool large)
{
    const int state = item.GetStateImage();
    if (state == 3) {
        const int size = std::min(rect.width, rect.height);
        if (size > 0)
            dc.DrawBitmap(SharedIconBitmap(IDI_OUTDATED, size), rect.x + (rect.width - size) / 2,
                          rect.y + (rect.height - size) / 2, true);
        return;
    }
    if (state != 1 && state != 2)
        return;
    // Three boxes side by side, one per line: 0 hatched, 1 to 3 in their colours.
    const int third = rect.width / 3;
    const int left = large ? 2 : 1, narrow = large ? 4 : 2;
    // States 1 and 2 differ only in height position: in a large rectangle 32 high the boxes are 18
    // high, from 6 or from 2.
    const int top = large ? (state == 1 ? 6 : 2) : (state == 1 ? 3 : 1);
    const int height = rect.height - (large ? 14 : 7);
    if (third <= narrow || height <= 0)
        return;
    static const wxColour kLineColours[] = {wxColour(0xFF, 0x80, 0x80), wxColour(0x80, 0xFF, 0x80),
                                            wxColour(0x80, 0x80, 0xFF)};
    for (int line = 1; line <= 3; ++line) {
        // With large insets and a width of 48, the boxes start at 2, 18 and 34, each 12 wide.
        const wxRect box(rect.x + (line - 1) * third + left, rect.y + top, third - narrow, height);
        const int value = item.GetParam().LineState(line);
        dc.SetPen(wxPen(wxColour(0x60, 0x60, 0x60)));
        if (value == 0) {
            // White goes down first, so that the hatch lies on white and not on the row's
            // background.
            dc.SetBrush(*wxWHITE_BRUSH);
            dc.DrawRectangle(box);
            dc.SetBrush(wxBrush(wxColour(0x60, 0x60, 0x60), wxBRUSHSTYLE_BDIAGONAL_HATCH));
        } else {
            // Relies on a line state of 1 to 3; the table has no entry beyond that.
            dc.SetBrush(wxBrush(kLineColours[value - 1]));
        }
        dc.DrawRectangle(box);
    }
}

void DrawOverlayImage(wxDC& dc, const wxRect& rect)
{
    // The mark sits in its picture's corner: drawn over the whole node image.
    const int size = std::min(rect.width, rect.height);
    if (size > 0)
        dc.DrawBitmap(NodeImage(kNotLoggedInImage, size), rect.x, rect.y, true);
}
