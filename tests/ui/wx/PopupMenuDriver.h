// Plays the user on a pop-up menu the wx dialog host shows: once the toolkit's menu is on
// screen, it notes the entries shown and activates the wanted one (or dismisses the
// menu), through the toolkit's own menu as a click does. It runs from the toolkit's loop
// the menu turns, and closes a menu that does not come up in time: a test never hangs.
#pragma once

#include "ui/wx/WxDialogHost.h"

#include <gtk/gtk.h>
#include <wx/menu.h>

#include <chrono>
#include <string>
#include <vector>

struct ShownMenu {
    bool onScreen = false;
    std::vector<std::string> labels; // the top entries, "-" for a separator
    std::vector<uint32_t> marked;    // the commands shown checked, submenus included
};

class PopupMenuDriver {
public:
    // From now on each menu the host shows gets the answer: command 0 dismisses it.
    PopupMenuDriver(WxDialogHost& host, uint32_t command) : m_host(host), m_command(command)
    {
        host.onMenuShown = [this](wxMenu& menu) {
            m_menu = &menu;
            m_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            g_timeout_add(10, &PopupMenuDriver::Tick, this);
        };
    }
    ~PopupMenuDriver() { m_host.onMenuShown = nullptr; }
    PopupMenuDriver(const PopupMenuDriver&) = delete;
    PopupMenuDriver& operator=(const PopupMenuDriver&) = delete;

    void Answer(uint32_t command) { m_command = command; }
    std::vector<ShownMenu> shown;

private:
    void Note(wxMenu& menu, ShownMenu& into, bool top)
    {
        for (wxMenuItem* item : menu.GetMenuItems()) {
            if (top)
                into.labels.push_back(item->IsSeparator() ? "-" : item->GetItemLabel().ToStdString());
            if (item->IsSubMenu())
                Note(*item->GetSubMenu(), into, false);
            else if (item->IsCheckable() && item->IsChecked())
                into.marked.push_back(m_host.CommandOf(item->GetId()));
        }
    }
    static gboolean Tick(gpointer self)
    {
        auto* d = static_cast<PopupMenuDriver*>(self);
        GtkWidget* shell = d->m_menu->m_menu;
        const bool up = gtk_widget_get_mapped(shell);
        if (!up && std::chrono::steady_clock::now() < d->m_deadline)
            return G_SOURCE_CONTINUE;
        ShownMenu seen;
        seen.onScreen = up;
        d->Note(*d->m_menu, seen, true);
        d->shown.push_back(seen);
        wxMenuItem* wanted = d->m_command ? d->m_menu->FindItem(d->m_host.ToolkitIdOf(d->m_command)) : nullptr;
        if (up && wanted && wanted->GetMenuItem())
            gtk_menu_shell_activate_item(GTK_MENU_SHELL(shell), wanted->GetMenuItem(), TRUE);
        else
            gtk_menu_shell_deactivate(GTK_MENU_SHELL(shell));
        return G_SOURCE_REMOVE;
    }

    WxDialogHost& m_host;
    uint32_t m_command;
    wxMenu* m_menu = nullptr;
    std::chrono::steady_clock::time_point m_deadline;
};
