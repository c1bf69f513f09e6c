// The wx mirror of a grid view: a wxGrid over a virtual table that asks the headless view
// for rows, texts and styles as they are drawn (a large table is never copied into the
// widget), redraws exactly the rows the view reports, and turns the user's acts (moving
// the cursor, typing into a cell, resizing a column, clicking a header, Delete on whole
// rows) into the view's operations. Layout undo and redo run through a
// wxCommandProcessor whose lists are the view's own (shared with its siblings).
#pragma once

#include "views/tables/BaseTableView.h"

#include <wx/cmdproc.h>
#include <wx/fdrepdlg.h>
#include <wx/grid.h>

#include <memory>

class WxGridView : public wxGrid, public TableViewObserver, public GridTextMeasure {
public:
    // The view must outlive the window (or be detached first with Detach).
    WxGridView(wxWindow* parent, CBaseGridView& view);
    ~WxGridView() override;

    CBaseGridView& View() const { return m_view; }
    // Null when the view is a grid view only.
    CBaseTableView* TableView() const { return m_table; }
    // Stops listening to the view (before the view goes).
    void Detach();
    wxCommandProcessor& CommandProcessor() { return *m_commands; }

    // Runs a command of the grid or of the table view, the ones with a dialog included;
    // false when the id is none of theirs or it is disabled.
    bool RunGridCommand(uint32_t id);
    bool IsGridCommandEnabled(uint32_t id);

    // ---- TableViewObserver
    void RedrawRows(int32_t first, int32_t last) override;
    void RedrawAll() override;
    void LayoutChanged() override;
    void CursorChanged() override;
    void SelectionChanged() override;
    bool DiscardCellInput() override;
    bool StoreCellInput() override;
    void ShowWarning(const std::string& text) override;

    // ---- GridTextMeasure
    void Extent(const CGridFont& font, const std::string& text, int32_t& width, int32_t& height) override;

    // What tests and the status line read.
    int RowRedraws() const { return m_rowRedraws; }
    int FullRedraws() const { return m_fullRedraws; }
    const std::string& LastWarning() const { return m_lastWarning; }

private:
    void SyncRowCount();
    void OnSelectCell(wxGridEvent& event);
    void OnRangeSelected(wxGridRangeSelectEvent& event);
    void OnColSize(wxGridSizeEvent& event);
    void OnLabelClick(wxGridEvent& event);
    void OnCellClick(wxGridEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnMotion(wxMouseEvent& event);
    // The find dialog (modeless); each search goes on into the next columns.
    void ShowFind();
    void OnFind(wxFindDialogEvent& event);
    void OnFindClose(wxFindDialogEvent& event);

    CBaseGridView& m_view;
    CBaseTableView* m_table;
    std::unique_ptr<wxCommandProcessor> m_commands;
    int m_rows = 0;
    int m_cols = 0;
    int m_rowRedraws = 0;
    int m_fullRedraws = 0;
    bool m_attached = true;
    bool m_moving = false; // the view moves the cursor itself: no echo back to it
    bool m_selecting = false; // the same for the selection, either way
    std::string m_lastWarning;
    wxFindReplaceData m_findData{wxFR_DOWN};
    wxFindReplaceDialog* m_find = nullptr;
};

// wx colours and fonts of the grid styles.
wxColour GridColour(uint32_t rgb);
uint32_t GridRgb(const wxColour& colour);
wxFont GridFont(const CGridFont& font, int32_t zoom);
