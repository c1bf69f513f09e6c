#include "mainview/wx/MainView.h"

#include "mainview/wx/ContextMenuWx.h"
#include "sheet/DocumentSheets.h"

#include "document/SelectionInfo.h"
#include "kernel/tables/NodeKind.h"
#include "mainview/wx/MainViewArt.h"
#include "mainview/wx/MainViewDialogs.h"
#include "mainview/wx/MainViewModel.h"
#include "mainview/wx/TreeViewLook.h"
#include "ui/SoundPlayer.h"
#include "ui/wx/WxText.h"

#include <algorithm>
#include <gtk/gtk.h>
#include <wx/settings.h>

#include <algorithm>

namespace {

constexpr int kSmallImage = 16;
constexpr int kLargeImage = 32;
constexpr int kGap = 2;

// The first column: state image, node image with its overlay, and the item text in the
// colours and font of the item's kind.
class ItemRenderer : public wxDataViewCustomRenderer {
public:
    explicit ItemRenderer(const CMainView& view) : wxDataViewCustomRenderer("void*"), m_view(view) {}

    bool SetValue(const wxVariant& value) override
    {
        m_item = static_cast<const CTreeItem*>(value.GetVoidPtr());
        return true;
    }
    bool GetValue(wxVariant& value) const override
    {
        value = wxVariant(static_cast<void*>(const_cast<CTreeItem*>(m_item)));
        return true;
    }

    // Measured in the font the text is drawn in (a kind's style may make it bold), so that
    // a column that fits its rows does not cut the text; with word wrap, as the lines the
    // text breaks into at the column's width.
    wxSize GetSize() const override
    {
        const int image = ImageSize();
        wxSize text(0, 0);
        if (m_item) {
            wxWindow* owner = GetOwner() ? GetOwner()->GetOwner() : nullptr;
            wxFont font = BaseFont();
            if (ItemColours colours = Colours(false); colours.styled && colours.bold)
                font.MakeBold();
            const auto extent = [&](const wxString& part) {
                wxSize size;
                if (owner)
                    owner->GetTextExtent(part, &size.x, &size.y, nullptr, nullptr, &font);
                else
                    size = GetTextExtent(part);
                return size;
            };
            const wxString label = FromAnsi(m_item->GetText());
            text = extent(label);
            if (const int room = WrapWidth(); m_view.IsWordWrap() && room > 0 && text.x > room) {
                const std::vector<wxString> lines = WrapText(label, room, extent);
                text.x = room;
                text.y = text.y * int(lines.size());
            }
        }
        return wxSize(2 * (image + kGap) + text.x + kGap, std::max(image + 2, text.y));
    }

    bool Render(wxRect cell, wxDC* dc, int state) override
    {
        if (!m_item)
            return false;
        const int image = ImageSize();
        const bool large = m_view.IsLargeImages();
        const int top = cell.y + (cell.height - image) / 2;
        const wxRect stateRect(cell.x, top, image, image);
        DrawStateImage(*dc, stateRect, *m_item, large);
        const wxRect imageRect(cell.x + image + kGap, top, image, image);
        if (const wxBitmap& bitmap = ItemImage(*m_item, image); bitmap.IsOk())
            dc->DrawBitmap(bitmap, imageRect.GetPosition(), true);
        if (m_item->GetOverlayImage() == 1)
            DrawOverlayImage(*dc, imageRect);

        wxRect textRect = cell;
        textRect.x += 2 * (image + kGap);
        textRect.width = std::max(0, textRect.width - 2 * (image + kGap));
        const bool selected = (state & wxDATAVIEW_CELL_SELECTED) != 0;
        wxFont font = BaseFont();
        wxColour text = wxSystemSettings::GetColour(selected ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_WINDOWTEXT);
        {
            const bool focused = GetOwner() && GetOwner()->GetOwner() && GetOwner()->GetOwner()->HasFocus();
            const ItemColours colours = Colours(selected && focused);
            if (colours.styled) {
                text = ColourOf(colours.text);
                if (colours.hasBackground) {
                    dc->SetBrush(wxBrush(ColourOf(colours.background)));
                    dc->SetPen(*wxTRANSPARENT_PEN);
                    dc->DrawRectangle(textRect);
                }
                if (colours.bold)
                    font.MakeBold();
            }
        }
        if (m_item->IsDisabled())
            text = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
        dc->SetFont(font);
        dc->SetTextForeground(text);
        const wxString label = FromAnsi(m_item->GetText());
        wxDCClipper clip(*dc, textRect);
        std::vector<wxString> lines{label};
        if (m_view.IsWordWrap() && textRect.width > 0 && dc->GetTextExtent(label).x > textRect.width)
            lines = WrapText(label, textRect.width, [dc](const wxString& part) { return dc->GetTextExtent(part); });
        const int lineHeight = dc->GetTextExtent(label).y;
        int y = textRect.y + (textRect.height - lineHeight * int(lines.size())) / 2;
        for (const wxString& line : lines) {
            dc->DrawText(line, textRect.x, y);
            y += lineHeight;
        }
        return true;
    }

private:
    int ImageSize() const { return m_view.IsLargeImages() ? kLargeImage : kSmallImage; }
    // The room for the text in the first column: its width less the pictures (the
    // indentation of deeper rows is the toolkit's and not known here).
    int WrapWidth() const
    {
        const wxDataViewColumn* column = GetOwner();
        return column ? column->GetWidth() - 2 * (ImageSize() + kGap) - kGap : 0;
    }
    // The text broken into lines at word starts, none wider than width where a word fits;
    // a word wider than a line is broken where it overflows.
    template <class Extent>
    static std::vector<wxString> WrapText(const wxString& text, int width, const Extent& extent)
    {
        std::vector<wxString> lines;
        wxString line;
        size_t start = 0;
        while (start < text.length()) {
            size_t end = start;
            while (end < text.length() && text[end] > ' ')
                ++end;
            while (end < text.length() && text[end] <= ' ')
                ++end;
            wxString word = text.Mid(start, end - start);
            start = end;
            if (!line.empty() && extent(line + word.Strip(wxString::trailing)).x > width) {
                lines.push_back(line.Strip(wxString::trailing));
                line.clear();
            }
            // A word longer than a line goes in pieces.
            while (line.empty() && word.length() > 1 && extent(word.Strip(wxString::trailing)).x > width) {
                size_t fit = 1;
                while (fit + 1 < word.length() && extent(word.Left(fit + 1)).x <= width)
                    ++fit;
                lines.push_back(word.Left(fit));
                word = word.Mid(fit);
            }
            line += word;
        }
        if (!line.empty() || lines.empty())
            lines.push_back(line.Strip(wxString::trailing));
        return lines;
    }
    wxFont BaseFont() const
    {
        wxFont font = GetOwner() && GetOwner()->GetOwner() ? GetOwner()->GetOwner()->GetFont() : wxFont();
        return font.IsOk() ? font : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    }
    ItemColours Colours(bool selectedAndFocused) const
    {
        const CMainViewOptions* options = m_view.GetOptions();
        return options && m_item ? GetItemColours(*options, m_item->GetKind(), selectedAndFocused) : ItemColours{};
    }

    const CMainView& m_view;
    const CTreeItem* m_item = nullptr;
};

} // namespace

namespace {

// The same items in the same order, as far as the sheet is concerned.
bool SameItems(const SelectionInfo& a, const SelectionInfo& b)
{
    if (a.GetCount() != b.GetCount())
        return false;
    for (size_t i = 0; i < a.GetCount(); ++i) {
        const SelectionInfo::Item& x = a.GetItem(i);
        const SelectionInfo::Item& y = b.GetItem(i);
        if (x.kind != y.kind || x.key != y.key || x.server != y.server)
            return false;
    }
    return true;
}

} // namespace

CMainView::CMainView() = default;

CMainView::~CMainView()
{
    Detach();
    if (m_control) {
        g_signal_handlers_disconnect_by_data(m_control->GtkGetTreeView(), this);
        m_control->Unbind(wxEVT_DESTROY, &CMainView::OnControlDestroyed, this);
        m_control->Destroy();
        m_control = nullptr;
    }
}

void CMainView::Detach()
{
    EndDrag();
    if (m_findDialog) {
        m_findDialog->Destroy();
        m_findDialog = nullptr;
    }
    if (m_options)
        m_options->UnregisterView(this);
    if (m_tree) {
        m_tree->SetListener(nullptr);
        if (m_core)
            m_core->RemoveView(m_tree.get());
    }
}

bool CMainView::Create(CWxAdminDocument& doc, wxWindow* parent, CMainViewOptions* options)
{
    if (options)
        m_options = options;
    m_core = &doc.GetCore();
    m_tree = std::make_unique<CMainTree>(*m_core);
    m_tree->SetOptions(m_options);
    m_model = new CMainViewModel(*m_tree, m_options);

    m_control = new wxDataViewCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                   wxDV_MULTIPLE | wxDV_ROW_LINES);
    const std::vector<std::string> headings = GetColumnHeadings();
    m_control->AppendColumn(new wxDataViewColumn(FromAnsi(headings[0]), new ItemRenderer(*this),
                                                 CMainViewModel::kItemColumn, 260, wxALIGN_LEFT,
                                                 wxDATAVIEW_COL_RESIZABLE));
    // The other two columns are centred, 120 and 180 pixels wide until the workspace says.
    const std::pair<unsigned, int> columns[] = {{CMainViewModel::kAddressColumn, 120},
                                                {CMainViewModel::kStateColumn, 180}};
    for (const auto& [column, width] : columns)
        m_control->AppendTextColumn(FromAnsi(headings[column]), column, wxDATAVIEW_CELL_INERT, width, wxALIGN_CENTER,
                                    wxDATAVIEW_COL_RESIZABLE);
    m_control->SetExpanderColumn(m_control->GetColumn(0));

    m_model->selectedItems = [this] { return GetSelectedItems(); };
    m_model->selectRestored = [this](CTreeItem* item) {
        ShowItem(item);
        m_control->Select(CMainViewModel::WxItem(item));
    };
    m_model->playSound = [this](const std::string& sound) {
        if (m_sounds)
            PlayWaveFile(m_sounds, sound, false);
    };
    m_model->aroundRemoval = [this](bool after) { KeepSelectionAcrossRemoval(after); };
    m_model->rowHasChildren = [this](const std::vector<int>& path) {
        if (m_control)
            TellRowHasChildren(*m_control, path);
    };
    m_model->aroundMove = [this](CTreeItem* item, bool after) {
        if (!after && m_control->IsExpanded(CMainViewModel::WxItem(item)))
            m_reopen.push_back(item);
        else if (after && std::erase(m_reopen, item))
            m_control->Expand(CMainViewModel::WxItem(item));
    };
    m_control->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, &CMainView::OnSelectionChanged, this);
    m_control->Bind(wxEVT_DESTROY, &CMainView::OnControlDestroyed, this);
    m_control->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, &CMainView::OnContextMenu, this);

    // The tree hears the document's hints itself; this view only keeps the header.
    m_core->AddView(m_tree.get());
    m_tree->OnInitialUpdate();
    m_tree->SetListener(m_model.get());
    m_control->AssociateModel(m_model.get());
    StepToNextRowDirectly(*m_control);
    // Until the workspace gives widths, the columns fit their headings and the rows shown
    // first, measured here and once more when the first rows below a server come.
    FitColumns();
    UseOneRowHeight(*m_control);
    m_model->rowsAdded = [this] {
        if (!m_columnsFitRows && !m_widthsGiven && !m_fitPending && m_control) {
            m_fitPending = true;
            m_control->CallAfter([this] {
                m_fitPending = false;
                if (!m_widthsGiven)
                    FitColumns();
            });
        }
    };
    BindInput(); // dragging needs the model
    m_options->RegisterView(this);
    SetDocument(&doc);
    ApplyOptions(false);
    ShowFilterIndicator();
    return true;
}

// Each column as wide as its heading and the widest of a sample of rows: the top levels of
// the tree, breadth first, which are the rows shown first. Measured once, not row by row
// as the widget makes them; columns only grow.
void CMainView::FitColumns()
{
    if (!m_control || !m_tree)
        return;
    constexpr size_t kSample = 256;
    std::vector<std::pair<const CTreeItem*, int>> sample;
    for (const CTreeItem* root : m_tree->GetRoots())
        if (sample.size() < kSample)
            sample.emplace_back(root, 0);
    const size_t roots = sample.size();
    for (size_t i = 0; i < sample.size() && sample.size() < kSample; ++i)
        for (const CTreeItem* child : sample[i].first->GetChildren()) {
            if (sample.size() == kSample)
                break;
            sample.emplace_back(child, sample[i].second + 1);
        }
    m_columnsFitRows = sample.size() > roots;

    int widths[CMainViewModel::kColumnCount];
    for (unsigned column = 0; column < CMainViewModel::kColumnCount; ++column)
        widths[column] = HeadingWidth(*m_control, column);
    auto* first = dynamic_cast<ItemRenderer*>(m_control->GetColumn(0)->GetRenderer());
    const wxFont plain = m_control->GetFont();
    const wxFont bold = plain.Bold();
    for (const auto& [item, depth] : sample) {
        if (first) {
            first->SetValue(wxVariant(static_cast<void*>(const_cast<CTreeItem*>(item))));
            widths[0] = std::max(widths[0], first->GetSize().x + ColumnOverhead(*m_control, 0, depth));
        }
        for (unsigned column = 1; column < CMainViewModel::kColumnCount; ++column) {
            const std::string text = m_tree->GetColumnText(item, int(column));
            if (text.empty())
                continue;
            wxDataViewItemAttr attr;
            m_model->GetAttr(CMainViewModel::WxItem(item), column, attr);
            int width = 0;
            m_control->GetTextExtent(FromAnsi(text), &width, nullptr, nullptr, nullptr,
                                     attr.GetBold() ? &bold : &plain);
            widths[column] = std::max(widths[column], width + ColumnOverhead(*m_control, column, depth));
        }
    }
    if (first)
        first->SetValue(wxVariant(static_cast<void*>(nullptr)));
    for (unsigned column = 0; column < CMainViewModel::kColumnCount; ++column)
        FixColumnWidth(*m_control, column, std::max(widths[column], m_control->GetColumn(column)->GetWidth()));
}

void CMainView::GetSelection(SelectionInfo& out, bool expand, bool allChildren, int* membership) const
{
    m_tree->GetSelection(GetSelectedItems(), out, expand, allChildren, membership);
}

void CMainView::OnSelectionChanged(wxDataViewEvent& event)
{
    event.Skip();
    if (m_restoringSelection || m_removalDepth != 0)
        return;
    // The open sheet follows the selection: with changes pending the user is asked first,
    // once the widget is through with the click that changed it.
    if (m_core && CDocumentSheets(*m_core).HasPendingSheetChanges()) {
        if (!m_askPending) {
            m_askPending = true;
            m_control->CallAfter([this] { GuardSelectionChange(); });
        }
        return;
    }
    TellSelection(true);
}

void CMainView::GuardSelectionChange()
{
    m_askPending = false;
    SelectionInfo now;
    GetSelection(now, false, false);
    if (SameItems(now, m_told) || (m_core && CDocumentSheets(*m_core).QueryApplyPendingChanges())) {
        TellSelection(true);
        return;
    }
    // Cancel: the tree cannot refuse a new selection, so the old one is made again.
    std::vector<CTreeItem*> items;
    for (const SelectionInfo::Item& told : m_told.GetItems()) {
        if (told.kind == NODE_KIND_SERVER) {
            if (CTreeItem* root = m_tree->FindServerRootItem(told.server))
                items.push_back(root);
            continue;
        }
        // A node shows under several folders (a group's member, its zone's folder): the row
        // the user had is taken again, not the first copy, which may lie in a closed folder.
        CTreeItem* again = nullptr;
        for (CTreeItem* item : m_tree->FindItemsOfKey(told.server, told.key)) {
            if (item->GetKind() != told.kind)
                continue;
            const bool hadIt = std::find(m_toldItems.begin(), m_toldItems.end(), item) != m_toldItems.end();
            if (!again || hadIt)
                again = item;
            if (hadIt)
                break;
        }
        if (again)
            items.push_back(again);
    }
    m_restoringSelection = true;
    m_control->UnselectAll();
    for (CTreeItem* item : items) {
        m_control->EnsureVisible(CMainViewModel::WxItem(item));
        m_control->Select(CMainViewModel::WxItem(item));
    }
    m_restoringSelection = false;
    m_selectedCount = items.size();
}

// The widget moves the cursor of a removed row to a neighbour and selects that one alone;
// the selection stays what it was, less the rows that went, and the cursor stays on its
// item while that is still in the tree. A deletion that took selected rows changes the
// selection as the user's choice would.
void CMainView::KeepSelectionAcrossRemoval(bool after)
{
    if (!after) {
        if (m_removalDepth++ == 0 && m_control) {
            m_keptSelection = GetSelectedItems();
            const wxDataViewItem current = m_control->GetCurrentItem();
            m_keptCurrent = current.IsOk() ? CMainViewModel::ItemOf(current) : nullptr;
        }
        return;
    }
    // The widget's own selection events stay quiet until the selection is back.
    if (m_removalDepth > 1 || !m_control) {
        --m_removalDepth;
        return;
    }
    const auto inTree = [this](const CTreeItem* item) {
        while (item && item->GetParent())
            item = item->GetParent();
        const std::vector<CTreeItem*>& roots = m_tree->GetRoots();
        return item && std::find(roots.begin(), roots.end(), item) != roots.end();
    };
    std::vector<CTreeItem*> kept;
    for (CTreeItem* item : m_keptSelection)
        if (inTree(item))
            kept.push_back(item);
    if (GetSelectedItems() != kept) {
        m_control->UnselectAll();
        for (CTreeItem* item : kept)
            m_control->Select(CMainViewModel::WxItem(item));
    }
    if (m_keptCurrent && inTree(m_keptCurrent) && m_model->IsShown(m_keptCurrent))
        m_control->SetCurrentItem(CMainViewModel::WxItem(m_keptCurrent));
    const bool lost = kept.size() != m_keptSelection.size();
    m_keptSelection.clear();
    m_keptCurrent = nullptr;
    m_removalDepth = 0;
    if (lost)
        TellSelection(true);
}

// The selection's popup menu: every entry it offers is carried out here, by the node
// commands or the view's own table.
void CMainView::OnContextMenu(wxDataViewEvent&)
{
    SelectionInfo selection;
    int membership = 0;
    GetSelection(selection, false, false, &membership);
    if (selection.IsEmpty() || !m_core)
        return;
    ContextMenu menu;
    contextmenu::BuildContextMenu(*m_core, selection, menu);
    if (membership < 0)
        contextmenu::OfferMemberRemoval(menu);
    const uint32_t chosen = TrackContextMenu(m_control, menu, [&](uint32_t id) {
        return m_tree && IsContextMenuCommandEnabled(*this, selection, id);
    });
    if (chosen != 0)
        RunPopupCommand(selection, chosen);
}

bool CMainView::RunContextMenuChoice(uint32_t id)
{
    SelectionInfo selection;
    GetSelection(selection, false, false);
    return RunPopupCommand(selection, id);
}

bool CMainView::RunPopupCommand(const SelectionInfo& selection, uint32_t id)
{
    if (!m_tree || !m_core)
        return false;
    return RunContextMenuCommand(*this, selection, id);
}

void CMainView::TellSelection(bool always)
{
    const std::vector<CTreeItem*> selected = GetSelectedItems();
    if (!always && selected.size() == m_selectedCount)
        return;
    m_selectedCount = selected.size();
    SelectionInfo selection;
    m_tree->GetSelection(selected, selection, false, false);
    m_told = selection;
    m_toldItems = selected;
    if (m_onSelection)
        m_onSelection(selection);
}

void CMainView::OnControlDestroyed(wxWindowDestroyEvent& event)
{
    event.Skip();
    if (event.GetEventObject() != m_control)
        return;
    // The frame went first: the tree stops telling a widget that is no more.
    m_tree->SetListener(nullptr);
    m_control = nullptr;
}

void CMainView::ShowFilterIndicator()
{
    if (!m_control || !m_core)
        return;
    const HeaderState header = GetHeaderState(*m_core);
    // Asked at every idle turn (the view-filter combo's update): setting the same title or
    // look again lays the header out and repaints it, which makes another idle turn, so an
    // idle console would never rest.
    const wxString title = FromAnsi(header.heading);
    wxDataViewColumn* column = m_control->GetColumn(0);
    const bool retitled = column->GetTitle() != title;
    if (retitled)
        column->SetTitle(title);
    if (retitled || IsHeadingHighlighted(*m_control, 0) != header.bold) {
        SetHeadingHighlighted(*m_control, 0, header.bold);
        // The column's width is fixed: it grows to a longer heading, as it fits one.
        const int heading = HeadingWidth(*m_control, 0);
        if (heading > column->GetWidth())
            FixColumnWidth(*m_control, 0, heading);
    }
}

void CMainView::ApplyOptions(bool forceRepaint)
{
    if (!m_control)
        return;
    m_options->Reload();
    ShowTreeHeader(*m_control, m_options->columnHeaders);
    SetTreeGridLines(*m_control, m_options->linesBetweenItems, m_options->linesBetweenColumns);
    const bool large = m_options->largeImages;
    // Row heights are measured once: a change of wrapping reads the rows again.
    const bool wrap = m_options->wordWrap;
    if (large != m_large || wrap != m_wrap || forceRepaint) {
        m_large = large;
        m_wrap = wrap;
        wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
        if (!font.IsOk())
            font = *wxNORMAL_FONT;
        if (large) {
            wxFont arial(font);
            if (arial.SetFaceName("Arial") && arial.IsOk())
                font = arial;
            font.SetPointSize(std::max(1, font.GetPointSize()) * 2);
        }
        m_control->SetFont(font);
        // The widget keeps one row height; it measures again only when it reads the rows
        // again (an options change, never a data change). What was open stays open.
        std::vector<CTreeItem*> open;
        for (CTreeItem* item : m_model->GetOpenedItems())
            if (m_control->IsExpanded(CMainViewModel::WxItem(item)))
                open.push_back(item);
        m_model->Cleared();
        for (CTreeItem* item : open)
            m_control->Expand(CMainViewModel::WxItem(item));
        // Larger pictures and text want wider columns; narrower ones keep what they have.
        FitColumns();
    }
    // Colours and fonts of the kinds are read as rows are drawn.
    m_control->Refresh();
}

void CMainView::LoadSaveColumnWidths(CWorkspaceValues& values, bool save)
{
    if (!m_control)
        return;
    int32_t widths[3] = {};
    if (save) {
        for (unsigned i = 0; i < 3; ++i)
            widths[i] = m_control->GetColumn(i)->GetWidth();
        SaveColumnWidths(values, widths);
        return;
    }
    LoadColumnWidths(values, widths);
    for (unsigned i = 0; i < 3; ++i)
        if (widths[i] > 0) {
            FixColumnWidth(*m_control, i, widths[i]);
            m_widthsGiven = true;
        }
}

void CMainView::OnUpdate(wxView*, wxObject* hint)
{
    // No hint: the document as a whole is new (a file was opened or a new document made
    // after this view was created), so the tree is built again from its servers.
    if (!hint && m_tree) {
        m_tree->OnInitialUpdate();
        ShowFilterIndicator();
        return;
    }
    if (const DocHint* h = HintOf(hint); h && h->code == HINT_VIEW_FILTER)
        ShowFilterIndicator();
}

bool CMainView::OnClose(bool deleteWindow)
{
    if (deleteWindow && m_control) {
        Detach();
        m_control->Unbind(wxEVT_DESTROY, &CMainView::OnControlDestroyed, this);
        m_control->Destroy();
        m_control = nullptr;
    }
    return true;
}

CMainView* CreateMainView(CWxAdminDocument& doc, wxWindow* parent, CMainViewOptions* options)
{
    auto* view = new CMainView;
    if (!view->Create(doc, parent, options)) {
        delete view;
        return nullptr;
    }
    return view;
}
