#include "pages/endpoint/brisa/BrisaPages.h"

#include "kernel/tables/BaseData.h"
#include "kernel/tables/DataSet.h"

#include <cstring>

// The copies a write-back made or changed: more rows than before, or a row no longer as it was.
bool ChangedTables(const CDataSet& before, const CDataSet& after, std::initializer_list<int16_t> tables)
{
    for (int16_t id : tables) {
        const CBaseData* was = before.GetTable(id);
        const CBaseData* now = after.GetTable(id);
        const uint32_t wasRows = was ? was->GetRowCount() : 0, nowRows = now ? now->GetRowCount() : 0;
        if (wasRows != nowRows)
            return true;
        for (uint32_t r = 0; r < nowRows; ++r)
            if (std::memcmp(was->GetRow(r), now->GetRow(r), now->GetRowLength()) != 0)
                return true;
    }
    return false;
}
