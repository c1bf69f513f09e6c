// The document as the wx doc/view framework sees it: a wxDocument around the headless
// CAdminDoc, which keeps the data, the file and the modified flag. Hints of the core
// reach the wx views as a CDocHintObject. A console document lives on when its last
// view closes (servers stay connected without a window on them): it closes with the
// application or by the user's choice, never because a window went.
#pragma once

#include "document/AdminDoc.h"
#include "document/CommandRegistry.h"
#include "document/ViewFilterCombo.h"

#include <wx/docview.h>

class CWorkspaceValues;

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
    // for a document that never opened and for one being closed (the framework deletes it
    // with its last view).
    void OnChangedViewList() override;

    // While the main frame closes after every document was asked, documents do not ask
    // again whether to save.
    static void SetSaveQuestionsAnswered(bool answered) { s_answered = answered; }
    // The socket manager and the way to the UI thread every new document's links use
    // (the application sets them once at start-up).
    static void SetLinkServices(const CAdminDoc::LinkServices& services) { s_links = services; }

protected:
    bool DoOpenDocument(const wxString& file) override;
    bool DoSaveDocument(const wxString& file) override;

private:
    void OnUpdate(CDocView* sender, const DocHint& hint) override;
    void ReleaseServerFrames();

    CAdminDoc m_core;
    bool m_opened = false;
    bool m_closing = false;
    static bool s_answered;
    static CAdminDoc::LinkServices s_links;

    wxDECLARE_DYNAMIC_CLASS(CWxAdminDocument);
};

// The base of the console's wx views: closing one closes its window only (the
// framework's default would close the document with it). The main frame asks the active
// view about commands, the view-filter combo and workspaces through the virtuals here.
class CWxAdminView : public wxView {
public:
    bool OnClose(bool deleteWindow) override;
    // The core's hint carried by an update, or null for one of the framework's own.
    static const DocHint* HintOf(wxObject* hint);

    CWxAdminDocument* GetAdminDocument() const;
    // The name of the template that made the view ("Main View", "Login Status"...).
    const std::string& GetViewName() const { return m_viewName; }
    void SetViewName(const std::string& name) { m_viewName = name; }

    // A command of the frame's menus and toolbars that the view carries out itself:
    // true when it answers (state then holds the answer, or the command was done).
    // What the view leaves goes to its document with GetSelection.
    virtual bool OnUpdateCommand(uint32_t id, CommandState& state);
    virtual bool OnCommand(uint32_t id);
    // The items the user selected in the view, for the document's commands.
    virtual const SelectionInfo& GetSelection() const;
    // The frame's view-filter combo asks the active view to keep it in step (the user
    // chose an entry with userChoice); false: the combo has nothing for this view.
    virtual bool OnViewFilterCombo(CViewFilterCombo& combo, bool userChoice);
    // A workspace was loaded (re-read the settings kept in it) or is about to be saved
    // (put them in).
    virtual void OnWorkspaceLoaded(CWorkspaceValues&) {}
    virtual void OnWorkspaceSaving(CWorkspaceValues&) {}

private:
    std::string m_viewName;
};
