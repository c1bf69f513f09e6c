// The command registry: a row carries a whole range, a table registered again replaces its
// rows, an id nobody carries is not found, and running asks the rule again. Over the
// console's own tables: every id is carried by one table only, with the reach of its
// table, so the frame offers only the document's commands.
#include "document/CommandRegistry.h"
#include "document/AdminDoc.h"
#include "shell/app/ConsoleCommands.h"
#include "shell/commands/CallCommands.h"
#include "shell/commands/OpenViews.h"
#include "shell/commands/nodes/NodeCommands.h"
#include "shell/frame/DocumentCommands.h"
#include "shell/tools/DeviceCommands.h"
#include "shell/web/WebCommands.h"

#include <gtest/gtest.h>

#include <map>

namespace {

TEST(CommandRegistry, RangesReplacedTablesUnknownIdsAndTheRuleAskedAgain)
{
    CommandRegistry registry;
    std::vector<uint32_t> ran;
    bool allowed = true;
    const auto rows = [&](uint32_t first, uint32_t last) {
        return std::vector<CommandRow>{{first, last, CommandReach::Selection,
                                        [&](const CommandContext&, uint32_t) { return allowed; },
                                        [&](const CommandContext&, uint32_t id) { ran.push_back(id); }}};
    };
    registry.Register("pages", rows(100, 119));
    CAdminDoc doc;
    const SelectionInfo nothing;
    const CommandContext context{doc, nothing};

    const std::pair<uint32_t, bool> cases[] = {{99, false}, {100, true}, {110, true}, {119, true}, {120, false}};
    for (const auto& [id, carried] : cases) {
        CommandState state{false, true};
        EXPECT_EQ(registry.Update(context, id, state), carried) << id;
        const CommandState expected = carried ? CommandState{true, false} : CommandState{false, true};
        EXPECT_EQ(state, expected) << id;
        EXPECT_EQ(registry.Run(context, id), carried) << id;
    }
    EXPECT_EQ(ran, (std::vector<uint32_t>{100, 110, 119}));

    // The rule is asked again when running: a disabled command does nothing.
    allowed = false;
    CommandState state;
    ASSERT_TRUE(registry.Update(context, 105, state));
    EXPECT_FALSE(state.enabled);
    EXPECT_FALSE(registry.Run(context, 105));
    EXPECT_EQ(ran.size(), 3u);

    // The same table again replaces its rows: the old range is gone, not shadowing.
    registry.Register("pages", rows(200, 200));
    EXPECT_EQ(registry.Find(100), nullptr);
    ASSERT_NE(registry.Find(200), nullptr);
    EXPECT_EQ(registry.Find(200, CommandReach::Document), nullptr);
    EXPECT_NE(registry.Find(200, CommandReach::Selection), nullptr);
}

TEST(CommandRegistry, EachConsoleCommandHasOneTableAndItsTablesReach)
{
    CommandRegistry registry;
    RegisterConsoleCommands(registry);
    RegisterConsoleCommands(registry); // the program and a test may both register

    std::map<uint32_t, int> tables;
    const auto expect = [&](auto table, CommandReach reach, const char* name) {
        for (const auto& row : table) {
            ++tables[row.id];
            const CommandRow* found = registry.Find(row.id);
            ASSERT_NE(found, nullptr) << name << " " << row.id;
            EXPECT_EQ(found->reach, reach) << name << " " << row.id;
        }
    };
    expect(DocumentCommandTable(), CommandReach::Document, "document");
    expect(web::WebCommandTable(), CommandReach::Document, "web");
    expect(ViewCommandTable(), CommandReach::Document, "views");
    expect(nodes::NodeCommandTable(), CommandReach::Node, "nodes");
    expect(CallCommandTable(), CommandReach::Selection, "calls");
    expect(tools::DeviceCommandTable(), CommandReach::Selection, "devices");
    for (const auto& [id, count] : tables)
        EXPECT_EQ(count, 1) << "id " << id << " is in " << count << " tables";
    EXPECT_EQ(registry.Find(1), nullptr);
}

} // namespace
