// The picture cells of the node-status grids drawn into real bitmaps under Xvfb: a text
// that names an image draws that image centred on the cell's background, pixel for pixel;
// any other text draws exactly as a plain text cell does, and never fails.
#include "mainview/wx/MainViewArt.h"
#include "ui/wx/WxTestSupport.h"
#include "views/nodestatus/NodeStatusImages.h"
#include "views/nodestatus/wx/StaticImageRenderer.h"
#include "views/nodestatus/wx/StatusImages.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/grid.h>

namespace {

class StaticImageCells : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartWx());
        frame = new wxFrame(nullptr, wxID_ANY, "cells");
        grid = new wxGrid(frame, wxID_ANY);
        grid->CreateGrid(1, 1);
        frame->Show();
    }
    void TearDown() override
    {
        if (frame)
            frame->Destroy();
    }

    // The cell of the text drawn by a renderer into a bitmap of the rectangle's size.
    wxImage Render(const wxString& text, wxGridCellRenderer& renderer, const wxSize& size,
                   const wxBitmap* over = nullptr)
    {
        grid->SetCellValue(0, 0, text);
        wxBitmap bitmap(size);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxBLACK_BRUSH);
            dc.Clear();
            wxGridCellAttrPtr attr(grid->GetOrCreateCellAttr(0, 0));
            renderer.Draw(*grid, *attr, dc, wxRect(size), 0, 0, false);
            if (over)
                dc.DrawBitmap(*over, (size.x - over->GetWidth()) / 2, (size.y - over->GetHeight()) / 2, true);
        }
        return bitmap.ConvertToImage();
    }
    static bool Same(const wxImage& a, const wxImage& b)
    {
        return a.GetSize() == b.GetSize() &&
               std::equal(a.GetData(), a.GetData() + size_t(a.GetWidth()) * size_t(a.GetHeight()) * 3, b.GetData());
    }

    wxFrame* frame = nullptr;
    wxGrid* grid = nullptr;
};

TEST_F(StaticImageCells, DrawTheNamedImageOrTheTextAsAPlainCell)
{
    const int size = StaticImageRenderer::ImageSize(*grid);
    const wxBitmap& talking = StatusImage(NSV_IMG_TALKING, size);
    struct Case {
        const char* text;
        const wxBitmap* image; // null: drawn as text
    };
    const Case cases[] = {
        {"#HBMP47", &StatusImage(NSV_IMG_LINE_DISCONNECTED, size)},
        {"#HBMP52", &talking},
        {"#HBMP59", &StatusImage(NSV_IMG_SUB_ROW, size)},
        {"#HBMP64", &StatusImage(NSV_IMG_COLLAPSED, size)},
        {"#HBMP65", &StatusImage(NSV_IMG_EXPANDED, size)},
        {"#HBMP4", &NodeImage(4, size)},
        {"#HBMP46", &NodeImage(kNotLoggedInImage, size)},
        {"#HBMP", nullptr},
        {"#HBMPx", nullptr},
        {"#HBMP66", nullptr},
        {"#HBMP-1", nullptr},
        {"#HBMP99999999999999999999", nullptr},
        {"Talking to 2001", nullptr},
    };
    StaticImageRenderer cell(NodeStatusImageLists());
    wxGridCellStringRenderer text;
    const wxSize rect(40, 20);
    for (const Case& c : cases) {
        const wxImage drawn = Render(c.text, cell, rect);
        if (c.image) {
            ASSERT_TRUE(c.image->IsOk()) << c.text;
            EXPECT_TRUE(Same(drawn, Render("", text, rect, c.image))) << c.text;
            EXPECT_FALSE(Same(drawn, Render(c.text, text, rect))) << c.text;
        } else {
            EXPECT_TRUE(Same(drawn, Render(c.text, text, rect))) << c.text;
        }
    }
    // The images differ from one another, and "none" leaves the background.
    EXPECT_FALSE(Same(Render("#HBMP52", cell, rect), Render("#HBMP53", cell, rect)));
    EXPECT_TRUE(Same(Render("#HBMP57", cell, rect), Render("", text, rect)));
    // A cell of one pixel shows its background only.
    EXPECT_TRUE(Same(Render("#HBMP52", cell, wxSize(1, 20)), Render("", text, wxSize(1, 20))));
    // An image cell is as large as its image.
    grid->SetCellValue(0, 0, "#HBMP52");
    wxMemoryDC measure;
    const wxSize best = cell.GetBestSize(*grid, *wxGridCellAttrPtr(grid->GetOrCreateCellAttr(0, 0)), measure, 0, 0);
    EXPECT_GE(best.x, size);
    EXPECT_GE(best.y, size);
}

TEST_F(StaticImageCells, TheRowHeaderDrawsTheNodePictureOrItsLabel)
{
    const int size = StaticImageRenderer::ImageSize(*grid);
    StaticImageRowHeader header(NodeStatusImageLists());
    wxGridRowHeaderRendererDefault plain;
    const wxSize rect(24, 20);
    auto draw = [&](const wxGridRowHeaderRenderer& renderer, const wxString& label, const wxBitmap* over) {
        wxBitmap bitmap(rect);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxBLACK_BRUSH);
            dc.Clear();
            renderer.DrawLabel(*grid, dc, label, wxRect(rect), wxALIGN_CENTRE, wxALIGN_CENTRE, wxHORIZONTAL);
            if (over)
                dc.DrawBitmap(*over, (rect.x - over->GetWidth()) / 2, (rect.y - over->GetHeight()) / 2, true);
        }
        return bitmap.ConvertToImage();
    };
    EXPECT_TRUE(Same(draw(header, "#HBMP13", nullptr), draw(plain, "", &NodeImage(13, size))));
    EXPECT_TRUE(Same(draw(header, "#HBMP59", nullptr), draw(plain, "", &StatusImage(NSV_IMG_SUB_ROW, size))));
    for (const char* label : {"12", "#HBMP", "#HBMP470"})
        EXPECT_TRUE(Same(draw(header, label, nullptr), draw(plain, label, nullptr))) << label;
}

} // namespace
