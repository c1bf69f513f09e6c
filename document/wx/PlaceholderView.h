// The view of a template whose real view is not built yet: its tab says so. The main
// view's placeholder also lists the document's servers with the state of each (link,
// login, loaded nodes), following the document's hints, and keeps the frame's view-filter
// combo in step with the document as the main view does.
#pragma once

#include "document/wx/AdminDocument.h"

class wxStaticText;

class CPlaceholderView : public CWxAdminView {
public:
    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC*) override {}
    void OnUpdate(wxView* sender, wxObject* hint) override;
    void OnChangeFilename() override;
    bool OnViewFilterCombo(CViewFilterCombo& combo, bool userChoice) override;

    bool IsMainView() const;
    // What the tab shows, line by line.
    std::string Text() const;

private:
    wxStaticText* m_text = nullptr;
};

// One line about a server: where it is, who logs in, and how far the link and the login got.
std::string DescribeServer(CKernelData& server);
