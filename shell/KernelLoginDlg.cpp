/*
 * Collects a login for one server and turns the typed password into scrambled text. A constructor
 * loads what is known of the server into the members, OnInitDialog shows them and locks address
 * and port while the link is up, and DoDataExchange checks the entries and scrambles the password.
 * Ask runs this cycle for the document and must set a proposed address before DoModal, because
 * OnInitDialog copies it into the combo box. GetLoginResults is meant to be read only after IDOK.
 */
#include "shell/KernelLoginDlg.h"

#include "document/LoginPrompt.h"
#include "kernel/data/KernelData.h"
#include "kernel/link/AdminKernelConnection.h"
#include "kernel/link/ServerConnection.h"
#include "res/StringTable.h"
#include "ui/DataExchange.h"

#include <algorithm>
#include <cstring>

namespace {

} // namespace

CKernelLoginDlg::CKernelLoginDlg(BOOL retry, std::vector<std::string> otherAddresses,
                                 const KernelLoginServer* server, CWnd*)
    : CDialog(IDD),
      m_bRetry(retry),
      m_otherAddresses(std::move(otherAddresses))
{
    if (server)
        TakeServer(*server);
    m_comboAddress.SetMaxHistory(kMaxRecentServers);
}

CKernelLoginDlg::CKernelLoginDlg(BOOL retry, const std::vector<CKernelData*>& servers, CKernelData* server,
                                 CWnd* parent)
    : CKernelLoginDlg(retry, OtherServerAddresses(servers, server), nullptr, parent)
{
    if (server)
        TakeServer(DescribeLoginServer(*server));
}

void CKernelLoginDlg::TakeServer(const KernelLoginServer& server)
{
    m_bKnownServer = true;
    m_bConnected = server.connected;
    m_strAddress = server.address;
    m_nPort = server.port;
    m_strUserName = server.userName;
    m_bSavePassword = server.savePassword ? TRUE : FALSE;
}

KernelLoginServer DescribeLoginServer(const CKernelData& server)
{
    const CServerConnection* link = server.GetConnection();
    KernelLoginServer known;
    known.address = server.GetAddress();
    known.port = server.GetConnectionSettings().port;
    known.connected = link && link->IsConnected();
    known.userName = server.GetUserName();
    known.savePassword = server.GetSavePassword();
    return known;
}

// A null self equals no entry that passes the null test, so a new server is checked against every
// server in the list.
std::vector<std::string> OtherServerAddresses(const std::vector<CKernelData*>& servers, const CKernelData* self)
{
    std::vector<std::string> addresses;
    for (const CKernelData* s : servers)
        if (s && s != self)
            addresses.push_back(s->GetAddress());
    return addresses;
}

CKernelLoginDlg::~CKernelLoginDlg()
{
    WipePassword();
}

void CKernelLoginDlg::WipePassword()
{
    // clear only resets the length, so the bytes are overwritten first; explicit_bzero is used
    // because a plain memset here could be optimised away.
    if (!m_strPassword.empty())
        explicit_bzero(m_strPassword.data(), m_strPassword.size());
    m_strPassword.clear();
}

BOOL CKernelLoginDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* user = GetDlgItemAs<CEdit>(IDC_USER))
        user->LimitText(kMaxUserName);
    m_editPort.SetAllowedChars("0123456789");

    m_comboAddress.Init(IDC_ADDRESS, this, TRUE, kRecentSection);
    // DoDataExchange only reads the address from the combo box and never fills it, so the starting
    // value is put in here.
    m_comboAddress.SetText(m_strAddress);

    // The user cannot reach the box, yet DDX_Check still carries its state, so a known server's
    // save choice returns in the results as it came.
    if (CWnd* save = GetDlgItem(IDC_SAVE)) {
        save->ShowWindow(SW_HIDE);
        save->EnableWindow(FALSE);
    }

    if (m_bRetry)
        SetWindowText(LoadResString(IDS_WRONG_LOGIN));
    else if (m_bKnownServer)
        SetWindowText(FormatResString(IDS_LOGIN_TO, {m_strAddress}));

    if (m_bConnected) {
        m_comboAddress.EnableWindow(FALSE);
        m_editPort.EnableWindow(FALSE);
    }

    if (m_bRetry || (!m_strAddress.empty() && !m_strUserName.empty())) {
        if (CWnd* password = GetDlgItem(IDC_PASSWORD))
            password->SetFocus();
        return FALSE;
    }
    return TRUE;
}

void CKernelLoginDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PORT, m_editPort);
    DDX_Check(pDX, IDC_SAVE, m_bSavePassword);

    // A locked address skips both checks and leaves m_strAddress as the server gave it.
    if (pDX->m_bSaveAndValidate && m_comboAddress.IsWindowEnabled()) {
        std::string address;
        if (!m_comboAddress.GetText(address)) {
            pDX->FailOn(IDC_ADDRESS, LoadResString(IDS_INVALID_ADDRESS));
            return;
        }
        // Only the address text is compared, so the same address with another port is refused as
        // well.
        if (std::find(m_otherAddresses.begin(), m_otherAddresses.end(), address) != m_otherAddresses.end()) {
            pDX->FailOn(IDC_ADDRESS, LoadResString(IDS_ALREADY_CONNECTED));
            return;
        }
        m_strAddress = address;
    }

    DDX_Text(pDX, IDC_PORT, m_nPort);
    DDV_MinMaxUInt(pDX, m_nPort, 1, 65535);

    DDX_Text(pDX, IDC_USER, m_strUserName);
    // Failed is tested so that a port already refused keeps its own message instead of being
    // overtaken by the one for the user name.
    if (pDX->m_bSaveAndValidate && !pDX->Failed() && m_strUserName.empty()) {
        pDX->FailOn(IDC_USER, LoadResString(IDS_TYPE_USER_NAME));
        return;
    }

    DDX_Text(pDX, IDC_PASSWORD, m_strPassword);
    if (!pDX->m_bSaveAndValidate || pDX->Failed())
        return;
    if (m_strPassword.empty()) {
        pDX->FailOn(IDC_PASSWORD, LoadResString(IDS_TYPE_PASSWORD));
        return;
    }
    CEncryptedString scrambled;
    scrambled.SetPlainTextWithin(m_strPassword.c_str(), kMaxScrambled);
    // Wiped before the result is looked at, so the plain text goes on the success path and on the
    // too-long path alike.
    WipePassword();
    // An empty result means the scrambled text did not fit kMaxScrambled; m_strEncryptedPassword
    // changes only past this test.
    if (scrambled.empty()) {
        pDX->FailOn(IDC_PASSWORD, LoadResString(IDS_PASSWORD_TOO_LONG));
        return;
    }
    m_strEncryptedPassword = std::move(scrambled);
}

KernelLoginResults CKernelLoginDlg::GetLoginResults() const
{
    KernelLoginResults results;
    results.address = m_strAddress;
    results.port = uint16_t(m_nPort); // the exchange kept it within 1..65535
    results.userName = m_strUserName;
    results.password = m_strEncryptedPassword;
    results.savePassword = m_bSavePassword != FALSE;
    return results;
}

void CKernelLoginDlg::OnOK()
{
    CDialog::OnOK();
    // A refused entry stays open and must not reach the list of recent servers.
    if (IsEnded() && GetModalResult() == IDOK)
        m_comboAddress.AddToHistory(m_strAddress);
}

std::optional<KernelLoginResults> CDialogLoginPrompter::Ask(const LoginRequest& request)
{
    CKernelLoginDlg dlg(request.retry ? TRUE : FALSE, request.servers, request.server);
    if (!request.server && !request.proposedAddress.empty())
        dlg.m_strAddress = request.proposedAddress;
    if (dlg.DoModal() != IDOK)
        return std::nullopt;
    return dlg.GetLoginResults();
}
