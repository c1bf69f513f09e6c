// CKernelLoginDlg: the modal dialog in which the user names the server to log in to and
// gives the user name and password. For a new server it asks for the address and port
// as well; for a known server whose link is up it shows them without letting them
// change. The password leaves the dialog only in scrambled form.
//
// The document does not name it: it asks its login prompter (document/LoginPrompt.h),
// and the program installs CDialogLoginPrompter as that prompter when it starts.
#pragma once

#include "document/LoginPrompt.h"
#include "infra/EncryptedString.h"
#include "kernel/data/KernelData.h"
#include "res/dialogs/KernelLoginDlgIds.h"
#include "ui/Dialog.h"
#include "ui/FilterEdit.h"
#include "ui/KQIPCombo.h"

#include <cstdint>
#include <string>
#include <vector>

class CServerConnection;

// What the dialog needs to know of a server the document already has.
struct KernelLoginServer {
    std::string address;
    uint32_t port = 26505;
    bool connected = false;
    std::string userName;
    bool savePassword = false;
};

class CKernelLoginDlg : public CDialog, public KernelLoginDlgIds {
public:
    static constexpr uint32_t kDefaultPort = 26505;
    static constexpr uint32_t kMaxUserName = 32;
    static constexpr uint32_t kMaxRecentServers = 5;
    // The kernel takes scrambled passwords of at most 128 characters. How long a
    // password's text is depends on the cipher drawn (31 bytes fit every cipher, 39 only
    // those of 8-byte blocks), so the draw keeps to the ciphers whose text fits.
    static constexpr size_t kMaxScrambled = 128;
    static constexpr const char* kRecentSection = "MRU Management Servers";

    // otherAddresses: the addresses of the document's other servers, which this one may
    // not take. server: the server logged in to again, or null for a new one.
    CKernelLoginDlg(BOOL retry, std::vector<std::string> otherAddresses, const KernelLoginServer* server,
                    CWnd* parent = nullptr);
    // The same for a document's servers: server is one of them, or null for a new one;
    // its connection (none while none was made) says whether the link is up.
    CKernelLoginDlg(BOOL retry, const std::vector<CKernelData*>& servers, CKernelData* server,
                    CWnd* parent = nullptr);
    ~CKernelLoginDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    // The results after IDOK, as the server's data take them (CKernelData::TakeLoginResults).
    KernelLoginResults GetLoginResults() const;

    // Results after IDOK.
    std::string m_strAddress;
    uint32_t m_nPort = kDefaultPort;
    std::string m_strUserName;
    CEncryptedString m_strEncryptedPassword;
    BOOL m_bSavePassword = FALSE;

private:
    void TakeServer(const KernelLoginServer& server);
    void WipePassword();

    BOOL m_bRetry;
    bool m_bKnownServer = false;
    bool m_bConnected = false;
    std::vector<std::string> m_otherAddresses;
    // The password as typed; never kept past the exchange that scrambles it.
    std::string m_strPassword;
    CKQIPCombo m_comboAddress;
    CFilterEdit m_editPort;
};

// A server of the document as the dialog sees it: address, port, user name and save
// choice from the per-server data, whether the link is up from its connection.
KernelLoginServer DescribeLoginServer(const CKernelData& server);
// The addresses of the servers other than self.
std::vector<std::string> OtherServerAddresses(const std::vector<CKernelData*>& servers, const CKernelData* self);

// Answers the document's login requests with this dialog.
class CDialogLoginPrompter final : public LoginPrompter {
public:
    std::optional<KernelLoginResults> Ask(const LoginRequest& request) override;
};
