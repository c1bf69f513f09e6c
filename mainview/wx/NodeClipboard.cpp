#include "mainview/wx/NodeClipboard.h"

#include <wx/clipbrd.h>

wxDataFormat PrivateNodeFormat()
{
    static const wxDataFormat format(wxString::FromUTF8(PrivateClipboardFormatName()));
    return format;
}

wxCustomDataObject* NewFlagsObject(uint32_t flags)
{
    auto* object = new wxCustomDataObject(PrivateNodeFormat());
    const std::vector<uint8_t> bytes = EncodeClipboardFlags(flags);
    object->SetData(bytes.size(), bytes.data());
    return object;
}

bool WxNodeClipboard::Open()
{
    return wxTheClipboard->Open();
}

void WxNodeClipboard::Close()
{
    wxTheClipboard->Close();
}

bool WxNodeClipboard::SetFlags(uint32_t flags)
{
    wxTheClipboard->Clear();
    return wxTheClipboard->SetData(NewFlagsObject(flags));
}

std::optional<uint32_t> WxNodeClipboard::GetFlags()
{
    if (!wxTheClipboard->IsSupported(PrivateNodeFormat()))
        return std::nullopt;
    wxCustomDataObject object(PrivateNodeFormat());
    if (!wxTheClipboard->GetData(object))
        return std::nullopt;
    return DecodeClipboardFlags(static_cast<const uint8_t*>(object.GetData()), object.GetSize());
}
