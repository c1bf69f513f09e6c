// Shows our dialogs and property sheets as wx windows: a wxDialog with the dialog's
// mirror, or a wxDialog with a notebook (tabs, or plain steps for a wizard) holding one
// mirrored panel per page, an owner's side panel, a wizard's page header, and the sheet's
// buttons in the platform's order. A sheet's window is sized once, from its largest page.
#pragma once

#include "ui/DialogHost.h"
#include "ui/wx/DialogMirror.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class wxDialog;
class wxMenu;
class wxBookCtrlBase;
class wxButton;
class wxPanel;
class wxStaticText;
class wxSizer;

class WxDialogHost : public DialogHost {
public:
    int32_t RunModal(CDialog& dialog) override;
    bool ShowModeless(CDialog& dialog) override;
    void CloseModeless(CDialog& dialog) override;
    bool ShowPopup(CDialog& dialog, CWnd& anchor) override;
    int32_t RunModalSheet(CPropertySheet& sheet) override;
    bool ShowModelessSheet(CPropertySheet& sheet) override;
    void OnPageActivated(CPropertySheet& sheet, int32_t index) override;
    // A wxMenu of the menu's entries over the control's widget (ui/wx/PopupMenuWx.cpp).
    uint32_t TrackPopupMenu(const PopupMenuRequest& request) override;

    // The mirror of an open dialog or page (or a sheet's side panel); nullptr when none.
    DialogMirror* MirrorOf(CDialog& dialog);
    wxDialog* WindowOf(CDialog& dialog);
    // A sheet's button (PSBTN_*), nullptr when the sheet has none.
    wxButton* SheetButton(CDialog& sheet, int32_t which);

    // Called once a modal window is up and its event loop runs (tests drive it from here).
    std::function<void(CDialog& dialog, wxDialog& window)> onModalShown;
    // Called as a pop-up menu is about to open; the menu maps each entry to the command
    // it answers (CommandOf). Tests drive the menu from here.
    std::function<void(wxMenu& menu)> onMenuShown;
    // The command of an entry of the menu shown; 0 for none.
    uint32_t CommandOf(int toolkitId) const;
    int ToolkitIdOf(uint32_t command) const;

private:
    struct Open {
        wxDialog* window = nullptr;
        std::unique_ptr<DialogMirror> mirror;  // a dialog
        std::unique_ptr<DialogView> sheetView; // a sheet
        wxBookCtrlBase* book = nullptr;
        std::map<CDialog*, std::unique_ptr<DialogMirror>> pages;
        std::map<int32_t, wxButton*> buttons; // by PSBTN_*
        wxPanel* side = nullptr;              // the owner's side panel
        std::unique_ptr<DialogMirror> sideMirror;
        wxStaticText* headerTitle = nullptr; // a wizard's page header
        wxStaticText* headerSubTitle = nullptr;
        wxSizer* buttonRow = nullptr;
        bool syncingPage = false;
        bool moving = false; // the model moves the window
        std::shared_ptr<int> alive = std::make_shared<int>(0);
    };
    Open* Find(CDialog& dialog);
    std::unique_ptr<Open> MakeDialogWindow(CDialog& dialog);
    std::unique_ptr<Open> MakeSheetWindow(CPropertySheet& sheet);
    void AddSheetButtons(CPropertySheet& sheet, Open& open);
    void AddPageHeader(CPropertySheet& sheet, Open& open, wxSizer* top);
    wxPanel* AddSidePanel(CPropertySheet& sheet, Open& open);
    void SizePages(CPropertySheet& sheet, Open& open);
    void ShowPage(CPropertySheet& sheet, Open& open, int32_t index);
    void UpdateSheetButtons(CPropertySheet& sheet, Open& open);
    void UpdateHeader(CPropertySheet& sheet, Open& open);
    void ShowSide(CPropertySheet& sheet, Open& open);
    int32_t RunWindow(CDialog& dialog, Open& open);
    void Close(CDialog& dialog);

    class SheetView;
    std::map<CDialog*, std::unique_ptr<Open>> m_open;
    std::vector<uint32_t> m_menuCommands; // the menu shown: toolkit id - first id -> command
};
