/*
 * Turns the user's two radio choices and the service count into the values the caller reads. The
 * add mode rules the rest: "later" disables the count and setup controls, leaves the count out of
 * the exchange and makes OK set it to zero.
 */
#include "shell/commands/nodes/ZRBGrantServicesDlg.h"

#include "ui/DataExchange.h"

const MsgEntry<CZRBGrantServicesDlg> CZRBGrantServicesDlg::kMessageMap[2] = {
    OnNotify(BN_CLICKED, IDC_ADD_NOW, &CZRBGrantServicesDlg::OnAddNow),
    OnNotify(BN_CLICKED, IDC_ADD_LATER, &CZRBGrantServicesDlg::OnAddLater),
};

CZRBGrantServicesDlg::CZRBGrantServicesDlg(CWnd*) : CDialog(IDD) {}

BOOL CZRBGrantServicesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The click handlers run on a click, so a dialog opened with mode 1 would otherwise show the
    // count enabled.
    EnableCount(m_nAddMode == 0);
    return TRUE;
}

BOOL CZRBGrantServicesDlg::OnCmdMsg(int32_t id, int32_t code)
{
    return RouteMessage(*this, kMessageMap, id, code) || CDialog::OnCmdMsg(id, code);
}

void CZRBGrantServicesDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Read before the count, as the test below depends on the mode just chosen.
    DDX_Radio(pDX, IDC_ADD_NOW, m_nAddMode);
    // Services added later need no count: a count the user cannot edit any more (the
    // field is disabled then) must not keep the dialog open.
    if (!pDX->m_bSaveAndValidate || m_nAddMode == 0) {
        DDX_Text(pDX, IDC_SERVICE_COUNT, m_nServices);
        DDV_MinMaxInt(pDX, m_nServices, 0, kMaxServices);
    }
    DDX_Radio(pDX, IDC_SETUP_NOW, m_nSetupMode);
}

void CZRBGrantServicesDlg::EnableCount(bool enable)
{
    for (int32_t id : {IDC_SERVICE_COUNT, IDC_SETUP_NOW, IDC_FROM_TEMPLATE})
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(enable);
}

void CZRBGrantServicesDlg::OnAddNow()
{
    EnableCount(true);
}

void CZRBGrantServicesDlg::OnAddLater()
{
    EnableCount(false);
}

void CZRBGrantServicesDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // With mode 1 the exchange skipped the count, so m_nServices still holds an earlier value, 1
    // by default.
    if (m_nAddMode == 1)
        m_nServices = 0;
    EndDialog(IDOK);
}
