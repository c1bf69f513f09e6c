#include "mainview/wx/MainViewArt.h"

#include "kernel/tables/NodeKind.h"
#include "mainview/TreeItem.h"

#include <wx/artprov.h>
#include <wx/dcmemory.h>

#include <map>

wxColour ColourOf(uint32_t colorref)
{
    return wxColour(colorref & 0xFF, (colorref >> 8) & 0xFF, (colorref >> 16) & 0xFF);
}

namespace {

// The kind an image index shows, and whether it is a folder's image.
struct ImageKind {
    const char* name = "";
    bool folder = false;
};

ImageKind KindOfImage(int index)
{
    static const std::map<int, ImageKind> kinds = [] {
        std::map<int, ImageKind> out;
        for (const NodeKindInfo& k : NodeKindTable()) {
            if (k.image >= 0)
                out.emplace(k.image, ImageKind{k.name, false});
            if (k.folderImage >= 0)
                out.emplace(k.folderImage, ImageKind{k.name, true});
        }
        return out;
    }();
    auto it = kinds.find(index);
    return it == kinds.end() ? ImageKind{} : it->second;
}

wxBitmap DrawNodeImage(int index, int size)
{
    if (index == kNotLoggedInImage) {
        wxBitmap mark(size, size);
        {
            wxMemoryDC dc(mark);
            dc.SetBackground(*wxBLACK_BRUSH);
            dc.Clear();
            DrawOverlayImage(dc, wxRect(0, 0, size, size));
        }
        mark.SetMask(new wxMask(mark, *wxBLACK));
        return mark;
    }
    const ImageKind kind = KindOfImage(index);
    if (kind.folder)
        return wxArtProvider::GetBitmap(wxART_FOLDER, wxART_OTHER, wxSize(size, size));
    wxBitmap bitmap(size, size);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        // A tile in a colour of its own per image, with the kind's initial.
        const unsigned hue = unsigned(index) * 67u;
        const wxColour fill(60 + hue % 150, 60 + (hue / 3) % 150, 60 + (hue / 7) % 150);
        dc.SetBrush(wxBrush(fill));
        dc.SetPen(wxPen(fill.ChangeLightness(60)));
        dc.DrawRoundedRectangle(1, 1, size - 2, size - 2, size / 5.0);
        wxFont font(wxFontInfo(std::max(6, size / 2)).Bold());
        dc.SetFont(font);
        dc.SetTextForeground(*wxWHITE);
        const wxString initial = kind.name[0] ? wxString(kind.name[0]) : wxString("?");
        const wxSize extent = dc.GetTextExtent(initial);
        dc.DrawText(initial, (size - extent.x) / 2, (size - extent.y) / 2);
    }
    bitmap.SetMask(new wxMask(bitmap, *wxWHITE));
    return bitmap;
}

} // namespace

const wxBitmap& NodeImage(int index, int size)
{
    static std::map<std::pair<int, int>, wxBitmap> cache;
    static const wxBitmap none;
    if (index < 0)
        return none;
    auto [it, added] = cache.try_emplace({index, size});
    if (added)
        it->second = DrawNodeImage(index, size);
    return it->second;
}

void DrawStateImage(wxDC& dc, const wxRect& rect, const CTreeItem& item, bool large)
{
    const int state = item.GetStateImage();
    if (state == 3) {
        // The outdated mark: a warning sign.
        const wxPoint corners[] = {{rect.x + rect.width / 2, rect.y + 1},
                                   {rect.x + rect.width - 1, rect.y + rect.height - 2},
                                   {rect.x + 1, rect.y + rect.height - 2}};
        dc.SetBrush(wxBrush(wxColour(0xF0, 0xC0, 0x20)));
        dc.SetPen(wxPen(wxColour(0x80, 0x60, 0x00)));
        dc.DrawPolygon(3, corners);
        return;
    }
    if (state != 1 && state != 2)
        return;
    // Three boxes side by side, one per line: 0 hatched, 1 to 3 in their colours.
    const int third = rect.width / 3;
    const int left = large ? 2 : 1, narrow = large ? 4 : 2;
    const int top = large ? (state == 1 ? 6 : 2) : (state == 1 ? 3 : 1);
    const int height = rect.height - (large ? 14 : 7);
    if (third <= narrow || height <= 0)
        return;
    static const wxColour kLineColours[] = {wxColour(0xFF, 0x80, 0x80), wxColour(0x80, 0xFF, 0x80),
                                            wxColour(0x80, 0x80, 0xFF)};
    for (int line = 1; line <= 3; ++line) {
        const wxRect box(rect.x + (line - 1) * third + left, rect.y + top, third - narrow, height);
        const int value = item.GetParam().LineState(line);
        dc.SetPen(wxPen(wxColour(0x60, 0x60, 0x60)));
        if (value == 0) {
            dc.SetBrush(*wxWHITE_BRUSH);
            dc.DrawRectangle(box);
            dc.SetBrush(wxBrush(wxColour(0x60, 0x60, 0x60), wxBRUSHSTYLE_BDIAGONAL_HATCH));
        } else {
            dc.SetBrush(wxBrush(kLineColours[value - 1]));
        }
        dc.DrawRectangle(box);
    }
}

void DrawOverlayImage(wxDC& dc, const wxRect& rect)
{
    // A red bar across a circle in the lower right quarter.
    const int d = std::max(5, rect.width / 2);
    const wxRect mark(rect.GetRight() - d + 1, rect.GetBottom() - d + 1, d, d);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.SetPen(wxPen(*wxRED, 2));
    dc.DrawEllipse(mark);
    dc.DrawLine(mark.GetLeft() + 1, mark.GetBottom() - 1, mark.GetRight() - 1, mark.GetTop() + 1);
}
