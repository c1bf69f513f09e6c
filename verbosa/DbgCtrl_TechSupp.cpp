/*
 * Runs the property page on which one of four monitoring levels is picked with a radio button. A
 * click passes through the message table to the level handler, which puts the level into the
 * shared model and has the model store and apply it. If storing fails, the old level goes back
 * into the model and onto the page. The description text is set anew with each of these changes.
 * Customizing opens a modal dialog for the level in force.
 */
#include "verbosa/DbgCtrl_TechSupp.h"

#include "verbosa/DbgCustomizeDlg.h"
#include "verbosa/VerbosaApp.h"
#include "verbosa/VerbosaResources.h"

namespace {

const MsgEntry<CDbgCtrl_TechSupp> kMessages[] = {
    OnNotifyRange<CDbgCtrl_TechSupp>(BN_CLICKED, IDC_TECH_LEVEL_FIRST, IDC_TECH_LEVEL_LAST,
                                     &CDbgCtrl_TechSupp::OnLevelButton),
    OnNotify<CDbgCtrl_TechSupp>(BN_CLICKED, IDC_CUSTOMIZE, &CDbgCtrl_TechSupp::OnCustomize),
};

} // namespace

CDbgCtrl_TechSupp::CDbgCtrl_TechSupp(CVerbosaApp& app) : CPropertyPage(FindVerbosaTemplate(IDD_DBG_TECHSUPP)), m_app(app)
{
}

BOOL CDbgCtrl_TechSupp::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    const int32_t level = m_app.GetModel()->GetTechSupportLevel();
    // The stored level can lie outside 0 to 3, and then no button is checked here.
    if (level >= 0 && level <= 3)
        CheckRadioButton(IDC_TECH_LEVEL_FIRST, IDC_TECH_LEVEL_LAST, IDC_TECH_LEVEL_FIRST + level);
    SetDlgItemText(IDC_DESCRIPTION, TechSuppDescription(level));
    return TRUE;
}

BOOL CDbgCtrl_TechSupp::OnCmdMsg(int32_t id, int32_t code)
{
    return RouteMessage(*this, kMessages, id, code) || CPropertyPage::OnCmdMsg(id, code);
}

void CDbgCtrl_TechSupp::OnLevelButton(int32_t id)
{
    CDbgLevelModel& model = *m_app.GetModel();
    const int32_t previous = model.GetTechSupportLevel();
    // Relies on consecutive button ids: the third button, first id plus 2, gives level 2.
    const int32_t level = id - IDC_TECH_LEVEL_FIRST;
    // Has to come before SetTechSupportLevel, which takes no level argument and stores the one
    // held in the model.
    model.SetTechSupportLevelValue(level);
    SetDlgItemText(IDC_DESCRIPTION, TechSuppDescription(level));
    std::vector<const CDbgModuleInfo*> failed;
    if (model.SetTechSupportLevel(&failed)) {
        // The level is stored and shown; only the modules named kept their old levels.
        if (!failed.empty()) {
            std::string names;
            for (const CDbgModuleInfo* module : failed)
                names += "\n" + module->GetDisplayText();
            VerbosaMessageBox(kTextModulesNotSet + names, MB_OK | MB_ICONEXCLAMATION);
        }
        return;
    }
    // Not stored means nothing was applied: say so, and show the level still in force.
    VerbosaMessageBox(kTextMonLevelNotStored, MB_OK | MB_ICONEXCLAMATION);
    model.SetTechSupportLevelValue(previous);
    if (previous >= 0 && previous <= 3)
        CheckRadioButton(IDC_TECH_LEVEL_FIRST, IDC_TECH_LEVEL_LAST, IDC_TECH_LEVEL_FIRST + previous);
    else
        CheckRadioButton(IDC_TECH_LEVEL_FIRST, IDC_TECH_LEVEL_LAST, 0);
    SetDlgItemText(IDC_DESCRIPTION, TechSuppDescription(previous));
}

void CDbgCtrl_TechSupp::OnCustomize()
{
    CDbgCustomizeDlg dialog(m_app, m_app.GetModel()->GetTechSupportLevel());
    dialog.DoModal();
}
