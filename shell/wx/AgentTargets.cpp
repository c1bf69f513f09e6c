#include "shell/wx/AgentTargets.h"

#include "document/wx/AdminDocument.h"
#include "mainview/MainViewOptions.h"
#include "mainview/wx/MainView.h"
#include "mainview/wx/MainViewModel.h"
#include "shell/frame/FrameToolbars.h"
#include "shell/wx/AgentReports.h"
#include "shell/wx/MainFrame.h"
#include "ui/CommandIdMap.h"
#include "ui/wx/WxText.h"

#include <wx/aui/auibar.h>

#include <gtk/gtk.h>

#include <algorithm>

using agent::ItemId;

namespace {

constexpr uint32_t kSeparatorStyle = 0x1;
constexpr uint32_t kNotAButtonStyle = 0x80000;

agent::Rect RectOf(const wxRect& r)
{
    return {r.GetLeft(), r.GetTop(), r.GetRight() + 1, r.GetBottom() + 1};
}

// A tree that was never shown (its view's tab behind another since the workspace came
// back) has no rows laid out yet; the toolkit refuses to place or hit one until then.
bool Realized(wxDataViewCtrl* ctrl)
{
    GtkWidget* view = ctrl ? ctrl->GtkGetTreeView() : nullptr;
    return view && gtk_widget_get_realized(view);
}

} // namespace

// ---------------------------------------------------------------- the tree

ItemId CWxAgentTree::HandleOf(const CTreeItem* item)
{
    if (!item)
        return 0;
    std::vector<const CTreeItem*> line;
    for (const CTreeItem* p = item; p; p = p->GetParent())
        line.push_back(p);
    std::reverse(line.begin(), line.end());
    auto known = m_handles.find(item);
    if (known != m_handles.end()) {
        if (m_lines[known->second] == line)
            return known->second;
        m_lines.erase(known->second); // the address now holds another item
    }
    const ItemId handle = m_next++;
    if (m_next == 0)
        m_next = 1;
    m_handles[item] = handle;
    m_lines[handle] = std::move(line);
    return handle;
}

CTreeItem* CWxAgentTree::ItemOf(ItemId handle) const
{
    auto it = m_lines.find(handle);
    if (it == m_lines.end() || it->second.empty())
        return nullptr;
    // Walk the line from the top through the live tree, comparing addresses only.
    const std::vector<CTreeItem*>& roots = m_view.GetTree().GetRoots();
    CTreeItem* current = nullptr;
    for (const CTreeItem* link : it->second) {
        CTreeItem* found = nullptr;
        if (!current) {
            auto r = std::find(roots.begin(), roots.end(), link);
            found = r == roots.end() ? nullptr : *r;
        } else {
            const TreeChildren& children = current->GetChildren();
            auto c = std::find(children.begin(), children.end(), link);
            found = c == children.end() ? nullptr : *c;
        }
        if (!found)
            return nullptr;
        current = found;
    }
    return current;
}

ItemId CWxAgentTree::FirstChild(ItemId item) const
{
    if (!item) {
        const auto& roots = m_view.GetTree().GetRoots();
        return roots.empty() ? 0 : Handle(roots.front());
    }
    const CTreeItem* it = ItemOf(item);
    return it && !it->GetChildren().empty() ? Handle(*it->GetChildren().begin()) : 0;
}

ItemId CWxAgentTree::NextSibling(ItemId item) const
{
    const CTreeItem* it = ItemOf(item);
    if (!it)
        return 0;
    if (!it->GetParent()) {
        const auto& roots = m_view.GetTree().GetRoots();
        auto r = std::find(roots.begin(), roots.end(), it);
        return r != roots.end() && r + 1 != roots.end() ? Handle(*(r + 1)) : 0;
    }
    const TreeChildren& siblings = it->GetParent()->GetChildren();
    auto s = std::find(siblings.begin(), siblings.end(), it);
    return s != siblings.end() && std::next(s) != siblings.end() ? Handle(*std::next(s)) : 0;
}

ItemId CWxAgentTree::Parent(ItemId item) const
{
    const CTreeItem* it = ItemOf(item);
    return it ? Handle(it->GetParent()) : 0;
}

std::string CWxAgentTree::Text(ItemId item) const
{
    const CTreeItem* it = ItemOf(item);
    return it ? it->GetText() : std::string();
}

bool CWxAgentTree::Expand(ItemId item)
{
    CTreeItem* it = ItemOf(item);
    if (!it || !it->HasChildren())
        return false;
    m_view.GetControl()->Expand(CMainViewModel::WxItem(it));
    return true;
}

bool CWxAgentTree::Collapse(ItemId item)
{
    CTreeItem* it = ItemOf(item);
    if (!it)
        return false;
    m_view.GetControl()->Collapse(CMainViewModel::WxItem(it));
    return true;
}

bool CWxAgentTree::IsExpanded(ItemId item) const
{
    const CTreeItem* it = ItemOf(item);
    return it && m_view.GetControl()->IsExpanded(CMainViewModel::WxItem(it));
}

bool CWxAgentTree::EnsureVisible(ItemId item)
{
    CTreeItem* it = ItemOf(item);
    if (!it)
        return false;
    m_view.ShowItem(it);
    return true;
}

bool CWxAgentTree::Select(ItemId item)
{
    CTreeItem* it = ItemOf(item);
    if (!it)
        return false;
    wxDataViewCtrl* ctrl = m_view.GetControl();
    const wxDataViewItem wx = CMainViewModel::WxItem(it);
    m_view.ShowItem(it);
    ctrl->UnselectAll();
    ctrl->Select(wx);
    wxDataViewEvent changed(wxEVT_DATAVIEW_SELECTION_CHANGED, ctrl, wx);
    ctrl->ProcessWindowEvent(changed);
    return true;
}

std::vector<ItemId> CWxAgentTree::SelectedItems() const
{
    std::vector<ItemId> items;
    for (const CTreeItem* it : m_view.GetSelectedItems())
        items.push_back(Handle(it));
    return items;
}

void CWxAgentTree::AddRows(const CTreeItem* parent, std::vector<ItemId>& rows) const
{
    const auto add = [&](const CTreeItem* it) {
        rows.push_back(Handle(it));
        if (m_view.GetControl()->IsExpanded(CMainViewModel::WxItem(it)))
            AddRows(it, rows);
    };
    if (!parent)
        for (const CTreeItem* root : m_view.GetTree().GetRoots())
            add(root);
    else
        for (const CTreeItem* child : parent->GetChildren())
            add(child);
}

std::vector<ItemId> CWxAgentTree::Rows() const
{
    std::vector<ItemId> rows;
    AddRows(nullptr, rows);
    return rows;
}

bool CWxAgentTree::ItemRect(ItemId item, agent::Rect& out) const
{
    const CTreeItem* it = ItemOf(item);
    if (!it || !Realized(m_view.GetControl()))
        return false;
    const wxRect r = m_view.GetControl()->GetItemRect(CMainViewModel::WxItem(it));
    if (r.IsEmpty())
        return false;
    out = RectOf(r);
    return true;
}

bool CWxAgentTree::LabelRect(ItemId item, agent::Rect& out) const
{
    const CTreeItem* it = ItemOf(item);
    wxDataViewCtrl* ctrl = m_view.GetControl();
    if (!it || ctrl->GetColumnCount() == 0 || !Realized(ctrl))
        return false;
    const wxRect r = ctrl->GetItemRect(CMainViewModel::WxItem(it), ctrl->GetColumn(0));
    if (r.IsEmpty())
        return false;
    out = RectOf(r);
    return true;
}

ItemId CWxAgentTree::HitTest(int32_t x, int32_t y, uint32_t& flags) const
{
    flags = 0;
    if (!Realized(m_view.GetControl()))
        return 0;
    wxDataViewItem item;
    wxDataViewColumn* column = nullptr;
    m_view.GetControl()->HitTest(wxPoint(x, y), item, column);
    return item.IsOk() ? Handle(CMainViewModel::ItemOf(item)) : 0;
}

bool CWxAgentTree::ScreenOrigin(int32_t& x, int32_t& y) const
{
    // The tree's coordinates are those of its GTK tree view, a widget with its own window.
    GtkWidget* view = m_view.GetControl()->GtkGetTreeView();
    GdkWindow* window = Realized(m_view.GetControl()) ? gtk_widget_get_window(view) : nullptr;
    if (!window)
        return false;
    int ox = 0, oy = 0;
    gdk_window_get_origin(window, &ox, &oy);
    x = ox;
    y = oy;
    return true;
}

std::string CWxAgentTree::ReportRows() const
{
    wxDataViewCtrl* ctrl = m_view.GetControl();
    int32_t ox = 0, oy = 0;
    const bool onScreen = ScreenOrigin(ox, oy);
    gint expander = 0;
    if (GtkWidget* view = ctrl->GtkGetTreeView())
        gtk_widget_style_get(view, "expander-size", &expander, nullptr);
    expander += 4; // the tree view's padding around the arrow
    const std::vector<ItemId> selected = SelectedItems();
    std::string out;
    for (const ItemId handle : Rows()) {
        const CTreeItem* it = ItemOf(handle);
        if (!it)
            continue;
        std::string path;
        agent::ItemPath(*this, handle, path);
        const CMainViewOptions* options = m_view.GetOptions();
        const ItemColours colours = options ? GetItemColours(*options, it->GetKind(), false) : ItemColours{};
        wxRect cell = onScreen && ctrl->GetColumnCount()
                          ? ctrl->GetItemRect(CMainViewModel::WxItem(it), ctrl->GetColumn(0))
                          : wxRect();
        cell.Offset(ox, oy);
        agentwx::ReportLine line;
        line.Add("item", int(handle))
            .Add("path", std::string(FromAnsi(path).utf8_str()))
            .Add("c1", std::string(FromAnsi(it->GetText()).utf8_str()))
            .Add("c2", std::string(FromAnsi(m_view.GetTree().GetColumnText(it, 1)).utf8_str()))
            .Add("c3", std::string(FromAnsi(m_view.GetTree().GetColumnText(it, 2)).utf8_str()))
            .Add("bold", colours.styled && colours.bold)
            .Add("grey", it->IsDisabled())
            .Add("stateimage", it->GetStateImage())
            .Add("children", it->HasChildren())
            .Add("expanded", ctrl->IsExpanded(CMainViewModel::WxItem(it)))
            .Add("selected", std::find(selected.begin(), selected.end(), handle) != selected.end())
            .Add("onscreen", onScreen && !cell.IsEmpty())
            .AddRect("rect", cell.x, cell.y, cell.width, cell.height)
            .Add("expander", std::to_string(cell.x - expander / 2) + "," + std::to_string(cell.y + cell.height / 2));
        line.EndInto(out);
    }
    return out;
}

// ---------------------------------------------------------------- tool bars

std::vector<agent::AgentToolbar::Button> CWxAgentToolbar::Buttons() const
{
    std::vector<Button> buttons;
    for (size_t i = 0; i < m_bar.GetToolCount(); ++i) {
        const wxAuiToolBarItem* tool = m_bar.FindToolByIndex(static_cast<int>(i));
        if (!tool)
            continue;
        Button b;
        // The bar's own kinds of controls, labels and spacers come after the item kinds.
        if (tool->GetKind() == wxITEM_SEPARATOR)
            b.style = kSeparatorStyle;
        else if (tool->GetKind() >= wxITEM_MAX)
            b.style = kNotAButtonStyle;
        b.command = tool->GetId() > 0 ? FromToolkitId(tool->GetId()) : 0;
        if (b.style == 0)
            b.rect = RectOf(m_bar.GetToolRect(tool->GetId()));
        buttons.push_back(b);
    }
    return buttons;
}

// ---------------------------------------------------------------- the targets

CWxAgentTargets::CWxAgentTargets(CMainFrame& frame, std::function<std::vector<CWxAdminDocument*>()> documents)
    : m_frame(frame), m_documents(std::move(documents))
{
}

CWxAgentTargets::~CWxAgentTargets() = default;

agent::AgentTree* CWxAgentTargets::Tree()
{
    std::vector<CWxAdminDocument*> docs = m_documents();
    if (CWxAdminView* active = m_frame.GetActiveView())
        if (CWxAdminDocument* doc = active->GetAdminDocument())
            std::stable_partition(docs.begin(), docs.end(), [doc](CWxAdminDocument* d) { return d == doc; });
    CMainView* view = nullptr;
    for (CWxAdminDocument* doc : docs) {
        for (wxView* v : doc->GetViewsVector())
            if ((view = dynamic_cast<CMainView*>(v)) && view->GetControl())
                break;
        if (view)
            break;
    }
    if (!view || !view->GetControl()) {
        m_tree.reset();
        return nullptr;
    }
    if (!m_tree || &m_tree->GetView() != view)
        m_tree = std::make_unique<CWxAgentTree>(*view);
    return m_tree.get();
}

std::vector<wxAuiToolBar*> CWxAgentTargets::Toolbars() const
{
    std::vector<wxAuiToolBar*> bars;
    for (const ToolbarTemplate& bar : DefaultToolbars())
        if (wxAuiToolBar* tb = m_frame.GetToolbar(bar.id))
            bars.push_back(tb);
    return bars;
}

size_t CWxAgentTargets::ToolbarCount()
{
    return Toolbars().size();
}

const agent::AgentToolbar* CWxAgentTargets::Toolbar(size_t index)
{
    const std::vector<wxAuiToolBar*> bars = Toolbars();
    if (index >= bars.size())
        return nullptr;
    auto it = std::find_if(m_toolbars.begin(), m_toolbars.end(), [&](const auto& t) { return &t->GetBar() == bars[index]; });
    if (it != m_toolbars.end())
        return it->get();
    m_toolbars.push_back(std::make_unique<CWxAgentToolbar>(*bars[index]));
    return m_toolbars.back().get();
}

bool CWxAgentTargets::Report(uint32_t code, const std::string& argument, std::string& out)
{
    switch (code) {
    case agent::kReportWindows:
        out = agentwx::ReportWindows();
        return true;
    case agent::kReportControls:
        return agentwx::ReportControls(argument, out);
    case agent::kReportMenuBar:
        return agentwx::ReportMenuBar(argument, &m_frame, out);
    case agent::kReportOpenMenus:
        out = agentwx::ReportOpenMenus();
        return true;
    case agent::kReportGrid:
        return agentwx::ReportGrid(argument, out);
    case agent::kReportTree: {
        auto* tree = static_cast<CWxAgentTree*>(Tree());
        if (!tree)
            return false;
        out = tree->ReportRows();
        return true;
    }
    case agent::kReportProgram:
        out = agentwx::ReportProgram();
        return true;
    default:
        return false;
    }
}
