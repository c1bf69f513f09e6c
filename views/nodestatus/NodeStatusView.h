// CNodeStatusView: one sheet of the Node Status window, headless. It asks the window's
// data model for rows and texts, hides and shows columns (automatically, or as the user
// set them) and keeps them with their widths in its layout in the document (found under
// the sheet's name at the sheet's tab position), decides what a status change redraws,
// turns selected cells into a selection, and sends the sheet's members and name to the
// servers. A wx grid mirrors it through NodeStatusGrid; without one the sheet still
// keeps its state (tests).
#pragma once

#include "document/DocHint.h"
#include "kernel/tables/NodeKind.h"
#include "mainview/ContextMenu.h"
#include "views/nodestatus/NodeStatusSheet.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class CAdminDoc;
class CCoolTabWnd;
class CKernelData;
class CNodeStatusDB;
class CNSVParam;
class SelectionInfo;

// The sheets' built-in grid layout, and the version their stored layouts must have.
inline constexpr uint32_t kNodeStatusLayoutId = 103;
inline constexpr int32_t kNodeStatusLayoutVersion = 8;

// What the wx grid does for a sheet. Rows are record indexes (0 = first data row).
class NodeStatusGrid {
public:
    virtual ~NodeStatusGrid() = default;
    virtual void RedrawCells(int32_t row, const std::vector<int>& columns) = 0;
    virtual void RedrawGrid() = 0;
    virtual void ColumnShown(int column, bool shown) = 0;
    virtual void RowsRemoved(int32_t first, int32_t count) = 0;
};

// A selected block of grid cells (record rows, column ids), as the grid reports it.
struct NodeStatusRange {
    enum Kind : uint8_t { Cells, Rows, Cols };
    Kind kind = Cells;
    int32_t top = 0, left = 0, bottom = 0, right = 0;
};

// What the grid shows selected when a command runs: its selected ranges and its current
// cell (record row, column id).
struct NodeStatusPick {
    std::vector<NodeStatusRange> ranges;
    int32_t row = 0;
    int column = NSV_COL_DESCRIPTION;
};

// The selection items of a node's call and of its ISDN line, beside the node kinds.
inline constexpr uint64_t kNsvCallItemKind = MakeMask(0x8000000, 0);
inline constexpr uint64_t kNsvLineItemKind = MakeMask(0, 0x40);
inline bool IsCallOrLineKind(uint64_t kind)
{
    return kind == kNsvCallItemKind || kind == kNsvLineItemKind;
}

// How a cell is drawn beyond its text.
struct NodeStatusCellLook {
    bool image = false; // a picture cell: its text names an image
    bool bold = false;  // the description of a node row
    // The columns the cell covers: 2 for a description spanning the number cell, 0 for
    // the number cell it covers.
    int span = 1;
};

// Where the sheet's context menu was asked for.
enum class NodeStatusMenuPlace : uint8_t { Cell, ColumnHeader, RowHeader };

class CNodeStatusView : public NodeStatusSheet, public CDocView {
public:
    CNodeStatusView(CCoolTabWnd& tabs, std::string name);
    ~CNodeStatusView() override;

    void SetGrid(NodeStatusGrid* grid) { m_grid = grid; }
    CNodeStatusDB& GetDB() const;
    CAdminDoc& GetDocument() const;

    // NodeStatusSheet.
    const std::string& GetSheetName() const override { return m_name; }
    bool WindowExists() const override { return !m_windowGone; }
    void RefreshNodeRow(int32_t row) override;
    void RefreshCallRow(int32_t row) override;
    void RefreshCell(int32_t row, int column) override;
    void RefreshStatusColumns(int32_t row, const CStatusChangeMask& mask) override;
    void OnRowsRemoved(int32_t first, int32_t count) override;
    bool AutoHideColumns() override;
    void RedrawAll() override;
    void ApplyRename(const std::string& name) override;

    // The document's hints.
    void OnUpdate(CDocView* sender, const DocHint& hint) override;

    int32_t GetRowCount();
    std::string GetCellText(int32_t row, int column, bool display = false);

    // Columns.
    bool ShowColumn(int column, bool hide, bool remember);
    bool IsColumnHidden(int column) const { return column >= 0 && column <= kNsvLastGridColumn && m_hidden[size_t(column)]; }
    bool GetAutoHideState(int column);
    bool IsAutoHideColumn(int column) const;
    bool IsUserSetColumn(int column) const;
    bool IsColumnEmpty(int column);
    bool HasSeveralServers();
    // The columns the user set, kept in the sheet's layout.
    std::vector<uint32_t>& UserSetColumns();
    const std::vector<uint32_t>& UserSetColumns() const;

    // The sheet's layout: the document's layout at the sheet's tab position, named after
    // the sheet; null while the sheet has no tab.
    CNSVParam* GetParam() const;
    // Binds the sheet to the layout stored under its name (made when there is none, from
    // the first sheet's look), moved to the tab's position and brought up to date; the
    // sheet then shows its widths, hidden columns and the columns the user set. True
    // when the layout was made.
    bool FindOrCreateParam();
    // A new layout of the built-in columns, of the current version, with no columns set
    // by the user.
    static std::unique_ptr<CNSVParam> CreateParam();
    // Column widths in pixels, as the layout keeps them (0: the grid's own).
    int32_t GetColumnWidth(int column) const;
    // The user dragged a column's border.
    void SetColumnWidth(int column, int32_t width);
    // The layout takes what the sheet shows of the columns the user set.
    void StoreLayout();

    // The look of a cell as the grid loads its style. A description whose span does not
    // fit its row (call and line rows span the number cell, node rows do not) has the
    // change posted: spans change after the style load, never during it.
    NodeStatusCellLook GetCellLook(int32_t row, int column);
    bool IsDescriptionSpanning(int32_t row) const { return m_spanning.count(row) != 0; }
    void SetDescriptionSpan(int32_t row, bool span);

    // Expanding: a click in column 1, or "+" and "-" typed once on the current row.
    void OnClickExpand(int32_t row, int column);
    void OnExpandKey(int32_t row, char key, int repeat);

    // Selections.
    void BuildSelection(SelectionInfo& selection, const std::vector<NodeStatusRange>& ranges, int32_t currentRow,
                        int currentColumn, bool withCalls);
    void AddCellToSelection(SelectionInfo& selection, int32_t row, int column, bool withCalls);

    // Members and name, on the servers.
    static void GroupKeysByServer(const SelectionInfo& selection,
                                  std::vector<std::pair<CKernelData*, std::vector<std::string>>>& groups);
    bool AddNodesToSheet(const SelectionInfo& selection);
    // Nodes dragged from the main view's tree: the drag object's flags (none when it held
    // no flags) and the program's current drag. A drop adds the drag's nodes and ends it.
    bool CanDropNodes(std::optional<uint32_t> flags) const;
    bool DropNodes(std::optional<uint32_t> flags);
    bool RemoveNodesFromSheet(const SelectionInfo& selection, CNodeStatusView* source = nullptr);
    bool RemoveSheetFromServer(CKernelData* server);
    // The user typed a new tab name.
    void OnTabRenamed(const std::string& typed);
    // Copy, Cut and Paste of nodes between sheets: a cut and paste moves them.
    void Copy(const SelectionInfo& selection, const std::string& cellTexts = std::string());
    void Cut(const SelectionInfo& selection);
    bool CanPaste() const;
    void Paste();
    // Removes the nodes of the whole rows selected, after asking; false when nothing asked.
    bool DeleteRecords(const std::vector<int32_t>& rows);

    // The context menu at a place: the column-header menu (Hide, the hidden columns to
    // show, the column chooser), the document's menu of the selected items, or the
    // row-header menu (Remove from view); empty when there is none. The commands of the
    // menus and of the sheet's keys answer through the two calls below.
    ContextMenu BuildContextMenu(const NodeStatusPick& pick, NodeStatusMenuPlace place);
    bool IsCommandEnabled(uint32_t id, const NodeStatusPick& pick);
    // Whether a command is the sheet's (its own or a node command of the selected items).
    static bool CarriesCommand(uint32_t id);
    // Runs a command on the pick (column: the column a header command is about); false
    // when it is not the sheet's or it is disabled.
    bool RunCommand(uint32_t id, const NodeStatusPick& pick, int column = -1);
    // The texts of the picked cells: a line per row, the cells split by tabs.
    std::string GetPickedTexts(const NodeStatusPick& pick);

    // The tab window marks a sheet it closes for good.
    void MarkClosing() { m_closing = true; }
    // The tab is gone: the sheet hears no more hints and writes nothing.
    void CloseWindow();
    bool IsClosing() const { return m_closing; }

    static const std::array<int, 8>& AutoHideColumnIds();

private:
    void RedrawRowCells(int32_t row, const std::vector<int>& columns);
    void PostDescriptionSpan(int32_t row);
    // An outdated or foreign stored layout at a tab position is replaced by a layout of
    // the current version with its look.
    void ResetParam(int tab);

    CCoolTabWnd& m_tabs;
    NodeStatusGrid* m_grid = nullptr;
    std::string m_name;
    bool m_closing = false;
    bool m_windowGone = false;
    std::array<bool, kNsvLastGridColumn + 1> m_hidden{};
    // The rows whose description spans the number cell (call and line rows: few), and
    // the rows with a span change posted.
    std::set<int32_t> m_spanning;
    std::set<int32_t> m_spanPosted;
    // The user-set list while the sheet has no layout.
    std::vector<uint32_t> m_ownUserSet;
    // The layout last found and where: checked against the document's list before use.
    mutable CNSVParam* m_param = nullptr;
    mutable int m_paramTab = -1;
    int32_t m_lastRow = 0;
    int m_lastColumn = 0;
};
