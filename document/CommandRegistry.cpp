/*
 * Keeps command rows grouped by table name and answers lookups by scanning them in order. Update
 * and Run both go through Find, so a command's state and its action come from the same row.
 */
#include "document/CommandRegistry.h"

#include <algorithm>

void CommandRegistry::Register(const std::string& table, std::vector<CommandRow> rows)
{
    auto it = std::find_if(m_tables.begin(), m_tables.end(), [&](const Table& t) { return t.name == table; });
    // The table keeps its place in the search order, but row pointers from an earlier Find no
    // longer hold.
    if (it != m_tables.end())
        it->rows = std::move(rows);
    else
        m_tables.push_back({table, std::move(rows)});
}

const CommandRow* CommandRegistry::Find(uint32_t id) const
{
    // The first match wins, so an earlier table hides a later row with the same id.
    for (const Table& table : m_tables)
        for (const CommandRow& row : table.rows)
            if (row.Carries(id))
                return &row;
    return nullptr;
}

const CommandRow* CommandRegistry::Find(uint32_t id, CommandReach reach) const
{
    const CommandRow* row = Find(id);
    return row && row->reach == reach ? row : nullptr;
}

bool CommandRegistry::Update(const CommandContext& context, uint32_t id, CommandState& state) const
{
    const CommandRow* row = Find(id);
    if (!row)
        return false;
    state = CommandState{row->Allows(context, id), false};
    return true;
}

bool CommandRegistry::Run(const CommandContext& context, uint32_t id) const
{
    const CommandRow* row = Find(id);
    return row && row->Run(context, id);
}

CommandRegistry& GetCommandRegistry()
{
    static CommandRegistry registry;
    return registry;
}
