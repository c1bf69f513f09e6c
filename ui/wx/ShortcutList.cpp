/*
 * Draws the model's rows as icons over centred, wrapped text and reports a chosen row to the
 * model. The widget keeps no copy of the rows: measuring and drawing both read the ControlState
 * through Model(), which gives null once the mirror's token has expired, and both wrap the text
 * with LinesOf. The adapter calls ShowRows when the rows, images, selection or enabled state
 * change, and again after a click.
 */
#include "ui/wx/ShortcutList.h"

#include "ui/UserInput.h"
#include "ui/wx/ControlAdapter.h"
#include "ui/wx/WxIcons.h"
#include "ui/wx/WxText.h"

#include <wx/dc.h>
#include <wx/settings.h>

namespace {

constexpr int kIcon = 32;
constexpr int kMargin = 4;

} // namespace

ShortcutList::ShortcutList(wxWindow* parent, const wxPoint& pos, const wxSize& size, ControlState& s,
                           std::weak_ptr<int> alive)
    : wxVListBox(parent, wxID_ANY, pos, size, wxLB_SINGLE), m_state(&s), m_alive(std::move(alive))
{
    // The texts wrap to the width: a new width measures the rows again.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        // A change of height alone leaves the wrapping as it is, so only the width is compared.
        if (GetClientSize().x != m_shownWidth) {
            m_shownWidth = GetClientSize().x;
            SetItemCount(GetItemCount());
            Refresh();
        }
    });
}

int ShortcutList::IconSize() const
{
    return FromDIP(kIcon);
}

// Fills each line with as many words as fit, then starts the next. With room for 8 equally wide
// characters, "Daily sales" gives "Daily" and "sales", and "ABCDEFGHIJ" gives "ABCDEFGH" and "IJ".
// The rest of a broken word stays open, so the next word may join it.
std::vector<wxString> ShortcutList::LinesOf(size_t row) const
{
    std::vector<wxString> lines;
    const ControlState* s = Model();
    if (!s || row >= s->rows.size() || s->rows[row].texts.empty())
        return lines;
    const wxString text = FromAnsi(s->rows[row].texts[0]);
    const int width = std::max(1, GetClientSize().x - 2 * FromDIP(kMargin));
    wxString line;
    const auto fits = [&](const wxString& t) { return GetTextExtent(t).x <= width; };
    // The '\0' turns off wxSplit's default escape character, so a backslash in a name stays as it
    // is.
    for (const wxString& word : wxSplit(text, ' ', '\0')) {
        const wxString joined = line.empty() ? word : line + ' ' + word;
        if (fits(joined)) {
            line = joined;
            continue;
        }
        if (!line.empty())
            lines.push_back(line);
        // A word wider than the bar is broken where it must be.
        line.clear();
        for (wxUniChar c : word) {
            // A line takes at least one character even if that is wider than the bar, so no empty
            // lines come from a very narrow one.
            if (!line.empty() && !fits(line + c)) {
                lines.push_back(line);
                line.clear();
            }
            line += c;
        }
    }
    // An empty text still gives one empty line, which keeps the row as high as a one-line row.
    if (!line.empty() || lines.empty())
        lines.push_back(line);
    return lines;
}

// The three margins lie above the icon, between icon and text, and below the text. At 96 DPI with
// two lines of 16 pixels this is 12 + 32 + 32 = 76. OnDrawItem places its parts by the same sums,
// so the two must change together.
wxCoord ShortcutList::OnMeasureItem(size_t n) const
{
    const int lineHeight = GetCharHeight();
    return FromDIP(kMargin) * 3 + IconSize() + lineHeight * int(LinesOf(n).size());
}

wxSize ShortcutList::DoGetBestClientSize() const
{
    return wxSize(IconSize() + 4 * FromDIP(kMargin), 4 * (IconSize() + GetCharHeight() + 3 * FromDIP(kMargin)));
}

void ShortcutList::OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const
{
    // The current row is framed, as a pressed button, not filled.
    if (int(n) != GetSelection())
        return;
    const wxRect frame = wxRect(rect).Deflate(FromDIP(1));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.DrawRectangle(frame);
    // Drawn after the rectangle, these two lines cover its top and left edges, which gives the
    // pressed look.
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT)));
    dc.DrawLine(frame.GetTopLeft(), frame.GetTopRight());
    dc.DrawLine(frame.GetTopLeft(), frame.GetBottomLeft());
}

void ShortcutList::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const
{
    const ControlState* s = Model();
    if (!s || n >= s->rows.size())
        return;
    const int margin = FromDIP(kMargin);
    const int icon = IconSize();
    const int32_t image = s->rows[n].image;
    // An image index outside the list, such as -1, draws no picture; the text keeps its place
    // below the empty space.
    if (image >= 0 && image < int32_t(s->images.size()))
        dc.DrawBitmap(IconBitmap(s->images[size_t(image)], wxSize(icon, icon), const_cast<ShortcutList*>(this)),
                      rect.x + (rect.width - icon) / 2, rect.y + margin, true);
    dc.SetFont(GetFont());
    dc.SetTextForeground(wxSystemSettings::GetColour(IsEnabled() ? wxSYS_COLOUR_WINDOWTEXT : wxSYS_COLOUR_GRAYTEXT));
    int y = rect.y + 2 * margin + icon;
    for (const wxString& line : LinesOf(n)) {
        dc.DrawText(line, rect.x + (rect.width - dc.GetTextExtent(line).x) / 2, y);
        y += GetCharHeight();
    }
}

void ShortcutList::ShowRows()
{
    const ControlState* s = Model();
    if (!s)
        return;
    int selected = wxNOT_FOUND;
    for (size_t r = 0; r < s->rows.size() && selected == wxNOT_FOUND; ++r)
        if (s->rows[r].IsSelected())
            selected = int(r);
    // The count goes first, since the selection must lie within it. If several rows are selected
    // in the model, the first is framed.
    SetItemCount(s->rows.size());
    SetSelection(selected);
    RefreshAll();
}

namespace {

class ShortcutListAdapterImpl : public ControlAdapter {
public:
    wxWindow* Create(DialogMirror& m, ControlState& s, wxWindow* parent, const wxPoint& pos, const wxSize& size) const override
    {
        return new ShortcutList(parent, pos, size, s, m.AliveToken());
    }
    void Bind(DialogMirror& m, ControlState& s, wxWindow* w) const override
    {
        ControlState* state = &s;
        const MirrorRef mirror(m);
        auto* bar = static_cast<ShortcutList*>(w);
        // Choosing a row tells the model; the frame follows the model's selection.
        w->Bind(wxEVT_LISTBOX, [mirror, state, bar](wxCommandEvent& e) {
            if (mirror.Pushing())
                return;
            mirror.UserAct([&] { UserInput::ListNotice(*state, NM_CLICK, e.GetSelection()); });
            // The click may have ended the mirror, and then the bar must not be touched. Otherwise
            // this moves the frame back if the model did not take the choice.
            if (mirror.Get())
                bar->ShowRows();
        });
    }
    void Push(DialogMirror&, ControlState&, wxWindow* w, uint32_t what) const override
    {
        // The enabled state counts too, because OnDrawItem picks the text colour by it.
        if (what & (CH_ITEMS | CH_IMAGES | CH_SELECTION | CH_ENABLED))
            static_cast<ShortcutList*>(w)->ShowRows();
    }
    void PushItems(DialogMirror&, ControlState&, wxWindow* w, const ItemDelta&) const override
    {
        // A handful of rows: shown again whole.
        static_cast<ShortcutList*>(w)->ShowRows();
    }
};

} // namespace

const ControlAdapter& ShortcutListAdapter()
{
    return AdapterInstance<ShortcutListAdapterImpl>();
}
