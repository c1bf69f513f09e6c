/*
 * Collects the impersonation account, the install parameters and the FTP login, and holds them as
 * members for the sheet. SetAccountValues fills the members, OnSetActive shows them, and the
 * exchange brings edits back. What may be edited and what Next asks depend on the sheet's current
 * target and node types, so both are looked up when needed instead of being stored here.
 */
#include "swupdate/SUwPages.h"

#include "kernel/tables/RecordFields.h"
#include "res/StringIds.h"
#include "res/StringTable.h"
#include "swupdate/SUwSheet.h"
#include "ui/AdminMessageBox.h"
#include "ui/DataExchange.h"

namespace {

using U = tables::AppUpgrade;

// Bridges need an account with network access to install from a network drive.
constexpr uint64_t kZrbBit = 0x8000;

} // namespace

SUw3UserPage::SUw3UserPage() : CPropertyPage(IDD)
{
    SetTitle(LoadResString(IDS_SU_CAPTION_3));
    SetHeaderTitle(LoadResString(IDS_SU_LOGIN_TITLE));
    SetHeaderSubTitle(LoadResString(IDS_SU_LOGIN_SUBTITLE));
}

SUwSheet& SUw3UserPage::Sheet() const
{
    return *static_cast<SUwSheet*>(GetSheet());
}

// No length checks follow the exchange: LimitToField bounds what is typed and FieldText bounds
// what SetAccountValues stores.
void SUw3UserPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_FTP_FOLDER, m_ftpFolder);
    DDX_Text(pDX, IDC_FTP_ADDRESS, m_ftpAddress);
    DDX_Text(pDX, IDC_FTP_USER, m_ftpName);
    DDX_Text(pDX, IDC_FTP_PASSWORD, m_ftpPassword);
    DDX_Text(pDX, IDC_IMP_NAME, m_impName);
    DDX_Text(pDX, IDC_IMP_PASSWORD, m_impPassword);
    DDX_Text(pDX, IDC_IMP_DOMAIN, m_impDomain);
    DDX_Text(pDX, IDC_PARAMETERS, m_params);
}

BOOL SUw3UserPage::OnInitDialog()
{
    SetHelpID(kHelpId);
    // The sizes come from the record's own field definitions, so a field that changes its size
    // takes its edit along.
    for (auto [id, size] : {std::pair{IDC_FTP_USER, U::FTPName.size},
                            {IDC_FTP_PASSWORD, U::FTPPassword.size},
                            {IDC_IMP_NAME, U::ImpName.size},
                            {IDC_IMP_PASSWORD, U::ImpPassword.size},
                            {IDC_IMP_DOMAIN, U::ImpDomain.size},
                            {IDC_PARAMETERS, U::Params.size}})
        LimitToField(*this, id, size);
    return CPropertyPage::OnInitDialog();
}

// Sets members only; the edits show them at the next OnSetActive. All six arguments are strings,
// so the compiler does not notice two swapped ones: the impersonation values come first, the FTP
// login last.
void SUw3UserPage::SetAccountValues(const std::string& impName, const std::string& impPassword,
                                    const std::string& impDomain, const std::string& params, const std::string& ftpName,
                                    const std::string& ftpPassword)
{
    m_impName = FieldText(impName, U::ImpName.size);
    m_impPassword = FieldText(impPassword, U::ImpPassword.size);
    m_impDomain = FieldText(impDomain, U::ImpDomain.size);
    m_params = FieldText(params, U::Params.size);
    m_ftpName = FieldText(ftpName, U::FTPName.size);
    m_ftpPassword = FieldText(ftpPassword, U::FTPPassword.size);
}

BOOL SUw3UserPage::OnSetActive()
{
    GetSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    UpdateData(FALSE);
    // Set at each showing, because the user can go back and switch the target between folder and
    // FTP.
    for (int32_t id : {IDC_FTP_USER, IDC_FTP_PASSWORD})
        if (auto* edit = GetDlgItemAs<CEdit>(id))
            edit->SetReadOnly(!Sheet().IsFtp());
    return CPropertyPage::OnSetActive();
}

int32_t SUw3UserPage::OnWizardBack()
{
    // Saves the edits without checking the account, so a half-filled one does not keep the user
    // from going back.
    UpdateData(TRUE);
    return 0;
}

int32_t SUw3UserPage::OnWizardNext()
{
    // The account counts as a whole: all three parts or none. A name and password without a domain
    // give 2 and are refused; 0 and 3 pass.
    const int filled = int(!m_impName.empty()) + int(!m_impPassword.empty()) + int(!m_impDomain.empty());
    if (filled != 0 && filled != 3) {
        AfxMessageBox(IDS_SU_IMPERSONATION_INCOMPLETE, MB_OK | MB_ICONEXCLAMATION);
        return -1;
    }
    // The question comes up only for a bridge that installs from a network folder with no account
    // given. Any answer but Yes keeps the page; with an FTP target it is not asked.
    if (filled == 0 && (Sheet().GetNodeTypeMask() & kZrbBit) && !Sheet().IsFtp() &&
        AfxMessageBox(IDS_SU_ZRB_NO_IMPERSONATION, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return -1;
    return 0;
}
