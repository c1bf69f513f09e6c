/*
 * Runs the installed pump, if there is one, then reports a flag that OnCancel sets and nothing
 * here resets, so one dialog object serves one operation.
 */
#include "shell/util/CancelDialog.h"

#include "ui/DataExchange.h"

namespace {

std::function<void()>& Pump()
{
    static std::function<void()> pump;
    return pump;
}

} // namespace

CancelDialog::CancelDialog(CWnd*) : CDialog(IDD) {}

void CancelDialog::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_PROGRESS, m_progress);
}

void CancelDialog::OnCancel()
{
    m_cancelled = true;
}

bool CancelDialog::CheckCancelButton()
{
    if (Pump())
        Pump()();
    return m_cancelled;
}

void CancelDialog::SetMessagePump(std::function<void()> pump)
{
    Pump() = std::move(pump);
}
