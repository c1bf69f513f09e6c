/*
 * Runs the countdown: OnInitDialog fills in the texts and starts a one-second timer, and OnTimer
 * counts down to 0. The buttons, Escape and the run-out all end in Finish, which turns them into
 * IDOK or IDCANCEL.
 */
#include "shell/frame/IdleTimeDisconnectionDlg.h"

#include "ui/UiServices.h"

#include <string>

namespace {

// The template's text holds "%d" where the minutes go.
std::string FormatMinutes(std::string text, uint32_t minutes)
{
    // Replaces the first "%d" by plain text search, so the text is never used as a format string
    // and other percent signs stay.
    const size_t at = text.find("%d");
    if (at != std::string::npos)
        text.replace(at, 2, std::to_string(minutes));
    return text;
}

} // namespace

const MsgEntry<CIdleTimeDisconnectionDlg> CIdleTimeDisconnectionDlg::kMessageMap[2] = {
    OnNotify(BN_CLICKED, IDC_DISCONNECT_NOW, &CIdleTimeDisconnectionDlg::OnDisconnectNow),
    OnNotify(BN_CLICKED, IDC_STAY_CONNECTED, &CIdleTimeDisconnectionDlg::OnStayConnected),
};

CIdleTimeDisconnectionDlg::CIdleTimeDisconnectionDlg(uint32_t minutes, CWnd*) : CDialog(IDD), m_minutes(minutes) {}

BOOL CIdleTimeDisconnectionDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const ControlTemplate* text = GetTemplate() ? GetTemplate()->Find(IDC_INACTIVE_TEXT) : nullptr;
    SetDlgItemText(IDC_INACTIVE_TEXT, FormatMinutes(text ? text->label : std::string(), m_minutes));
    m_secondsLeft = kSeconds;
    SetDlgItemInt(IDC_SECONDS_LEFT, m_secondsLeft, FALSE);
    GetUiServices().Beep(MB_ICONWARNING);
    SetTimer(kCountdownTimer, 1000);
    // Return keeps the user connected: the focus goes to the default button, not to
    // "Disconnect Now", which comes first.
    GotoDlgCtrl(GetDlgItem(IDC_STAY_CONNECTED));
    // FALSE says that the focus is already set; TRUE would let the dialog move it to the first
    // control.
    return FALSE;
}

BOOL CIdleTimeDisconnectionDlg::OnCmdMsg(int32_t id, int32_t code)
{
    return RouteMessage(*this, kMessageMap, id, code) || CDialog::OnCmdMsg(id, code);
}

void CIdleTimeDisconnectionDlg::OnTimer(uint32_t id)
{
    if (id != kCountdownTimer)
        return;
    // The display starts at 30, and the 30th tick shows 0 and ends the dialog.
    if (m_secondsLeft > 0)
        --m_secondsLeft;
    SetDlgItemInt(IDC_SECONDS_LEFT, m_secondsLeft, FALSE);
    if (m_secondsLeft == 0)
        Finish(IDOK);
}

void CIdleTimeDisconnectionDlg::OnDisconnectNow()
{
    Finish(IDOK);
}

void CIdleTimeDisconnectionDlg::OnStayConnected()
{
    Finish(IDCANCEL);
}

void CIdleTimeDisconnectionDlg::OnCancel()
{
    Finish(IDCANCEL);
}

void CIdleTimeDisconnectionDlg::Finish(int32_t result)
{
    // Stopped before the dialog ends, so that no later tick ends it a second time.
    KillTimer(kCountdownTimer);
    EndDialog(result);
}
