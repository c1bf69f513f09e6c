/*
 * Runs one of two paths: a preview whose frame stays open after the call returns, or a print job
 * finished before it does, with fresh printouts from the caller's factory for either.
 */
#include "ui/wx/Printing.h"

#include "ui/AdminMessageBox.h"
#include "ui/ModalState.h"

#include <wx/print.h>

#include <memory>

void RunPrintout(wxWindow* parent, const std::function<wxPrintout*()>& make, bool preview,
                 const PrintFailures& failures)
{
    const wxString title = parent ? parent->GetLabel() : wxString();
    if (preview) {
        auto* pages = new wxPrintPreview(make(), make());
        if (!pages->IsOk()) {
            // The preview owns both printouts and frees them with itself.
            delete pages;
            AfxMessageBox(failures.preview, MB_OK | MB_ICONERROR);
            return;
        }
        auto* frame = new wxPreviewFrame(pages, parent, title);
        frame->Initialize();
        frame->Show();
        return;
    }
    wxPrinter printer;
    std::unique_ptr<wxPrintout> printout(make());
    bool printed;
    {
        ModalScope modal; // the printer dialog
        printed = printer.Print(parent, printout.get(), true);
    }
    // Cancelling the dialog also makes Print return false, but with wxPRINTER_CANCELLED as the
    // last error, so it shows no box.
    if (!printed && wxPrinter::GetLastError() == wxPRINTER_ERROR)
        AfxMessageBox(failures.print, MB_OK | MB_ICONERROR);
}
