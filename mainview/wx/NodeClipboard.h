// The system clipboard as the main view's Copy and Paste use it: the transfer flags under
// the document's private format, whose name carries the process id and the document's
// number; a closing document takes its flags off the clipboard.
#pragma once

#include "mainview/commands/MainViewCommands.h"

#include <wx/dataobj.h>

// The private format of the document.
wxDataFormat PrivateNodeFormat(CAdminDoc& doc);
// A drag or clipboard object holding the flags under that format.
wxCustomDataObject* NewFlagsObject(CAdminDoc& doc, uint32_t flags);
// Empties the clipboard when it holds the document's format (the document closes).
void ForgetClipboardOf(const CAdminDoc& doc);

class WxNodeClipboard : public NodeClipboard {
public:
    explicit WxNodeClipboard(CAdminDoc* doc = nullptr) : m_doc(doc) {}
    void SetDocument(CAdminDoc* doc) { m_doc = doc; }

    bool Open() override;
    void Close() override;
    bool SetFlags(uint32_t flags) override;
    std::optional<uint32_t> GetFlags() override;

private:
    CAdminDoc* m_doc;
};
