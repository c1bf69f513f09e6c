#include "swupdate/wx/SUwWizardWx.h"

#include "swupdate/SUwSheet.h"
#include "ui/ModalState.h"
#include "ui/wx/WxText.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>

void InstallSoftwareUpdateWizard(bool install, wxWindow* (*parent)())
{
    if (!install) {
        SUwSheet::SetChoosers(nullptr, nullptr);
        tools::SetSoftwareUpdateWizard(nullptr);
        return;
    }
    auto owner = [parent] { return parent ? parent() : nullptr; };
    SUwSheet::SetChoosers(
        [owner](const std::string& filter, std::string& path) {
            // The stored filter ends in a bar the file dialog would read as an empty pattern.
            std::string wxFilter = filter;
            while (!wxFilter.empty() && wxFilter.back() == '|')
                wxFilter.pop_back();
            wxFileDialog dlg(owner(), wxEmptyString, wxEmptyString, wxEmptyString, FromAnsi(wxFilter),
                             wxFD_OPEN | wxFD_FILE_MUST_EXIST);
            ModalScope modal;
            if (dlg.ShowModal() != wxID_OK)
                return false;
            path = std::string(dlg.GetPath().fn_str());
            return true;
        },
        [owner](const std::string& title, std::string& path) {
            wxDirDialog dlg(owner(), FromAnsi(title), wxEmptyString, wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
            ModalScope modal;
            if (dlg.ShowModal() != wxID_OK)
                return false;
            path = std::string(dlg.GetPath().fn_str());
            return true;
        });
    tools::SetSoftwareUpdateWizard(&TheSoftwareUpdateWizard());
}
