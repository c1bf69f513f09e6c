#include "swupdate/SUwPages.h"

#include "res/StringIds.h"
#include "res/StringTable.h"
#include "shell/util/CancelDialog.h"
#include "swupdate/SUAdminCopy.h"
#include "swupdate/SUwSheet.h"
#include "ui/AdminMessageBox.h"

namespace {

constexpr int32_t kBarEnd = 110;

} // namespace

void SUNetAdminCopy::Notify(int percent, bool failed)
{
    SUNetCopy::Notify(percent, failed);
    if (m_page)
        m_page->OnCopyProgress(percent, failed);
}

void SUFtpAdminCopy::Notify(int percent, bool failed)
{
    SUFtpCopy::Notify(percent, failed);
    if (m_page)
        m_page->OnCopyProgress(percent, failed);
}

SUw5ProgressPage::SUw5ProgressPage() : CPropertyPage(IDD)
{
    SetTitle(LoadResString(IDS_SU_CAPTION_5));
    SetHeaderTitle(LoadResString(IDS_SU_CONFIRM_TITLE));
    SetHeaderSubTitle(LoadResString(IDS_SU_CONFIRM_SUBTITLE));
    SetHelpID(kHelpId);
}

SUw5ProgressPage::~SUw5ProgressPage()
{
    HideProgress();
}

SUwSheet& SUw5ProgressPage::Sheet() const
{
    return *static_cast<SUwSheet*>(GetSheet());
}

BOOL SUw5ProgressPage::OnSetActive()
{
    GetSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    m_summary = Sheet().BuildSummary();
    SetDlgItemText(IDC_SUMMARY, m_summary);
    return CPropertyPage::OnSetActive();
}

int32_t SUw5ProgressPage::OnWizardBack()
{
    return 0;
}

void SUw5ProgressPage::HideProgress()
{
    if (m_progress && m_progress->IsCreated())
        m_progress->DestroyWindow();
    m_progress.reset();
}

void SUw5ProgressPage::OnCopyProgress(int percent, bool failed)
{
    if (!m_progress)
        return;
    if (m_progress->CheckCancelButton()) {
        if (m_copier)
            m_copier->Cancel();
        return;
    }
    if (!failed && m_progress->IsCreated())
        m_progress->m_progress.SetPos(percent == SUCopy::kDone ? kBarEnd : percent);
}

BOOL SUw5ProgressPage::OnWizardFinish()
{
    SUwSheet& sheet = Sheet();
    // A fresh progress dialog each attempt: no Cancel of an earlier one is left in it.
    HideProgress();
    m_progress = std::make_unique<CancelDialog>(this);
    if (m_progress->Create(this)) {
        m_progress->m_progress.SetRange(0, kBarEnd);
        m_progress->m_progress.SetPos(0);
        m_progress->SetDlgItemText(CancelDialog::IDC_STATUS, LoadResString(IDS_SU_COPYING));
    }

    m_copier.reset();
    // The file already where the nodes fetch it (a version re-used in its own folder or on
    // its FTP server, whose stored path is no file of this computer) is not copied.
    if (sheet.IsCopyDue()) {
        m_copier = sheet.CreateCopier();
        const bool copied = m_copier->Run();
        if (m_copier->IsCancelled()) {
            HideProgress();
            return FALSE;
        }
        if (!copied) {
            HideProgress();
            AfxMessageBox(FormatInOrder(LoadResString(IDS_SU_COPY_PROBLEM), {m_copier->GetError()}),
                          MB_OK | MB_ICONSTOP);
            return FALSE;
        }
    }
    if (m_progress && m_progress->IsCreated())
        m_progress->SetDlgItemText(CancelDialog::IDC_STATUS, LoadResString(IDS_SU_WRITING));
    const bool written = sheet.WriteToDatabase();
    HideProgress();
    if (written)
        return TRUE;
    if (sheet.Writer().IsConnectionLost()) {
        sheet.EndDialog(IDCANCEL);
        return FALSE;
    }
    const SUMessage& error = sheet.Writer().GetError();
    if (!error.text.empty())
        AfxMessageBox(error.text, MB_OK | MB_ICONSTOP);
    AfxMessageBox(IDS_SU_DATABASE_ERROR, MB_OK | MB_ICONSTOP);
    return FALSE;
}
