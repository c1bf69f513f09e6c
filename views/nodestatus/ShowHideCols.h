// The column chooser of a node-status sheet: the "Show/Hide Columns" dialog's state
// (one combo item per column with its state in the item data, two check boxes), and the
// Hide and Show commands of the column-header menu. A column the user sets joins the
// sheet's user-set list, which the automatic rule leaves alone, until the user gives it
// back to the rule in the dialog.
#pragma once

#include "res/dialogs/ShowHideColsIds.h"
#include "ui/Dialog.h"

#include <cstdint>
#include <string>
#include <vector>

class CNodeStatusView;

// The titles of the grid columns (empty for the picture columns without one).
const char* GetNodeStatusColumnTitle(int column);
// A column as the lists of columns name it (the Show submenu, the column chooser): its
// title, and for the expand buttons' column, which has none, what it holds.
std::string GetNodeStatusColumnName(int column);

// The item data is the dialog's state; the controls show the selected item's. Without
// controls (a dialog not shown) the same calls keep the state alone.
class CShowHideCols : public CDialog, public ShowHideColsIds {
public:
    // Item data bits.
    static constexpr uint32_t kVisible = 0x1;
    static constexpr uint32_t kAutoRule = 0x2;
    static constexpr uint32_t kAutoColumn = 0x4;
    static constexpr uint32_t kWasVisible = 0x8;

    struct Item {
        std::string text;
        uint32_t data = 0;
    };
    struct Check {
        bool checked = false;
        bool enabled = false;
    };

    explicit CShowHideCols(CNodeStatusView& sheet) : CDialog(IDD), m_sheet(sheet) {}

    BOOL OnInitDialog() override;
    BOOL OnCmdMsg(int32_t id, int32_t code) override;
    void FillColumnList();
    void ShowItemState();
    void StoreItemState();
    // The user picks a combo item, clicks a check box, or presses Default or OK.
    void SelectItem(int index);
    void ClickAutoHide(bool checked);
    void ClickVisible(bool checked);
    void OnDefault();
    void OnOK() override;

    const std::vector<Item>& GetItems() const { return m_items; }
    int GetSelected() const { return m_selected; }
    const Check& GetAutoHideCheck() const { return m_autoHide; }
    const Check& GetVisibleCheck() const { return m_visible; }
    const std::vector<int>& GetToggled() const { return m_toggled; }
    const std::vector<int>& GetAutoHideList() const { return m_autoHideList; }

private:
    // The check boxes show the state kept for them.
    void ShowChecks();

    CNodeStatusView& m_sheet;
    std::vector<Item> m_items;
    int m_selected = -1;
    Check m_autoHide, m_visible;
    std::vector<int> m_toggled, m_autoHideList;
};

// Applies a dialog that ended with OK; true when the sheet changed (its layout is then
// part of what the document saves).
bool ApplyShowHideCols(CNodeStatusView& sheet, const CShowHideCols& dialog);
// Hide: the given columns; Show: the k-th hidden column counted from 1, or all for 0.
bool HideColumns(CNodeStatusView& sheet, const std::vector<int>& columns);
bool ShowHiddenColumns(CNodeStatusView& sheet, int k);
// The hidden columns after the header column, in column order (the Show submenu).
std::vector<int> GetHiddenColumns(const CNodeStatusView& sheet);
