/*
 * Lets the user edit, module by module, the debug level that belongs to each of four monitoring
 * columns. Opening the dialog fills one list with the kernel modules followed by the user modules.
 * Selecting an entry looks up its record in the shared model and loads the four combo boxes from
 * it. A change in a combo goes into the record first, then through the model to the registry and
 * the running module; when the model reports failure, the column gets its old value back.
 */
#include "verbosa/DbgCustomizeDlg.h"

#include "verbosa/VerbosaApp.h"
#include "verbosa/VerbosaResources.h"

namespace {

const MsgEntry<CDbgCustomizeDlg> kMessages[] = {
    OnNotify<CDbgCustomizeDlg>(LBN_SELCHANGE, IDC_MODULE_LIST, &CDbgCustomizeDlg::OnModuleSelChange),
    OnNotifyRange<CDbgCustomizeDlg>(CBN_SELCHANGE, IDC_MUTE_COMBO, IDC_EXTENSIVE_COMBO, &CDbgCustomizeDlg::OnColumnChange),
};

// The four lists by column (MUTE, BASIC, DETAILED, EXTENSIVE).
const int32_t kColumnCombos[4] = {IDC_MUTE_COMBO, IDC_BASIC_COMBO, IDC_DETAILED_COMBO, IDC_EXTENSIVE_COMBO};

// Gives -1 for an id that is none of the four combos, since the message table matches a whole id
// range and not four single ids.
int32_t ColumnOf(int32_t id)
{
    for (int32_t c = 0; c < 4; ++c)
        if (kColumnCombos[c] == id)
            return c;
    return -1;
}

} // namespace

CDbgCustomizeDlg::CDbgCustomizeDlg(CVerbosaApp& app, int32_t monLevel)
    : CDialog(FindVerbosaTemplate(IDD_DBG_CUSTOMIZE)), m_app(app), m_monLevel(monLevel)
{
}

BOOL CDbgCustomizeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_DESCRIPTION, CustomizeDescription(m_monLevel));
    CDbgLevelModel& model = *m_app.GetModel();
    auto* list = GetDlgItemAs<CListBox>(IDC_MODULE_LIST);
    for (int32_t mode : {DBG_MODE_KERNEL, DBG_MODE_USER}) {
        const std::vector<CDbgModuleInfo*> modules = model.Modules(mode);
        for (const CDbgModuleInfo* m : modules)
            list->AddString(m->GetDisplayText());
        model.SetCurrentModule(mode, modules.empty() ? nullptr : modules.front());
    }
    OnModuleSelChange();
    return TRUE;
}

BOOL CDbgCustomizeDlg::OnCmdMsg(int32_t id, int32_t code)
{
    return RouteMessage(*this, kMessages, id, code) || CDialog::OnCmdMsg(id, code);
}

void CDbgCustomizeDlg::OnModuleSelChange()
{
    auto* list = GetDlgItemAs<CListBox>(IDC_MODULE_LIST);
    const int32_t sel = list->GetCurSel();
    if (sel < 0)
        return;
    const std::string text = list->GetItemText(sel);
    CDbgLevelModel& model = *m_app.GetModel();
    // The list holds plain text, so the record is found again by that text, kernel modules before
    // user modules.
    CDbgModuleInfo* module = model.FindByDisplayText(DBG_MODE_KERNEL, text);
    if (!module)
        module = model.FindByDisplayText(DBG_MODE_USER, text);
    if (!module)
        return;
    m_module = module;
    for (int32_t c = 0; c < 4; ++c) {
        auto* combo = GetDlgItemAs<CComboBox>(kColumnCombos[c]);
        combo->ResetContent();
        for (const char* name : kDbgLevelNames)
            combo->AddString(name);
        // The names were added in level order, so the level serves directly as the list index.
        combo->SetCurSel(module->GetMonLevel(c));
    }
}

void CDbgCustomizeDlg::OnColumnChange(int32_t id)
{
    const int32_t column = ColumnOf(id);
    auto* combo = GetDlgItemAs<CComboBox>(id);
    if (column < 0 || !m_module || combo->GetCurSel() < 0)
        return;
    const int32_t previous = m_module->GetMonLevel(column);
    // ApplyColumn reads the level from the record and writes all four columns, so the record has
    // to change before the call.
    m_module->SetMonLevel(column, combo->GetCurSel());
    if (m_app.GetModel()->ApplyColumn(m_module, column))
        return;
    VerbosaMessageBox(kTextLevelNotStored, MB_OK | MB_ICONEXCLAMATION);
    m_module->SetMonLevel(column, previous);
    combo->SetCurSel(previous);
}
