// The system clipboard as the main view's Copy and Paste use it: the transfer flags under
// the console's private format, whose name carries the process id.
#pragma once

#include "mainview/commands/MainViewCommands.h"

#include <wx/dataobj.h>

// The private format of this process.
wxDataFormat PrivateNodeFormat();
// A drag or clipboard object holding the flags under that format.
wxCustomDataObject* NewFlagsObject(uint32_t flags);

class WxNodeClipboard : public NodeClipboard {
public:
    bool Open() override;
    void Close() override;
    bool SetFlags(uint32_t flags) override;
    std::optional<uint32_t> GetFlags() override;
};
