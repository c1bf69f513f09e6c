// The document template's own view in the main view's window tests: it shows nothing;
// the main view under test joins its document beside it, shown in a frame of its own.
#pragma once

#include "mainview/wx/MainView.h"
#include "shell/wx/AdminDocument.h"

#include <wx/dataview.h>
#include <wx/frame.h>
#include <wx/sizer.h>

class PlainDocView : public CWxAdminView {
public:
    bool OnCreate(wxDocument*, long) override { return true; }
    void OnDraw(wxDC*) override {}
    wxDECLARE_DYNAMIC_CLASS(PlainDocView);
};

// The document's main view filling a new, shown frame of 900 by 700.
inline CMainView* ShowMainViewInFrame(CWxAdminDocument& doc, CMainViewOptions* options, wxFrame*& frame,
                                      const char* title = "main view")
{
    frame = new wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(900, 700));
    CMainView* view = CreateMainView(doc, frame, options);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(view->GetControl(), 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    frame->Layout();
    return view;
}
