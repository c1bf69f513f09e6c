// The console's commands by id, in one place the views and the frame ask: for each id (or
// range of ids) the rule that enables it on a selection and the action it runs. The
// command tables of the shell keep their rows (id, enabling rule, action) and hand them
// in at start: the application registers them, and so does a test that needs them. A
// view answers its own commands first and asks here for the rest.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

class CAdminDoc;
class SelectionInfo;

// A command's menu entry or button.
struct CommandState {
    bool enabled = true;
    bool checked = false;
    bool operator==(const CommandState&) const = default;
};

// What a command acts on: the document and the selection of the view that asks, and the
// key row of the one record the view's item stands for where the selection's key cannot
// say it (a login request).
struct CommandContext {
    CAdminDoc& doc;
    const SelectionInfo& selection;
    const uint8_t* recordKey = nullptr;
};

// Who may offer a command.
enum class CommandReach : uint8_t {
    Document,  // the document's own: the frame asks for it whatever view is active
    Node,      // a node command: the context menu of any selection offers it
    Selection, // only a view that shows it for its selection (main view, node-status sheet)
};

struct CommandRow {
    uint32_t first;
    uint32_t last; // the same as first but for a range
    CommandReach reach;
    // Empty: always enabled.
    std::function<bool(const CommandContext&, uint32_t id)> can;
    std::function<void(const CommandContext&, uint32_t id)> run;

    bool Carries(uint32_t id) const { return id >= first && id <= last; }
    bool Allows(const CommandContext& context, uint32_t id) const { return !can || can(context, id); }
    // Runs the action when the rule allows; false when it did nothing.
    bool Run(const CommandContext& context, uint32_t id) const
    {
        if (!run || !Allows(context, id))
            return false;
        run(context, id);
        return true;
    }
};

class CommandRegistry {
public:
    // The rows of one table; registering a table again replaces its rows.
    void Register(const std::string& table, std::vector<CommandRow> rows);
    // The row that carries the id, or null.
    const CommandRow* Find(uint32_t id) const;
    // The same, only for a row of that reach.
    const CommandRow* Find(uint32_t id, CommandReach reach) const;
    // The command's state on the context's selection; false when no row carries the id.
    bool Update(const CommandContext& context, uint32_t id, CommandState& state) const;
    // Runs the command when its rule allows; false when it did nothing. The rule is asked
    // again here: the selection may have changed since the menu or button was updated.
    bool Run(const CommandContext& context, uint32_t id) const;

private:
    struct Table {
        std::string name;
        std::vector<CommandRow> rows;
    };
    std::vector<Table> m_tables;
};

// The console's registry, which the application fills at start.
CommandRegistry& GetCommandRegistry();

// The rows of a table whose rows carry one id each with a rule (null: always enabled) and
// an action, on the selection by pointer or by reference, as the shell's tables have them.
namespace commandrows {
inline bool Ask(bool (*can)(const SelectionInfo*), const CommandContext& c)
{
    return can(&c.selection);
}
inline bool Ask(bool (*can)(CAdminDoc&, const SelectionInfo&), const CommandContext& c)
{
    return can(c.doc, c.selection);
}
inline void Do(void (*run)(CAdminDoc&, const SelectionInfo*), const CommandContext& c)
{
    run(c.doc, &c.selection);
}
inline void Do(void (*run)(CAdminDoc&, const SelectionInfo&), const CommandContext& c)
{
    run(c.doc, c.selection);
}
} // namespace commandrows

template <class Row>
std::vector<CommandRow> CommandRowsOf(std::span<const Row> table, CommandReach reach)
{
    std::vector<CommandRow> rows;
    for (const Row& r : table) {
        CommandRow row{r.id, r.id, reach, {}, {}};
        if (r.can)
            row.can = [can = r.can](const CommandContext& c, uint32_t) { return commandrows::Ask(can, c); };
        row.run = [run = r.run](const CommandContext& c, uint32_t) { commandrows::Do(run, c); };
        rows.push_back(std::move(row));
    }
    return rows;
}
