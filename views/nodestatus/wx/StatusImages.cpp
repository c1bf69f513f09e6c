#include "views/nodestatus/wx/StatusImages.h"

#include "views/nodestatus/NodeStatusImages.h"

#include <wx/dcmemory.h>

#include <algorithm>
#include <array>
#include <map>

namespace {

enum class Shape : uint8_t {
    None,
    Dot,       // a filled circle
    Ring,      // a circle's outline
    Slashed,   // a ring crossed out
    Square,
    Diamond,
    Triangle,  // pointing right
    Bars,      // two upright bars
    Arrow,     // pointing right
    NoEntry,   // a filled circle with a white bar
    Corner,    // a tree branch: down, then right
    Hourglass,
    Dots,      // three small circles
    Arc,       // three quarters of a ring with an arrow head
    PlusBox,
    MinusBox,
};

struct StatusArt {
    Shape shape;
    uint32_t colour; // 0xRRGGBB
};

constexpr uint32_t kGrey = 0x808080, kGreen = 0x20A040, kRed = 0xD02020, kOrange = 0xF08000, kBlue = 0x2060E0;

// In the order of NsvStatusImage.
constexpr std::array<StatusArt, kNsvStatusImageCount> kArt = {{
    {Shape::Slashed, kGrey},     // line disconnected
    {Shape::Dot, 0xA0A0A0},      // idle
    {Shape::Dot, 0xE8C000},      // off hook
    {Shape::Diamond, kOrange},   // ringing
    {Shape::Triangle, kBlue},    // dialing
    {Shape::Dot, kGreen},        // talking
    {Shape::Square, kGreen},     // logged in
    {Shape::NoEntry, kRed},      // do not disturb
    {Shape::Bars, 0x8040C0},     // on hold
    {Shape::Arrow, 0x008080},    // forwarded
    {Shape::None, 0},            // none
    {Shape::Ring, kRed},         // not logged in
    {Shape::Corner, 0x606060},   // sub-row
    {Shape::Ring, kOrange},      // camping
    {Shape::Hourglass, 0xC09000},// waiting
    {Shape::Dots, kBlue},        // multicast session
    {Shape::Arc, kGreen},        // synchronizing
    {Shape::PlusBox, 0x404040},  // collapsed
    {Shape::MinusBox, 0x404040}, // expanded
}};

const wxColour kGround(0xFF, 0x00, 0xFF);

wxColour ColourOf(uint32_t rgb)
{
    return wxColour((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

void DrawArt(wxDC& dc, const StatusArt& art, int size)
{
    const wxColour colour = ColourOf(art.colour);
    const int m = std::max(1, size / 8);  // margin
    const int w = std::max(1, size / 12); // line width
    const wxRect box(m, m, size - 2 * m, size - 2 * m);
    const wxPoint c(size / 2, size / 2);
    const int r = box.width / 2;
    dc.SetPen(wxPen(colour, w));
    dc.SetBrush(wxBrush(colour));
    switch (art.shape) {
    case Shape::None:
        break;
    case Shape::Dot:
        dc.DrawCircle(c, r);
        break;
    case Shape::Ring:
    case Shape::Slashed:
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawCircle(c, r);
        if (art.shape == Shape::Slashed)
            dc.DrawLine(box.GetLeft() + w, box.GetBottom() - w, box.GetRight() - w, box.GetTop() + w);
        break;
    case Shape::Square:
        dc.DrawRectangle(wxRect(box).Deflate(m / 2));
        break;
    case Shape::Diamond: {
        const wxPoint p[] = {{c.x, box.GetTop()}, {box.GetRight(), c.y}, {c.x, box.GetBottom()}, {box.GetLeft(), c.y}};
        dc.DrawPolygon(4, p);
        break;
    }
    case Shape::Triangle: {
        const wxPoint p[] = {{box.GetLeft(), box.GetTop()}, {box.GetRight(), c.y}, {box.GetLeft(), box.GetBottom()}};
        dc.DrawPolygon(3, p);
        break;
    }
    case Shape::Bars: {
        const int bar = std::max(1, box.width / 3);
        dc.DrawRectangle(box.GetLeft(), box.GetTop(), bar, box.height);
        dc.DrawRectangle(box.GetRight() - bar + 1, box.GetTop(), bar, box.height);
        break;
    }
    case Shape::Arrow: {
        const wxPoint p[] = {{box.GetLeft(), c.y - r / 3}, {c.x, c.y - r / 3}, {c.x, box.GetTop()},
                             {box.GetRight(), c.y},       {c.x, box.GetBottom()}, {c.x, c.y + r / 3},
                             {box.GetLeft(), c.y + r / 3}};
        dc.DrawPolygon(7, p);
        break;
    }
    case Shape::NoEntry:
        dc.DrawCircle(c, r);
        dc.SetPen(*wxWHITE_PEN);
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(box.GetLeft() + m, c.y - std::max(1, r / 4), box.width - 2 * m, 2 * std::max(1, r / 4));
        break;
    case Shape::Corner:
        dc.DrawLine(c.x - r / 2, box.GetTop(), c.x - r / 2, c.y);
        dc.DrawLine(c.x - r / 2, c.y, box.GetRight(), c.y);
        break;
    case Shape::Hourglass: {
        const wxPoint p[] = {{box.GetLeft(), box.GetTop()}, {box.GetRight(), box.GetTop()}, {c.x, c.y}};
        const wxPoint q[] = {{box.GetLeft(), box.GetBottom()}, {box.GetRight(), box.GetBottom()}, {c.x, c.y}};
        dc.DrawPolygon(3, p);
        dc.DrawPolygon(3, q);
        break;
    }
    case Shape::Dots: {
        const int d = std::max(1, box.width / 6);
        dc.DrawCircle(box.GetLeft() + d, c.y, d);
        dc.DrawCircle(c.x, c.y, d);
        dc.DrawCircle(box.GetRight() - d, c.y, d);
        break;
    }
    case Shape::Arc: {
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawEllipticArc(box.x, box.y, box.width, box.height, 90, 360);
        const wxPoint p[] = {{c.x, box.GetTop() - m / 2}, {c.x - r / 2, box.GetTop() + r / 3}, {c.x, box.GetTop() + r / 2}};
        dc.SetBrush(wxBrush(colour));
        dc.DrawPolygon(3, p);
        break;
    }
    case Shape::PlusBox:
    case Shape::MinusBox: {
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(box);
        const int arm = std::max(1, box.width / 4);
        dc.DrawLine(c.x - arm, c.y, c.x + arm + 1, c.y);
        if (art.shape == Shape::PlusBox)
            dc.DrawLine(c.x, c.y - arm, c.x, c.y + arm + 1);
        break;
    }
    }
}

wxBitmap DrawStatusImage(int index, int size)
{
    wxBitmap bitmap(size, size);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(kGround));
        dc.Clear();
        DrawArt(dc, kArt[size_t(index)], size);
    }
    bitmap.SetMask(new wxMask(bitmap, kGround));
    return bitmap;
}

} // namespace

const wxBitmap& StatusImage(int index, int size)
{
    static std::map<std::pair<int, int>, wxBitmap> cache;
    static const wxBitmap none;
    if (index < 0 || index >= kNsvStatusImageCount || size <= 0)
        return none;
    auto [it, added] = cache.try_emplace({index, size});
    if (added)
        it->second = DrawStatusImage(index, size);
    return it->second;
}
