// The base of every tab of the main frame's workbook. Such a tab is a frame by type but a
// plain child window on screen: on GTK it has no toplevel window of its own, so the toplevel
// step of its realization (resize grip, decorations) would treat the client area as one and
// print a critical warning at every start. It is realized as the child window it is.
#pragma once

#include <wx/aui/aui.h>

class CAuiChildFrame : public wxAuiMDIChildFrame {
public:
    using wxAuiMDIChildFrame::wxAuiMDIChildFrame;

#ifdef __WXGTK__
    void GTKHandleRealized() override { wxWindow::GTKHandleRealized(); }
#endif
};
