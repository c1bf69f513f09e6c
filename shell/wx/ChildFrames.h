// The console's child frames: tabs of the main frame's workbook, each holding one view of
// a document. CMainChildFrame holds the main view and says so in its title (" - Main").
#pragma once

#include "ui/wx/AuiChildFrame.h"

#include <wx/aui/aui.h>
#include <wx/docview.h>

using CDocChildFrameBase = wxDocChildFrameAny<CAuiChildFrame, wxAuiMDIParentFrame>;

class CBaseChildFrame : public CDocChildFrameBase {
public:
    CBaseChildFrame(wxDocument* doc, wxView* view, wxAuiMDIParentFrame* parent);

    // The tab's text: the document's name, and what the frame adds to it.
    virtual void UpdateTitle();
};

class CMainChildFrame : public CBaseChildFrame {
public:
    using CBaseChildFrame::CBaseChildFrame;
    void UpdateTitle() override;
};
