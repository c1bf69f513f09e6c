// The console's configuration documents in the wx doc/view framework, for tests: a
// document manager with the console's document template over a view class of the test's
// (by default one that shows nothing), and documents opened from their files as the
// frame opens them. It starts the toolkit when the test has not yet.
#pragma once

#include "document/wx/AdminDocument.h"

#include <wx/docview.h>

#include <string>

// The template's own view when the test shows its views elsewhere: it shows nothing.
class PlainDocView : public CWxAdminView {
public:
    bool OnCreate(wxDocument*, long) override { return true; }
    void OnDraw(wxDC*) override {}
    wxDECLARE_DYNAMIC_CLASS(PlainDocView);
};

class ConsoleDocuments {
public:
    explicit ConsoleDocuments(wxClassInfo* viewClass = CLASSINFO(PlainDocView));
    ~ConsoleDocuments();
    ConsoleDocuments(const ConsoleDocuments&) = delete;
    ConsoleDocuments& operator=(const ConsoleDocuments&) = delete;

    wxDocManager& Manager() { return *m_manager; }
    // The document of the file at path; null when it cannot be opened.
    CWxAdminDocument* Open(const std::string& path);
    // An empty configuration document written at path, then opened.
    CWxAdminDocument* OpenNew(const std::string& path);
    // Every open document goes without asking, with its views (a console document
    // outlives its last view, so it is deleted here), then the manager. Call it before
    // destroying the frames that hold the views; the destructor does it otherwise.
    void Close();

private:
    wxDocManager* m_manager;
};
