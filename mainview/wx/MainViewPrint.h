// The main view's tree on paper: the rows the view shows (what is open is printed open),
// each indented by its depth, with the three columns at the view's proportions and the
// headings on every page.
#pragma once

#include <wx/print.h>

#include <string>
#include <vector>

class CMainView;

class CMainViewPrintout : public wxPrintout {
public:
    struct Row {
        int depth = 0;
        std::string texts[3];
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
};

// Prints the view, or shows its preview.
void PrintMainView(CMainView& view, bool preview);
