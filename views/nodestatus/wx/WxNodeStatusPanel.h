// The Node Status window's wx mirror: a notebook of sheets with the tabs at the bottom
// and the four tab buttons beside them, each sheet a wxGrid that reads its rows and
// texts from the headless sheet on demand (a virtual table) and redraws only the cells
// the model names. CNodeStatusWindow puts the panel in a tab of the main frame as the
// document's "Node Status" view.
#pragma once

#include "document/wx/AdminDocument.h"
#include "views/nodestatus/CoolTabWnd.h"

#include <wx/panel.h>

#include <memory>

class wxNotebook;
class wxButton;
class wxGrid;

class WxNodeStatusPanel : public wxPanel, public CoolTabObserver {
public:
    WxNodeStatusPanel(wxWindow* parent, CAdminDoc& doc);
    ~WxNodeStatusPanel() override;

    CCoolTabWnd& Tabs() { return *m_tabs; }
    wxNotebook& Notebook() { return *m_book; }
    // The grid of a tab.
    wxGrid* GridAt(int tab) const;
    // A typed tab name, as the in-place edit of a tab gives it.
    void RenameTab(int tab, const wxString& name);
    // A command of the window's menu for the active sheet, on its selected cells: whether
    // the sheet carries it, and then its state or its run.
    bool UpdateSheetCommand(uint32_t id, bool& enabled);
    bool RunSheetCommand(uint32_t id);

    // CoolTabObserver.
    void TabAdded(int index, CNodeStatusView& view) override;
    void TabRemoved(int index, CNodeStatusView& view) override;
    void TabRenamed(int index, const std::string& name) override;
    void TabMoved(int from, int to) override;
    void TabActivated(int index) override;
    void QueuePosted() override;

private:
    void OnButton(wxCommandEvent& event);
    void OnUpdateButton(wxUpdateUIEvent& event);
    void OnPageChanged(class wxBookCtrlEvent& event);
    void OnTabDoubleClick(wxMouseEvent& event);

    wxNotebook* m_book = nullptr;
    std::unique_ptr<SheetClipboard> m_clipboard;
    std::unique_ptr<CCoolTabWnd> m_tabs;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_syncing = false;
};

// The document's "Node Status" view.
class CNodeStatusWindow : public CWxAdminView {
public:
    // The window's menu reaches the active sheet.
    bool OnUpdateCommand(uint32_t id, CommandState& state) override;
    bool OnCommand(uint32_t id) override;
    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC*) override {}
    bool OnClose(bool deleteWindow) override;
    // The title follows the document's name (" - Node Status" after it).
    void OnChangeFilename() override;
    WxNodeStatusPanel* GetPanel() const { return m_panel; }

private:
    WxNodeStatusPanel* m_panel = nullptr;
};

// Makes the document's "Node Status" windows of this kind.
void RegisterNodeStatusWindow();
