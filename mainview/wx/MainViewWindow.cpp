/*
 * Hosts the main view in a child frame of the console. RegisterMainViewWindow installs the maker
 * for such views, OnCreate builds the frame and the tree inside it, and from then on each
 * selection change is stored and passed to the document's sheets.
 */
#include "mainview/wx/MainViewWindow.h"

#include "document/AdminDoc.h"
#include "document/ViewFilterCombo.h"
#include "document/wx/ChildFrames.h"
#include "document/wx/DocTemplates.h"
#include "sheet/DocumentSheets.h"
#include "ui/UiServices.h"

#include <wx/sizer.h>

bool CMainViewWindow::OnCreate(wxDocument* doc, long)
{
    auto* manager = dynamic_cast<CAdminDocManager*>(doc->GetDocumentManager());
    auto* adminDoc = dynamic_cast<CWxAdminDocument*>(doc);
    wxAuiMDIParentFrame* parent = manager ? manager->GetParentFrame() : nullptr;
    if (!parent || !adminDoc)
        return false;
    auto* frame = new CMainChildFrame(doc, this, parent);
    // A failed Create destroys the new frame, so no empty window stays behind.
    if (!Create(*adminDoc, frame, nullptr)) {
        frame->Destroy();
        return false;
    }
    SetSoundPlayer(GetUiServices().GetSoundPlayer());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(GetControl(), 1, wxEXPAND);
    frame->SetSizer(sizer);
    // The selection is stored first because the sheets are given a pointer to the member, not to
    // the listener's argument. The document is captured as a plain pointer and must outlive the
    // listener.
    SetSelectionListener([this, adminDoc](const SelectionInfo& selection) {
        m_selection = selection;
        CDocumentSheets(adminDoc->GetCore()).FollowSelection(&m_selection);
    });
    SetFrame(frame);
    frame->UpdateTitle();
    frame->Show(true);
    Activate(true);
    return true;
}

void CMainViewWindow::OnChangeFilename()
{
    if (auto* frame = dynamic_cast<CBaseChildFrame*>(GetFrame()))
        frame->UpdateTitle();
}

bool CMainViewWindow::OnViewFilterCombo(CViewFilterCombo& combo, bool userChoice)
{
    CWxAdminDocument* doc = GetAdminDocument();
    if (!doc || !UpdateFilterCombo(doc->GetCore(), &combo, true, userChoice))
        return false;
    ShowFilterIndicator();
    return true;
}

void RegisterMainViewWindow()
{
    SetViewMaker(kMainViewName, []() -> CWxAdminView* { return new CMainViewWindow; });
}
