// CIdleTimeDisconnectionDlg: the countdown the idle disconnection shows. It says how long
// the user has been inactive and counts 30 seconds down; when it runs out, or on
// "Disconnect Now", it ends with IDOK (disconnect); "Stay Connected" (the default button)
// and Escape end it with IDCANCEL.
#pragma once

#include "res/dialogs/IdleTimeDisconnectionDlgIds.h"
#include "ui/Dialog.h"

class CIdleTimeDisconnectionDlg : public CDialog, public IdleTimeDisconnectionDlgIds {
public:
    static constexpr uint32_t kCountdownTimer = 1;
    static constexpr int32_t kSeconds = 30;

    explicit CIdleTimeDisconnectionDlg(uint32_t minutes, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    BOOL OnCmdMsg(int32_t id, int32_t code) override;
    void OnCancel() override;
    void OnTimer(uint32_t id) override;

    int32_t SecondsLeft() const { return m_secondsLeft; }

private:
    void OnDisconnectNow();
    void OnStayConnected();
    void Finish(int32_t result);

    static const MsgEntry<CIdleTimeDisconnectionDlg> kMessageMap[2];

    uint32_t m_minutes;
    int32_t m_secondsLeft = kSeconds;
};
