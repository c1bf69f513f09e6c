#include "ui/ScriptedDialogHost.h"

#include <algorithm>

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
    if (dialog.IsEnded())
        return dialog.GetModalResult();
    if (m_nextDialog >= m_dialogs.size()) {
        errors.push_back("unexpected dialog " + std::to_string(dialog.GetTemplateId()));
        dialog.EndDialog(IDCANCEL);
        return IDCANCEL;
    }
    Expected& e = m_dialogs[m_nextDialog++];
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
