/*
 * Prints the rows the view has open, page by page. PrintMainView gives RunPrintout a factory for
 * the printout; OnPreparePrinting flattens the tree into rows and fixes the column widths, line
 * height and page split, and OnPrintPage then draws from those members. Both steps measure in the
 * pixels of their DC and derive the margin from its width by the same formula, so a change to one
 * must be made in the other.
 */
#include "mainview/wx/MainViewPrint.h"

#include "mainview/MainViewOptions.h"
#include "mainview/wx/MainView.h"
#include "mainview/wx/MainViewArt.h"
#include "mainview/wx/MainViewModel.h"
#include "ui/wx/Printing.h"
#include "ui/wx/WxText.h"

#include <wx/dc.h>

namespace {

// The rows in display order: an item's children follow it while the view shows it open.
void ShownRows(CMainView& view, CTreeItem* item, int depth, int imageSize, std::vector<CMainViewPrintout::Row>& rows)
{
    CMainViewPrintout::Row row;
    row.depth = depth;
    for (int c = 0; c < 3; ++c)
        row.texts[c] = view.GetTree().GetColumnText(item, c);
    row.image = ItemImage(*item, imageSize);
    row.notLoggedIn = item->GetOverlayImage() == 1;
    row.disabled = item->IsDisabled();
    if (const CMainViewOptions* options = view.GetOptions()) {
        const ItemColours colours = GetItemColours(*options, item->GetKind(), false);
        row.styled = colours.styled;
        row.text = colours.text;
        row.hasBackground = colours.hasBackground;
        row.background = colours.background;
        row.bold = colours.bold;
    }
    rows.push_back(std::move(row));
    // A closed item still gets its own row; only what lies below it is left out.
    if (!view.GetControl()->IsExpanded(CMainViewModel::WxItem(item)))
        return;
    for (CTreeItem* child : item->GetChildren())
        ShownRows(view, child, depth + 1, imageSize, rows);
}

} // namespace

// The view is kept by reference and must outlive the printout.
CMainViewPrintout::CMainViewPrintout(CMainView& view, const wxString& title) : wxPrintout(title), m_view(view) {}

void CMainViewPrintout::OnPreparePrinting()
{
    // Pages of an earlier layout go first, so a return for want of a DC or control leaves none and
    // HasPage refuses every number.
    m_pages.clear();
    wxDC* dc = GetDC();
    wxDataViewCtrl* ctrl = m_view.GetControl();
    if (!dc || !ctrl)
        return;
    int width = 0, height = 0;
    dc->GetSize(&width, &height);
    const int margin = std::max(1, width / 20);
    m_lineHeight = std::max(1, int(dc->GetCharHeight() * 1.4));
    // The pictures as high as the text, drawn at the paper's resolution.
    m_imageSize = std::max(1, dc->GetCharHeight());
    // The columns share the page as they share the view.
    int total = 0;
    for (unsigned c = 0; c < 3; ++c) {
        m_headings[c].clear();
        ToAnsi(ctrl->GetColumn(c)->GetTitle(), m_headings[c]);
        // At least 1 per column keeps the total above zero for the division below.
        m_widths[c] = std::max(1, ctrl->GetColumn(c)->GetWidth());
        total += m_widths[c];
    }
    // On a page 2000 wide the margin is 100, leaving 1800: view widths of 300, 200 and 100 become
    // 900, 600 and 300. The product is taken in 64 bits so that it cannot overflow, and rounding
    // down keeps the sum within the margins.
    for (int& w : m_widths)
        w = int(int64_t(w) * (width - 2 * margin) / total);

    std::vector<Row> rows;
    for (CTreeItem* root : m_view.GetTree().GetRoots())
        ShownRows(m_view, root, 0, m_imageSize, rows);
    // The headings and a footer line take their room on every page.
    const size_t perPage = size_t(std::max(1, (height - 2 * margin) / m_lineHeight - 3));
    // With 2800 between the margins and lines of 70, a page takes 40 - 3 = 37 rows, so 80 rows
    // fill pages of 37, 37 and 6. The lower bound of 1 on perPage keeps this loop advancing on a
    // very low page.
    for (size_t first = 0; first < rows.size(); first += perPage)
        m_pages.emplace_back(rows.begin() + long(first), rows.begin() + long(std::min(rows.size(), first + perPage)));
    // An empty tree still prints one page, with the headings and the footer.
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
    const wxFont plain = dc->GetFont();
    const wxColour ink = dc->GetTextForeground();
    // A row's first column: its indent, its picture, then its text in its kind's style.
    auto line = [&](const std::string texts[3], int depth, int y, const Row* row) {
        // The font on entry is put back after each column, so the bold headings stay bold across
        // all three while a row's bold first column does not spread to the others.
        const wxFont font = dc->GetFont();
        int x = margin;
        for (int c = 0; c < 3; ++c) {
            // Only the first column is indented: at a character width of 10, depth 2 starts 60 to
            // the right of the margin.
            int left = c == 0 ? x + depth * indent : x + 2;
            // The clip lasts for one pass of the loop, so long text is cut at its own column's
            // edge.
            wxDCClipper clip(*dc, wxRect(x, y, m_widths[c] - 2, m_lineHeight));
            if (c == 0 && row && row->image.IsOk()) {
                const wxRect picture(left, y + (m_lineHeight - m_imageSize) / 2, m_imageSize, m_imageSize);
                dc->DrawBitmap(row->image, picture.GetPosition(), true);
                if (row->notLoggedIn)
                    DrawOverlayImage(*dc, picture);
                left += m_imageSize + dc->GetCharWidth() / 2;
            }
            if (c == 0 && row && row->styled) {
                if (row->hasBackground) {
                    dc->SetBrush(wxBrush(ColourOf(row->background)));
                    dc->SetPen(*wxTRANSPARENT_PEN);
                    // The background starts where the text does, leaving the indent and the
                    // picture uncoloured.
                    dc->DrawRectangle(left, y, x + m_widths[c] - 2 - left, m_lineHeight);
                }
                dc->SetTextForeground(ColourOf(row->text));
                if (row->bold)
                    dc->SetFont(font.Bold());
            }
            // Set after the style, so grey replaces the kind's text colour while its bold and
            // background remain.
            if (c == 0 && row && row->disabled)
                dc->SetTextForeground(*wxLIGHT_GREY);
            dc->DrawText(FromAnsi(texts[c]), left, y + (m_lineHeight - dc->GetCharHeight()) / 2);
            dc->SetFont(font);
            dc->SetTextForeground(ink);
            x += m_widths[c];
        }
    };
    int y = margin;
    // The headings go through the same lambda without a row, hence with no picture or style.
    dc->SetFont(plain.Bold());
    line(m_headings, 0, y, nullptr);
    dc->SetFont(plain);
    y += m_lineHeight;
    dc->DrawLine(margin, y - m_lineHeight / 4, width - margin, y - m_lineHeight / 4);
    for (const Row& row : m_pages[size_t(page - 1)]) {
        line(row.texts, row.depth, y, &row);
        y += m_lineHeight;
    }
    const wxString footer = wxString::Format("%d / %d", page, int(m_pages.size()));
    // The footer takes the last line above the bottom margin; the three lines held back from the
    // rows cover it, the headings and a gap.
    dc->DrawText(footer, (width - dc->GetTextExtent(footer).x) / 2, height - margin - m_lineHeight);
    return true;
}

void PrintMainView(CMainView& view, bool preview)
{
    wxWindow* parent = view.GetControl() ? wxGetTopLevelParent(view.GetControl()) : nullptr;
    wxString title;
    if (view.GetDocument())
        title = view.GetDocument()->GetUserReadableName();
    // The title is copied into the factory, but the view is captured by reference.
    RunPrintout(parent, [&view, title] { return new CMainViewPrintout(view, title); }, preview,
                {"The print preview could not be made.", "The tree could not be printed."});
}
