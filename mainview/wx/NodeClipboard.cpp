#include "mainview/wx/NodeClipboard.h"

#include "shell/document/AdminDoc.h"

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

wxCustomDataObject* NewFlagsObject(CAdminDoc& doc, uint32_t flags)
{
    auto* object = new wxCustomDataObject(PrivateNodeFormat(doc));
    const std::vector<uint8_t> bytes = EncodeClipboardFlags(flags);
    object->SetData(bytes.size(), bytes.data());
    return object;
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

bool WxNodeClipboard::Open()
{
    return m_doc && wxTheClipboard->Open();
}

void WxNodeClipboard::Close()
{
    wxTheClipboard->Close();
}

bool WxNodeClipboard::SetFlags(uint32_t flags)
{
    wxTheClipboard->Clear();
    return wxTheClipboard->SetData(NewFlagsObject(*m_doc, flags));
}

std::optional<uint32_t> WxNodeClipboard::GetFlags()
{
    const wxDataFormat format = PrivateNodeFormat(*m_doc);
    if (!wxTheClipboard->IsSupported(format))
        return std::nullopt;
    wxCustomDataObject object(format);
    if (!wxTheClipboard->GetData(object))
        return std::nullopt;
    return DecodeClipboardFlags(static_cast<const uint8_t*>(object.GetData()), object.GetSize());
}
