// The main frame's bars: the menu bars of menus 401 and 402 (one shown at a time, by the
// active view), the seven toolbars of FrameToolbars (docked in rows by their neighbours,
// the hidden ones floating), the view-filter combo, and the status bar mirroring its
// model. Texts and prompts come from res/; our command ids meet the toolkit only through
// CommandIdMap.
#include "shell/wx/MainFrame.h"

#include "document/wx/AdminDocument.h"
#include "document/wx/DocTemplates.h"
#include "res/CommandIds.h"
#include "res/MenuTemplate.h"
#include "res/StringTable.h"
#include "shell/frame/FrameToolbars.h"
#include "shell/workspace/RecentList.h"
#include "shell/wx/CorvaneApp.h"
#include "ui/CommandIdMap.h"
#include "ui/wx/WxIcons.h"
#include "ui/wx/WxText.h"

#include <algorithm>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <gtk/gtk.h>

namespace {

// A button's picture is the icon of its command (res/Icons.h), this size at the normal
// resolution.
constexpr int kButtonSize = 16;

wxString PaneName(uint32_t barId)
{
    return wxString::Format("bar%u", barId);
}

// A menu's entries; recent lists leave their place to be filled when the menu opens.
template <class Places>
wxMenu* BuildMenu(const std::vector<MenuItemTemplate>& items, Places& places)
{
    auto* menu = new wxMenu;
    for (const MenuItemTemplate& item : items) {
        switch (item.kind) {
        case MenuItemTemplate::Kind::Command: {
            const FrameCommand* row = FindFrameCommand(item.id);
            menu->Append(ToToolkitId(item.id), FromAnsiLabel(item.text), FromAnsi(CommandPrompt(item.id)),
                         row && row->checks ? wxITEM_CHECK : wxITEM_NORMAL);
            break;
        }
        case MenuItemTemplate::Kind::Separator: menu->AppendSeparator(); break;
        case MenuItemTemplate::Kind::Popup:
            menu->AppendSubMenu(BuildMenu(item.items, places), FromAnsiLabel(item.text));
            break;
        case MenuItemTemplate::Kind::RecentList: places.push_back({menu, menu->GetMenuItemCount(), item.id, {}}); break;
        }
    }
    return menu;
}

} // namespace

wxMenuBar* CMainFrame::MakeMenuBar(uint32_t menuId)
{
    const MenuTemplate* tmpl = FindMenuTemplate(menuId);
    auto* bar = new wxMenuBar;
    if (tmpl)
        for (const MenuItemTemplate& popup : tmpl->popups)
            bar->Append(BuildMenu(popup.items, m_recentPlaces), FromAnsiLabel(popup.text));
    return bar;
}

void CMainFrame::BuildMenuBar()
{
    for (uint32_t menuId : {kFrameMenuId, kMainViewMenuId, kNodeStatusMenuId})
        m_menuBars[menuId] = MakeMenuBar(menuId);
    m_shownMenu = kFrameMenuId;
    SetMenuBar(m_menuBars[kFrameMenuId]);
    RefreshRecentMenus();
}

void CMainFrame::ShowMenuOfActiveView()
{
    // The menu of the active view's template; a child that is no view of a template
    // (a server's table view) and an empty workbook show the frame's own.
    uint32_t wanted = kFrameMenuId;
    if (CWxAdminView* view = GetActiveView())
        wanted = TemplateMenuId(view->GetViewName());
    if (wanted == m_shownMenu || !m_menuBars.count(wanted))
        return;
    m_shownMenu = wanted;
    SetMenuBar(m_menuBars[wanted]);
}

bool CMainFrame::RefreshRecentItems(wxMenu* menu)
{
    bool changed = false;
    for (RecentPlace& place : m_recentPlaces) {
        if (menu && place.menu != menu)
            continue;
        const bool documents = place.firstId == ID_FILE_MRU_FIRST;
        const uint32_t count = documents ? CCorvaneApp::kRecentDocuments : CAdminWorkspaceManager::kRecentCount;
        std::vector<std::string> names =
            documents ? m_app.RecentDocuments() : (m_workspaces ? m_workspaces->RecentWorkspaces() : std::vector<std::string>{});
        if (names.size() > count)
            names.resize(count);
        if (names == place.shown)
            continue;
        changed = true;
        for (uint32_t i = 0; i < count; ++i)
            if (wxMenuItem* old = place.menu->FindChildItem(ToToolkitId(place.firstId + i)))
                place.menu->Destroy(old);
        for (size_t i = 0; i < names.size(); ++i) {
            wxString label = wxString::Format("&%zu ", i + 1);
            wxString name = wxString::FromUTF8(names[i]);
            name.Replace("&", "&&");
            const uint32_t id = place.firstId + static_cast<uint32_t>(i);
            place.menu->Insert(place.position + i, ToToolkitId(id), label + name, FromAnsi(CommandPrompt(id)));
        }
        place.shown = std::move(names);
    }
    return changed;
}

void CMainFrame::RefreshRecentMenus()
{
    m_recentChanges = CRecentList::Changes();
    RefreshRecentItems(nullptr);
}

void CMainFrame::FillToolbar(wxAuiToolBar* tb, uint32_t barId)
{
    tb->ClearTools();
    const ToolbarCombo& combo = ViewFilterComboButton();
    bool hasCombo = false;
    for (uint32_t id : m_buttons.Buttons(barId)) {
        if (id == 0) {
            tb->AddSeparator();
        } else if (id == combo.id) {
            if (!m_filterChoice) {
                m_filterChoice = new wxChoice(tb, ToToolkitId(id), wxDefaultPosition, wxSize(combo.width, -1));
                m_filterChoice->SetMinSize(wxSize(combo.minWidth, -1));
                m_filterChoice->SetToolTip(FromAnsi(CommandTooltip(id)));
                ShowFilterModel();
            } else if (m_filterChoice->GetParent() != tb) {
                m_filterChoice->Reparent(tb);
            }
            tb->AddControl(m_filterChoice, FromAnsi(CommandTooltip(id)));
            hasCombo = true;
        } else {
            const FrameCommand* row = FindFrameCommand(id);
            const wxString tip = FromAnsi(CommandTooltip(id));
            wxAuiToolBarItem* tool = tb->AddTool(ToToolkitId(id), tip, IconBundle(id, wxSize(kButtonSize, kButtonSize)),
                                                 tip, row && row->checks ? wxITEM_CHECK : wxITEM_NORMAL);
            if (tool)
                tool->SetLongHelp(FromAnsi(CommandPrompt(id)));
        }
    }
    // The combo taken off every bar goes; it comes back with its button.
    if (!hasCombo && m_filterChoice && m_filterChoice->GetParent() == tb) {
        m_filterChoice->Destroy();
        m_filterChoice = nullptr;
    }
    tb->Realize();
}

void CMainFrame::ApplyToolbarButtons(const CToolbarButtons& buttons)
{
    // A bar that gives the combo away lets it go before the bar that takes it fills.
    const CToolbarButtons before = m_buttons;
    m_buttons = buttons;
    std::vector<uint32_t> changed;
    for (const auto& [barId, tb] : m_toolbars)
        if (before.Buttons(barId) != m_buttons.Buttons(barId))
            changed.push_back(barId);
    const uint32_t combo = ViewFilterComboButton().id;
    std::stable_partition(changed.begin(), changed.end(), [&](uint32_t barId) {
        const auto& list = m_buttons.Buttons(barId);
        return std::find(list.begin(), list.end(), combo) == list.end();
    });
    for (uint32_t barId : changed) {
        wxAuiToolBar* tb = m_toolbars[barId];
        FillToolbar(tb, barId);
        m_aui.GetPane(tb).BestSize(tb->GetBestSize());
    }
    if (!changed.empty())
        m_aui.Update();
}

wxAuiToolBar* CMainFrame::MakeToolbar(const ToolbarTemplate& bar)
{
    auto* tb = new wxAuiToolBar(this, ToToolkitId(bar.id), wxDefaultPosition, wxDefaultSize,
                                wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_PLAIN_BACKGROUND);
    tb->SetName(FromAnsi(LoadResString(bar.titleId)));
    FillToolbar(tb, bar.id);
    // The button under the pointer says what it does in the status bar.
    tb->Bind(wxEVT_MOTION, [this, tb](wxMouseEvent& e) {
        wxAuiToolBarItem* item = tb->FindToolByPosition(e.GetX(), e.GetY());
        DoGiveHelp(item ? item->GetLongHelp() : wxString(), item != nullptr);
        e.Skip();
    });
    tb->Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& e) {
        DoGiveHelp(wxString(), false);
        e.Skip();
    });
    return tb;
}

void CMainFrame::BuildToolbars()
{
    // A bar docked beside another goes on that one's row, after it; the others start a row.
    std::map<uint32_t, std::pair<int, int>> places; // bar -> row, position
    int rows = 0;
    for (const ToolbarTemplate& bar : DefaultToolbars()) {
        wxAuiToolBar* tb = MakeToolbar(bar);
        m_toolbars[bar.id] = tb;
        wxAuiPaneInfo pane = wxAuiPaneInfo().Name(PaneName(bar.id)).Caption(tb->GetName()).ToolbarPane();
        if (!bar.shown) {
            pane.Float().Hide();
        } else {
            auto next = places.find(bar.dockedNextTo);
            const std::pair<int, int> at = next != places.end() ? std::make_pair(next->second.first, next->second.second + 1)
                                                                 : std::make_pair(rows++, 0);
            places[bar.id] = at;
            pane.Top().Row(at.first).Position(at.second);
        }
        m_aui.AddPane(tb, pane);
    }
    m_filterModel.onChanged = [this] { ShowFilterModel(); };
}

wxAuiToolBar* CMainFrame::GetToolbar(uint32_t barId) const
{
    auto it = m_toolbars.find(barId);
    return it == m_toolbars.end() ? nullptr : it->second;
}

void CMainFrame::ShowToolbar(uint32_t barId, bool show)
{
    wxAuiToolBar* tb = GetToolbar(barId);
    if (!tb)
        return;
    m_aui.GetPane(tb).Show(show);
    m_aui.Update();
}

void CMainFrame::ShowFilterModel()
{
    if (!m_filterChoice)
        return;
    wxArrayString texts;
    for (const CViewFilterCombo::Entry& e : m_filterModel.Entries())
        texts.Add(FromAnsi(e.text));
    if (m_filterChoice->GetStrings() != texts) {
        m_filterChoice->Set(texts);
        // The bar lays its controls out at their least size: that is as wide as the longest
        // entry needs, and never below the width of the bar's button map.
        m_filterChoice->InvalidateBestSize();
        const int wide = std::max(ViewFilterComboButton().width, m_filterChoice->GetBestSize().x);
        m_filterChoice->SetMinSize(wxSize(wide, -1));
        m_filterChoice->SetSize(wxSize(wide, -1));
        // The bar keeps the size its control had when it was added: left so, the wider list
        // lies over the buttons after it and takes their clicks.
        auto* tb = dynamic_cast<wxAuiToolBar*>(m_filterChoice->GetParent());
        if (wxAuiToolBarItem* item = tb ? tb->FindTool(m_filterChoice->GetId()) : nullptr;
            item && item->GetMinSize().x != wide) {
            item->SetMinSize(wxSize(wide, m_filterChoice->GetBestSize().y));
            tb->Realize();
            if (wxAuiPaneInfo& pane = m_aui.GetPane(tb); pane.IsOk()) {
                pane.BestSize(tb->GetBestSize());
                m_aui.Update();
            }
        }
    }
    if (m_filterChoice->GetSelection() != m_filterModel.GetCurSel())
        m_filterChoice->SetSelection(m_filterModel.GetCurSel());
}

void CMainFrame::BuildStatusBar()
{
    wxStatusBar* bar = CreateStatusBar(static_cast<int>(m_status.Panes().size()), wxSTB_DEFAULT_STYLE,
                                       ToToolkitId(MarqueeCustomStatusBar::kBarId));
    std::vector<int> widths;
    for (const MarqueeCustomStatusBar::Pane& pane : m_status.Panes()) {
        std::string text;
        LoadResString(pane.id, text);
        widths.push_back(pane.stretch ? -1 : bar->GetTextExtent(FromAnsi(text)).x + 16);
    }
    bar->SetStatusWidths(static_cast<int>(widths.size()), widths.data());
    m_status.onChanged = [this] { ShowStatusModel(); };
    ShowStatusModel();
    WatchLockKeys(true);
}

void CMainFrame::ShowStatusModel()
{
    wxStatusBar* bar = GetStatusBar();
    if (!bar)
        return;
    const auto& panes = m_status.Panes();
    for (size_t i = 0; i < panes.size(); ++i) {
        // A marquee takes the whole bar with its one text.
        const std::string& text = m_status.HasMarquee() ? (i == 0 ? m_status.MarqueeText() : std::string()) : panes[i].text;
        const wxString shown = FromAnsi(text);
        if (bar->GetStatusText(static_cast<int>(i)) != shown)
            bar->SetStatusText(shown, static_cast<int>(i));
    }
}

// The lock states are read from the toolkit's keymap, which the X server keeps current
// by its keyboard events: no round trip to the server, and a redraw only when a lock
// key's state changes, not on every wake-up of the event loop.
void CMainFrame::WatchLockKeys(bool watch)
{
    GdkDisplay* display = gdk_display_get_default();
    GdkKeymap* keys = display ? gdk_keymap_get_for_display(display) : nullptr;
    if (!keys)
        return;
    if (!watch) {
        g_signal_handlers_disconnect_by_data(keys, this);
        return;
    }
    g_signal_connect(
        keys, "state-changed",
        G_CALLBACK(+[](GdkKeymap*, gpointer frame) { static_cast<CMainFrame*>(frame)->UpdateIndicators(); }), this);
    UpdateIndicators();
}

void CMainFrame::UpdateIndicators()
{
    GdkDisplay* display = gdk_display_get_default();
    if (GdkKeymap* keys = display ? gdk_keymap_get_for_display(display) : nullptr)
        m_status.SetIndicators(gdk_keymap_get_caps_lock_state(keys), gdk_keymap_get_num_lock_state(keys),
                               gdk_keymap_get_scroll_lock_state(keys));
}

void CMainFrame::DoGiveHelp(const wxString& text, bool show)
{
    std::string prompt;
    if (show && !text.empty() && ToAnsi(text, prompt))
        m_status.SetText(prompt);
    else
        m_status.ShowIdleMessage();
}

bool CMainFrame::IsStatusBarShown() const
{
    return GetStatusBar() && GetStatusBar()->IsShown();
}

void CMainFrame::ToggleStatusBar()
{
    if (wxStatusBar* bar = GetStatusBar()) {
        bar->Show(!bar->IsShown());
        SendSizeEvent();
    }
}
