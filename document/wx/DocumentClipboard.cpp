#include "document/wx/DocumentClipboard.h"

#include "document/AdminDoc.h"

#include <wx/clipbrd.h>

namespace {

wxDataFormat FormatNamed(const std::string& name)
{
    return wxDataFormat(wxString::FromUTF8(name));
}

} // namespace

wxDataFormat PrivateNodeFormat(CAdminDoc& doc)
{
    return FormatNamed(doc.RegisterClipboardFormat());
}

void ForgetClipboardOf(const CAdminDoc& doc)
{
    // A document that never copied has no format, and so nothing on the clipboard.
    if (doc.GetClipboardFormatName().empty() || !wxTheClipboard->Open())
        return;
    if (wxTheClipboard->IsSupported(FormatNamed(doc.GetClipboardFormatName())))
        wxTheClipboard->Clear();
    wxTheClipboard->Close();
}
