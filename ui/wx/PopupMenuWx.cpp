// Pop-up menus of pages: a menu resource's entries as a wxMenu over the control's
// widget. Entries get toolkit ids of their own (a page's command ids may fall into the
// toolkit's reserved range) and are mapped back to the command chosen.
#include "res/MenuTemplate.h"
#include "ui/Dialog.h"
#include "ui/PopupMenu.h"
#include "ui/wx/WxDialogHost.h"
#include "ui/wx/WxText.h"

#include <algorithm>
#include <memory>
#include <wx/menu.h>
#include <wx/window.h>

namespace {

constexpr int kFirstToolkitId = wxID_HIGHEST + 1000;

bool HoldsChecked(const MenuItemTemplate& popup, const std::vector<uint32_t>& checked)
{
    for (const MenuItemTemplate& item : popup.items)
        if (item.kind == MenuItemTemplate::Kind::Command &&
            std::find(checked.begin(), checked.end(), item.id) != checked.end())
            return true;
    return false;
}

void Fill(wxMenu& target, const MenuItemTemplate& popup, const std::vector<uint32_t>& checked,
          std::vector<uint32_t>& commands)
{
    // A popup holding a marked entry is a group of radio entries.
    const bool radios = HoldsChecked(popup, checked);
    for (const MenuItemTemplate& item : popup.items) {
        switch (item.kind) {
        case MenuItemTemplate::Kind::Separator: target.AppendSeparator(); break;
        case MenuItemTemplate::Kind::Popup: {
            auto* sub = new wxMenu;
            Fill(*sub, item, checked, commands);
            target.AppendSubMenu(sub, FromAnsiLabel(item.text));
            break;
        }
        case MenuItemTemplate::Kind::Command: {
            const int id = kFirstToolkitId + int(commands.size());
            commands.push_back(item.id);
            // The toolkit refuses an entry without a text: such an entry shows its number.
            const wxString label =
                item.text.empty() ? wxString::Format("%u", unsigned(item.id)) : FromAnsiLabel(item.text);
            wxMenuItem* entry = radios ? target.AppendRadioItem(id, label) : target.Append(id, label);
            if (radios)
                entry->Check(std::find(checked.begin(), checked.end(), item.id) != checked.end());
            break;
        }
        default: break;
        }
    }
}

} // namespace

uint32_t WxDialogHost::CommandOf(int toolkitId) const
{
    const int index = toolkitId - kFirstToolkitId;
    return index >= 0 && size_t(index) < m_menuCommands.size() ? m_menuCommands[size_t(index)] : 0;
}

int WxDialogHost::ToolkitIdOf(uint32_t command) const
{
    auto it = std::find(m_menuCommands.begin(), m_menuCommands.end(), command);
    return it == m_menuCommands.end() ? wxID_NONE : kFirstToolkitId + int(it - m_menuCommands.begin());
}

uint32_t WxDialogHost::TrackPopupMenu(const PopupMenuRequest& request)
{
    CDialog* dialog = request.control ? request.control->GetParentDialog() : nullptr;
    DialogMirror* mirror = dialog ? MirrorOf(*dialog) : nullptr;
    wxWindow* owner = mirror ? mirror->FindWidget(request.control->GetSafeHwnd()) : nullptr;
    if (!owner || !request.popup || !owner->IsShownOnScreen())
        return 0;
    std::vector<uint32_t> commands;
    wxMenu menu;
    Fill(menu, *request.popup, request.checked, commands);
    m_menuCommands = commands;
    wxPoint at = wxDefaultPosition;
    if (request.point.where == PopupPoint::Where::BelowControl)
        at = wxPoint(0, owner->GetSize().y);
    else if (request.point.where == PopupPoint::Where::At)
        at = wxPoint(request.point.x, request.point.y);
    if (onMenuShown)
        onMenuShown(menu);
    const int chosen = owner->GetPopupMenuSelectionFromUser(menu, at);
    const uint32_t command = chosen == wxID_NONE ? 0 : CommandOf(chosen);
    m_menuCommands.clear();
    return command;
}
