// The console's child frames: tabs of the main frame's workbook, each holding one view of
// a document. CMainChildFrame holds the main view and says so in its title (" - Main");
// other views' frames may add a text of their own (" - Node Status").
#pragma once

#include "ui/wx/AuiChildFrame.h"

#include <wx/aui/aui.h>
#include <wx/docview.h>

#include <cstdint>

using CDocChildFrameBase = wxDocChildFrameAny<CAuiChildFrame, wxAuiMDIParentFrame>;

class CBaseChildFrame : public CDocChildFrameBase {
public:
    // titleSuffixId: the string the title adds to the document's name (0: none).
    CBaseChildFrame(wxDocument* doc, wxView* view, wxAuiMDIParentFrame* parent, uint32_t titleSuffixId = 0);

    // The tab's text: the document's name, and what the frame adds to it.
    virtual void UpdateTitle();

private:
    uint32_t m_titleSuffixId = 0;
};

class CMainChildFrame : public CBaseChildFrame {
public:
    using CBaseChildFrame::CBaseChildFrame;
    void UpdateTitle() override;
};
