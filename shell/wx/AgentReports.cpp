/*
 * Describes the running user interface as text, one record to a line: top-level windows, the
 * controls in a window, menus, grids and the state of the program. Each report fills a ReportLine
 * with name=value fields separated by tabs and ends it into the output string. The ids that
 * ReportWindows and ReportControls print are what ReportControls, ReportMenuBar and ReportGrid
 * accept, and FindWindowOfId looks them up among the live windows. Everything that touches widgets
 * belongs on the GUI thread; only the assertion record has a lock.
 */
#include "shell/wx/AgentReports.h"

#include "mainview/wx/TreeViewLook.h"
#include "shell/agent/AgentRequests.h"
#include "ui/wx/ShortcutList.h"

#include <wx/aui/auibar.h>
#include <wx/aui/auibook.h>
#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dataview.h>
#include <wx/datectrl.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/timectrl.h>
#include <wx/toplevel.h>
#include <wx/tooltip.h>

#include <gtk/gtk.h>

#include <cxxabi.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <vector>

namespace agentwx {

namespace {

std::string Utf8(const wxString& s)
{
    return std::string(s.utf8_str());
}

std::string TypeName(const void* object, const std::type_info& type)
{
    (void)object;
    int status = 0;
    // The demangler allocates its result with malloc, hence the deleter is free and not delete.
    // When it fails, the mangled name is returned as it is.
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     &std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string PointerId(char kind, const void* p)
{
    // Room for the kind letter, the 16 hex digits of a 64-bit address and the terminator. Kind 'w'
    // with address 0x55d0 gives "w55d0".
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%c%" PRIxPTR, kind, reinterpret_cast<uintptr_t>(p));
    return buffer;
}

// Every wx window below root (root included), depth first; top-level children are
// windows of their own and left out.
void Collect(wxWindow* root, std::vector<wxWindow*>& out)
{
    // The parent goes in before its children. The top-level test applies to children only, so a
    // root that is itself a top-level window is still collected.
    out.push_back(root);
    for (wxWindow* child : root->GetChildren())
        if (!child->IsTopLevel())
            Collect(child, out);
}

// Where a GTK widget is on the screen (its allocation on its GdkWindow's origin).
bool WidgetScreenRect(GtkWidget* widget, GdkRectangle& out)
{
    // On a false return the output is untouched, so callers that ignore the result start from a
    // zeroed rectangle and report 0,0,0,0.
    if (!widget || !gtk_widget_get_mapped(widget))
        return false;
    GdkWindow* window = gtk_widget_get_window(widget);
    if (!window)
        return false;
    int ox = 0, oy = 0;
    gdk_window_get_origin(window, &ox, &oy);
    GtkAllocation a;
    gtk_widget_get_allocation(widget, &a);
    // A widget with a window of its own is placed at that window's origin.
    if (gtk_widget_get_has_window(widget)) {
        out = {ox, oy, a.width, a.height};
    } else {
        // A widget without its own window draws in an ancestor's, and its allocation is relative
        // to that: origin 100,50 with allocation 8,4 puts it at 108,54.
        out = {ox + a.x, oy + a.y, a.width, a.height};
    }
    return true;
}

// A GTK menu label as the program wrote it: mnemonic underscores gone ("__" is "_").
// The text a cell view shows: the first text column of its row (a combo box's entry).
std::string CellViewText(GtkWidget* widget)
{
    if (!widget || !GTK_IS_CELL_VIEW(widget))
        return std::string();
    GtkTreeModel* model = gtk_cell_view_get_model(GTK_CELL_VIEW(widget));
    // This path is a new one that must be freed below; it is null when the view displays no row.
    GtkTreePath* row = gtk_cell_view_get_displayed_row(GTK_CELL_VIEW(widget));
    GtkTreeIter iter;
    std::string text;
    // Columns that are not strings are passed over, and so are empty strings: the loop ends at the
    // first text that has something in it.
    if (model && row && gtk_tree_model_get_iter(model, &iter, row))
        for (gint c = 0; c < gtk_tree_model_get_n_columns(model) && text.empty(); ++c) {
            if (gtk_tree_model_get_column_type(model, c) != G_TYPE_STRING)
                continue;
            gchar* value = nullptr;
            // The model hands out a copy of the string, which is why it is freed after use; -1
            // ends the argument list.
            gtk_tree_model_get(model, &iter, c, &value, -1);
            text = value ? value : "";
            g_free(value);
        }
    if (row)
        gtk_tree_path_free(row);
    return text;
}

std::string MenuLabel(GtkWidget* item)
{
    const gchar* raw = GTK_IS_MENU_ITEM(item) ? gtk_menu_item_get_label(GTK_MENU_ITEM(item)) : nullptr;
    // A combo box's drop-down shows its entries in cell views.
    if (!raw && GTK_IS_BIN(item))
        return CellViewText(gtk_bin_get_child(GTK_BIN(item)));
    if (!raw)
        return std::string();
    const bool underline = gtk_menu_item_get_use_underline(GTK_MENU_ITEM(item));
    std::string out;
    for (const char* p = raw; *p; ++p) {
        // With mnemonics on, "_Save" gives "Save" and "a__b" gives "a_b"; with them off,
        // underscores are kept as text. Looking at p[1] stays within the string, since at the last
        // character it is the terminator.
        if (underline && *p == '_') {
            if (p[1] == '_')
                ++p;
            else
                continue;
        }
        out += *p;
    }
    return out;
}

// The path of the menu's items: the labels of the items it hangs from, top first.
std::string MenuPath(GtkWidget* menu)
{
    std::vector<std::string> parts;
    // Climbs from a menu to the item it hangs from and on to the menu holding that item. The guard
    // stops after 32 levels, so a ring of attachments could not hang the report.
    for (int guard = 0; menu && GTK_IS_MENU(menu) && guard < 32; ++guard) {
        GtkWidget* attach = gtk_menu_get_attach_widget(GTK_MENU(menu));
        if (!attach || !GTK_IS_MENU_ITEM(attach))
            break;
        parts.push_back(MenuLabel(attach));
        menu = gtk_widget_get_parent(attach);
    }
    std::string path;
    // The labels were gathered from the innermost outwards, so they are joined backwards:
    // "Recent", "File" becomes "File > Recent > ". The trailing separator lets callers append an
    // item's label directly, and a menu attached to no item gives an empty path.
    for (size_t i = parts.size(); i-- > 0;)
        path += parts[i] + " > ";
    return path;
}

std::string MenuItemKind(GtkWidget* item)
{
    if (GTK_IS_SEPARATOR_MENU_ITEM(item))
        return "separator";
    // Radio must be tested before check: a GTK radio item is derived from the check item and would
    // pass both tests.
    if (GTK_IS_RADIO_MENU_ITEM(item))
        return "radio";
    if (GTK_IS_CHECK_MENU_ITEM(item))
        return "check";
    return "normal";
}

void AddToolTip(ReportLine& line, const wxWindow& w)
{
    // The field is left out, not written empty, when the window has no tip.
    const wxString tip = w.GetToolTipText();
    if (!tip.empty())
        line.Add("tooltip", Utf8(tip));
}

void AddItems(ReportLine& line, const wxItemContainerImmutable& items)
{
    std::vector<std::string> texts;
    for (unsigned i = 0; i < items.GetCount(); ++i)
        texts.push_back(Utf8(items.GetString(i)));
    // A list box of several selections has no single one (asking it asserts); its
    // "selections" say what is picked.
    const auto* list = dynamic_cast<const wxListBox*>(&items);
    const bool several = list && list->HasMultipleSelection();
    line.Add("items", agent::JoinReportList(texts)).Add("selection", several ? -1 : items.GetSelection());
}

std::string RectText(const wxRect& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
           std::to_string(r.height);
}

// The tabs of an AUI notebook: labels, the selected one, their screen rectangles.
void AddAuiTabs(ReportLine& line, wxAuiNotebook& book)
{
    // The two lists run in step, one entry for each page. A page whose tab is not found still adds
    // a rectangle of zeros, so the index of a label is also the index of its rectangle.
    std::vector<std::string> labels, rects;
    for (size_t i = 0; i < book.GetPageCount(); ++i) {
        labels.push_back(Utf8(book.GetPageText(i)));
        wxAuiTabCtrl* ctrl = nullptr;
        int index = -1;
        wxRect rect;
        // An AUI notebook can be split into several tab strips, so the strip holding this page is
        // asked for. The rectangle is relative to that strip, and the strip must convert it to the
        // screen.
        if (book.FindTab(book.GetPage(i), &ctrl, &index) && ctrl && index >= 0 &&
            size_t(index) < ctrl->GetPages().GetCount()) {
            rect = ctrl->GetPages()[size_t(index)].rect;
            rect.SetPosition(ctrl->ClientToScreen(rect.GetPosition()));
        }
        rects.push_back(RectText(rect));
    }
    line.Add("tabs", agent::JoinReportList(labels))
        .Add("tabrects", agent::JoinReportList(rects))
        .Add("selection", book.GetSelection());
}

void AddNotebookTabs(ReportLine& line, wxNotebook& book)
{
    std::vector<std::string> labels, rects;
    auto* gtkBook = GTK_NOTEBOOK(book.GetHandle());
    for (size_t i = 0; i < book.GetPageCount(); ++i) {
        labels.push_back(Utf8(book.GetPageText(i)));
        GdkRectangle r{};
        // GTK finds a tab's label by the page widget, so the page's native handle serves as the
        // key.
        GtkWidget* page = book.GetPage(i) ? static_cast<GtkWidget*>(book.GetPage(i)->GetHandle()) : nullptr;
        GtkWidget* tab = page && gtkBook ? gtk_notebook_get_tab_label(gtkBook, page) : nullptr;
        // A tab that cannot be placed counts as zeros, which keeps the rectangles in step with the
        // labels.
        if (!tab || !WidgetScreenRect(tab, r))
            r = {};
        rects.push_back(RectText(wxRect(r.x, r.y, r.width, r.height)));
    }
    line.Add("tabs", agent::JoinReportList(labels))
        .Add("tabrects", agent::JoinReportList(rects))
        .Add("selection", book.GetSelection());
}

void AddToolbarTools(ReportLine& line, wxAuiToolBar& bar)
{
    std::vector<std::string> tools, tips, rects, enabled;
    for (size_t i = 0; i < bar.GetToolCount(); ++i) {
        wxAuiToolBarItem* tool = bar.FindToolByIndex(int(i));
        // Skipped before any list grows, so the four lists stay in step. Their index therefore
        // counts the tools without the separators and is not the toolbar's own index.
        if (!tool || tool->GetKind() == wxITEM_SEPARATOR)
            continue;
        tools.push_back(Utf8(tool->GetLabel()));
        tips.push_back(Utf8(tool->GetShortHelp()));
        wxRect r = bar.GetToolRect(tool->GetId());
        r.SetPosition(bar.ClientToScreen(r.GetPosition()));
        rects.push_back(RectText(r));
        enabled.push_back(bar.GetToolEnabled(tool->GetId()) ? "1" : "0");
    }
    line.Add("tools", agent::JoinReportList(tools))
        .Add("tooltips", agent::JoinReportList(tips))
        .Add("toolrects", agent::JoinReportList(rects))
        .Add("toolenabled", agent::JoinReportList(enabled));
}

void AddDataView(ReportLine& line, wxDataViewCtrl& view)
{
    std::vector<std::string> titles, widths, shown, bold;
    for (unsigned i = 0; i < view.GetColumnCount(); ++i) {
        wxDataViewColumn* column = view.GetColumn(i);
        titles.push_back(Utf8(column->GetTitle()));
        widths.push_back(std::to_string(column->GetWidth()));
        shown.push_back(column->IsHidden() ? "0" : "1");
        bold.push_back(IsHeadingHighlighted(view, i) ? "1" : "0");
    }
    line.Add("columns", agent::JoinReportList(titles))
        .Add("widths", agent::JoinReportList(widths))
        .Add("columnsshown", agent::JoinReportList(shown))
        .Add("headingsbold", agent::JoinReportList(bold));
    // Where the headings are on the screen: rows lie below them.
    GtkTreeView* tree = GTK_TREE_VIEW(view.GtkGetTreeView());
    GtkTreeViewColumn* first = tree ? gtk_tree_view_get_column(tree, 0) : nullptr;
    GdkRectangle header{};
    // The button of the first column stands for the line of headings; its lower edge is where the
    // rows begin. The field is missing when that button is not on the screen.
    if (first && WidgetScreenRect(gtk_tree_view_column_get_button(first), header))
        line.AddRect("header", header.x, header.y, header.width, header.height);
}

void AddListCtrl(ReportLine& line, wxListCtrl& list)
{
    std::vector<std::string> titles, widths, rows;
    // Only the report view has columns. The other views count as one, so the row loop still reads
    // each item's text while titles and widths stay empty.
    const int columns = list.InReportView() ? list.GetColumnCount() : 1;
    for (int c = 0; list.InReportView() && c < columns; ++c) {
        wxListItem item;
        item.SetMask(wxLIST_MASK_TEXT);
        list.GetColumn(c, item);
        titles.push_back(Utf8(item.GetText()));
        widths.push_back(std::to_string(list.GetColumnWidth(c)));
    }
    // Where each row and its image (a check list's box) are on the screen; a row
    // scrolled out of sight lies outside the list's rectangle.
    std::vector<std::string> rowRects, iconRects;
    const auto onScreen = [&](const wxRect& r) {
        return RectText(wxRect(list.ClientToScreen(r.GetPosition()), r.GetSize()));
    };
    // At most 2000 rows are listed, to bound the report. The selection below is asked of the whole
    // list and can name a row beyond them.
    for (long r = 0; r < list.GetItemCount() && r < 2000; ++r) {
        std::string row;
        for (int c = 0; c < columns; ++c)
            row += (c ? " | " : "") + Utf8(list.GetItemText(r, c));
        rows.push_back(row);
        wxRect bounds, icon;
        // A row whose rectangle cannot be had adds zeros, so itemrects and iconrects keep the same
        // index as items.
        rowRects.push_back(list.GetItemRect(r, bounds, wxLIST_RECT_BOUNDS) ? onScreen(bounds) : RectText(wxRect()));
        iconRects.push_back(list.GetItemRect(r, icon, wxLIST_RECT_ICON) ? onScreen(icon) : RectText(wxRect()));
    }
    line.Add("columns", agent::JoinReportList(titles))
        .Add("widths", agent::JoinReportList(widths))
        .Add("items", agent::JoinReportList(rows))
        .Add("itemrects", agent::JoinReportList(rowRects))
        .Add("iconrects", agent::JoinReportList(iconRects))
        .Add("selection", int(list.GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)))
        .Add("view", std::string(list.InReportView()               ? "report"
                                  : list.HasFlag(wxLC_ICON)       ? "icons"
                                  : list.HasFlag(wxLC_SMALL_ICON) ? "smallicons"
                                                                  : "list"));
}

// Where a list box's rows are on the screen, and for a check list where each row's box
// is: the toolkit's tree view draws them, so it alone knows (a row scrolled out of
// sight lies outside the box's rectangle).
void AddListRows(ReportLine& line, wxListBox& list, bool checks)
{
    GtkTreeView* view = list.m_treeview;
    // The window exists only once the tree view is realized; before that there is nothing to
    // measure, and the fields are left out.
    GdkWindow* window = view ? gtk_widget_get_window(GTK_WIDGET(view)) : nullptr;
    if (!window)
        return;
    int originX = 0, originY = 0;
    gdk_window_get_origin(window, &originX, &originY);
    GtkTreeViewColumn* box = checks ? gtk_tree_view_get_column(view, 0) : nullptr;
    // GTK gives cell areas in the coordinates of the inner window that holds the rows. They are
    // first turned into the widget's coordinates and then moved by the window's origin on the
    // screen.
    auto onScreen = [&](const GdkRectangle& cell) {
        int x = 0, y = 0;
        gtk_tree_view_convert_bin_window_to_widget_coords(view, cell.x, cell.y, &x, &y);
        return RectText(wxRect(originX + x, originY + y, cell.width, cell.height));
    };
    std::vector<std::string> rows, boxes;
    for (unsigned i = 0; i < list.GetCount(); ++i) {
        // One path is made for each row and freed at the end of the same pass, after both areas
        // have been read.
        GtkTreePath* path = gtk_tree_path_new_from_indices(int(i), -1);
        GdkRectangle row{}, cell{};
        gtk_tree_view_get_background_area(view, path, nullptr, &row);
        rows.push_back(onScreen(row));
        if (box) {
            gtk_tree_view_get_cell_area(view, path, box, &cell);
            boxes.push_back(onScreen(cell));
        }
        gtk_tree_path_free(path);
    }
    line.Add("itemrects", agent::JoinReportList(rows));
    if (checks)
        line.Add("checkrects", agent::JoinReportList(boxes));
}

// What a control holds, by its kind.
void AddState(ReportLine& line, wxWindow& w)
{
    // The first match decides, so a derived class must be tested before its base: in wxGTK a combo
    // box is also a wxChoice, and a check list is also a wxListBox. Placed after its base, it
    // would lose its own fields. A window of a kind not tried here adds nothing.
    if (auto* text = dynamic_cast<wxTextCtrl*>(&w)) {
        long from = 0, to = 0;
        text->GetSelection(&from, &to);
        line.Add("value", Utf8(text->GetValue())).Add("textsel", std::to_string(from) + "," + std::to_string(to))
            .Add("editable", text->IsEditable());
    } else if (auto* combo = dynamic_cast<wxComboBox*>(&w)) {
        long from = 0, to = 0;
        combo->GetSelection(&from, &to);
        line.Add("value", Utf8(combo->GetValue())).Add("textsel", std::to_string(from) + "," + std::to_string(to));
        AddItems(line, *combo);
    } else if (auto* check = dynamic_cast<wxCheckListBox*>(&w)) {
        AddItems(line, *check);
        std::vector<std::string> states;
        // One "1" or "0" for each entry, in the order of "items", so the two lists can be read
        // side by side.
        for (unsigned i = 0; i < check->GetCount(); ++i)
            states.push_back(check->IsChecked(i) ? "1" : "0");
        line.Add("checkeditems", agent::JoinReportList(states));
        AddListRows(line, *check, true);
    } else if (auto* bar = dynamic_cast<ShortcutList*>(&w)) {
        // A shortcut bar draws its rows itself: their texts (lines joined by a blank), where
        // each lies on the screen and the one framed.
        std::vector<std::string> texts, rects;
        for (size_t i = 0; i < bar->GetItemCount(); ++i) {
            wxString text;
            for (const wxString& part : bar->LinesOf(i))
                text += (text.empty() ? "" : " ") + part;
            texts.push_back(Utf8(text));
            wxRect r = bar->GetItemRect(i);
            r.SetPosition(bar->ClientToScreen(r.GetPosition()));
            rects.push_back(RectText(r));
        }
        line.Add("items", agent::JoinReportList(texts))
            .Add("itemrects", agent::JoinReportList(rects))
            .Add("selection", bar->FramedRow());
    } else if (auto* list = dynamic_cast<wxListBox*>(&w)) {
        AddItems(line, *list);
        // Filled for single and multiple selection alike, and empty when nothing is picked; this
        // is where several picked rows show up.
        wxArrayInt selections;
        list->GetSelections(selections);
        std::vector<std::string> picked;
        for (int s : selections)
            picked.push_back(std::to_string(s));
        line.Add("selections", agent::JoinReportList(picked));
        AddListRows(line, *list, false);
    } else if (auto* choice = dynamic_cast<wxChoice*>(&w)) {
        // The width its longest entry needs, against the width it has (its rect).
        line.Add("value", Utf8(choice->GetStringSelection())).Add("needs", choice->GetBestSize().x);
        AddItems(line, *choice);
    } else if (auto* spin = dynamic_cast<wxSpinCtrl*>(&w)) {
        // The number and the text are both given because they can differ while a person is still
        // typing.
        line.Add("value", spin->GetValue()).Add("text", Utf8(spin->GetTextValue()));
    } else if (auto* spinD = dynamic_cast<wxSpinCtrlDouble*>(&w)) {
        line.Add("value", Utf8(spinD->GetTextValue()));
    } else if (auto* box = dynamic_cast<wxCheckBox*>(&w)) {
        // The state is 0 for clear, 1 for ticked and 2 for undetermined; the last is possible only
        // when "threestate" is set.
        line.Add("checked", int(box->Get3StateValue())).Add("threestate", box->Is3State());
    } else if (auto* radio = dynamic_cast<wxRadioButton*>(&w)) {
        line.Add("checked", radio->GetValue());
    } else if (auto* radios = dynamic_cast<wxRadioBox*>(&w)) {
        AddItems(line, *radios);
    } else if (auto* toggle = dynamic_cast<wxToggleButton*>(&w)) {
        line.Add("checked", toggle->GetValue());
    } else if (auto* slider = dynamic_cast<wxSlider*>(&w)) {
        line.Add("value", slider->GetValue());
    } else if (auto* gauge = dynamic_cast<wxGauge*>(&w)) {
        line.Add("value", gauge->GetValue());
    } else if (auto* date = dynamic_cast<wxDatePickerCtrl*>(&w)) {
        line.Add("value", Utf8(date->GetValue().FormatISODate()));
    } else if (auto* time = dynamic_cast<wxTimePickerCtrl*>(&w)) {
        line.Add("value", Utf8(time->GetValue().FormatISOTime()));
    } else if (auto* aui = dynamic_cast<wxAuiNotebook*>(&w)) {
        AddAuiTabs(line, *aui);
    } else if (auto* book = dynamic_cast<wxNotebook*>(&w)) {
        AddNotebookTabs(line, *book);
    } else if (auto* bar = dynamic_cast<wxAuiToolBar*>(&w)) {
        AddToolbarTools(line, *bar);
    } else if (auto* status = dynamic_cast<wxStatusBar*>(&w)) {
        std::vector<std::string> fields;
        for (int i = 0; i < status->GetFieldsCount(); ++i)
            fields.push_back(Utf8(status->GetStatusText(i)));
        line.Add("fields", agent::JoinReportList(fields));
    } else if (auto* grid = dynamic_cast<wxGrid*>(&w)) {
        // Only size, cursor and editing state are given here; the contents of the cells come from
        // ReportGrid.
        line.Add("rows", grid->GetNumberRows()).Add("cols", grid->GetNumberCols())
            .Add("cursor", std::to_string(grid->GetGridCursorRow()) + "," + std::to_string(grid->GetGridCursorCol()))
            .Add("editing", grid->IsCellEditControlShown());
    } else if (auto* view = dynamic_cast<wxDataViewCtrl*>(&w)) {
        AddDataView(line, *view);
    } else if (auto* listCtrl = dynamic_cast<wxListCtrl*>(&w)) {
        AddListCtrl(line, *listCtrl);
    }
}

// One lock covers the count and the text together, so a report cannot pair the count of one
// assertion with the words of another.
std::mutex g_assertLock;
int g_asserts = 0;
std::string g_lastAssert;

} // namespace

// ---------------------------------------------------------------- lines

ReportLine& ReportLine::Add(const char* name, const std::string& value)
{
    // The tab goes between fields and not before the first: adding a as 1 and b as 2 gives "a=1",
    // a tab, "b=2". Only values go through the escaping, so a name must be plain text without
    // tabs, line breaks or an equals sign.
    if (!m_text.empty())
        m_text += '\t';
    m_text += name;
    m_text += '=';
    m_text += agent::EscapeReportValue(value);
    return *this;
}

ReportLine& ReportLine::AddRect(const char* name, int x, int y, int w, int h)
{
    return Add(name, RectText(wxRect(x, y, w, h)));
}

void ReportLine::EndInto(std::string& out)
{
    out += m_text;
    out += '\n';
    // Emptied so that the same object can start another line, again without a leading tab.
    m_text.clear();
}

// ---------------------------------------------------------------- windows

std::string WindowId(const wxWindow* window)
{
    // No window gives an empty id, which is how the reports say that there is no focus, parent or
    // capture.
    return window ? PointerId('w', window) : std::string();
}

wxWindow* FindWindowOfId(const std::string& id)
{
    if (id.empty())
        return nullptr;
    // The id is compared with ids made from the windows that exist now and is never turned back
    // into a pointer, so the id of a closed window finds nothing instead of leading to freed
    // memory. An id is good only while its window lives, as a later window may be given the same
    // address.
    for (wxWindow* top : wxTopLevelWindows) {
        std::vector<wxWindow*> all;
        Collect(top, all);
        for (wxWindow* w : all)
            if (WindowId(w) == id)
                return w;
    }
    return nullptr;
}

std::string ReportWindows()
{
    std::string out;
    wxWindow* focus = wxWindow::FindFocus();
    std::vector<GtkWidget*> wxOwned;
    for (wxWindow* w : wxTopLevelWindows) {
        auto* top = dynamic_cast<wxTopLevelWindow*>(w);
        // A tabbed child frame is a frame to wx but a page of the workbook on the screen.
        if (!top || !top->IsTopLevel() || !GTK_IS_WINDOW(top->GetHandle()))
            continue;
        // Kept so that the pass over the native windows below does not report the same window a
        // second time.
        wxOwned.push_back(static_cast<GtkWidget*>(top->GetHandle()));
        const auto* dialog = dynamic_cast<wxDialog*>(top);
        // The climb from the focused control follows GetParent to the end, through top-level
        // windows too, so the owner of a dialog also counts as holding the focus inside it.
        wxWindow* focused = nullptr;
        for (wxWindow* f = focus; f; f = f->GetParent())
            if (f == top) {
                focused = focus;
                break;
            }
        const wxRect r = top->GetScreenRect();
        ReportLine line;
        line.Add("id", WindowId(top))
            .Add("kind", std::string("wx"))
            .Add("class", Utf8(top->GetClassInfo()->GetClassName()))
            .Add("type", TypeName(top, typeid(*top)))
            .Add("title", Utf8(top->GetTitle()))
            .AddRect("rect", r.x, r.y, r.width, r.height)
            .Add("shown", top->IsShown())
            .Add("modal", dialog && dialog->IsModal())
            .Add("active", top->IsActive())
            .Add("focus", WindowId(focused))
            .Add("parent", WindowId(top->GetParent()));
        line.EndInto(out);
    }
    // Native windows: the toolkit's own dialogs. Pop-ups (menus, tool tips) are not windows.
    GList* tops = gtk_window_list_toplevels();
    for (GList* l = tops; l; l = l->next) {
        GtkWidget* widget = GTK_WIDGET(l->data);
        if (std::find(wxOwned.begin(), wxOwned.end(), widget) != wxOwned.end() ||
            gtk_window_get_window_type(GTK_WINDOW(widget)) == GTK_WINDOW_POPUP || !gtk_widget_get_visible(widget))
            continue;
        // Zeroed first because a window can be visible by its flag and yet not be mapped, in which
        // case no rectangle is filled in.
        GdkRectangle r{};
        WidgetScreenRect(widget, r);
        const gchar* title = gtk_window_get_title(GTK_WINDOW(widget));
        ReportLine line;
        // The letter g keeps these ids apart from those of wx windows. FindWindowOfId compares
        // only ids that begin with w, so the other reports do not accept them.
        line.Add("id", PointerId('g', widget))
            .Add("kind", std::string("gtk"))
            .Add("class", std::string(G_OBJECT_TYPE_NAME(widget)))
            .Add("type", std::string(G_OBJECT_TYPE_NAME(widget)))
            .Add("title", std::string(title ? title : ""))
            .AddRect("rect", r.x, r.y, r.width, r.height)
            .Add("shown", bool(gtk_widget_get_mapped(widget)))
            .Add("modal", bool(gtk_window_get_modal(GTK_WINDOW(widget))))
            .Add("active", bool(gtk_window_is_active(GTK_WINDOW(widget))))
            .Add("focus", std::string())
            .Add("parent", std::string());
        line.EndInto(out);
    }
    // Frees the list alone; the windows in it still belong to GTK.
    g_list_free(tops);
    return out;
}

bool ReportControls(const std::string& id, std::string& out)
{
    wxWindow* root = FindWindowOfId(id);
    if (!root)
        return false;
    wxWindow* focus = wxWindow::FindFocus();
    // Depth first, with each window's depth below the root.
    struct Walk {
        wxWindow* window;
        int depth;
    };
    // A stack of its own replaces recursion, and each entry carries its depth, from which a reader
    // can rebuild the tree out of the flat lines.
    std::vector<Walk> stack{{root, 0}};
    while (!stack.empty()) {
        // Copied before the pop, which destroys the entry; the pushes below may also move the
        // stack's storage.
        const Walk at = stack.back();
        stack.pop_back();
        wxWindow& w = *at.window;
        const wxRect r = w.GetScreenRect();
        // For a control GetLabelText gives the label without mnemonic marks; other windows only
        // offer the raw label.
        auto* control = dynamic_cast<wxControl*>(&w);
        ReportLine line;
        line.Add("depth", at.depth)
            .Add("id", WindowId(&w))
            .Add("class", Utf8(w.GetClassInfo()->GetClassName()))
            .Add("type", TypeName(&w, typeid(w)))
            .Add("name", Utf8(w.GetName()))
            .Add("wxid", w.GetId())
            .Add("label", Utf8(control ? control->GetLabelText() : w.GetLabel()))
            .Add("enabled", w.IsEnabled())
            .Add("shown", w.IsShownOnScreen())
            .AddRect("rect", r.x, r.y, r.width, r.height)
            .Add("focused", &w == focus);
        AddToolTip(line, w);
        AddState(line, w);
        line.EndInto(out);
        const wxWindowList& children = w.GetChildren();
        // Pushed backwards because the last one pushed is taken first. With children A and B, B
        // goes in and then A, so A and all below it are reported before B.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (!(*it)->IsTopLevel())
                stack.push_back({*it, at.depth + 1});
    }
    return true;
}

// ---------------------------------------------------------------- menus

namespace {

void ReportMenu(wxMenu& menu, const std::string& path, std::string& out)
{
    for (wxMenuItem* item : menu.GetMenuItems()) {
        ReportLine line;
        const std::string label = Utf8(item->GetItemLabelText());
        const std::string itemPath = path + label;
        // wx keeps the accelerator behind a tab in the full label: "Save", a tab and "Ctrl+S"
        // gives "Ctrl+S". Without a tab the result is empty.
        const wxString accel = item->GetItemLabel().AfterFirst('\t');
        // A separator has no label, so its path ends in "-". IsChecked is asked only of items that
        // can be checked, because wx asserts on the others.
        line.Add("path", item->IsSeparator() ? path + "-" : itemPath)
            .Add("kind", std::string(item->IsSeparator() ? "separator"
                                     : item->IsSubMenu() ? "submenu"
                                     : item->IsCheck()   ? "check"
                                     : item->IsRadio()   ? "radio"
                                                         : "normal"))
            .Add("enabled", item->IsEnabled())
            .Add("checked", item->IsCheckable() && item->IsChecked())
            .Add("accel", Utf8(accel))
            .Add("wxid", item->GetId());
        line.EndInto(out);
        // The submenu's lines follow the line of the item that opens it, with that item's path in
        // front, as in "File > Recent > ".
        if (wxMenu* sub = item->GetSubMenu())
            ReportMenu(*sub, itemPath + " > ", out);
    }
}

} // namespace

bool ReportMenuBar(const std::string& id, wxFrame* frame, std::string& out)
{
    // A given id takes the place of the frame passed in. If it names no window, or one that is not
    // a frame, the result is false and there is no falling back to the passed frame.
    if (!id.empty())
        frame = dynamic_cast<wxFrame*>(FindWindowOfId(id));
    wxMenuBar* bar = frame ? frame->GetMenuBar() : nullptr;
    if (!bar)
        return false;
    // The update pass a person's opening of each menu would run.
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        frame->DoMenuUpdates(bar->GetMenu(i));
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
        wxMenu* menu = bar->GetMenu(i);
        const std::string title = Utf8(bar->GetMenuLabelText(i));
        GdkRectangle r{};
        // In wxGTK the owner of a menu on the bar is the native item that shows its title, so this
        // is where to click. The rectangle stays zero while the bar is hidden.
        WidgetScreenRect(menu->m_owner, r);
        ReportLine line;
        line.Add("path", title)
            .Add("kind", std::string("bar"))
            .Add("enabled", bar->IsEnabledTop(i))
            .Add("checked", false)
            .AddRect("rect", r.x, r.y, r.width, r.height);
        line.EndInto(out);
        ReportMenu(*menu, title + " > ", out);
    }
    return true;
}

std::string ReportOpenMenus()
{
    std::string out;
    GList* tops = gtk_window_list_toplevels();
    for (GList* l = tops; l; l = l->next) {
        GtkWidget* window = GTK_WIDGET(l->data);
        if (!gtk_widget_get_mapped(window) || !GTK_IS_BIN(window))
            continue;
        // GTK shows an open menu as the only child of a pop-up window, so menus are found through
        // the top-level windows. This also covers menus that have no wxMenu behind them, such as a
        // combo box's drop-down.
        GtkWidget* menu = gtk_bin_get_child(GTK_BIN(window));
        if (!menu || !GTK_IS_MENU(menu) || !gtk_widget_get_mapped(menu))
            continue;
        const std::string path = MenuPath(menu);
        // The list is newly made for the caller and is freed after the loop; the items remain the
        // menu's.
        GList* items = gtk_container_get_children(GTK_CONTAINER(menu));
        for (GList* i = items; i; i = i->next) {
            GtkWidget* item = GTK_WIDGET(i->data);
            if (!GTK_IS_MENU_ITEM(item) || !gtk_widget_get_visible(item))
                continue;
            GdkRectangle r{};
            WidgetScreenRect(item, r);
            const std::string kind = MenuItemKind(item);
            // Also true for radio items, which derive from check items. It guards the two getters
            // below, which accept no other kind of item.
            const bool check = GTK_IS_CHECK_MENU_ITEM(item);
            ReportLine line;
            // Having a submenu outweighs the item's own kind. "third" is the undetermined state,
            // "selected" is the highlight under the pointer or keyboard, and "menu" is the same
            // for all items of one menu, which tells several open menus apart.
            line.Add("path", kind == "separator" ? path + "-" : path + MenuLabel(item))
                .Add("kind", gtk_menu_item_get_submenu(GTK_MENU_ITEM(item)) ? std::string("submenu") : kind)
                .Add("enabled", bool(gtk_widget_is_sensitive(item)))
                .Add("checked", check && gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(item)))
                .Add("third", check && gtk_check_menu_item_get_inconsistent(GTK_CHECK_MENU_ITEM(item)))
                .Add("selected", (gtk_widget_get_state_flags(item) & GTK_STATE_FLAG_PRELIGHT) != 0)
                .AddRect("rect", r.x, r.y, r.width, r.height)
                .Add("menu", PointerId('m', menu));
            line.EndInto(out);
        }
        g_list_free(items);
    }
    g_list_free(tops);
    return out;
}

// ---------------------------------------------------------------- grids

bool ReportGrid(const std::string& argument, std::string& out)
{
    char id[64] = {};
    int row = -1, col = -1;
    // The width of 63 leaves room for the terminator in id. "w55d0 3 2" gives 3 parts and asks for
    // one cell; "w55d0" gives 1 and asks for the whole grid, and so does an id with only a row. An
    // empty argument gives a negative count and is refused.
    const int parts = std::sscanf(argument.c_str(), "%63s %d %d", id, &row, &col);
    auto* grid = parts >= 1 ? dynamic_cast<wxGrid*>(FindWindowOfId(id)) : nullptr;
    if (!grid)
        return false;
    if (parts == 3) {
        // Checked before the grid is asked for anything, since the numbers come from the request
        // and the calls below need a cell that exists.
        if (row < 0 || col < 0 || row >= grid->GetNumberRows() || col >= grid->GetNumberCols())
            return false;
        wxRect r = grid->CellToRect(row, col);
        // CellToRect counts from the top of the whole grid, so the scrolling is taken off first: a
        // cell at y 400 in a grid scrolled by 300 lies at 100 in the window. The cell window,
        // without the labels, then converts it to the screen.
        r.SetPosition(grid->GetGridWindow()->ClientToScreen(grid->CalcScrolledPosition(r.GetPosition())));
        ReportLine line;
        // "visible" is true only when the whole cell is in sight, and "bold" holds for the bold
        // weight and anything heavier.
        line.Add("row", row).Add("col", col).Add("value", Utf8(grid->GetCellValue(row, col)))
            .AddRect("rect", r.x, r.y, r.width, r.height)
            .Add("visible", grid->IsVisible(row, col, true))
            .Add("readonly", grid->IsReadOnly(row, col))
            .Add("bold", grid->GetCellFont(row, col).GetWeight() >= wxFONTWEIGHT_BOLD);
        line.EndInto(out);
        return true;
    }
    std::vector<std::string> labels, widths;
    for (int c = 0; c < grid->GetNumberCols(); ++c) {
        labels.push_back(Utf8(grid->GetColLabelValue(c)));
        widths.push_back(std::to_string(grid->GetColSize(c)));
    }
    // The first line describes the grid and the rows follow, one to a line. Its "rows" is the full
    // count, so a reader can tell when the list below stopped at 5000.
    ReportLine head;
    head.Add("rows", grid->GetNumberRows()).Add("cols", grid->GetNumberCols())
        .Add("cursor", std::to_string(grid->GetGridCursorRow()) + "," + std::to_string(grid->GetGridCursorCol()))
        .Add("columns", agent::JoinReportList(labels))
        .Add("widths", agent::JoinReportList(widths))
        .Add("editing", grid->IsCellEditControlShown());
    head.EndInto(out);
    // A grid of many rows is read a screenful at a time by its cells' requests.
    for (int r = 0; r < grid->GetNumberRows() && r < 5000; ++r) {
        std::vector<std::string> cells;
        for (int c = 0; c < grid->GetNumberCols(); ++c)
            cells.push_back(Utf8(grid->GetCellValue(r, c)));
        ReportLine line;
        // Column 0 stands for the row in "selected": a selection that leaves out the first cell is
        // not shown here.
        line.Add("row", r)
            .Add("label", Utf8(grid->GetRowLabelValue(r)))
            .Add("cells", agent::JoinReportList(cells))
            .Add("selected", grid->IsInSelection(r, 0))
            .Add("shown", grid->IsRowShown(r));
        line.EndInto(out);
    }
    return true;
}

// ---------------------------------------------------------------- the program

void NoteAssert(const std::string& text)
{
    std::lock_guard<std::mutex> lock(g_assertLock);
    // The count only grows, so comparing two reports shows whether an assertion came up in
    // between, even when the text is the same.
    ++g_asserts;
    g_lastAssert = text;
}

std::string ReportProgram()
{
    std::string out;
    ReportLine line;
    {
        // The block ends the lock before the toolkit is queried. Should one of those calls raise
        // an assertion that reaches NoteAssert on this thread, it would wait for ever on a lock
        // still held here.
        std::lock_guard<std::mutex> lock(g_assertLock);
        line.Add("asserts", g_asserts).Add("lastassert", g_lastAssert);
    }
    wxWindow* focus = wxWindow::FindFocus();
    wxWindow* top = focus ? wxGetTopLevelParent(focus) : nullptr;
    line.Add("focus", WindowId(focus)).Add("focustop", WindowId(top));
    line.Add("capture", WindowId(wxWindow::GetCapture()));
    // The widget that currently takes all input in GTK, such as an open menu or a modal dialog;
    // the field is empty when there is none. It is separate from the mouse capture that wx keeps.
    GtkWidget* grab = gtk_grab_get_current();
    line.Add("gtkgrab", std::string(grab ? G_OBJECT_TYPE_NAME(grab) : ""));
    GdkDisplay* display = gdk_display_get_default();
    // Needs GTK to be started with a display open, as the default seat is taken from that display.
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    line.Add("pointergrab", bool(gdk_display_device_is_grabbed(display, pointer)));
    line.EndInto(out);
    return out;
}

} // namespace agentwx
