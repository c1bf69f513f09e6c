// The document as the wx doc/view framework sees it: a wxDocument around the headless
// CAdminDoc, which keeps the data, the file and the modified flag. Hints of the core
// reach the wx views as a CDocHintObject. A console document lives on when its last
// view closes (servers stay connected without a window on them): it closes with the
// application or by the user's choice, never because a window went.
#pragma once

#include "shell/document/AdminDoc.h"

#include <wx/docview.h>

// The hint object the wx views receive in OnUpdate.
class CDocHintObject : public wxObject {
public:
    explicit CDocHintObject(const DocHint& h) : hint(h) {}
    DocHint hint;
};

class CWxAdminDocument : public wxDocument, private CDocView {
public:
    CWxAdminDocument();
    ~CWxAdminDocument() override;

    CAdminDoc& GetCore() { return m_core; }

    bool OnNewDocument() override;
    bool OnOpenDocument(const wxString& file) override;
    bool DeleteContents() override;
    bool OnCloseDocument() override;
    bool OnSaveModified() override;
    bool IsModified() const override { return m_core.IsModified(); }
    void Modify(bool modified) override;
    // The framework's default deletes a document without views; that stays so only
    // for a document that never opened, which the framework drops that way.
    void OnChangedViewList() override;

protected:
    bool DoOpenDocument(const wxString& file) override;
    bool DoSaveDocument(const wxString& file) override;

private:
    void OnUpdate(CDocView* sender, const DocHint& hint) override;

    CAdminDoc m_core;
    bool m_opened = false;

    wxDECLARE_DYNAMIC_CLASS(CWxAdminDocument);
};

// The base of the console's wx views: closing one closes its window only (the
// framework's default would close the document with it).
class CWxAdminView : public wxView {
public:
    bool OnClose(bool deleteWindow) override;
    // The core's hint carried by an update, or null for one of the framework's own.
    static const DocHint* HintOf(wxObject* hint);
};
