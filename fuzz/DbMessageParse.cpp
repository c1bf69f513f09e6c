// Fuzz target of the database message parser: any input is refused or gives a set
// whose tables can be read, cascaded along their relations, dumped and built again.
#include "kernel/tables/DataSet.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CDataSet set;
    if (!set.ParseMessage(data, size))
        return 0;
    for (set.MoveFirstTable(); !set.IsEndOfTables(); set.MoveNextTable()) {
        CBaseData* t = set.GetCurrentTable();
        if (t->GetRowCount() == 0 || t->GetFieldCount() == 0)
            continue;
        std::vector<uint8_t> row(t->GetRow(0), t->GetRow(0) + t->GetRowLength());
        std::vector<uint8_t> keys(t->GetKeyRowLength());
        if (!keys.empty())
            keys.assign(t->GetKeyRow(0), t->GetKeyRow(0) + keys.size());
        for (auto& b : row)
            b ^= 0x5A;
        set.CascadeKeyChange(t->GetTypeId(), row.data(), row.size(), keys.data(), keys.size());
        set.CascadeKeyDelete(t->GetTypeId(), keys.data(), keys.size());
    }
    set.Dump(0, 9);
    std::vector<uint8_t>* again = set.BuildMessage(DB_UPDATE, false, true, true);
    if (again) {
        CDataSet back;
        if (!back.ParseMessage(again->data(), again->size()))
            __builtin_trap();
    }
    return 0;
}
