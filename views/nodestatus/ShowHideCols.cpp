/*
 * Edits a working copy of the sheet's column state; the sheet itself changes only when
 * ApplyShowHideCols runs after OK. FillColumnList packs each column's number and flags into one
 * item word. Clicks pass through the two Check members into that word, and OnOK sorts the words
 * into a toggled list and an automatic list. FillColumnList must run before any click is handled,
 * and OnOK before applying, since both lists are empty until then. The Hide and Show commands
 * bypass the dialog and call the sheet directly.
 */
#include "views/nodestatus/ShowHideCols.h"

#include "document/AdminDoc.h"
#include "res/GridLayouts.h"
#include "ui/ListControls.h"
#include "views/nodestatus/NodeStatusView.h"

#include <algorithm>

namespace {

int ColumnOf(uint32_t data)
{
    // The low 16 bits hold the flags, so 0x5000F is column 5 with all four flags set.
    return int(data >> 16);
}

bool Has(const std::vector<int>& list, int value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

const char* GetNodeStatusColumnTitle(int column)
{
    // The sheets' built-in layout names the columns.
    static const GridLayoutResource* const layout = FindGridLayoutResource(kNodeStatusLayoutId);
    if (layout)
        for (const GridLayoutColumn& c : layout->columns)
            if (c.columnId == column)
                return c.header;
    // A missing layout or an unlisted column gives an empty string, not null, because
    // GetNodeStatusColumnName builds a std::string from the result.
    return "";
}

std::string GetNodeStatusColumnName(int column)
{
    const std::string title = GetNodeStatusColumnTitle(column);
    if (!title.empty())
        return title;
    // A menu entry or a list item without a text names nothing the user can choose.
    return column == NSV_COL_EXPAND ? "(Expand Buttons)" : "(Column " + std::to_string(column) + ")";
}

BOOL CShowHideCols::OnInitDialog()
{
    CDialog::OnInitDialog();
    FillColumnList();
    ShowItemState();
    SetHelpID(kHelpId);
    return TRUE;
}

BOOL CShowHideCols::OnCmdMsg(int32_t id, int32_t code)
{
    if (id == IDC_COLUMNS && code == CBN_SELCHANGE) {
        auto* combo = GetDlgItemAs<CComboBox>(IDC_COLUMNS);
        SelectItem(combo ? combo->GetCurSel() : -1);
        return TRUE;
    }
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_AUTO_HIDE: ClickAutoHide(IsDlgButtonChecked(IDC_AUTO_HIDE) == BST_CHECKED); return TRUE;
        case IDC_VISIBLE: ClickVisible(IsDlgButtonChecked(IDC_VISIBLE) == BST_CHECKED); return TRUE;
        case IDC_DEFAULT: OnDefault(); return TRUE;
        default: break;
        }
    }
    return CDialog::OnCmdMsg(id, code);
}

void CShowHideCols::ShowChecks()
{
    const std::pair<int32_t, const Check*> boxes[] = {{IDC_AUTO_HIDE, &m_autoHide}, {IDC_VISIBLE, &m_visible}};
    for (const auto& [id, check] : boxes) {
        if (CWnd* box = GetDlgItem(id)) {
            CheckDlgButton(id, check->checked ? BST_CHECKED : BST_UNCHECKED);
            box->EnableWindow(check->enabled);
        }
    }
}

void CShowHideCols::FillColumnList()
{
    m_toggled.clear();
    m_autoHideList.clear();
    m_items.clear();
    // Column 0 is left out, so item i holds column i + 1. SelectItem uses the combo's index
    // directly in m_items, so both must keep the same order.
    for (int column = 1; column <= kNsvLastGridColumn; ++column) {
        uint32_t data = uint32_t(column) << 16;
        // A rule column that the user has set gets kAutoColumn without kAutoRule: its Auto Hide
        // box is enabled but unticked.
        if (m_sheet.IsAutoHideColumn(column))
            data |= m_sheet.IsUserSetColumn(column) ? kAutoColumn : kAutoColumn | kAutoRule;
        // kWasVisible keeps the visibility at filling time, which OnOK compares with kVisible to
        // find the toggled columns.
        if (!m_sheet.IsColumnHidden(column))
            data |= kVisible | kWasVisible;
        m_items.push_back({GetNodeStatusColumnName(column), data});
    }
    m_selected = m_items.empty() ? -1 : 0;
    if (auto* combo = GetDlgItemAs<CComboBox>(IDC_COLUMNS)) {
        combo->ResetContent();
        for (const Item& item : m_items)
            combo->SetItemData(combo->AddString(item.text), item.data);
        combo->SetCurSel(m_selected);
    }
}

void CShowHideCols::ShowItemState()
{
    if (m_selected < 0 || m_items[size_t(m_selected)].data == uint32_t(-1)) {
        m_autoHide = {};
        m_visible = {};
    } else {
        const uint32_t data = m_items[size_t(m_selected)].data;
        m_autoHide = {(data & kAutoRule) != 0, (data & kAutoColumn) != 0};
        m_visible = {(data & kVisible) != 0, true};
    }
    ShowChecks();
}

void CShowHideCols::StoreItemState()
{
    if (m_selected < 0 || m_items[size_t(m_selected)].data == uint32_t(-1))
        return;
    uint32_t& data = m_items[size_t(m_selected)].data;
    // Only the two check box bits are rewritten; the column number, kAutoColumn and kWasVisible
    // must survive for OnOK. Unticking Visible on 0x5000F clears both bits and gives 0x5000C.
    data = (data & ~(kAutoRule | kVisible)) | (m_autoHide.checked ? kAutoRule : 0) | (m_visible.checked ? kVisible : 0);
    if (auto* combo = GetDlgItemAs<CComboBox>(IDC_COLUMNS))
        combo->SetItemData(m_selected, data);
    ShowChecks();
}

void CShowHideCols::SelectItem(int index)
{
    m_selected = index >= 0 && index < int(m_items.size()) ? index : -1;
    ShowItemState();
}

void CShowHideCols::ClickAutoHide(bool checked)
{
    if (!m_autoHide.enabled)
        return;
    m_autoHide.checked = checked;
    // Back under the rule: the column looks as it did when the dialog opened.
    if (checked && m_selected >= 0)
        m_visible.checked = (m_items[size_t(m_selected)].data & kWasVisible) != 0;
    StoreItemState();
}

void CShowHideCols::ClickVisible(bool checked)
{
    if (!m_visible.enabled)
        return;
    m_visible.checked = checked;
    m_autoHide.checked = false; // the user takes the column over
    StoreItemState();
}

void CShowHideCols::OnDefault()
{
    for (Item& item : m_items) {
        if (item.data == uint32_t(-1))
            continue;
        // Columns outside the rule all become visible, so a hidden 0x30000 turns into 0x30001 and
        // counts as toggled at OK. Rule columns return to the rule with the visibility they had at
        // filling.
        if (!(item.data & kAutoColumn))
            item.data = (item.data | kVisible) & ~(kAutoRule | kAutoColumn);
        else
            item.data = (item.data & ~kVisible) | kAutoRule | kAutoColumn | ((item.data & kWasVisible) ? kVisible : 0);
    }
    if (auto* combo = GetDlgItemAs<CComboBox>(IDC_COLUMNS))
        for (size_t i = 0; i < m_items.size(); ++i)
            combo->SetItemData(int32_t(i), m_items[i].data);
    ShowItemState();
}

void CShowHideCols::OnOK()
{
    m_toggled.clear();
    m_autoHideList.clear();
    for (const Item& item : m_items) {
        if (item.data == uint32_t(-1))
            continue;
        // A toggled column stays out of the automatic list, so ApplyShowHideCols treats it as the
        // user's. 0x5000C goes to m_toggled and 0x5000F to m_autoHideList, while 0x5000D, hidden
        // and shown again by hand, goes to neither.
        if (bool(item.data & kVisible) != bool(item.data & kWasVisible))
            m_toggled.push_back(ColumnOf(item.data));
        else if (item.data & kAutoRule)
            m_autoHideList.push_back(ColumnOf(item.data));
    }
    EndDialog(IDOK);
}

bool ApplyShowHideCols(CNodeStatusView& sheet, const CShowHideCols& dialog)
{
    bool changed = false;
    for (int column : dialog.GetToggled()) {
        // The dialog reports only that a column changed, so the sheet's current state is inverted.
        // This matches the user's choice only if the column's visibility has not changed since the
        // dialog was filled.
        sheet.ShowColumn(column, !sheet.IsColumnHidden(column), true);
        changed = true;
    }
    std::vector<uint32_t>& userSet = sheet.UserSetColumns();
    for (int column : dialog.GetAutoHideList()) {
        auto it = std::find(userSet.begin(), userSet.end(), uint32_t(column));
        if (it != userSet.end()) {
            userSet.erase(it);
            changed = true;
        }
    }
    // Rule columns missing from the automatic list now belong to the user, including those whose
    // Auto Hide was unticked without a change of visibility. The IsUserSetColumn test keeps
    // duplicates out of the list.
    for (int column : CNodeStatusView::AutoHideColumnIds())
        if (!Has(dialog.GetAutoHideList(), column) && !sheet.IsUserSetColumn(column)) {
            userSet.push_back(uint32_t(column));
            changed = true;
        }
    if (changed) {
        // The user-set list must be final here: StoreLayout takes the look of the columns in it,
        // and the automatic rule leaves those columns alone.
        sheet.StoreLayout();
        sheet.RedrawAll();
        sheet.AutoHideColumns();
        sheet.GetDocument().SetModifiedFlag();
    }
    return changed;
}

bool HideColumns(CNodeStatusView& sheet, const std::vector<int>& columns)
{
    bool changed = false;
    for (int column : columns)
        if (column >= 1) {
            // ShowColumn stands first in the || so that it still runs after an earlier column has
            // reported a change.
            changed = sheet.ShowColumn(column, true, true) || changed;
            sheet.GetDocument().SetModifiedFlag();
        }
    return changed;
}

std::vector<int> GetHiddenColumns(const CNodeStatusView& sheet)
{
    std::vector<int> hidden;
    for (int column = 1; column <= kNsvLastGridColumn; ++column)
        if (sheet.IsColumnHidden(column))
            hidden.push_back(column);
    return hidden;
}

bool ShowHiddenColumns(CNodeStatusView& sheet, int k)
{
    // The hidden columns are listed before any is shown, so their positions do not shift. With 3,
    // 7 and 9 hidden, k = 2 shows only 7, k = 0 shows all three and k = 4 shows none.
    const std::vector<int> hidden = GetHiddenColumns(sheet);
    bool changed = false;
    for (size_t i = 0; i < hidden.size(); ++i) {
        if (k != 0 && int(i) + 1 != k)
            continue;
        changed = sheet.ShowColumn(hidden[i], false, true) || changed;
        sheet.GetDocument().SetModifiedFlag();
    }
    return changed;
}
