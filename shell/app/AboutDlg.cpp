/*
 * Fills the About box's address line when the dialog opens, asking the callback for the address
 * and letting AddressLine word it.
 */
#include "shell/app/AboutDlg.h"

#include "res/StringTable.h"


namespace {


} // namespace

CAboutDlg::CAboutDlg(std::function<std::string()> localAddress, CWnd*)
    : CDialog(IDD), m_localAddress(std::move(localAddress))
{
}

std::string CAboutDlg::AddressLine(const std::string& address)
{
    std::string shown = address;
    if (shown == "0.0.0.0" || shown == "127.0.0.1")
        shown = "localhost";
    else if (shown.empty())
        shown = LoadResString(IDS_UNAVAILABLE);
    // The string's "%s" takes the address; no other format is read from it.
    std::string line = LoadResString(IDS_ADDRESS_LINE);
    const size_t at = line.find("%s");
    // A resource text without the placeholder is returned as it stands, without the address.
    if (at != std::string::npos)
        line.replace(at, 2, shown);
    return line;
}

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Calling an empty std::function would throw, so no callback counts as no address.
    SetDlgItemText(IDC_ADDRESS, AddressLine(m_localAddress ? m_localAddress() : std::string()));
    return TRUE;
}
