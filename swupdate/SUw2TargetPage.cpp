/*
 * Lets the user choose between a network folder and an FTP server as the place the install file
 * goes, and checks the choice before the wizard moves on. m_ftp holds the choice and is set by the
 * radio buttons' handlers, not by the data exchange; UpdateTargetControls then brings the controls
 * in line with it. OnSetActive can force FTP from the node types of the package chosen.
 * OnWizardNext validates the members and hands the target to the sheet, which the later pages ask
 * for it.
 */
#include "swupdate/SUwPages.h"

#include "res/StringIds.h"
#include "res/StringTable.h"
#include "swupdate/SUFtpCopy.h"
#include "swupdate/SUwSheet.h"
#include "swupdate/ShareMounts.h"
#include "ui/AdminMessageBox.h"
#include "ui/DataExchange.h"

#include <sys/stat.h>

namespace {

// A package for units of this type can be fetched by FTP only.
constexpr uint64_t kZephraBit = 0x10000;

// Each limit is applied twice: OnInitDialog stops typing at it, and DoDataExchange checks the text
// exchanged against it. Change it here so that both stay equal.
constexpr int32_t kMaxFolder = 250;
constexpr int32_t kMaxAddress = 30;
constexpr int32_t kMaxAccount = 20;

// True only when the typed text maps to a local path and that path is a directory; an ordinary
// file, a missing path or one that stat cannot reach gives false.
bool FolderExists(const std::string& typed)
{
    std::string local;
    struct stat st;
    return LocalFolderOf(typed, local) && ::stat(local.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

const MsgEntry<SUw2TargetPage> SUw2TargetPage::kMessageMap[3] = {
    OnNotify(BN_CLICKED, IDC_NETWORK, &SUw2TargetPage::OnNetwork),
    OnNotify(BN_CLICKED, IDC_FTP, &SUw2TargetPage::OnFtp),
    OnNotify(BN_CLICKED, IDC_BROWSE, &SUw2TargetPage::OnBrowse),
};

SUw2TargetPage::SUw2TargetPage() : CPropertyPage(IDD)
{
    SetTitle(LoadResString(IDS_SU_CAPTION_2));
    SetHeaderTitle(LoadResString(IDS_SU_UPLOAD_TITLE));
    SetHeaderSubTitle(LoadResString(IDS_SU_UPLOAD_SUBTITLE));
}

SUwSheet& SUw2TargetPage::Sheet() const
{
    // The cast is unchecked, so the page must only ever be added to a SUwSheet.
    return *static_cast<SUwSheet*>(GetSheet());
}

BOOL SUw2TargetPage::OnCmdMsg(int32_t id, int32_t code)
{
    // The page's own map goes first; what it does not handle falls through to the base class.
    return RouteMessage(*this, kMessageMap, id, code) || CPropertyPage::OnCmdMsg(id, code);
}

void SUw2TargetPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_FOLDER, m_networkFolder);
    DDV_MaxChars(pDX, m_networkFolder, kMaxFolder);
    DDX_Text(pDX, IDC_FTP_ADDRESS, m_ftpAddress);
    DDV_MaxChars(pDX, m_ftpAddress, kMaxAddress);
    DDX_Text(pDX, IDC_FTP_FOLDER, m_ftpFolder);
    DDV_MaxChars(pDX, m_ftpFolder, kMaxFolder);
    DDX_Text(pDX, IDC_FTP_USER, m_ftpUser);
    DDV_MaxChars(pDX, m_ftpUser, kMaxAccount);
    DDX_Text(pDX, IDC_FTP_PASSWORD, m_ftpPassword);
    DDV_MaxChars(pDX, m_ftpPassword, kMaxAccount);
}

BOOL SUw2TargetPage::OnInitDialog()
{
    SetHelpID(kHelpId);
    for (auto [id, limit] : {std::pair{IDC_FOLDER, kMaxFolder},
                             {IDC_FTP_ADDRESS, kMaxAddress},
                             {IDC_FTP_FOLDER, kMaxFolder},
                             {IDC_FTP_USER, kMaxAccount},
                             {IDC_FTP_PASSWORD, kMaxAccount}})
        if (auto* edit = GetDlgItemAs<CEdit>(id))
            edit->LimitText(uint32_t(limit));
    return CPropertyPage::OnInitDialog();
}

BOOL SUw2TargetPage::OnSetActive()
{
    GetSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    // A mask can carry several type bits, so this one is tested with & rather than by equality.
    if (Sheet().GetNodeTypeMask() & kZephraBit)
        m_forcedFtp = true;
    m_goingBack = false;
    // Fills the edits from the members; the radio buttons are not part of the exchange and get
    // their state from UpdateTargetControls.
    UpdateData(FALSE);
    UpdateTargetControls();
    return CPropertyPage::OnSetActive();
}

void SUw2TargetPage::UpdateTargetControls()
{
    // Applied here rather than in the handlers, so that any route to this method, OnNetwork
    // included, ends on FTP when it is forced.
    if (m_forcedFtp)
        m_ftp = true;
    CheckRadioButton(IDC_NETWORK, IDC_FTP, m_ftp ? IDC_FTP : IDC_NETWORK);
    GetDlgItem(IDC_BROWSE)->EnableWindow(!m_ftp);
    // Read-only instead of disabled: the text of the target not in use stays readable and can
    // still be selected.
    if (auto* folder = GetDlgItemAs<CEdit>(IDC_FOLDER))
        folder->SetReadOnly(m_ftp);
    GetDlgItem(IDC_NETWORK)->EnableWindow(!m_forcedFtp);
    for (int32_t id : {IDC_FTP_ADDRESS, IDC_FTP_FOLDER, IDC_FTP_USER, IDC_FTP_PASSWORD})
        if (auto* edit = GetDlgItemAs<CEdit>(id))
            edit->SetReadOnly(!m_ftp);
}

void SUw2TargetPage::OnNetwork()
{
    m_ftp = false;
    UpdateTargetControls();
}

void SUw2TargetPage::OnFtp()
{
    m_ftp = true;
    UpdateTargetControls();
    // Shown on a click only; when OnSetActive forces FTP, this handler does not run and no notice
    // appears.
    AfxMessageBox(IDS_SU_FTP_NOTICE, MB_OK | MB_ICONINFORMATION);
}

void SUw2TargetPage::OnBrowse()
{
    std::string folder;
    // Changes the control alone; m_networkFolder follows at the next UpdateData(TRUE). A cancelled
    // choice leaves the old text.
    if (SUwSheet::ChooseFolder(folder))
        SetDlgItemText(IDC_FOLDER, folder);
}

void SUw2TargetPage::Focus(int32_t id)
{
    if (CWnd* control = GetDlgItem(id))
        control->SetFocus();
}

int32_t SUw2TargetPage::OnWizardBack()
{
    m_goingBack = true;
    // Keeps what was typed for the page's next showing. The result is ignored, so a text that
    // fails its check does not stop the user from going back.
    UpdateData(TRUE);
    return 0;
}

// Works on the members and does no exchange itself, so they must hold the typed texts by the time
// it runs. Returning -1 keeps the page, 0 moves on.
int32_t SUw2TargetPage::OnWizardNext()
{
    if (!m_ftp) {
        if (m_networkFolder.empty()) {
            AfxMessageBox(IDS_SU_NO_FOLDER, MB_OK | MB_ICONEXCLAMATION);
            Focus(IDC_FOLDER);
            return -1;
        }
        if (!FolderExists(m_networkFolder)) {
            AfxMessageBox(IDS_SU_BAD_FOLDER, MB_OK | MB_ICONEXCLAMATION);
            Focus(IDC_FOLDER);
            return -1;
        }
    } else if (m_ftpAddress.empty()) {
        // Only the address is required; FTP folder, user and password may be empty.
        AfxMessageBox(IDS_SU_NO_FTP_ADDRESS, MB_OK | MB_ICONEXCLAMATION);
        Focus(IDC_FTP_ADDRESS);
        return -1;
    } else {
        // Typed, or taken from a re-used version's record: either way a line break would
        // be a command of its own on the server.
        for (auto [id, text] : {std::pair<int32_t, const std::string*>{IDC_FTP_ADDRESS, &m_ftpAddress},
                                {IDC_FTP_FOLDER, &m_ftpFolder},
                                {IDC_FTP_USER, &m_ftpUser},
                                {IDC_FTP_PASSWORD, &m_ftpPassword}})
            if (!SUFtpCopy::IsCommandText(*text)) {
                AfxMessageBox(IDS_SU_FTP_CONTROL_CHARACTER, MB_OK | MB_ICONEXCLAMATION);
                Focus(id);
                return -1;
            }
    }
    // Reached only when every check has passed. The login is not handed over here, just the kind
    // of target, the address and the folder.
    Sheet().SetTarget(m_ftp, m_ftpAddress, m_ftpFolder);
    return 0;
}
