/*
 * Turns a database hint into a self-contained description of the change; its pointers lead into
 * the hint's server, so it must not be used beyond the server's life.
 */
#include "mainview/MergeChange.h"

#include "kernel/data/KernelData.h"
#include "kernel/tables/DataSet.h"
#include "kernel/tables/TableCatalogue.h"

#include <algorithm>

bool MergeChange::Has(int16_t table) const
{
    return std::find(tables.begin(), tables.end(), table) != tables.end();
}

const CBaseData* MergeChange::Rows(int16_t table) const
{
    return received ? received->GetTable(table) : nullptr;
}

MergeChange DescribeMerge(const DocHint& hint)
{
    MergeChange change;
    // The early return leaves valid false, tables empty and received null, so Has answers false
    // and Rows null.
    if ((hint.code != HINT_DB_RECEIVED && hint.code != HINT_DB_APPLIED) || !hint.server)
        return change;
    const CDataSet& received = hint.server->GetReceivedSet();
    change.valid = true;
    change.merged = hint.code == HINT_DB_APPLIED;
    change.server = hint.server;
    change.action = received.GetAction();
    change.received = &received;
    // Hints that carry the tables of their message are taken at their word; otherwise the
    // received set tells which tables it holds.
    auto carried = [](const auto& h) -> std::vector<int16_t> {
        // The lambda is generic so that the branch reading h.tables is dropped at compile time
        // when the hint type has no such member.
        if constexpr (requires { h.tables; })
            return h.tables;
        else
            return {};
    };
    change.tables = carried(hint);
    if (change.tables.empty())
        for (const CatalogueTable& table : TableCatalogue())
            if (received.GetTable(table.id))
                change.tables.push_back(table.id);
    return change;
}
