/*
 * Turns icon ids into wx bitmaps, bundles and image lists. IconBundle picks the source by the
 * icon's art: a check box drawn by the native renderer, a stock picture or an SVG text. IconBitmap
 * takes one size from that bundle and puts a transparent picture in place of a missing one, so
 * that an image list keeps its entry for an unknown id and later indexes do not shift. The paired
 * lists join two such pictures in one entry, and PairedImageIndex must count in the order
 * MakePairedImageList adds them.
 */
#include "ui/wx/WxIcons.h"

#include "res/Icons.h"

#include <wx/artprov.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/renderer.h>

#include <map>

namespace {

// An image of that size that shows nothing.
wxImage Clear(const wxSize& size)
{
    wxImage image(size.x, size.y);
    image.InitAlpha();
    // InitAlpha starts with opaque pixels; zeroing them is what makes the image transparent.
    memset(image.GetAlpha(), 0, size_t(size.x) * size_t(size.y));
    return image;
}

// The native check box has no picture of its own: it is drawn, and its ground made clear.
wxBitmap CheckBoxBitmap(int32_t state, const wxSize& size, wxWindow* window)
{
    // The native renderer needs a window to draw for; without one the picture stays blank.
    if (!window)
        return wxBitmap(Clear(size));
    wxBitmap bitmap(size);
    {
        // The inner scope ends the DC before the mask is made: a bitmap must not be used elsewhere
        // while it is selected in a DC.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        const int flags = state == 1 ? int{wxCONTROL_CHECKED} : state == 2 ? int{wxCONTROL_UNDETERMINED} : 0;
        const wxSize box = wxRendererNative::Get().GetCheckBoxSize(window);
        // Centred at the native size: a box 13 wide in a bitmap 16 wide starts at (16 - 13) / 2 =
        // 1.
        wxRendererNative::Get().DrawCheckBox(window, dc, wxRect((size.x - box.x) / 2, (size.y - box.y) / 2, box.x, box.y),
                                             flags);
    }
    // White becomes see-through, which is why the ground was painted white. The bitmap owns the
    // mask.
    bitmap.SetMask(new wxMask(bitmap, *wxWHITE));
    return bitmap;
}

// Id 0 stands for no icon and gives an empty cell.
wxImage IconImage(uint32_t iconId, const wxSize& size, wxWindow* window)
{
    wxImage image = iconId ? IconBitmap(iconId, size, window).ConvertToImage() : Clear(size);
    // A picture with a mask has no alpha yet; InitAlpha turns its masked pixels transparent, so
    // that Paste keeps them clear.
    if (!image.HasAlpha())
        image.InitAlpha();
    return image;
}

// The icons side by side, each size x size.
wxBitmap Compose(const std::vector<uint32_t>& icons, const wxSize& size, wxWindow* window)
{
    // At least one cell wide, as an image of width 0 is not valid.
    wxImage row = Clear(wxSize(size.x * static_cast<int>(std::max<size_t>(icons.size(), 1)), size.y));
    for (size_t i = 0; i < icons.size(); ++i)
        row.Paste(IconImage(icons[i], size, window), static_cast<int>(i) * size.x, 0);
    return wxBitmap(row);
}

} // namespace

wxBitmapBundle IconBundle(uint32_t iconId, const wxSize& size, wxWindow* window)
{
    const IconResource* icon = FindIcon(iconId);
    if (!icon)
        return {};
    switch (icon->art) {
    case IconArt::CheckBox:
        return wxBitmapBundle::FromBitmap(CheckBoxBitmap(icon->state, size, window));
    case IconArt::Stock:
        return wxArtProvider::GetBitmapBundle(wxString::FromAscii(icon->name), wxART_OTHER, size);
    case IconArt::Svg: {
        const std::string svg = IconSvg(*icon);
        return svg.empty() ? wxBitmapBundle() : wxBitmapBundle::FromSVG(svg.c_str(), size);
    }
    }
    return {};
}

wxBitmap IconBitmap(uint32_t iconId, const wxSize& size, wxWindow* window)
{
    const wxBitmapBundle bundle = IconBundle(iconId, size, window);
    wxBitmap bitmap = bundle.IsOk() ? bundle.GetBitmap(size) : wxBitmap();
    return bitmap.IsOk() ? bitmap : wxBitmap(Clear(size));
}

// A blank result is kept too, so an unknown id is looked up once per size. The reference stays
// good because a map does not move its entries.
const wxBitmap& SharedIconBitmap(uint32_t iconId, int size)
{
    static std::map<std::pair<uint32_t, int>, wxBitmap> cache;
    auto [it, added] = cache.try_emplace({iconId, size});
    if (added)
        it->second = IconBitmap(iconId, wxSize(size, size), nullptr);
    return it->second;
}

// Every size is taken from one bundle, 32 x 32 being only its nominal size; an unknown id leaves
// the result empty.
wxIconBundle WindowIcons(uint32_t iconId)
{
    wxIconBundle icons;
    const wxBitmapBundle bundle = IconBundle(iconId, wxSize(32, 32));
    if (bundle.IsOk())
        for (int size : {16, 24, 32, 48, 64, 128})
            icons.AddIcon(bundle.GetIcon(wxSize(size, size)));
    return icons;
}

// Entry i shows icons[i]. The caller gets a list made with new.
wxImageList* MakeImageList(const std::vector<uint32_t>& icons, const wxSize& size, wxWindow* window)
{
    auto* list = new wxImageList(size.x, size.y, true, static_cast<int>(icons.size()));
    for (uint32_t id : icons)
        list->Add(IconBitmap(id, size, window));
    return list;
}

// An image out of range counts as none. With 3 images, state 2 and image 1 give 2 * 4 + 1 + 1 =
// 10, and state 2 with image 7 gives 8. The state index is not checked.
int PairedImageIndex(size_t imageCount, uint32_t stateIndex, int32_t image)
{
    const int32_t images = static_cast<int32_t>(imageCount);
    const int32_t shown = image >= 0 && image < images ? image : -1;
    return static_cast<int>(stateIndex) * (images + 1) + shown + 1;
}

// Two state icons and three images make (2 + 1) * (3 + 1) = 12 entries. With no images an entry is
// one cell wide and there is one per state.
wxImageList* MakePairedImageList(const std::vector<uint32_t>& stateIcons, const std::vector<uint32_t>& icons,
                                 const wxSize& size, wxWindow* window)
{
    const int width = size.x * (icons.empty() ? 1 : 2);
    auto* list = new wxImageList(width, size.y, true);
    for (size_t st = 0; st <= stateIcons.size(); ++st)
        for (int32_t im = -1; im < static_cast<int32_t>(icons.size()); ++im) {
            std::vector<uint32_t> pair{st ? stateIcons[st - 1] : 0u};
            if (!icons.empty())
                pair.push_back(im >= 0 ? icons[im] : 0u);
            list->Add(Compose(pair, size, window));
        }
    return list;
}
