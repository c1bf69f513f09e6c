/*
 * Carries the transfer flags over the system clipboard as encoded bytes in the document's private
 * format.
 */
#include "mainview/wx/NodeClipboard.h"

#include "document/AdminDoc.h"

#include <wx/clipbrd.h>

wxCustomDataObject* NewFlagsObject(CAdminDoc& doc, uint32_t flags)
{
    auto* object = new wxCustomDataObject(PrivateNodeFormat(doc));
    const std::vector<uint8_t> bytes = EncodeClipboardFlags(flags);
    // The object makes its own copy of the bytes, so the local vector may go.
    object->SetData(bytes.size(), bytes.data());
    return object;
}

bool WxNodeClipboard::Open()
{
    // Without a document this fails, which is why SetFlags and GetFlags use m_doc unchecked: call
    // them only after a successful Open.
    return m_doc && wxTheClipboard->Open();
}

void WxNodeClipboard::Close()
{
    wxTheClipboard->Close();
}

bool WxNodeClipboard::SetFlags(uint32_t flags)
{
    wxTheClipboard->Clear();
    // The clipboard takes ownership of the object.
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
