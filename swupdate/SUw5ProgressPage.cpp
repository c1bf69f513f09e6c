#include "swupdate/SUwPages.h"

#include "infra/Trace.h"
#include "res/StringIds.h"
#include "res/StringTable.h"
#include "shell/util/CancelDialog.h"
#include "swupdate/SUwSheet.h"
#include "ui/AdminMessageBox.h"

namespace {

constexpr int32_t kBarEnd = 110;

// The progress dialog of the copy: its Cancel stops the copy at once, rather than being
// looked at between chunks that a silent server never lets come.
class CopyProgressDialog : public CancelDialog {
public:
    explicit CopyProgressDialog(SUw5ProgressPage* page) : CancelDialog(page), m_page(page) {}
    void OnCancel() override
    {
        const bool first = !IsCancelled();
        CancelDialog::OnCancel();
        if (first)
            m_page->CancelCopy();
    }

private:
    SUw5ProgressPage* m_page;
};

} // namespace

SUw5ProgressPage::SUw5ProgressPage() : CPropertyPage(IDD), m_self(std::make_shared<SUw5ProgressPage*>(this))
{
    SetTitle(LoadResString(IDS_SU_CAPTION_5));
    SetHeaderTitle(LoadResString(IDS_SU_CONFIRM_TITLE));
    SetHeaderSubTitle(LoadResString(IDS_SU_CONFIRM_SUBTITLE));
    SetHelpID(kHelpId);
}

SUw5ProgressPage::~SUw5ProgressPage()
{
    StopCopy();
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
    return IsCopying() ? -1 : 0;
}

void SUw5ProgressPage::HideProgress()
{
    if (m_progress && m_progress->IsCreated())
        m_progress->DestroyWindow();
    m_progress.reset();
}

bool SUw5ProgressPage::IsCopying() const
{
    return m_task && m_task->IsRunning();
}

void SUw5ProgressPage::CancelCopy()
{
    if (m_copier)
        m_copier->Cancel();
    if (m_task)
        m_task->Cancel();
    // The dialog goes at once, though not from inside its own Cancel: right after it, on
    // the UI thread, unless the page has gone by then.
    if (UiExecutor* executor = SUwSheet::GetExecutor())
        executor->Post([page = std::weak_ptr<SUw5ProgressPage*>(m_self)] {
            if (const auto self = page.lock())
                (*self)->HideProgress();
        });
}

BOOL SUw5ProgressPage::OnQueryCancel()
{
    if (!IsCopying() || !m_copier || m_copier->IsCancelled())
        return TRUE;
    CancelCopy();
    return FALSE;
}

void SUw5ProgressPage::StopCopy()
{
    if (m_copier)
        m_copier->Cancel();
    m_task.reset(); // waits for the worker; no handler of it runs any more
}

BOOL SUw5ProgressPage::OnWizardFinish()
{
    if (IsCopying())
        return FALSE;
    SUwSheet& sheet = Sheet();
    // The file already where the nodes fetch it (a version re-used in its own folder or on
    // its FTP server, whose stored path is no file of this computer) is not copied.
    if (m_copied || !sheet.IsCopyDue()) {
        m_copied = false;
        return Write();
    }
    if (!sheet.ConfirmCopySource())
        return FALSE;
    UiExecutor* executor = SUwSheet::GetExecutor();
    if (!executor) {
        dbg_Message(DBG_MAIN, 1, "The update wizard has no way back to the UI thread: nothing is copied\n");
        return FALSE;
    }

    // A fresh progress dialog each attempt: no Cancel of an earlier one is left in it.
    HideProgress();
    m_progress = std::make_unique<CopyProgressDialog>(this);
    if (m_progress->Create(this)) {
        m_progress->m_progress.SetRange(0, kBarEnd);
        m_progress->m_progress.SetPos(0);
        m_progress->SetDlgItemText(CancelDialog::IDC_STATUS, LoadResString(IDS_SU_COPYING));
    }
    m_task.reset();
    m_copier = sheet.CreateCopier();
    SUCopy* copier = m_copier.get();
    m_task = std::make_unique<BackgroundTask<bool>>(*executor);
    BackgroundTask<bool>::Handlers handlers;
    handlers.progress = [this](const TaskProgress& p) {
        if (m_progress && m_progress->IsCreated())
            m_progress->m_progress.SetPos(p.percent);
    };
    handlers.done = [this](bool copied) { OnCopyEnded(copied); };
    handlers.cancelled = [this] { OnCopyCancelled(); };
    handlers.failed = [this](const std::string&) { OnCopyEnded(false); };
    m_task->Start(
        [copier](TaskContext& context) {
            copier->SetNotice([&context](int percent, bool failed) {
                if (!failed && percent <= 100)
                    context.Progress(percent);
            });
            const bool copied = copier->Run();
            copier->SetNotice(nullptr);
            return copied;
        },
        std::move(handlers));
    GetSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_DISABLEDFINISH);
    return FALSE;
}

void SUw5ProgressPage::OnCopyCancelled()
{
    HideProgress();
    GetSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
}

void SUw5ProgressPage::OnCopyEnded(bool copied)
{
    GetSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    if (m_copier && m_copier->IsCancelled()) {
        HideProgress();
        return;
    }
    if (!copied) {
        HideProgress();
        AfxMessageBox(FormatInOrder(LoadResString(IDS_SU_COPY_PROBLEM), {m_copier ? m_copier->GetError() : ""}),
                      MB_OK | MB_ICONSTOP);
        return;
    }
    if (m_progress && m_progress->IsCreated()) {
        m_progress->m_progress.SetPos(kBarEnd);
        m_progress->SetDlgItemText(CancelDialog::IDC_STATUS, LoadResString(IDS_SU_WRITING));
    }
    // Finish again, now to write: the wizard ends the way Finish ends it.
    m_copied = true;
    if (!GetSheet()->PressButton(PSBTN_FINISH))
        m_copied = false;
}

BOOL SUw5ProgressPage::Write()
{
    SUwSheet& sheet = Sheet();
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
