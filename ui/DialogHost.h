// Shows dialogs and property sheets: the wx mirror in the program, a script that plays
// the user in tests. CDialog::DoModal and Create go through the host that is set.
#pragma once

#include <cstdint>

class CDialog;
class CWnd;
class CPropertySheet;
struct PopupMenuRequest;

class DialogHost {
public:
    virtual ~DialogHost() = default;
    // Shows the dialog, calls its InitDialog, and returns when it ended, with its result.
    virtual int32_t RunModal(CDialog& dialog) = 0;
    // Shows a modeless dialog (InitDialog included); FALSE when it cannot.
    virtual bool ShowModeless(CDialog& dialog) = 0;
    // The modeless dialog is being destroyed: drop its view.
    virtual void CloseModeless(CDialog& dialog) = 0;
    // Shows a modeless dialog as a pop-up without a frame: its top-left corner at the
    // anchor's bottom-right corner (a label's: its text's), kept on the screen
    // (PopupPlace), the size of the anchor's dialog. It hears through
    // CDialog::OnActivate when it loses activation (a click elsewhere). A host without
    // windows shows it as any modeless dialog.
    virtual bool ShowPopup(CDialog& dialog, CWnd& anchor)
    {
        (void)anchor;
        return ShowModeless(dialog);
    }
    // The same for property sheets, whose pages the host shows as tabs or wizard steps.
    virtual int32_t RunModalSheet(CPropertySheet& sheet) = 0;
    virtual bool ShowModelessSheet(CPropertySheet& sheet) = 0;
    // A page became active (the sheet created it when first shown).
    virtual void OnPageActivated(CPropertySheet& sheet, int32_t index) = 0;
    // Shows a pop-up menu over a control (ui/PopupMenu.h) until the user chooses or
    // dismisses it; the command chosen, 0 for none.
    virtual uint32_t TrackPopupMenu(const PopupMenuRequest& request) = 0;
};

DialogHost* GetDialogHost();
void SetDialogHost(DialogHost* host);
