/*
 * Connects the wizard's sheet to the desktop and takes the connection away again. The choosers and
 * the executor are set on the SUwSheet class rather than on one sheet. Installing registers the
 * wizard last, when everything it relies on is in place.
 */
#include "swupdate/wx/SUwWizardWx.h"

#include "ui/ModalState.h"
#include "ui/wx/WxText.h"
#include "ui/wx/WxUiServices.h"

#include <wx/dirdlg.h>

void InstallSoftwareUpdateWizard(bool install, SUwSheet::FileChooser chooseFile, wxWindow* (*parent)())
{
    // The copy's worker comes back to the UI thread through the application's event queue.
    static WxUiExecutor executor;
    if (!install) {
        SUwSheet::SetExecutor(nullptr);
        SUwSheet::SetChoosers(nullptr, nullptr);
        tools::SetSoftwareUpdateWizard(nullptr);
        return;
    }
    SUwSheet::SetChoosers(std::move(chooseFile), [parent](const std::string& title, std::string& path) {
        // The parent is asked for at each opening, not once at installation, so it can be a
        // different window every time.
        wxDirDialog dlg(parent ? parent() : nullptr, FromAnsi(title), wxEmptyString,
                        wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
        ModalScope modal;
        // Cancelling leaves the caller's path as it was.
        if (dlg.ShowModal() != wxID_OK)
            return false;
        path = std::string(dlg.GetPath().fn_str());
        return true;
    });
    SUwSheet::SetExecutor(&executor);
    tools::SetSoftwareUpdateWizard(&TheSoftwareUpdateWizard());
}
