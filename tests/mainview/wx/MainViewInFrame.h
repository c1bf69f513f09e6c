// The document template's own view in the main view's window tests: it shows nothing;
// the main view under test joins its document beside it, shown in a frame of its own.
#pragma once

#include "mainview/wx/MainView.h"
#include "shell/wx/AdminDocument.h"

#include <wx/dataview.h>
#include <wx/docview.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <string>

class PlainDocView : public CWxAdminView {
public:
    bool OnCreate(wxDocument*, long) override { return true; }
    void OnDraw(wxDC*) override {}
    wxDECLARE_DYNAMIC_CLASS(PlainDocView);
};

// A document manager with the console's document template over this view, and the document
// it opens from a new file at path, as the frame opens one; null when it cannot.
inline CWxAdminDocument* OpenPlainDocument(wxDocManager*& manager, const std::string& path)
{
    manager = new wxDocManager;
    new wxDocTemplate(manager, "Configuration documents", "*.crv", "", "crv", "Main View", "Main View",
                      CLASSINFO(CWxAdminDocument), CLASSINFO(PlainDocView));
    if (!CAdminDoc().OnSaveDocument(path))
        return nullptr;
    return dynamic_cast<CWxAdminDocument*>(manager->CreateDocument(path, wxDOC_SILENT));
}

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
