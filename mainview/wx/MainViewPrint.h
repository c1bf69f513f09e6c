// The main view's tree on paper: the rows the view shows (what is open is printed open),
// each indented by its depth with its picture, in the colours and weight its kind's style
// gives it, with the three columns at the view's proportions and the headings on every
// page.
#pragma once

#include <wx/bitmap.h>
#include <wx/print.h>

#include <cstdint>

#include <string>
#include <vector>

class CMainView;

class CMainViewPrintout : public wxPrintout {
public:
    struct Row {
        int depth = 0;
        std::string texts[3];
        // Taken as the rows are laid out: the tree may change while a preview shows.
        wxBitmap image;
        bool notLoggedIn = false;
        bool styled = false; // the colours below are the kind's, else the paper's own
        uint32_t text = 0;   // 0x00BBGGRR
        bool hasBackground = false;
        uint32_t background = 0;
        bool bold = false;
        bool disabled = false;
    };

    CMainViewPrintout(CMainView& view, const wxString& title);
    void OnPreparePrinting() override;
    bool HasPage(int page) override { return page >= 1 && page <= int(m_pages.size()); }
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;
    bool OnPrintPage(int page) override;
    // The rows each page prints.
    const std::vector<std::vector<Row>>& Pages() const { return m_pages; }

private:
    CMainView& m_view;
    std::string m_headings[3];
    std::vector<std::vector<Row>> m_pages;
    int m_widths[3] = {};
    int m_lineHeight = 0;
    int m_imageSize = 0;
};

// Prints the view, or shows its preview.
void PrintMainView(CMainView& view, bool preview);
