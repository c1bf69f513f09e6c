// The main view under test in a frame of its own, beside the document template's view
// that shows nothing.
#pragma once

#include "document/wx/AdminDocument.h"
#include "mainview/wx/MainView.h"

#include <wx/dataview.h>
#include <wx/frame.h>
#include <wx/sizer.h>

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
