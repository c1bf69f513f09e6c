// Finding and adding the demo's rows by their key, for the demo files that fill in the rows
// their pages show.
#pragma once

#include "kernel/tables/DataSet.h"
#include "simkernel/RowImage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

// The first row of the table whose key field holds value; none without a table.
template <class F>
uint8_t* FindRow(CBaseData* table, const F& key, const std::string& value)
{
    for (uint32_t r = 0; table && r < table->GetRowCount(); ++r)
        if (simrow::GetText(table->GetRow(r), key) == value)
            return table->GetRow(r);
    return nullptr;
}

// The row of a table with that key, added zeroed with its key when there is none.
template <class F>
uint8_t* RowOf(CDataSet& set, int16_t tableId, uint32_t rowBytes, const F& key, const std::string& value)
{
    CBaseData* table = set.GetTable(tableId);
    if (uint8_t* row = FindRow(table, key, value))
        return row;
    std::vector<uint8_t> row(rowBytes, 0);
    simrow::PutText(row.data(), key, value);
    table->AddRow(row.data());
    table->SaveKeys(true);
    return table->GetRow(table->GetRowCount() - 1);
}

} // namespace demo
