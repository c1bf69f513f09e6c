// CancelDialog: the modeless progress dialog that long operations show and pump between
// their steps. Cancel (the button or Escape) only marks the dialog cancelled; it stays
// open until its owner destroys it, and the owner's loop stops when CheckCancelButton
// says so.
#pragma once

#include "res/dialogs/CancelDialogIds.h"
#include "ui/Dialog.h"

#include <functional>

class CancelDialog : public CDialog, public CancelDialogIds {
public:
    explicit CancelDialog(CWnd* parent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    void OnCancel() override;

    // Lets the pending events of the UI thread through (so the dialog repaints and its
    // Cancel button works), then tells whether the user cancelled.
    virtual bool CheckCancelButton();
    bool IsCancelled() const { return m_cancelled; }

    // How the program lets its pending events through; none: nothing is pumped.
    static void SetMessagePump(std::function<void()> pump);

    CProgressCtrl m_progress;

private:
    bool m_cancelled = false;
};
