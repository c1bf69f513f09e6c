// CBaseTableView: a grid over one table of one server's cache, read virtually: the rows
// are the cached records (in the row order of a sorted grid), plus an append row when new
// records may be added. It never changes the cache itself unless local apply is on: a
// stored row goes to the kernel as a database request carrying the record's saved keys,
// the kernel pushes the change back, the document merges it and sends hints 6 and 7, and
// the view redraws exactly the rows that changed.
//
// A row is stored as the grid kit did: the first change of a cell puts the row into Edit
// mode (an existing record) or AddNew mode (the append row); the cells' texts wait as
// pending texts until the row is left, stored by Update or closed, when OnFlushRecord
// turns them into a record through the derived view's StoreCellValue and sends it. A
// refused value or a kernel rejection keeps the row in its mode with the texts typed,
// and the reason becomes the grid's warning.
//
// A derived view gives: its four fixed values, GetLayoutVersion, GetCellValue,
// SetColumnStyle, StoreCellValue and InitNewRecord; and where needed another layout
// class (NewParamObject), another delete question, local apply, GetDefaultValue,
// IsRecordVisible, OnRecordUpdated, CanAppend, DeleteRecords, OnFlushRecord in front of
// the base's, and OnInitialUpdate / OnUpdate calling the base's.
#pragma once

#include "views/grid/BaseGridView.h"
#include "views/grid/GridCellRules.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CAdminDoc;
class CBaseData;
class CKernelData;
class SelectionInfo;

// What the table views' frames and server commands need of the application: the
// document's commands over a selection, and the granting of a login request. The
// program installs one (SetTableViewDocCommands); without one those commands are
// disabled and a grant fails.
class TableViewDocCommands {
public:
    virtual ~TableViewDocCommands() = default;
    // Enabling and running a command of the document (connect, disconnect, refresh, the
    // view and page commands...) on a selection made of one server.
    virtual bool CanRun(uint32_t commandId, const SelectionInfo& selection) = 0;
    virtual void Run(uint32_t commandId, const SelectionInfo& selection) = 0;
    // Creates the device of a login request in the server's database.
    virtual bool GrantLoginPermission(CKernelData* server, const uint8_t* newRecord, const uint8_t* savedKeyRow) = 0;
};
void SetTableViewDocCommands(TableViewDocCommands* commands);
TableViewDocCommands* GetTableViewDocCommands();

// What a table view needs of the window that shows it.
class TableViewObserver : public GridViewObserver {
public:
    // Stores what the cell editor holds into the row (as if the user left the cell);
    // false when the cell refused it.
    virtual bool StoreCellInput() { return true; }
    // Brings the view's frame to the front (its tab selected).
    virtual void ActivateFrame() {}
    // The grid's warning about a value or a row that could not be stored.
    virtual void ShowWarning(const std::string& text) { (void)text; }
};

enum class RowMode { None, Edit, AddNew };

class CBaseTableView : public CBaseGridView {
public:
    // "Please type a value in the %1 field."
    static constexpr uint32_t kStringRequired = 1048;
    static constexpr uint32_t kStringUpdateFailed = 1029;
    static constexpr uint32_t kStringDeleteFailed = 1050;
    static constexpr uint32_t kStringDeleteQuestion = 1051;
    static constexpr uint32_t kStringCloseQuestion = 1016;
    static constexpr const char* kNoChangePermission = "Update failed because you don't have change permission";

    CBaseTableView(std::string title, uint32_t layoutId, int16_t tableId, uint32_t captionId);
    ~CBaseTableView() override;

    // ---- life
    // Binds the view to its document and its frame's server, finds or makes its shared
    // layout, and shows the table.
    virtual void OnInitialUpdate(CAdminDoc* doc, CKernelData* server);
    void OnUpdate(CDocView* sender, const DocHint& hint) override;
    // Read-only state, a row in edit cancelled when read-only, redraw.
    void RefreshView();
    CKernelData* GetServer() const { return m_server; }
    CAdminDoc* GetDocument() const { return m_doc; }
    const std::string& GetTitle() const { return m_title; }
    uint32_t GetLayoutId() const { return m_layoutId; }
    int16_t GetTableId() const { return m_tableId; }
    uint32_t GetParamKey() const { return m_paramKey; }
    TableViewObserver* GetTableObserver() const { return m_tableObserver; }
    void SetTableObserver(TableViewObserver* observer)
    {
        m_tableObserver = observer;
        SetObserver(observer);
    }

    // ---- what a derived view supplies, in slot order
    virtual CBaseData* GetTable();
    // Read-only unless the login may change the database (level above 2).
    virtual bool IsReadOnly();
    virtual std::string GetCellValue(CBaseData& table, const uint8_t* record, int32_t columnId) = 0;
    // The icon shown before a record's value; 0 for none.
    virtual uint32_t GetValueIcon(CBaseData& table, const uint8_t* record, int32_t columnId)
    {
        (void)table, (void)record, (void)columnId;
        return 0;
    }
    // record is null for the append row.
    virtual void SetColumnStyle(CBaseData& table, const uint8_t* record, int32_t columnId, CGridStyle& style) = 0;
    // Writes the text into the record being stored (RecordBuffer); an error text refuses it.
    virtual void StoreCellValue(CBaseData& table, int32_t columnId, int32_t row, const std::string& text,
                                std::string& error) = 0;
    virtual std::string GetDefaultValue(int32_t columnId);
    // A new zero-filled record of the table's row size; empty when the view adds none.
    virtual std::vector<uint8_t> InitNewRecord() = 0;
    virtual void RegisterControls();
    virtual void OnRecordUpdated(const uint8_t* newRecord, const uint8_t* oldKeyRow);
    virtual bool IsRecordVisible(const uint8_t* record);
    // The class of the layout the view makes (CGXSharedBrowseParam).
    virtual std::unique_ptr<CGXSharedBrowseParam> NewParamObject();

    // ---- the grid view's operations
    void GetSiblingViews(std::vector<CBaseGridView*>& out) override;
    void UpdateParamKey() override;
    std::unique_ptr<CGXSharedBrowseParam> CreateParam() override;
    int32_t GetRowCount() override;
    int32_t GetRecordRowCount() override;
    std::string GetCellText(int32_t row, int32_t col) override;
    uint32_t GetCellIcon(int32_t row, int32_t col) override;
    CGridStyle GetCellStyle(int32_t row, int32_t col) override;
    bool IsRowHidden(int32_t row) override;
    bool SetCurrentCell(int32_t row, int32_t col) override;
    bool QueryCommand(uint32_t id, bool& enabled) override;
    bool RunCommand(uint32_t id) override;

    // ---- the record protocol
    virtual bool CanUpdate();
    virtual bool CanAppend();
    // Stores the row as one request; false with the reason in error (or the warning).
    virtual bool OnFlushRecord(int32_t row, std::string* error);
    // Delete Records: the selected whole rows go to DeleteRows.
    virtual void DeleteRecords();
    // Asks the delete question, then deletes the records of the rows (ranges of grid
    // rows, both ends included) with one request.
    void DeleteRows(const std::vector<std::pair<int32_t, int32_t>>& ranges);
    RowMode GetRowMode() const { return m_mode; }
    int32_t GetEditRow() const { return m_editRow; }
    // The user stored a text in a cell (the cell editor closed): the cell's control
    // checks it, and the row enters Edit or AddNew mode. False when refused (the cell
    // stays in edit; the warning says why when there is something to say).
    bool StoreCell(int32_t row, int32_t col, std::string text);
    // The rules of a cell's control (kind, typing, spin, check).
    CGridCellRules CellRules(int32_t row, int32_t col);
    // May the user edit this cell now?
    bool CanEditCell(int32_t row, int32_t col);
    // Stores the row in Edit or AddNew mode; true when none is.
    bool Update();
    // Drops the row's pending texts (Undo Record).
    void CancelRecord();
    const std::string& GetWarningText() const { return m_warning; }
    // A click on a column header: stores a row in edit first (refused: ignored), then
    // sorts by the column when the layout allows it. False when ignored.
    bool OnHeaderClick(int32_t col);
    // The close query: 0 lets the frame close, 1 keeps it open.
    int QueryViewClose();

    // ---- helpers for derived views
    // The record being stored while a row is flushed.
    uint8_t* RecordBuffer() const { return m_recordBuffer; }
    // The first grid column showing the column id; -1 when none.
    int32_t GetColumnIndex(int32_t columnId) const;
    std::string GetColumnHeader(int32_t columnId) const;
    // "Please type a value in the %1 field." for the column.
    std::string RequiredText(int32_t columnId) const;
    // The record a grid row shows; null for the append row or without a table.
    const uint8_t* RecordOfRow(int32_t row);
    // Appends the view's server item (nothing without a server).
    void AddServerItem(SelectionInfo& selection) const;
    // The print caption: the caption string with the server's name and address.
    std::string GetPrintCaption() const;
    // Puts the caption into the print header and footer (before printing).
    void OnPreparePrinting();
    // The tooltip of a cell: its whole text when it does not fit the cell's text area
    // (width and height on screen), or when the cell is not wholly visible; else empty.
    std::string GetTooltipText(int32_t row, int32_t col, int32_t areaWidth, int32_t areaHeight, bool whollyVisible);

protected:
    // Stores one cell of the row being flushed; false stops the flush.
    bool OnFlushCellValue(int32_t row, int32_t col, const std::string& text);
    // Writes the row's pending texts into buffer (RecordBuffer while it runs); false when
    // one was refused (its reason becomes the warning).
    bool FlushCells(int32_t row, uint8_t* buffer);
    // The row was stored: its mode and pending texts go, and it is redrawn.
    void RowStored(int32_t row);
    // The text waiting for a column of the row in edit; null when the user left it.
    const std::string* PendingText(int32_t col) const;
    void SetDeleteQuestion(uint32_t stringId) { m_deleteQuestion = stringId; }
    void SetLocalApply(bool on) { m_localApply = on; }
    // The view's layout changed (a sibling's styles, an undo): derived views that
    // remember style ids find them again.
    virtual void OnStylesChanged() {}
    void Warn(const std::string& text);

    uint32_t m_deleteQuestion = kStringDeleteQuestion;
    bool m_localApply = false;
    std::set<int32_t> m_registeredControls;

private:
    void ForgetServer();
    int32_t ColumnIdOf(int32_t col) const;
    void RedrawRow(int32_t row);

    CAdminDoc* m_doc = nullptr;
    CKernelData* m_server = nullptr;
    std::string m_title;
    uint32_t m_layoutId;
    int16_t m_tableId;
    uint32_t m_captionId;
    uint32_t m_paramKey = 0;
    std::unique_ptr<CGXSharedBrowseParam> m_ownParam; // without a server, or after it went
    std::vector<int32_t> m_rowsToRedraw;
    uint8_t* m_recordBuffer = nullptr;
    TableViewObserver* m_tableObserver = nullptr;
    // The row in Edit or AddNew mode and its pending texts by grid column.
    RowMode m_mode = RowMode::None;
    int32_t m_editRow = 0;
    std::map<int32_t, std::string> m_pending;
    std::string m_warning;
    std::string m_cellError;
    bool m_readOnlyGrid = true;
    bool m_deleting = false;
    int32_t m_sortCol = 0;
    bool m_sortAscending = true;
};
