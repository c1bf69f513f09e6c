// CNodeStatusDB: the grid data of the Node Status window. It joins the administrator's
// sheet tables of every server ("DistributionTabs" and "DistributionGroups") with the
// node records and the live node status, turns them into grid rows (a node row, then
// its call rows, then its line rows), gives every cell's text, follows the document's
// hints and tells each sheet which rows and cells to redraw. Sheets and members change
// only when the kernel sends a change back; the writes here only send.
//
// Sheets are matched across servers by name, so one sheet can show the nodes of several
// servers. A server entry keeps the server object and its full address: a long host name
// never makes a sheet lose the rows of its server.
#pragma once

#include "views/nodestatus/NodeRowIndex.h"
#include "views/nodestatus/NodeStatusSheet.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CBaseData;
class CKernelData;
class CNodeStatus;
class SelectionInfo;

struct NSV_NODE_ROW;

struct NSV_SERVER_ENTRY {
    CKernelData* server = nullptr;
    std::string address;    // the connection's address, whole
    std::string systemName; // at most 34 characters
    std::map<int16_t, NodeStatusSheet*> sheets;
    NodeRowIndex rows;
    // The row of the node the last look-up asked for (null: none), so that the sheets
    // told of one status push, and the pushes of one node that follow each other, find
    // it with a compare. Cleared whenever the row map changes.
    std::string lastNumber;
    NSV_NODE_ROW* lastRow = nullptr;
    bool lastValid = false;
};

// What a status push reads of its row comes first, within one cache line (rows start
// on one): the number it is found by, the counts and the place on its first sheet.
struct alignas(64) NSV_NODE_ROW {
    std::string number;
    // Cached row count; -1: count again.
    int32_t rowCount = -1;
    // The visible row count the sheets' grid rows were last summed with.
    int32_t shown = -1;
    // The node record's "MaxNumberOfCalls", kept with the row so a count reads no record;
    // no record: -1.
    int32_t maxCalls = -1;
    bool collapsed = false;
    bool single = false;
    // The row's index in the list of each sheet that holds it: a status push finds its
    // grid row without a search. The first sheet's is kept in the row itself, so the
    // usual row (on one sheet) reads it without another allocation.
    struct Place {
        const NodeStatusSheet* sheet = nullptr;
        size_t index = 0;
    };
    Place firstPlace;

    // Sheets that hold the row; negated when the node is deleted.
    int32_t refs = 0;
    int32_t image = 10;
    NSV_SERVER_ENTRY* entry = nullptr;
    std::string description;
    std::vector<Place> morePlaces;

    // -1 when the sheet does not hold the row.
    int64_t IndexIn(const NodeStatusSheet* sheet) const
    {
        if (firstPlace.sheet == sheet && sheet)
            return int64_t(firstPlace.index);
        for (const Place& p : morePlaces)
            if (p.sheet == sheet)
                return int64_t(p.index);
        return -1;
    }
    void SetIndex(const NodeStatusSheet* sheet, size_t index)
    {
        if (firstPlace.sheet == sheet || !firstPlace.sheet) {
            firstPlace = {sheet, index};
            return;
        }
        for (Place& p : morePlaces)
            if (p.sheet == sheet) {
                p.index = index;
                return;
            }
        morePlaces.push_back({sheet, index});
    }
    void ClearIndex(const NodeStatusSheet* sheet)
    {
        if (firstPlace.sheet == sheet) {
            firstPlace = {};
            if (!morePlaces.empty()) {
                firstPlace = morePlaces.back();
                morePlaces.pop_back();
            }
            return;
        }
        std::erase_if(morePlaces, [&](const Place& p) { return p.sheet == sheet; });
    }
};

// Permission and mask of a sheet member row.
inline constexpr int64_t kSheetMemberBits = 0x01FF878787878787;
// Sheet names are stored with at most this many characters.
inline constexpr size_t kMaxSheetName = 32;

class CNodeStatusDB {
public:
    explicit CNodeStatusDB(NodeStatusTabHost& host);
    virtual ~CNodeStatusDB();
    CNodeStatusDB(const CNodeStatusDB&) = delete;
    CNodeStatusDB& operator=(const CNodeStatusDB&) = delete;

    // Loading and hints.
    void LoadTabs(NodeStatusSheet* view);
    void OnSheetsAdded(const CBaseData& tabs, CKernelData* server);
    void OnSheetsUpdated(const CBaseData& tabs, CKernelData* server);
    void OnSheetsDeleted(const CBaseData& tabs, CKernelData* server);
    // id -1: members of every mapped sheet id.
    void OnMembersAdded(const CBaseData& groups, CKernelData* server, int32_t id);
    void OnMembersDeleted(const CBaseData& groups, CKernelData* server);
    void OnNodesDeleted(NodeStatusSheet* view, const CBaseData& nodes, CKernelData* server);
    void OnNodesUpdated(NodeStatusSheet* view, const CBaseData& nodes, CKernelData* server);
    void OnServerReset(CKernelData* server);
    void UpdateServerNames(CKernelData* server);
    void OnStatusChanged(NodeStatusSheet* view, CKernelData* server);
    void RemoveView(NodeStatusSheet* view);
    void ReloadAllSheets(NodeStatusSheet* view);

    // Rows and grid.
    int32_t GetRowCount(NodeStatusSheet* view)
    {
        return view->rowCountCache >= 0 ? view->rowCountCache : CountSheet(view);
    }
    int32_t GetNodeRowCount(NSV_NODE_ROW& row, bool visibleOnly);
    // False (text unchanged) for a row no node covers or a column above 18.
    bool GetCellText(NodeStatusSheet* view, int32_t gridRow, int column, std::string& text, bool display);
    // mode 1 collapse, 2 expand, anything else toggles.
    void ExpandNode(NodeStatusSheet* view, int32_t gridRow, int mode);
    void AddRowToSelection(NodeStatusSheet* view, int32_t gridRow, SelectionInfo& selection);
    int32_t GetSheetId(NodeStatusSheet* view, CKernelData* server) const;
    void AddNodeRow(NodeStatusSheet* view, CKernelData* server, const std::string& number);
    void RemoveRow(NodeStatusSheet* view, size_t index);
    void RemoveSheetOfServer(CKernelData* server, int16_t id, bool deleteTab);
    void ReleaseSheet(NodeStatusSheet* view, bool deleteTab);

    // Kernel writes: true when the kernel accepted.
    bool SaveSheet(NodeStatusSheet* view, CKernelData* server);
    bool DeleteSheet(NodeStatusSheet* view, CKernelData* server);
    bool RenameSheet(NodeStatusSheet* view, CKernelData* server, const std::string& name);
    bool SendSheetMembers(NodeStatusSheet* view, const std::vector<std::string>& numbers, CKernelData* server,
                          int16_t action);

    void UpdateCopiedNodes(CKernelData* server, const std::string* number, const std::string* newNumber);

    // The status image number of a row (see the cell texts), with its text when asked.
    int GetStatus(NSV_NODE_ROW& row, int32_t subRow, std::string* text);

    // Look-ups for the sheet and for tests.
    NSV_SERVER_ENTRY* GetServerEntry(const CKernelData* server) const;
    const std::vector<NSV_NODE_ROW*>* GetRows(NodeStatusSheet* view) const;
    // The row covering a grid row and the sub-row within it; null when none.
    NSV_NODE_ROW* FindRowObject(NodeStatusSheet* view, int32_t gridRow, int32_t& subRow);
    // The node status of a row (found or created).
    CNodeStatus& StatusOf(const NSV_NODE_ROW& row) const;
    static std::string GetBitmapText(int n);

private:
    struct Sheet {
        std::vector<NSV_NODE_ROW*> rows;
        // The first grid row of each row while the sheet's count holds.
        std::vector<int32_t> firstGridRow;
        bool gridRowsValid = false;
    };
    // The grid rows of a sheet hold while no row's visible count has changed since. A
    // sheet's rowCountCache is -1 whenever they do not, so a count that holds is read
    // without finding the sheet.
    bool Fresh(const Sheet& sheet) const { return sheet.gridRowsValid; }
    // A row's visible count changed: the rows below it moved on every sheet that holds it.
    void InvalidateAllSheets();

    NSV_SERVER_ENTRY* EntryOf(CKernelData* server, bool create);
    // The entry's row of a node number, or null.
    static NSV_NODE_ROW* FindRow(NSV_SERVER_ENTRY& entry, const std::string& number);
    void DropEntryIfUnused(CKernelData* server);
    Sheet* SheetOf(NodeStatusSheet* view);
    void Reindex(NodeStatusSheet* view, Sheet& sheet, size_t from);
    void EnsureGridRows(NodeStatusSheet* view, Sheet& sheet);
    void Invalidate(NodeStatusSheet* view);
    bool IsSingleRow(const NSV_NODE_ROW& row, const CNodeStatus& status) const;
    // GetNodeRowCount with the node's status already at hand (null: looked up when needed).
    int32_t CountRows(NSV_NODE_ROW& row, const CNodeStatus* status, bool visibleOnly);
    bool SendSheetRecord(NodeStatusSheet* view, CKernelData* server, int16_t action, const std::string* newName);
    void FullRefresh(NodeStatusSheet* view);

    // Cell texts.
    std::string SubRowLabel(NSV_NODE_ROW& row, int32_t d);
    std::string ConversationText(NSV_NODE_ROW& row, int32_t d, int column);
    std::string BandwidthText(NSV_NODE_ROW& row, int32_t d);
    std::string CodecText(NSV_NODE_ROW& row, int32_t d, int column);
    const struct CallRecord* ShownCall(NSV_NODE_ROW& row, int32_t d);

    NodeStatusTabHost& m_host;
    std::vector<std::pair<CKernelData*, std::unique_ptr<NSV_SERVER_ENTRY>>> m_servers;
    // A window has a few sheets: a short list is searched faster than a hash. Each sheet
    // has its own allocation, so a Sheet* stays valid while others come and go.
    std::vector<std::pair<NodeStatusSheet*, std::unique_ptr<Sheet>>> m_sheets;
    Sheet& AddSheet(NodeStatusSheet* view);
    void EraseSheet(NodeStatusSheet* view);
    int32_t CountSheet(NodeStatusSheet* view);
};

// Formatting of the cell texts.
std::string GetDirectionText(int64_t value);
std::string GetT120Text(int64_t value);
std::string GetNumberText(int64_t value);
std::string GetInOutText(const std::string& in, const std::string& out);
