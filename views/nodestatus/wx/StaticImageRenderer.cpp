/*
 * Draws grid cells and row labels whose text encodes an image, and leaves other texts to the stock
 * wx renderers. Both renderers rely on CellImageLists::Find, which parses the text and fetches the
 * bitmap at the grid's scaled size, and on DrawCellImage, which centres it. They hold the lists by
 * reference, so the lists must outlive them.
 */
#include "views/nodestatus/wx/StaticImageRenderer.h"

#include "mainview/wx/MainViewArt.h"
#include "ui/wx/WxText.h"
#include "views/nodestatus/NodeStatusImages.h"
#include "views/nodestatus/wx/StatusImages.h"

const wxBitmap* CellImageLists::Find(const wxString& text, int size) const
{
    std::string bytes;
    // Plain texts leave before their conversion.
    static const wxString prefix(kBitmapTextPrefix.data(), kBitmapTextPrefix.size());
    if (!text.StartsWith(prefix) || !ToAnsi(text, bytes))
        return nullptr;
    const std::optional<BitmapRef> ref = ParseBitmapText(bytes, first.count, second.count);
    if (!ref)
        return nullptr;
    const CellImageList& list = ref->list == 0 ? first : second;
    if (!list.image)
        return nullptr;
    const wxBitmap& image = list.image(ref->index, size);
    // The pointer refers to the bitmap that the list's function returned by reference, so that
    // function must hand out bitmaps that outlive this call.
    return image.IsOk() ? &image : nullptr;
}

const CellImageLists& NodeStatusImageLists()
{
    static const CellImageLists lists{{kNodeImageCount, &NodeImage}, {kNsvStatusImageCount, &StatusImage}};
    return lists;
}

bool DrawCellImage(wxDC& dc, const wxRect& rect, const wxString& text, const CellImageLists& lists, int size)
{
    const wxBitmap* image = lists.Find(text, size);
    if (!image)
        return false;
    // A cell of a pixel or less shows only its background.
    if (rect.width <= 1 || rect.height <= 1)
        return true;
    // An image larger than the cell gets a negative offset: 16 pixels in a width of 10 start 3
    // pixels left of the cell, and the clipper cuts the overhang.
    wxDCClipper clip(dc, rect);
    dc.DrawBitmap(*image, rect.x + (rect.width - image->GetWidth()) / 2, rect.y + (rect.height - image->GetHeight()) / 2,
                  true);
    return true;
}

void StaticImageRenderer::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
                               bool isSelected)
{
    const wxString text = grid.GetCellValue(row, col);
    // The image test comes first because the string renderer would print the image code as text;
    // picture cells take only the base class's background.
    if (!m_lists.Find(text, ImageSize(grid))) {
        wxGridCellStringRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
        return;
    }
    // The background as every cell has it, then the picture.
    wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
    DrawCellImage(dc, rect, text, m_lists, ImageSize(grid));
}

wxSize StaticImageRenderer::GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col)
{
    const int size = ImageSize(grid);
    // At 100% scale a picture cell asks for 20 by 18 pixels, which leaves a margin around the
    // 16-pixel image.
    if (m_lists.Find(grid.GetCellValue(row, col), size))
        return wxSize(size + grid.FromDIP(4), size + grid.FromDIP(2));
    return wxGridCellStringRenderer::GetBestSize(grid, attr, dc, row, col);
}

void StaticImageRowHeader::DrawLabel(const wxGrid& grid, wxDC& dc, const wxString& value, const wxRect& rect,
                                     int horizAlign, int vertAlign, int textOrientation) const
{
    if (!DrawCellImage(dc, rect, value, m_lists, StaticImageRenderer::ImageSize(grid)))
        wxGridRowHeaderRendererDefault::DrawLabel(grid, dc, value, rect, horizAlign, vertAlign, textOrientation);
}
