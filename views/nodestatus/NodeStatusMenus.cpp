// A sheet's context menus and the commands they and the sheet's keys run: the sheet's
// own (copying and moving nodes, removing them from the sheet, its columns) and the
// node commands of the selected items, which are the document's.
#include "sheet/DocumentSheets.h"
#include "views/nodestatus/NodeStatusView.h"

#include "document/AdminDoc.h"
#include "document/CommandRegistry.h"
#include "document/SelectionInfo.h"
#include "res/CommandIds.h"
#include "views/nodestatus/NodeStatusCommands.h"
#include "views/nodestatus/NodeStatusImages.h"
#include "views/nodestatus/ShowHideCols.h"

#include <algorithm>

namespace {

constexpr uint32_t IDR_COLUMN_MENU = 551;
constexpr uint32_t IDR_REMOVE_MENU = 563;
constexpr uint32_t kPagesPerCategory = 20;

// The switch names single ids, the default covers two id ranges, and ID_NSV_SHOW_ALL_COLUMNS
// itself belongs to the first. CarriesCommand claims these ids for the sheet, and IsCommandEnabled
// uses the same test as its fallback, so an id added here also needs a branch in RunCommand.
bool IsOwnCommand(uint32_t id)
{
    switch (id) {
    case ID_EDIT_COPY:
    case ID_EDIT_CUT:
    case ID_EDIT_PASTE:
    case ID_DELETE_RECORDS:
    case ID_NSV_REMOVE_FROM_VIEW:
    case ID_NSV_SHOW_HIDE_COLUMNS:
    case ID_NSV_HIDE_COLUMN:
        return true;
    default:
        return (id >= ID_NSV_SHOW_ALL_COLUMNS && id <= ID_NSV_SHOW_COLUMN_LAST) ||
               (id >= ID_PROPERTY_FIRST && id <= ID_PROPERTY_LAST);
    }
}

// The rows of the whole-row ranges, in order (the current cell does not count).
std::vector<int32_t> WholeRows(const NodeStatusPick& pick)
{
    // Both ends of a range are included: top 3 and bottom 5 give 3, 4, 5. Ranges of cells or
    // columns add nothing, and a row lying in two ranges is listed twice.
    std::vector<int32_t> rows;
    for (const NodeStatusRange& range : pick.ranges)
        if (range.kind == NodeStatusRange::Rows)
            for (int32_t r = range.top; r <= range.bottom; ++r)
                rows.push_back(r);
    return rows;
}

} // namespace

ContextMenu CNodeStatusView::BuildContextMenu(const NodeStatusPick& pick, NodeStatusMenuPlace place)
{
    ContextMenu menu;
    if (place == NodeStatusMenuPlace::ColumnHeader) {
        menu = contextmenu::MenuOfResource(IDR_COLUMN_MENU);
        // The hidden columns, numbered as the Show commands count them.
        auto show = std::find_if(menu.begin(), menu.end(),
                                 [](const ContextMenuItem& i) { return i.kind == ContextMenuItem::Kind::Popup; });
        // Without a popup in the resource there is nowhere to list the hidden columns, so the menu
        // goes out as loaded.
        if (show == menu.end())
            return menu;
        const std::vector<int> hidden = GetHiddenColumns(*this);
        if (hidden.empty()) {
            menu.erase(show);
            return menu;
        }
        // Entry k gets the id ID_NSV_SHOW_ALL_COLUMNS + k + 1, so the first hidden column has
        // number 1 and 0 is left for the command that shows them all. RunCommand subtracts the
        // same base, so both must count in the order of GetHiddenColumns. The loop stops at the
        // last id of the range, and further hidden columns get no entry.
        for (size_t k = 0; k < hidden.size() && ID_NSV_SHOW_ALL_COLUMNS + k + 1 <= ID_NSV_SHOW_COLUMN_LAST; ++k)
            show->items.push_back({ContextMenuItem::Kind::Command, uint32_t(ID_NSV_SHOW_ALL_COLUMNS + k + 1),
                                   GetNodeStatusColumnName(hidden[k]), false, {}});
        return menu;
    }
    SelectionInfo selection;
    // Call and line rows are taken in here, unlike for the sheet's own commands, so a cell menu
    // can be built for them too.
    BuildSelection(selection, pick.ranges, pick.row, pick.column, true);
    if (selection.IsEmpty())
        return menu;
    if (place == NodeStatusMenuPlace::Cell) {
        contextmenu::BuildContextMenu(GetDocument(), selection, menu);
        return menu;
    }
    // What is left is neither a cell nor a column header. The removal menu needs at least one item
    // that is not a call or a line; otherwise the menu stays empty.
    const auto& items = selection.GetItems();
    if (std::any_of(items.begin(), items.end(),
                    [](const SelectionInfo::Item& i) { return !IsCallOrLineKind(i.kind); }))
        menu = contextmenu::MenuOfResource(IDR_REMOVE_MENU);
    return menu;
}

bool CNodeStatusView::CarriesCommand(uint32_t id)
{
    return FindNodeStatusCommand(id) || IsOwnCommand(id);
}

bool CNodeStatusView::IsCommandEnabled(uint32_t id, const NodeStatusPick& pick)
{
    // The node command table is asked before the sheet's own ids, and each of its commands says
    // whether calls count in its selection. RunCommand follows the same order and flags, so the
    // check and the run work on selections built alike.
    if (const NodeStatusCommand* command = FindNodeStatusCommand(id)) {
        SelectionInfo selection;
        BuildSelection(selection, pick.ranges, pick.row, pick.column, command->withCalls);
        return CanRunNodeStatusCommand(GetDocument(), *command, selection);
    }
    SelectionInfo selection;
    BuildSelection(selection, pick.ranges, pick.row, pick.column, false);
    switch (id) {
    case ID_EDIT_COPY:
    case ID_EDIT_CUT:
    case ID_NSV_REMOVE_FROM_VIEW:
        return !selection.IsEmpty();
    case ID_EDIT_PASTE:
        return CanPaste();
    case ID_DELETE_RECORDS:
        return std::any_of(pick.ranges.begin(), pick.ranges.end(), [](const NodeStatusRange& r) {
            return r.kind == NodeStatusRange::Rows || (r.kind == NodeStatusRange::Cells && r.left == 0);
        });
    case ID_NSV_SHOW_HIDE_COLUMNS:
        return true;
    case ID_NSV_HIDE_COLUMN:
        // The limit is 16, the last grid column: with 15 columns hidden another can still go, with
        // 16 the command is off.
        return GetHiddenColumns(*this).size() < size_t(kNsvLastGridColumn);
    default:
        break;
    }
    // Only the two id ranges, showing columns and property pages, get this far, since the switch
    // has answered the single ids. Without this line they would be put to the document's menu
    // code.
    if (IsOwnCommand(id))
        return true;
    return contextmenu::IsCommandEnabled(GetDocument(), selection, id);
}

bool CNodeStatusView::RunCommand(uint32_t id, const NodeStatusPick& pick, int column)
{
    // A key can bring a command here with no menu to grey it out, so the state is checked again
    // before anything runs.
    if (!IsCommandEnabled(id, pick))
        return false;
    CAdminDoc& doc = GetDocument();
    if (const NodeStatusCommand* command = FindNodeStatusCommand(id)) {
        SelectionInfo selection;
        BuildSelection(selection, pick.ranges, pick.row, pick.column, command->withCalls);
        return RunNodeStatusCommand(doc, *command, selection);
    }
    SelectionInfo selection;
    BuildSelection(selection, pick.ranges, pick.row, pick.column, false);
    switch (id) {
    case ID_EDIT_COPY:
        Copy(selection, GetPickedTexts(pick));
        return true;
    case ID_EDIT_CUT:
        Cut(selection);
        return true;
    case ID_EDIT_PASTE:
        Paste();
        return true;
    case ID_NSV_REMOVE_FROM_VIEW:
        RemoveNodesFromSheet(selection);
        return true;
    case ID_DELETE_RECORDS:
        DeleteRecords(WholeRows(pick));
        return true;
    case ID_NSV_HIDE_COLUMN:
        // Column 0 cannot be hidden, and a caller with no column at hand fails the same test if it
        // passes 0 or less.
        return column >= 1 && HideColumns(*this, {column});
    case ID_NSV_SHOW_HIDE_COLUMNS: {
        CShowHideCols dialog(*this);
        if (dialog.DoModal() == IDOK)
            ApplyShowHideCols(*this, dialog);
        // A cancelled dialog still counts as a command carried out.
        return true;
    }
    default:
        break;
    }
    if (id >= ID_NSV_SHOW_ALL_COLUMNS && id <= ID_NSV_SHOW_COLUMN_LAST)
        return ShowHiddenColumns(*this, int(id - ID_NSV_SHOW_ALL_COLUMNS));
    if (id >= ID_PROPERTY_FIRST && id <= ID_PROPERTY_LAST) {
        // Pending edits are settled before the page changes; if that is refused, the page stays as
        // it was and the command reports false.
        if (!CDocumentSheets(doc).QueryApplyPendingChanges())
            return false;
        // The offset holds category and page in one number, 20 pages to a category: 45 gives
        // category 2, page 5.
        const uint32_t n = id - ID_PROPERTY_FIRST;
        CDocumentSheets(doc).ShowPropertiesPage(&selection, int(n / kPagesPerCategory), int(n % kPagesPerCategory));
        return true;
    }
    // The rest of the document's menu: the node commands of the selection.
    const CommandRow* row = GetCommandRegistry().Find(id, CommandReach::Node);
    return row && row->Run({doc, selection}, id);
}

std::string CNodeStatusView::GetPickedTexts(const NodeStatusPick& pick)
{
    std::vector<NodeStatusRange> ranges = pick.ranges;
    // With no range picked, the current cell stands in as a range of one cell.
    if (ranges.empty())
        ranges.push_back({NodeStatusRange::Cells, pick.row, pick.column, pick.row, pick.column});
    std::string out;
    for (const NodeStatusRange& range : ranges) {
        if (range.kind == NodeStatusRange::Cols)
            continue;
        // Column 0 holds a picture and is left out. A range over columns 0 to 3 copies 1 to 3, and
        // a whole row copies 1 to 16.
        const int left = range.kind == NodeStatusRange::Rows ? 1 : std::max(range.left, 1);
        const int right = range.kind == NodeStatusRange::Rows ? kNsvLastGridColumn : std::min(range.right, kNsvLastGridColumn);
        // A pick may reach past the last row, so the current row count bounds it as well.
        for (int32_t row = range.top; row <= range.bottom && row < GetRowCount(); ++row) {
            std::string line;
            bool first = true;
            for (int c = left; c <= right; ++c) {
                if (IsColumnHidden(c))
                    continue;
                std::string text = GetCellText(row, c, true);
                // Pictures have no text to copy.
                if (IsBitmapText(text))
                    text.clear();
                // Only shown columns add a tab, so hidden ones leave no gap. A picture still adds
                // its empty field, which keeps the later texts in line.
                line += (first ? "" : "\t") + text;
                first = false;
            }
            out += line + "\n";
        }
    }
    return out;
}
