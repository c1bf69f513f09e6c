/*
 * Moves the workspace options between the stored settings and the controls of the page.
 * OnInitDialog fills the members, DoDataExchange carries them to and from the controls, OnCmdMsg
 * marks the page as changed, and OnOK writes the members back. The application's callbacks are
 * optional, so each is tested before it is called.
 */
#include "shell/workspace/WorkspaceOptionsTab.h"

#include "document/ConsoleSettings.h"
#include "ui/DataExchange.h"

CWorkspaceOptionsTab::CWorkspaceOptionsTab(Application app) : CPropertyPage(IDD), m_app(std::move(app))
{
    m_idleEdit.SetAllowedChars("0123456789");
}

BOOL CWorkspaceOptionsTab::OnInitDialog()
{
    m_loadOnStart = ConsoleSettings::LoadOnStart() ? 1 : 0;
    m_saveOnExit = ConsoleSettings::SaveOnExit() ? 1 : 0;
    m_persistence = ConsoleSettings::RegistryMode() ? 1 : 0;
    // The limit in force in the application comes first; the stored setting only stands in when no
    // callback was given.
    m_idleMinutes = m_app.idleLimit ? m_app.idleLimit() : ConsoleSettings::MaxIdleDisconnectTime();
    // The members must be filled before this call, because the base class runs the exchange that
    // shows them.
    CPropertyPage::OnInitDialog();
    if (auto* spin = GetDlgItemAs<CSpinButtonCtrl>(IDC_IDLE_SPIN))
        spin->SetRange32(0, kMaxIdleMinutes);
    SetHelpID(kHelpId);
    return TRUE;
}

void CWorkspaceOptionsTab::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_IDLE_MINUTES, m_idleEdit);
    DDX_Check(pDX, IDC_LOAD_ON_START, m_loadOnStart);
    DDX_Check(pDX, IDC_SAVE_ON_EXIT, m_saveOnExit);
    // The group counts from its first button: 0 is file and 1 is registry, as OnInitDialog and
    // OnOK assume.
    DDX_Radio(pDX, IDC_PERSIST_FILE, m_persistence);
    DDX_Text(pDX, IDC_IDLE_MINUTES, m_idleMinutes);
    DDV_MinMaxUInt(pDX, m_idleMinutes, 0, kMaxIdleMinutes);
}

BOOL CWorkspaceOptionsTab::OnCmdMsg(int32_t id, int32_t code)
{
    const bool clicked = code == BN_CLICKED && (id == IDC_SAVE_ON_EXIT || id == IDC_LOAD_ON_START ||
                                                id == IDC_PERSIST_FILE || id == IDC_PERSIST_REGISTRY);
    if (clicked || (id == IDC_IDLE_MINUTES && code == EN_CHANGE))
        SetModified(TRUE);
    return CPropertyPage::OnCmdMsg(id, code);
}

void CWorkspaceOptionsTab::OnOK()
{
    ConsoleSettings::SetLoadOnStart(m_loadOnStart != 0);
    ConsoleSettings::SetSaveOnExit(m_saveOnExit != 0);
    if (m_app.setWorkspaceRegistryMode)
        m_app.setWorkspaceRegistryMode(m_persistence == 1);
    ConsoleSettings::SetMaxIdleDisconnectTime(m_idleMinutes);
    if (m_app.setIdleLimit)
        m_app.setIdleLimit(m_idleMinutes);
}
