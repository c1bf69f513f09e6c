/*
 * Offers a device's services as a check list, all clear at first, and closes with OK only once at
 * least one is checked.
 */
#include "mainview/NewServicesDlg.h"

#include "kernel/data/ServerLists.h"
#include "res/StringTable.h"
#include "ui/AdminMessageBox.h"
#include "ui/DataExchange.h"

namespace {

} // namespace

CNewServicesDlg::CNewServicesDlg(const std::string& deviceText, const std::string& services, CWnd*)
    : CDialog(IDD), m_deviceText(deviceText)
{
    SplitString(services, m_offered);
}

BOOL CNewServicesDlg::OnInitDialog()
{
    // Comes before the list is filled: m_list is tied to its control by DoDataExchange.
    CDialog::OnInitDialog();
    SetHelpID(kHelpId);
    // The control's own text is the pattern into which the device text is put.
    if (CWnd* text = GetDlgItem(IDC_DEVICE_TEXT))
        text->SetWindowText(FormatInOrder(text->GetWindowText(), {m_deviceText}));
    for (const std::string& service : m_offered)
        m_list.SetCheck(m_list.AddString(service), 0);
    return TRUE;
}

void CNewServicesDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SERVICES, m_list);
}

void CNewServicesDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    std::vector<std::string> chosen;
    for (int32_t i = 0; i < m_list.GetCount(); ++i)
        if (m_list.GetCheck(i) == 1)
            chosen.push_back(m_list.GetItemText(i));
    // Nothing checked keeps the dialog open, with the focus back on the list and m_chosen
    // untouched.
    if (chosen.empty()) {
        AfxMessageBox(IDS_SELECT_A_SERVICE, MB_OK);
        GotoDlgCtrl(&m_list);
        return;
    }
    m_chosen = std::move(chosen);
    EndDialog(IDOK);
}
