// The picture cells of the node-status grids: a cell whose text names an image ("#HBMP"
// and a number, NodeStatusImages.h) shows that image of two image lists, centred on the
// cell's background; any other text is drawn as plain text. The row header, which holds
// the node picture column, draws its label the same way.
#pragma once

#include <wx/grid.h>

#include <string>

// An image list as the cells read it: its size, and its image of an index at a size.
struct CellImageList {
    int count = 0;
    const wxBitmap& (*image)(int index, int size) = nullptr;
};

// The two lists of a picture cell: the node images, then the status images.
struct CellImageLists {
    CellImageList first, second;
    // The image the text names at that size; null for a text that names none.
    const wxBitmap* Find(const wxString& text, int size) const;
};

// The sheets' lists: the application's node image list and the status image list.
const CellImageLists& NodeStatusImageLists();

// Draws the image the text names centred in rect (clipped to it); false, drawing
// nothing, for a text that names none.
bool DrawCellImage(wxDC& dc, const wxRect& rect, const wxString& text, const CellImageLists& lists, int size);

class StaticImageRenderer : public wxGridCellStringRenderer {
public:
    explicit StaticImageRenderer(const CellImageLists& lists) : m_lists(lists) {}
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override;
    wxSize GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col) override;
    wxGridCellRenderer* Clone() const override { return new StaticImageRenderer(m_lists); }

    // The size of an image in a grid: 16 pixels at the grid's scale.
    static int ImageSize(const wxWindow& grid) { return grid.FromDIP(16); }

private:
    const CellImageLists& m_lists;
};

class StaticImageRowHeader : public wxGridRowHeaderRendererDefault {
public:
    explicit StaticImageRowHeader(const CellImageLists& lists) : m_lists(lists) {}
    void DrawLabel(const wxGrid& grid, wxDC& dc, const wxString& value, const wxRect& rect, int horizAlign,
                   int vertAlign, int textOrientation) const override;

private:
    const CellImageLists& m_lists;
};
