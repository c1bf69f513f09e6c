/*
 * Gathers the console's command tables into a command registry, one named group per table. Most
 * tables are converted by CommandRowsOf with one reach for the whole table; the view commands get
 * rows built here, whose two functions tell whether a command can run and run it on the context's
 * selection.
 */
#include "shell/app/ConsoleCommands.h"

#include "res/CommandIds.h"

#include "document/CommandRegistry.h"
#include "shell/commands/CallCommands.h"
#include "shell/commands/OpenViews.h"
#include "shell/commands/nodes/NodeCommands.h"
#include "shell/frame/DocumentCommands.h"
#include "shell/tools/DeviceCommands.h"
#include "shell/web/WebCommands.h"

namespace {

// A view command opens its view (per server: for every item's server) or runs its own.
std::vector<CommandRow> ViewCommandRows()
{
    std::vector<CommandRow> rows;
    // The first function keeps a reference to the table's row, so the table must live as long as
    // the registered rows. The second needs only the id it is called with.
    for (const ViewCommand& c : ViewCommandTable())
        rows.push_back({c.id, c.id, CommandReach::Document,
                        [&c](const CommandContext& context, uint32_t) { return CanRunViewCommand(c, &context.selection); },
                        [](const CommandContext& context, uint32_t id) { RunViewCommand(id, &context.selection); }});
    // A login request shown in its server's Login Status view, its row selected there.
    rows.push_back({ID_SHOW_IN_LOGIN_STATUS, ID_SHOW_IN_LOGIN_STATUS, CommandReach::Selection,
                    [](const CommandContext& context, uint32_t) { return CanShowInLoginStatus(&context.selection); },
                    [](const CommandContext& context, uint32_t) { ShowInLoginStatus(&context.selection, context.recordKey); }});
    return rows;
}

} // namespace

void RegisterConsoleCommands(CommandRegistry& registry)
{
    using R = CommandReach;
    registry.Register("document", CommandRowsOf(DocumentCommandTable(), R::Document));
    registry.Register("web", CommandRowsOf(web::WebCommandTable(), R::Document));
    registry.Register("views", ViewCommandRows());
    registry.Register("nodes", CommandRowsOf(nodes::NodeCommandTable(), R::Node));
    registry.Register("calls", CommandRowsOf(CallCommandTable(), R::Selection));
    registry.Register("devices", CommandRowsOf(tools::DeviceCommandTable(), R::Selection));
}

void RegisterConsoleCommands()
{
    // The overload with a parameter lets a caller fill a registry of its own instead of the
    // console's.
    RegisterConsoleCommands(GetCommandRegistry());
}
