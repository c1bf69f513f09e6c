/*
 * Shows the grid's styles, display and page setup dialogs and prints the grid. Each dialog works
 * on a copy of the view's layout data, and only OK hands the copy back through ApplyStyles or
 * ApplyProperties, so Cancel leaves the view as it was. Printing goes through WxGridPrintout:
 * OnPreparePrinting chooses the columns, the scale and the rows of each page, and OnPrintPage
 * draws from those lists. The two must agree on margin, line height and the number of fixed lines,
 * or rows would run into the footer.
 */
#include "views/grid/wx/WxGridDialogs.h"

#include "res/StringTable.h"
#include "ui/AdminMessageBox.h"
#include "ui/wx/Printing.h"
#include "ui/wx/WxIcons.h"
#include "ui/wx/WxText.h"
#include "views/grid/BaseGridView.h"
#include "views/grid/wx/WxGridView.h"
#include "views/tables/BaseTableView.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/dc.h>
#include <wx/fontpicker.h>
#include <wx/listbox.h>
#include <wx/printdlg.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {

// The display settings' boxes, in dialog order.
bool CGridProperties::*const kDisplayFlags[] = {&CGridProperties::gridLines, &CGridProperties::rowHeaders,
                                                 &CGridProperties::colHeaders, &CGridProperties::sortOnHeaderClick};

wxString Text(uint32_t id)
{
    return FromAnsi(LoadResString(id));
}

} // namespace

// ---------------------------------------------------------------- styles dialog

WxGridStylesDialog::WxGridStylesDialog(wxWindow* parent, const CGridStylesMap& styles)
    : wxDialog(parent, wxID_ANY, Text(IDS_STYLES)), m_styles(styles)
{
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(this, wxID_ANY, Text(IDS_STYLE)));
    m_list = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(180, 200));
    for (const CGridNamedStyle& s : m_styles.Styles())
        m_list->Append(FromAnsi(s.name));
    left->Add(m_list, 1, wxEXPAND | wxTOP, 4);
    top->Add(left, 1, wxEXPAND | wxALL, 8);

    auto* grid = new wxFlexGridSizer(2, 6, 8);
    // Adds one label and control pair, which fills one line of the two-column sizer.
    auto row = [&](uint32_t label, wxWindow* control) {
        grid->Add(new wxStaticText(this, wxID_ANY, Text(label)), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(control, 1, wxEXPAND);
    };
    m_font = new wxFontPickerCtrl(this, wxID_ANY);
    m_text = new wxColourPickerCtrl(this, wxID_ANY);
    m_background = new wxColourPickerCtrl(this, wxID_ANY, *wxWHITE);
    m_align = new wxChoice(this, wxID_ANY);
    // The three texts must have consecutive ids in the order of the GridHAlign values, because
    // Show and Keep convert between list position and enum value by a plain cast.
    for (uint32_t id = IDS_LEFT; id < IDS_LEFT + 3; ++id)
        m_align->Append(Text(id));
    m_maxLength = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0,
                                 32767, 0);
    m_wrap = new wxCheckBox(this, wxID_ANY, Text(IDS_WRAP));
    row(IDS_FONT, m_font);
    row(IDS_TEXT_COLOUR, m_text);
    row(IDS_BACKGROUND, m_background);
    row(IDS_ALIGNMENT, m_align);
    row(IDS_MAX_LENGTH, m_maxLength);
    grid->AddSpacer(0);
    grid->Add(m_wrap);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(grid, 0, wxEXPAND);
    right->AddStretchSpacer();
    right->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxTOP, 8);
    top->Add(right, 1, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);

    m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { SelectStyle(m_list->GetSelection()); });
    if (!m_styles.Styles().empty())
        SelectStyle(0);
}

// Moves the dialog from one style to another. It is used by the list's event and by the
// constructor, which has no event to react to; hence it sets the list selection itself, which in
// wx raises no new event.
void WxGridStylesDialog::SelectStyle(int index)
{
    // Must come before Show: the controls still hold the edits of the old style, and m_shown still
    // names it. An index of -1, when nothing is selected, stores the edits and leaves the controls
    // alone.
    Keep();
    if (index < 0 || size_t(index) >= m_styles.Styles().size())
        return;
    m_list->SetSelection(index);
    Show(index);
}

// Loads the controls from a style and remembers its index, which tells Keep where the edits
// belong.
void WxGridStylesDialog::Show(int index)
{
    m_shown = index;
    const CGridStyle& s = m_styles.Styles()[size_t(index)].style;
    // The style's own attributes laid over the standard style, so inherited values are visible
    // too. Keep composes the same way and uses the same fallbacks; if the two differed, merely
    // looking at a style would give it attributes of its own.
    const CGridStyle shown = s.Over(m_styles.Base(GRID_STYLE_STANDARD));
    m_font->SetSelectedFont(GridFont(shown.font.value_or(CGridFont{}), 100));
    m_text->SetColour(GridColour(shown.textColour.value_or(0)));
    m_background->SetColour(GridColour(shown.interior.value_or(0xFFFFFF)));
    m_align->SetSelection(int(shown.hAlign.value_or(GridHAlign::Left)));
    m_wrap->SetValue(shown.wrapText.value_or(false));
    m_maxLength->SetValue(shown.maxLength.value_or(0));
}

// Keeps what the controls hold for the style shown; only what differs from what it
// showed becomes an attribute of the style, so styles that inherit stay inheriting.
void WxGridStylesDialog::Keep()
{
    // Nothing is shown yet, so the controls belong to no style.
    if (m_shown < 0 || size_t(m_shown) >= m_styles.Styles().size())
        return;
    CGridStyle& s = m_styles.Styles()[size_t(m_shown)].style;
    // Taken before any assignment below, so each control is compared with what the style had when
    // it was shown.
    const CGridStyle before = s.Over(m_styles.Base(GRID_STYLE_STANDARD));
    const wxFont f = m_font->GetSelectedFont();
    std::string face;
    ToAnsi(f.GetFaceName(), face);
    const CGridFont font{face, f.GetPointSize(), f.GetWeight() >= wxFONTWEIGHT_BOLD, f.GetStyle() == wxFONTSTYLE_ITALIC,
                         f.GetUnderlined()};
    if (font != before.font.value_or(CGridFont{}))
        s.font = font;
    if (GridRgb(m_text->GetColour()) != before.textColour.value_or(0))
        s.textColour = GridRgb(m_text->GetColour());
    // A style without a background of its own or an inherited one was shown as 0xFFFFFF; left
    // untouched, it compares equal here and interior stays unset.
    if (GridRgb(m_background->GetColour()) != before.interior.value_or(0xFFFFFF))
        s.interior = GridRgb(m_background->GetColour());
    // A choice without a selection gives -1, which the clamp turns into 0, the first entry.
    const auto align = GridHAlign(std::clamp(m_align->GetSelection(), 0, 2));
    if (align != before.hAlign.value_or(GridHAlign::Left))
        s.hAlign = align;
    if (m_wrap->GetValue() != before.wrapText.value_or(false))
        s.wrapText = m_wrap->GetValue();
    if (m_maxLength->GetValue() != before.maxLength.value_or(0))
        s.maxLength = m_maxLength->GetValue();
}

// Stores the edits of the style still on show, which no change of selection has kept yet. The
// reference points into the dialog, so it must be used while the dialog lives.
const CGridStylesMap& WxGridStylesDialog::Styles()
{
    Keep();
    return m_styles;
}

bool ShowGridStylesDialog(wxWindow* parent, CBaseGridView& view)
{
    if (!view.GetParam())
        return false;
    WxGridStylesDialog dialog(parent, view.GetParam()->styles);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    view.ApplyStyles(dialog.Styles());
    return true;
}

// ---------------------------------------------------------------- display settings

WxGridDisplayDialog::WxGridDisplayDialog(wxWindow* parent, const CGridProperties& properties)
    : wxDialog(parent, wxID_ANY, Text(IDS_DISPLAY)), m_properties(properties)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    for (size_t i = 0; i < std::size(kDisplayFlags); ++i) {
        // The label ids must run on from IDS_GRID_LINES in the order of kDisplayFlags: the box at
        // i = 2 takes IDS_GRID_LINES + 2 and sets colHeaders.
        auto* box = new wxCheckBox(this, wxID_ANY, Text(IDS_GRID_LINES + uint32_t(i)));
        box->SetValue(m_properties.*kDisplayFlags[i]);
        sizer->Add(box, 0, wxALL, 6);
        m_boxes.push_back(box);
    }
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(sizer);
}

// Starts from the full copy, so the settings without a box, such as zoom and print, come back
// unchanged. Box i belongs to flag i, as the constructor filled m_boxes in that order.
CGridProperties WxGridDisplayDialog::Properties() const
{
    CGridProperties p = m_properties;
    for (size_t i = 0; i < std::size(kDisplayFlags); ++i)
        p.*kDisplayFlags[i] = m_boxes[i]->GetValue();
    return p;
}

void ShowGridDisplayDialog(wxWindow* parent, CBaseGridView& view)
{
    if (!view.GetParam())
        return;
    WxGridDisplayDialog dialog(parent, view.GetParam()->properties);
    if (dialog.ShowModal() == wxID_OK)
        view.ApplyProperties(dialog.Properties());
}

// ---------------------------------------------------------------- page setup

void ShowGridPageSetup(wxWindow* parent, CBaseGridView& view)
{
    if (!view.GetParam())
        return;
    // print refers into this local copy, so the assignments after the dialog change nothing in the
    // view until ApplyProperties.
    CGridProperties properties = view.GetParam()->properties;
    CGridPrintSettings& print = properties.print;
    wxPageSetupDialogData data;
    data.GetPrintData().SetOrientation(print.landscape ? wxLANDSCAPE : wxPORTRAIT);
    // The wx dialog counts margins in whole millimetres and the layout in tenths: 250 goes in as
    // 25 and comes back as 250. The order is left, top, right, bottom, here and when read back.
    data.SetMarginTopLeft(wxPoint(print.margins[0] / 10, print.margins[1] / 10));
    data.SetMarginBottomRight(wxPoint(print.margins[2] / 10, print.margins[3] / 10));
    wxPageSetupDialog dialog(parent, &data);
    if (dialog.ShowModal() != wxID_OK)
        return;
    const wxPageSetupDialogData& chosen = dialog.GetPageSetupDialogData();
    print.landscape = chosen.GetPrintData().GetOrientation() == wxLANDSCAPE;
    print.margins = {chosen.GetMarginTopLeft().x * 10, chosen.GetMarginTopLeft().y * 10,
                     chosen.GetMarginBottomRight().x * 10, chosen.GetMarginBottomRight().y * 10};
    // Without this test an OK that changed nothing would still be applied as a layout change.
    if (print != view.GetParam()->properties.print)
        view.ApplyProperties(properties);
}

// ---------------------------------------------------------------- printing

WxGridPrintout::WxGridPrintout(CBaseGridView& view, const wxString& title) : wxPrintout(title), m_view(view) {}

// Lays out the whole job before the first page. wx calls it once the printout has its DC, and the
// page count and the pages themselves rest on the lists filled here.
void WxGridPrintout::OnPreparePrinting()
{
    // A table view makes its own preparations first, before its rows are counted and read below.
    if (auto* table = dynamic_cast<CBaseTableView*>(&m_view))
        table->OnPreparePrinting();
    // Cleared so that a second preparation of the same printout does not add to the first.
    m_pages.clear();
    m_cols.clear();
    wxDC* dc = GetDC();
    const CGXSharedBrowseParam* param = m_view.GetParam();
    if (!dc || !param)
        return;
    int width = 0, height = 0;
    dc->GetSize(&width, &height);
    m_lineHeight = std::max(1, int(dc->GetCharHeight() * 1.4));
    int32_t total = 0;
    for (int32_t c = 1; c <= m_view.GetColCount(); ++c)
        if (const CGridColumn* column = m_view.GetColumn(c); column && !column->hidden && column->width > 0) {
            m_cols.push_back(c);
            total += column->width;
        }
    const int margin = std::max(1, width / 20);
    // Shrinks wide grids to the paper and never stretches narrow ones: with a width of 800,
    // margins of 40 and columns totalling 1440, the scale is 720 / 1440 = 0.5, so a column of 100
    // prints 50 wide.
    m_scale = total > 0 ? std::min(1.0, double(width - 2 * margin) / total) : 1.0;
    const CGridPrintSettings& print = param->properties.print;
    const int fixed = int(print.header.size() + print.footer.size() + (print.printColHeaders ? 1 : 0));
    // With a height of 1000, margins of 40 and lines of 20 there is room for 46 lines; one header
    // line, one footer line and the column headers leave 43 rows. At least one row goes on a page,
    // so the loop below always makes progress.
    const int perPage = std::max(1, (height - 2 * margin) / m_lineHeight - fixed);
    std::vector<int32_t> page;
    for (int32_t r = 1; r <= m_view.GetRowCount(); ++r) {
        if (m_view.IsRowHidden(r))
            continue;
        page.push_back(r);
        if (int(page.size()) == perPage) {
            m_pages.push_back(std::move(page));
            page.clear();
        }
    }
    // A grid without visible rows still gets one empty page, which carries the header and footer.
    // A last page that was filled exactly adds no blank one after it.
    if (!page.empty() || m_pages.empty())
        m_pages.push_back(std::move(page));
}

// Rests on the pages made by OnPreparePrinting, which wx calls first.
void WxGridPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo)
{
    *minPage = *pageFrom = 1;
    *maxPage = *pageTo = int(m_pages.size());
}

// Draws one page from top to bottom. y is the shared pen position: both lambdas capture it by
// reference and move it down one line for each line drawn.
bool WxGridPrintout::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    const CGXSharedBrowseParam* param = m_view.GetParam();
    if (!dc || !param || !HasPage(page))
        return false;
    int width = 0, height = 0;
    dc->GetSize(&width, &height);
    const int margin = std::max(1, width / 20);
    int y = margin;
    // Draws header or footer lines, each with a left, a centred and a right text; the last two are
    // placed by their measured widths.
    auto lines = [&](const std::vector<CGridPrintSettings::Line>& block) {
        for (const CGridPrintSettings::Line& line : block) {
            const wxString left = FromAnsi(line[0]), centre = FromAnsi(line[1]), right = FromAnsi(line[2]);
            dc->DrawText(left, margin, y);
            dc->DrawText(centre, (width - dc->GetTextExtent(centre).x) / 2, y);
            dc->DrawText(right, width - margin - dc->GetTextExtent(right).x, y);
            y += m_lineHeight;
        }
    };
    const CGridPrintSettings& print = param->properties.print;
    lines(print.header);
    const wxFont plain = dc->GetFont();
    const wxColour ink = dc->GetTextForeground();
    // A cell as the grid shows it: its background, its picture, its text in its colour and
    // weight (the paper's own font size, so that rows keep their height).
    auto row = [&](int32_t r) {
        int x = margin;
        for (int32_t c : m_cols) {
            // The column pointer is not tested, because OnPreparePrinting put only existing,
            // visible columns into m_cols; the layout's columns must stay the same until printing
            // ends.
            const int w = int(m_view.GetColumn(c)->width * m_scale);
            // Row 0 is the header row, whose text is the column title, as GetCellText answers for
            // data rows only.
            const std::string text = r == 0 ? m_view.GetColumn(c)->title : m_view.GetCellText(r, c);
            const CGridStyle style = m_view.GetCellStyle(r, c);
            // Lives for one cell, so a long text is cut at its column's edge and the next cell
            // starts with its own clip.
            wxDCClipper clip(*dc, wxRect(x, y, std::max(1, w), m_lineHeight));
            // White is left out, since the paper already shows it.
            if (style.interior && *style.interior != 0xFFFFFF) {
                dc->SetBrush(wxBrush(GridColour(*style.interior)));
                dc->SetPen(*wxTRANSPARENT_PEN);
                dc->DrawRectangle(x, y, w, m_lineHeight);
            }
            int left = x + 2;
            if (const uint32_t icon = r == 0 ? 0 : m_view.GetCellIcon(r, c)) {
                const int size = std::max(1, dc->GetCharHeight());
                dc->DrawBitmap(SharedIconBitmap(icon, size), left, y + (m_lineHeight - size) / 2, true);
                // The text moves right by the picture and a gap of 2.
                left += size + 2;
            }
            dc->SetTextForeground(style.textColour ? GridColour(*style.textColour) : ink);
            // Each cell starts from the plain font, so bold or italic does not carry over to the
            // next one.
            wxFont font = plain;
            if (style.font && style.font->bold)
                font.MakeBold();
            if (style.font && style.font->italic)
                font.MakeItalic();
            dc->SetFont(font);
            dc->DrawText(FromAnsi(text), left, y + (m_lineHeight - dc->GetCharHeight()) / 2);
            dc->SetFont(plain);
            dc->SetTextForeground(ink);
            if (print.printGridLines) {
                // The brush must be cleared: one left from a coloured background would fill the
                // rectangle and cover the text just drawn.
                dc->SetBrush(*wxTRANSPARENT_BRUSH);
                dc->SetPen(*wxBLACK_PEN);
                dc->DrawRectangle(x, y, w, m_lineHeight);
            }
            x += w;
        }
        y += m_lineHeight;
    };
    dc->SetBrush(*wxTRANSPARENT_BRUSH);
    if (print.printColHeaders)
        row(0);
    // wx counts pages from 1, m_pages from 0.
    for (int32_t r : m_pages[size_t(page - 1)])
        row(r);
    // The footer is set from the bottom, whatever the number of rows. In the example of 43 rows a
    // page it starts at 1000 - 40 - 20 = 940, just where the last row of a full page ends.
    y = height - margin - int(print.footer.size()) * m_lineHeight;
    lines(print.footer);
    return true;
}

void PrintGrid(wxWindow* parent, CBaseGridView& view, bool preview)
{
    const wxString title = parent ? parent->GetLabel() : wxString();
    // Hands over a function that makes a new printout at each call, since a wx preview takes one
    // printout for the screen and another for the printer. The view must outlive them, as they
    // keep a reference to it.
    RunPrintout(parent, [&] { return new WxGridPrintout(view, title); }, preview,
                {"The print preview could not be made.", "The grid could not be printed."});
}
