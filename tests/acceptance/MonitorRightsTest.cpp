// A monitor may look but not change: logged in as "monitor", every command that would
// change the system is greyed in the menu bar and the context menus, the property sheet
// has no page to edit, and a drop onto a group sends nothing.
#include "acceptance/harness/Harness.h"

namespace {

using namespace acc;

class MonitorRights : public DemoDocumentTest {
protected:
    MonitorRights() : DemoDocumentTest("monitor") {}

    struct Expected {
        std::string path; // " > " joined
        bool enabled;
    };

    // Each entry as expected in the items of a menu (paths " > " joined).
    void ExpectStates(const Report& items, const std::vector<Expected>& expected, const std::string& where)
    {
        for (const Expected& e : expected) {
            const Fields* found = nullptr;
            for (const Fields& item : items)
                if (item.Get("path") == e.path)
                    found = &item;
            if (!found) {
                ADD_FAILURE() << where << ": no item \"" << e.path << "\" in\n" << Describe(items);
                continue;
            }
            EXPECT_EQ(found->Flag("enabled"), e.enabled) << where << ": " << found->Line();
        }
    }

    // Every item of the menu below prefix is greyed.
    void ExpectAllGreyed(const Report& items, const std::string& prefix, const std::string& where)
    {
        size_t seen = 0;
        for (const Fields& item : items) {
            if (item.Get("path").rfind(prefix, 0) != 0 || item.Get("kind") != "normal")
                continue;
            ++seen;
            EXPECT_FALSE(item.Flag("enabled")) << where << ": " << item.Line();
        }
        EXPECT_GT(seen, 0u) << where << ": nothing below \"" << prefix << "\" in\n" << Describe(items);
    }

};

TEST_F(MonitorRights, EveryChangeIsGreyedTheSheetHasNoPageAndADropSendsNothing)
{
    const std::string endPoint = Path("Zones;North Zone;System Items;H.323 End Points;H.323 End Point 9");
    const size_t mark = kernel.Journal().Mark();
    console.SelectRow(endPoint);

    // The menu bar, an end point selected.
    const Report bar = console.MenuBar();
    ExpectStates(bar,
                 {{"Nodes > Delete", false},
                  {"Nodes > Change Numbers...", false},
                  {"Nodes > Hang all calls", false},
                  {"Nodes > Paste", false},
                  {"OVX > Update Software...", false},
                  {"View > Views > Login Status", false},
                  {"View > Views > Event Log", false},
                  {"View > Views > LDAP Servers", false},
                  {"View > Views > Bastia Servers", false},
                  {"View > Views > Mitel PBX", false},
                  {"View > Views > Sonara PBX", false},
                  {"View > Item Properties", true},
                  {"Nodes > Initiate Point-to-Point Call...", true},
                  {"Nodes > Show in Node Status View", true},
                  {"OVX > Disconnect", true},
                  {"OVX > Refresh", true},
                  {"Nodes > Copy", true},
                  {"View > Find...", true}},
                 "menu bar");
    ExpectAllGreyed(bar, "Nodes > Add > ", "menu bar");

    // The sheet: nothing a monitor may edit.
    console.SelectRow(endPoint);
    console.input.Key("alt+Return");
    const Fields sheet = console.WaitForWindow(
        [](const Fields& w) { return w.Flag("shown") && Contains(w.Get("title"), " Properties"); }, "the property sheet");
    ASSERT_FALSE(sheet.Get("id").empty());
    Dialog page(console, sheet);
    EXPECT_TRUE(WaitFor([&] {
        return Contains(Squeeze(page.Text()), "The selected items have no shared properties you can view or edit.");
    })) << page.Text();
    page.Press("Cancel");
    ASSERT_TRUE(page.WaitClosed());

    // A drop onto a group: refused, nothing sent.
    const Fields from = console.RevealRow(endPoint);
    const Fields group = console.RevealRow(Path("Groups;Sales"));
    const Fields source = console.RevealRow(endPoint);
    ASSERT_FALSE(from.GetRect().Empty());
    ASSERT_FALSE(group.GetRect().Empty());
    const Rect s = source.GetRect(), g = console.TreeRowAt(Path("Groups;Sales"))->GetRect();
    console.Drag(s.x + std::min(s.w / 2, 60), s.CentreY(), g.x + std::min(g.w / 2, 60), g.CentreY());
    // Whatever the console does with the drop, it is done once a report is answered.
    console.Program();
    EXPECT_FALSE(console.TreeRowAt(Path("Groups;Sales;H.323 End Point 9")));
    for (const std::string& line : kernel.Journal().Since(mark))
        EXPECT_FALSE(Contains(line, "action ")) << "a database change was sent: " << line;

    // The end point's context menu.
    const Report node = console.ContextMenuOf(endPoint);
    ExpectStates(node,
                 {{"Delete", false},
                  {"Change Numbers...", false},
                  {"Update Software...", false},
                  {"View Events", false},
                  {"Properties", true},
                  {"Ping", true},
                  {"Launch Application", true},
                  {"Initiate Point-to-Point Call...", true},
                  {"Show in Node Status View", true}},
                 "the end point's menu");
    console.CloseMenus();

    // The root's context menu.
    const Report server = console.WithSubmenus(console.ContextMenuOf(root));
    ExpectStates(server,
                 {{"Disconnect OVX", true},
                  {"Refresh OVX Data", true},
                  {"Properties", true},
                  {"Initiate Point-to-Point Call...", true},
                  {"Show in Node Status View", true},
                  {"Show Web Reports", false},
                  {"Show Presidio", false}},
                 "the server's menu");
    ExpectAllGreyed(server, "Add Node > ", "the server's menu");
    ExpectAllGreyed(server, "Show View > ", "the server's menu");
    console.CloseMenus();
}

} // namespace
