/*
 * Builds wx menus from the menu model and runs one as a popup. Fill calls itself for each nested
 * popup, with the same enabling rule at every depth. Command ids are mapped on the way into the
 * menu and back on the way out, so callers see the model's ids.
 */
#include "mainview/wx/ContextMenuWx.h"

#include "ui/CommandIdMap.h"
#include "ui/wx/WxText.h"

#include <memory>
#include <wx/menu.h>
#include <wx/window.h>

namespace {

// The toolkit refuses an entry without a text (an assertion): such an entry shows its
// number, as the menu resources' entries without a text do.
wxString LabelOf(const ContextMenuItem& item)
{
    return item.text.empty() ? wxString::Format("%u", unsigned(item.id)) : FromAnsiLabel(item.text);
}

void Fill(wxMenu& target, const ContextMenu& menu, const std::function<bool(uint32_t)>& enabled)
{
    for (const ContextMenuItem& item : menu) {
        switch (item.kind) {
        case ContextMenuItem::Kind::Separator: target.AppendSeparator(); break;
        case ContextMenuItem::Kind::Popup: {
            auto* sub = new wxMenu;
            Fill(*sub, item.items, enabled);
            // The parent menu takes ownership of the submenu, so deleting the top menu frees the
            // whole tree.
            target.AppendSubMenu(sub, LabelOf(item));
            break;
        }
        default: {
            wxMenuItem* entry = target.Append(ToToolkitId(item.id), LabelOf(item));
            // A grayed entry stays disabled without the rule being asked; with an empty rule the
            // others are enabled.
            entry->Enable(!item.grayed && (!enabled || enabled(item.id)));
            break;
        }
        }
    }
}

} // namespace

wxMenu* MakeWxMenu(const ContextMenu& menu, const std::function<bool(uint32_t)>& enabled)
{
    auto* made = new wxMenu;
    Fill(*made, menu, enabled);
    return made;
}

uint32_t TrackContextMenu(wxWindow* owner, const ContextMenu& menu, const std::function<bool(uint32_t)>& enabled)
{
    if (!owner || menu.empty())
        return 0;
    // The rule is asked while the menu is built, before it is shown.
    std::unique_ptr<wxMenu> shown(MakeWxMenu(menu, enabled));
    const int chosen = owner->GetPopupMenuSelectionFromUser(*shown);
    return chosen == wxID_NONE ? 0 : FromToolkitId(chosen);
}
