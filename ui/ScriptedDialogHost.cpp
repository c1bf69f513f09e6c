/*
 * Plays modal dialogs, property sheets and pop-up menus from three separate queues of scripts,
 * each with its own cursor. A dialog or sheet is initialised before its queue is looked at, then
 * its script runs and has to end it. What finds no matching entry is recorded in errors and
 * cancelled. Modeless windows are initialised and kept in a list until they close.
 */
#include "ui/ScriptedDialogHost.h"

#include <algorithm>

// The previous host is read before the body replaces it, so nested scopes unwind in reverse order.
ScopedDialogHost::ScopedDialogHost(DialogHost* host) : m_previous(GetDialogHost())
{
    SetDialogHost(host);
}

ScopedDialogHost::~ScopedDialogHost()
{
    SetDialogHost(m_previous);
}

int32_t ScriptedDialogHost::RunModal(CDialog& dialog)
{
    shown.push_back(dialog.GetTemplateId());
    dialog.InitDialog();
    // A dialog that ends itself while initialising uses up no script; the next one still meets its
    // own entry.
    if (dialog.IsEnded())
        return dialog.GetModalResult();
    if (m_nextDialog >= m_dialogs.size()) {
        errors.push_back("unexpected dialog " + std::to_string(dialog.GetTemplateId()));
        dialog.EndDialog(IDCANCEL);
        return IDCANCEL;
    }
    Expected& e = m_dialogs[m_nextDialog++];
    // The entry is used up even on a mismatch. With 5 and 7 queued, a first dialog 7 fails against
    // 5, and a second one then plays.
    if (e.id != 0 && e.id != dialog.GetTemplateId()) {
        errors.push_back("expected dialog " + std::to_string(e.id) + ", got " + std::to_string(dialog.GetTemplateId()));
        dialog.EndDialog(IDCANCEL);
        return IDCANCEL;
    }
    e.script(dialog);
    if (!dialog.IsEnded()) {
        errors.push_back("script left dialog " + std::to_string(dialog.GetTemplateId()) + " open");
        dialog.EndDialog(IDCANCEL);
    }
    return dialog.GetModalResult();
}

bool ScriptedDialogHost::ShowModeless(CDialog& dialog)
{
    dialog.InitDialog();
    modeless.push_back(&dialog);
    return true;
}

void ScriptedDialogHost::CloseModeless(CDialog& dialog)
{
    modeless.erase(std::remove(modeless.begin(), modeless.end(), &dialog), modeless.end());
}

int32_t ScriptedDialogHost::RunModalSheet(CPropertySheet& sheet)
{
    sheet.InitSheet();
    if (m_nextSheet >= m_sheets.size()) {
        errors.push_back("unexpected property sheet");
        sheet.EndDialog(IDCANCEL);
        return IDCANCEL;
    }
    m_sheets[m_nextSheet++](sheet);
    if (!sheet.IsEnded()) {
        errors.push_back("script left a property sheet open");
        sheet.EndDialog(IDCANCEL);
    }
    return sheet.GetModalResult();
}

bool ScriptedDialogHost::ShowModelessSheet(CPropertySheet& sheet)
{
    sheet.InitSheet();
    modeless.push_back(&sheet);
    return true;
}

uint32_t ScriptedDialogHost::TrackPopupMenu(const PopupMenuRequest& request)
{
    menus.push_back(request.menuId);
    if (m_nextMenu >= m_menus.size()) {
        errors.push_back("unexpected menu " + std::to_string(request.menuId));
        return 0;
    }
    ExpectedMenu& e = m_menus[m_nextMenu++];
    if (e.id != request.menuId) {
        errors.push_back("expected menu " + std::to_string(e.id) + ", got " + std::to_string(request.menuId));
        return 0;
    }
    const uint32_t chosen = e.script(request);
    // Zero means nothing was chosen and is not checked. A command the menu lacks is recorded but
    // still returned.
    if (chosen && !PopupHoldsCommand(*request.popup, chosen))
        errors.push_back("menu " + std::to_string(request.menuId) + " has no command " + std::to_string(chosen));
    return chosen;
}
