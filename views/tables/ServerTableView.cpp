/*
 * Stands between the grid and the concrete views: the column table styles each cell and filters
 * each text before a view's StoreField sees it.
 */
#include "views/tables/ServerTableView.h"

#include <cstdlib>

void CServerTableView::SetColumnStyle(CBaseData&, const uint8_t*, int32_t columnId, CGridStyle& style)
{
    if (const ServerColumn* c = FindServerColumn(m_columns, columnId))
        ApplyServerColumnStyle(*c, style);
}

void CServerTableView::StoreCellValue(CBaseData& table, int32_t columnId, int32_t row, const std::string& text,
                                      std::string& error)
{
    const ServerColumn* c = FindServerColumn(m_columns, columnId);
    // Unlisted and read-only columns are skipped silently, with error left untouched.
    if (!c || c->kind == ServerColumn::ReadOnly)
        return;
    if (c->required && text.empty()) {
        error = RequiredText(columnId);
        return;
    }
    StoreField(table, columnId, row, text, error);
}

int32_t DecimalOf(const std::string& text)
{
    // Parsing stops at the first non-digit, so "12ab" gives 12 and a text without digits gives 0.
    // Larger values are clamped: "99999999999" gives 2147483647.
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    return int32_t(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}
