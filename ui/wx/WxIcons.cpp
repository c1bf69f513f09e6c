#include "ui/wx/WxIcons.h"

#include "res/Icons.h"

#include <wx/artprov.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/renderer.h>

namespace {

// Draws an icon at x of dc.
void DrawIcon(wxDC& dc, uint32_t iconId, const wxSize& size, int x, wxWindow* window)
{
    const IconResource* icon = FindIcon(iconId);
    if (!icon)
        return;
    switch (icon->art) {
    case IconArt::CheckBox: {
        const int flags = icon->state == 1 ? int{wxCONTROL_CHECKED} : icon->state == 2 ? int{wxCONTROL_UNDETERMINED} : 0;
        const wxSize box = wxRendererNative::Get().GetCheckBoxSize(window);
        const wxRect r(x + (size.x - box.x) / 2, (size.y - box.y) / 2, box.x, box.y);
        wxRendererNative::Get().DrawCheckBox(window, dc, r, flags);
        break;
    }
    case IconArt::Stock:
        dc.DrawBitmap(wxArtProvider::GetBitmap(icon->stock, wxART_OTHER, size), x, 0, true);
        break;
    }
}

wxBitmap Compose(const std::vector<uint32_t>& icons, const wxSize& size, wxWindow* window)
{
    wxBitmap bitmap(size.x * static_cast<int>(std::max<size_t>(icons.size(), 1)), size.y);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        for (size_t i = 0; i < icons.size(); ++i)
            DrawIcon(dc, icons[i], size, static_cast<int>(i) * size.x, window);
    }
    bitmap.SetMask(new wxMask(bitmap, *wxWHITE));
    return bitmap;
}

} // namespace

wxBitmap IconBitmap(uint32_t iconId, const wxSize& size, wxWindow* window)
{
    return Compose({iconId}, size, window);
}

wxImageList* MakeImageList(const std::vector<uint32_t>& icons, const wxSize& size, wxWindow* window)
{
    auto* list = new wxImageList(size.x, size.y, true, static_cast<int>(icons.size()));
    for (uint32_t id : icons)
        list->Add(IconBitmap(id, size, window));
    return list;
}

int PairedImageIndex(size_t imageCount, uint32_t stateIndex, int32_t image)
{
    const int32_t images = static_cast<int32_t>(imageCount);
    const int32_t shown = image >= 0 && image < images ? image : -1;
    return static_cast<int>(stateIndex) * (images + 1) + shown + 1;
}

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
