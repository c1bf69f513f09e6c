// The main view in the console's frame: the tree of the managed network in the document's
// main child frame. Its selection is what the frame's document commands act on and what an
// open property sheet follows.
#pragma once

#include "document/SelectionInfo.h"
#include "mainview/wx/MainView.h"

class CMainViewWindow : public CMainView {
public:
    bool OnCreate(wxDocument* doc, long flags) override;
    void OnChangeFilename() override;
    bool OnViewFilterCombo(CViewFilterCombo& combo, bool userChoice) override;
    const SelectionInfo& GetSelection() const override { return m_selection; }

private:
    SelectionInfo m_selection;
};

// Makes the document templates' "Main View" windows trees (until then a placeholder).
void RegisterMainViewWindow();
