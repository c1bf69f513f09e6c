/*
 * Converts between dotted IPv4 text and 32-bit numbers, and edits a group's address and mask pairs
 * in a two-column grid. Grid row n shows m_entries[n - 1], with row 0 as the heading, so rows and
 * entries have to be added and removed together. Text accepted by OnValidateCell reaches the entry
 * through OnModifyCell, which also marks the page's networks as touched. The context menu leads to
 * the insert and remove methods.
 */
#include "pages/node/BWGroupPages.h"

#include "res/StringTable.h"
#include "res/dialogs/BWGroupsNetworkIds.h"
#include "ui/AdminMessageBox.h"
#include "ui/IPMaskCheck.h"
#include "ui/PopupMenu.h"

#include <algorithm>
#include <cstdio>

namespace {

using Ids = BWGroupsNetworkIds;

} // namespace

// ---------------------------------------------------------------- addresses

uint32_t ParseIPv4(const std::string& text)
{
    if (!IsValidIPAddress(text, FALSE))
        return 0xFFFFFFFFu;
    uint32_t value = 0;
    size_t at = 0;
    for (int part = 0; part < 4; ++part) {
        const size_t dot = text.find('.', at);
        value = (value << 8) | uint32_t(std::stoul(text.substr(at, dot - at)));
        at = dot + 1;
    }
    return value;
}

std::string FormatIPv4(uint32_t address)
{
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", address >> 24, (address >> 16) & 0xFF, (address >> 8) & 0xFF,
                  address & 0xFF);
    return text;
}

std::optional<NetworkRange> GetNetworkRange(const std::string& address, const std::string& mask)
{
    if (!IsValidIPAddress(address, FALSE) || !IsValidIPAddress(mask, FALSE))
        return std::nullopt;
    NetworkRange range;
    range.mask = ParseIPv4(mask);
    range.network = ParseIPv4(address) & range.mask;
    range.broadcast = range.network | ~range.mask;
    return range;
}

bool IsInNetwork(const std::string& address, const NetworkRange& range)
{
    return FormatIPv4(ParseIPv4(address) & range.mask) == FormatIPv4(range.network);
}

// ---------------------------------------------------------------- the grid

void CGroupNetworkGrid::Initialize(CBWGroupsNetwork* page)
{
    m_page = page;
    RegisterControl(IDS_CTRL_IPMASK, std::make_unique<CGXIPMaskControl>(this, IDS_CTRL_IPMASK));
    SetColCount(2);
    SetColWidth(0, 0);
    SetValueRange(0, COL_ADDRESS, LoadResString(IDS_NETWORK_ADDRESS));
    SetValueRange(0, COL_MASK, LoadResString(IDS_NETWORK_MASK));
    // Only dotted IPv4 texts reach the kernel; an empty cell is a row still to be filled.
    CGXStyle style = CGXStyle().SetControl(IDS_CTRL_IPMASK).SetUserAttribute(IDS_UA_IP_ALLOW_EMPTY, "1");
    style.validWarning = LoadResString(IDS_INVALID_ADDRESS);
    // Without a template width, 240 is assumed and each column gets 120.
    const int32_t half = (GetTemplateRect().cx > 0 ? GetTemplateRect().cx : 240) / 2;
    for (int32_t col : {COL_ADDRESS, COL_MASK}) {
        SetColStyle(col, style);
        SetColWidth(col, half);
    }
}

void CGroupNetworkGrid::Clear()
{
    if (GetRowCount() > 0)
        RemoveRows(1, GetRowCount());
    m_entries.clear();
}

void CGroupNetworkGrid::AppendNetworkRow(size_t entry)
{
    // The entry must already be in m_entries. As the row goes to the bottom, entries have to be
    // appended in index order to keep row n on entry n - 1.
    if (entry >= m_entries.size())
        return;
    const int32_t row = GetRowCount() + 1;
    InsertRows(row);
    SetValueRange(row, COL_ADDRESS, m_entries[entry].address);
    SetValueRange(row, COL_MASK, m_entries[entry].mask);
}

void CGroupNetworkGrid::InsertNetworkRow()
{
    // New rows go below their target: for row 2 the entry lands at index 2 and shows as row 3. An
    // empty grid has no target, so 0 stands in and the first row is made.
    std::vector<int32_t> rows = GetTargetRows();
    if (rows.empty() && GetRowCount() == 0)
        rows.push_back(0);
    for (int32_t row : rows) {
        if (row < 0 || size_t(row) > m_entries.size())
            continue;
        m_entries.insert(m_entries.begin() + row, GroupNetworkItemData{});
        InsertRows(row + 1);
    }
}

void CGroupNetworkGrid::RemoveNetworkRow()
{
    const std::vector<int32_t> rows = GetTargetRows();
    if (rows.empty())
        return;
    for (int32_t row : rows) {
        if (row < 1 || row > GetRowCount() || size_t(row) > m_entries.size())
            continue;
        RemoveRows(row, row);
        m_entries.erase(m_entries.begin() + (row - 1));
        // The row above takes over the selection; after row 1 there is none above.
        if (row > 1) {
            SetCurrentCell(row - 1, COL_ADDRESS);
            SelectRows(row - 1, row - 1);
        }
    }
    if (m_page)
        m_page->Touch(CBWGroupsNetwork::T_NETWORKS);
    // The grid is not left empty: a blank entry and its row replace the last one removed, ready
    // for typing.
    if (GetRowCount() == 0) {
        m_entries.push_back({});
        AppendNetworkRow(0);
        SetCurrentCell(1, COL_ADDRESS);
        SelectRows(1, 1);
    }
}

GroupNetworkItemData* CGroupNetworkGrid::GetTestEntry()
{
    // The result points into m_entries, so it holds just until entries are next inserted, removed
    // or cleared.
    int32_t row = 0, col = 0;
    if (!GetCurrentCell(row, col) || row < 1 || size_t(row) > m_entries.size())
        return nullptr;
    return &m_entries[size_t(row - 1)];
}

BOOL CGroupNetworkGrid::OnValidateCell(int32_t row, int32_t col, const std::string& value)
{
    (void)row, (void)col;
    if (IsValidIPAddress(value, TRUE))
        return TRUE;
    AfxMessageBox(IDS_INVALID_ADDRESS, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

void CGroupNetworkGrid::OnModifyCell(int32_t row, int32_t col)
{
    if ((col != COL_ADDRESS && col != COL_MASK) || row < 1 || size_t(row) > m_entries.size())
        return;
    if (m_page)
        m_page->Touch(CBWGroupsNetwork::T_NETWORKS);
    // The cell's column picks the field that takes the new text.
    GroupNetworkItemData& entry = m_entries[size_t(row - 1)];
    (col == COL_ADDRESS ? entry.address : entry.mask) = GetValueRowCol(row, col);
}

void CGroupNetworkGrid::OnRButtonClickedRowCol(int32_t row, int32_t col)
{
    (void)col;
    if (IsReadOnly() || row < 1)
        return;
    switch (TrackPopupMenu(Ids::IDR_NETWORK_MENU, this, PopupPoint::AtMouse())) {
    case Ids::ID_DELETE_RULE: RemoveNetworkRow(); break;
    case Ids::ID_INSERT_RULE: InsertNetworkRow(); break;
    default: break;
    }
}
