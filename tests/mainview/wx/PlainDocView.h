// The document template's own view in the main view's window tests: it shows nothing;
// the main view under test joins its document beside it.
#pragma once

#include "shell/wx/AdminDocument.h"

class PlainDocView : public CWxAdminView {
public:
    bool OnCreate(wxDocument*, long) override { return true; }
    void OnDraw(wxDC*) override {}
    wxDECLARE_DYNAMIC_CLASS(PlainDocView);
};
