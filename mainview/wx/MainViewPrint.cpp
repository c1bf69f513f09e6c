#include "mainview/wx/MainViewPrint.h"

#include "mainview/wx/MainView.h"
#include "mainview/wx/MainViewModel.h"
#include "ui/wx/Printing.h"
#include "ui/wx/WxText.h"

#include <wx/dc.h>

namespace {

// The rows in display order: an item's children follow it while the view shows it open.
void ShownRows(CMainView& view, CTreeItem* item, int depth, std::vector<CMainViewPrintout::Row>& rows)
{
    CMainViewPrintout::Row row;
    row.depth = depth;
    for (int c = 0; c < 3; ++c)
        row.texts[c] = view.GetTree().GetColumnText(item, c);
    rows.push_back(std::move(row));
    if (!view.GetControl()->IsExpanded(CMainViewModel::WxItem(item)))
        return;
    for (CTreeItem* child : item->GetChildren())
        ShownRows(view, child, depth + 1, rows);
}

} // namespace

CMainViewPrintout::CMainViewPrintout(CMainView& view, const wxString& title) : wxPrintout(title), m_view(view) {}

void CMainViewPrintout::OnPreparePrinting()
{
    m_pages.clear();
    wxDC* dc = GetDC();
    wxDataViewCtrl* ctrl = m_view.GetControl();
    if (!dc || !ctrl)
        return;
    int width = 0, height = 0;
    dc->GetSize(&width, &height);
    const int margin = std::max(1, width / 20);
    m_lineHeight = std::max(1, int(dc->GetCharHeight() * 1.4));
    // The columns share the page as they share the view.
    int total = 0;
    for (unsigned c = 0; c < 3; ++c) {
        m_headings[c].clear();
        ToAnsi(ctrl->GetColumn(c)->GetTitle(), m_headings[c]);
        m_widths[c] = std::max(1, ctrl->GetColumn(c)->GetWidth());
        total += m_widths[c];
    }
    for (int& w : m_widths)
        w = int(int64_t(w) * (width - 2 * margin) / total);

    std::vector<Row> rows;
    for (CTreeItem* root : m_view.GetTree().GetRoots())
        ShownRows(m_view, root, 0, rows);
    // The headings and a footer line take their room on every page.
    const size_t perPage = size_t(std::max(1, (height - 2 * margin) / m_lineHeight - 3));
    for (size_t first = 0; first < rows.size(); first += perPage)
        m_pages.emplace_back(rows.begin() + long(first), rows.begin() + long(std::min(rows.size(), first + perPage)));
    if (m_pages.empty())
        m_pages.emplace_back();
}

void CMainViewPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo)
{
    *minPage = *pageFrom = 1;
    *maxPage = *pageTo = int(m_pages.size());
}

bool CMainViewPrintout::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    if (!dc || !HasPage(page))
        return false;
    int width = 0, height = 0;
    dc->GetSize(&width, &height);
    const int margin = std::max(1, width / 20);
    const int indent = dc->GetCharWidth() * 3;
    auto line = [&](const std::string texts[3], int depth, int y) {
        int x = margin;
        for (int c = 0; c < 3; ++c) {
            const int left = c == 0 ? x + depth * indent : x + 2;
            wxDCClipper clip(*dc, wxRect(x, y, m_widths[c] - 2, m_lineHeight));
            dc->DrawText(FromAnsi(texts[c]), left, y);
            x += m_widths[c];
        }
    };
    int y = margin;
    wxFont bold = dc->GetFont().Bold();
    const wxFont plain = dc->GetFont();
    dc->SetFont(bold);
    line(m_headings, 0, y);
    dc->SetFont(plain);
    y += m_lineHeight;
    dc->DrawLine(margin, y - m_lineHeight / 4, width - margin, y - m_lineHeight / 4);
    for (const Row& row : m_pages[size_t(page - 1)]) {
        line(row.texts, row.depth, y);
        y += m_lineHeight;
    }
    const wxString footer = wxString::Format("%d / %d", page, int(m_pages.size()));
    dc->DrawText(footer, (width - dc->GetTextExtent(footer).x) / 2, height - margin - m_lineHeight);
    return true;
}

void PrintMainView(CMainView& view, bool preview)
{
    wxWindow* parent = view.GetControl() ? wxGetTopLevelParent(view.GetControl()) : nullptr;
    wxString title;
    if (view.GetDocument())
        title = view.GetDocument()->GetUserReadableName();
    RunPrintout(parent, [&view, title] { return new CMainViewPrintout(view, title); }, preview,
                {"The print preview could not be made.", "The tree could not be printed."});
}
