// What the node-status grid data needs of a sheet (one tab of the Node Status window)
// and of the tab window that holds the sheets. The data model decides which rows and
// cells change; the sheet redraws them. Grid rows here are record indexes: row 0 is the
// first data row.
#pragma once

#include <cstdint>
#include <string>

class CAdminDoc;
class CStatusChangeMask;

// Column ids of a sheet (the last two are data only and have no grid column).
enum NodeStatusColumn : int {
    NSV_COL_IMAGE = 0,
    NSV_COL_EXPAND = 1,
    NSV_COL_SERVER_NAME = 2,
    NSV_COL_SERVER_ADDRESS = 3,
    NSV_COL_DESCRIPTION = 4,
    NSV_COL_NUMBER = 5,
    NSV_COL_STATUS_IMAGE = 6,
    NSV_COL_STATE = 7,
    NSV_COL_DIRECTION = 8,
    NSV_COL_BANDWIDTH = 9,
    NSV_COL_AUDIO = 10,
    NSV_COL_VIDEO = 11,
    NSV_COL_T120 = 12,
    NSV_COL_MLP = 13,
    NSV_COL_HMLP = 14,
    NSV_COL_LSD = 15,
    NSV_COL_VIDEO2 = 16,
    NSV_COL_NODE_OF_SUBROW = 17,
    NSV_COL_SUBROW = 18,
};
inline constexpr int kNsvLastGridColumn = NSV_COL_VIDEO2;
inline constexpr int kNsvLastColumn = NSV_COL_SUBROW;

class NodeStatusSheet {
public:
    virtual ~NodeStatusSheet() = default;

    // The grid row count as the data model last counted it; -1: count again.
    int32_t rowCountCache = -1;
    // Server sheet ids mapped to the sheet; 0: it is stored on no server.
    int32_t serverRefs = 0;

    virtual const std::string& GetSheetName() const = 0;
    // False once the sheet's window is gone (it is being closed).
    virtual bool WindowExists() const { return true; }

    virtual void RefreshNodeRow(int32_t row) = 0;
    virtual void RefreshCallRow(int32_t row) = 0;
    virtual void RefreshCell(int32_t row, int column) = 0;
    virtual void RefreshStatusColumns(int32_t row, const CStatusChangeMask& mask) = 0;
    virtual void OnRowsRemoved(int32_t first, int32_t count) = 0;
    virtual bool AutoHideColumns() = 0;
    // The whole grid is drawn again (the row count cache is already -1).
    virtual void RedrawAll() = 0;
    // A server renamed the sheet.
    virtual void ApplyRename(const std::string& name) = 0;
};

// The tab window as the data model sees it.
class NodeStatusTabHost {
public:
    virtual ~NodeStatusTabHost() = default;
    virtual CAdminDoc& GetDocument() = 0;
    virtual int GetTabCount() const = 0;
    virtual NodeStatusSheet* GetSheetAt(int tab) const = 0;
    // The index of the tab with exactly that name, or -1.
    virtual int FindTab(const std::string& name) const = 0;
    // Adds a tab (an empty name: a generated one) and returns its sheet; null when none
    // can be made.
    virtual NodeStatusSheet* AddTab(const std::string& name) = 0;
    // Closes a tab for good (its sheet is marked as closing).
    virtual void RemoveTab(const std::string& name) = 0;
    // Remembers the sheet to select and has the sheets loaded again, later, from the
    // tab window's own queue.
    virtual void PostReload(NodeStatusSheet* current) = 0;
};
