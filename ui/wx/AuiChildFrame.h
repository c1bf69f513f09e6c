// The base of every tab of the main frame's workbook. Such a tab is a frame by type but a
// plain child window on screen: on GTK it has no toplevel window of its own, so the toplevel
// step of its realization (resize grip, decorations) would treat the client area as one and
// print a critical warning at every start. It is realized as the child window it is.
#pragma once

#include <wx/aui/aui.h>

class CAuiChildFrame : public wxAuiMDIChildFrame {
public:
    CAuiChildFrame() = default;
    // Created here rather than by the base's constructor: a tab made while the frame is
    // shown is realized during its creation, and only then does the realization reach
    // the override below.
    CAuiChildFrame(wxAuiMDIParentFrame* parent, wxWindowID id, const wxString& title,
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                   long style = wxDEFAULT_FRAME_STYLE, const wxString& name = wxASCII_STR(wxFrameNameStr))
    {
        Create(parent, id, title, pos, size, style, name);
    }

#ifdef __WXGTK__
    void GTKHandleRealized() override { wxWindow::GTKHandleRealized(); }
#endif
};
