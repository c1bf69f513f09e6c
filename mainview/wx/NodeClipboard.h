// The system clipboard as the main view's Copy and Paste use it: the transfer flags under
// the document's private format.
#pragma once

#include "document/wx/DocumentClipboard.h"
#include "mainview/commands/MainViewCommands.h"

#include <wx/dataobj.h>

// A drag or clipboard object holding the flags under that format.
wxCustomDataObject* NewFlagsObject(CAdminDoc& doc, uint32_t flags);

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
