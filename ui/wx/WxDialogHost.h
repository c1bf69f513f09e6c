// Shows our dialogs and property sheets as wx windows: a wxDialog with the dialog's
// mirror, or a wxDialog with a notebook (tabs, or plain steps for a wizard) holding one
// mirrored panel per page and the sheet's buttons.
#pragma once

#include "ui/DialogHost.h"
#include "ui/wx/DialogMirror.h"

#include <functional>
#include <map>
#include <memory>

class wxDialog;
class wxBookCtrlBase;
class wxButton;

class WxDialogHost : public DialogHost {
public:
    int32_t RunModal(CDialog& dialog) override;
    bool ShowModeless(CDialog& dialog) override;
    void CloseModeless(CDialog& dialog) override;
    int32_t RunModalSheet(CPropertySheet& sheet) override;
    bool ShowModelessSheet(CPropertySheet& sheet) override;
    void OnPageActivated(CPropertySheet& sheet, int32_t index) override;

    // The mirror of an open dialog or page (nullptr when it has none).
    DialogMirror* MirrorOf(CDialog& dialog);
    wxDialog* WindowOf(CDialog& dialog);

    // Called once a modal window is up and its event loop runs (tests drive it from here).
    std::function<void(CDialog& dialog, wxDialog& window)> onModalShown;

private:
    struct Open {
        wxDialog* window = nullptr;
        std::unique_ptr<DialogMirror> mirror;           // a dialog
        wxBookCtrlBase* book = nullptr;                 // a sheet
        std::map<CDialog*, std::unique_ptr<DialogMirror>> pages;
        std::map<int32_t, wxButton*> buttons;          // a sheet's buttons by PSBTN_*
        bool syncingPage = false;
    };
    Open* Find(CDialog& dialog);
    std::unique_ptr<Open> MakeDialogWindow(CDialog& dialog);
    std::unique_ptr<Open> MakeSheetWindow(CPropertySheet& sheet);
    void ShowPage(CPropertySheet& sheet, Open& open, int32_t index);
    void UpdateSheetButtons(CPropertySheet& sheet, Open& open);
    int32_t RunWindow(CDialog& dialog, Open& open);
    void Close(CDialog& dialog);

    std::map<CDialog*, std::unique_ptr<Open>> m_open;
};
