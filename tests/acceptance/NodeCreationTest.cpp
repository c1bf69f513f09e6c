// Creating nodes with the new-item wizard as a person does it: from the Nodes menu and the
// zone's context menu, with Cancel and Finish. Nothing reaches the kernel before Finish;
// Finish creates the node from its kind's template and shows it where it belongs.
#include "acceptance/harness/Harness.h"

#include <algorithm>

namespace {

using namespace acc;

class NodeCreation : public DemoDocumentTest {
protected:
    // The wizard now open, its first page titled title.
    Dialog Wizard(const std::string& title)
    {
        Dialog wizard = console.WaitForDialog(title);
        EXPECT_TRUE(wizard.Window().Flag("modal")) << wizard.Window().Line();
        return wizard;
    }

    // The text of a message box open over the wizard, if any.
    std::string Asked()
    {
        std::string text;
        for (const Fields& w : console.Windows())
            if (w.Flag("shown") && w.Flag("modal") && !Contains(w.Get("title"), "New "))
                text += Dialog(console, w).Text() + "\n";
        return text;
    }

    // Fills the wizard's first page as given (label, text), goes through the wizard with
    // Next until Finish shows, and finishes.
    void FinishWizard(const std::vector<std::pair<std::string, std::string>>& fields)
    {
        Dialog wizard(console, console.WaitForWindow(
                                   [](const Fields& w) {
                                       return w.Flag("shown") && w.Flag("modal") && Contains(w.Get("title"), "New ");
                                   },
                                   "the new-item wizard"));
        for (const auto& [label, text] : fields) {
            const Fields field = wizard.Field(label);
            if (field.Get("class") != "wxChoice") {
                wizard.Fill(label, text);
                continue;
            }
            // A choice: opened with a click, its entry picked with the keys.
            const std::vector<std::string> items = field.List("items");
            const long index = std::find(items.begin(), items.end(), text) - items.begin();
            ASSERT_LT(size_t(index), items.size()) << text << " in " << field.Line();
            const Rect r = field.GetRect();
            console.input.Click(r.CentreX(), r.CentreY());
            console.Program();
            // The open list starts at the current entry, or at the first when there is none.
            for (long i = std::max(0L, field.Int("selection")); i < index; ++i)
                console.input.Key("Down");
            console.input.Key("Return");
            ASSERT_TRUE(WaitFor([&] { return wizard.Field(label).Int("selection") == index; }))
                << label << " did not take " << text << ": " << wizard.Field(label).Line();
        }
        for (int page = 0; page < 20; ++page) {
            const std::optional<Fields> finish = wizard.FindField("Finish");
            if (finish && finish->Flag("shown") && finish->Flag("enabled"))
                break;
            const std::string title = Dialog(console, *console.FindWindow([&](const Fields& w) {
                                                 return w.Get("id") == wizard.Id();
                                             })).Title();
            const Fields next = wizard.Button("Next >");
            ASSERT_TRUE(next.Flag("enabled")) << "neither Finish nor Next on \"" << title << "\"";
            wizard.Press("Next >");
            // The next page names itself in the title.
            ASSERT_TRUE(WaitFor([&] {
                const std::optional<Fields> now = console.FindWindow([&](const Fields& w) { return w.Get("id") == wizard.Id(); });
                const std::optional<Fields> f = wizard.FindField("Finish");
                return now && (now->Get("title") != title || (f && f->Flag("shown") && f->Flag("enabled")));
            })) << "Next stayed on \"" << title << "\": " << Asked() << Describe(wizard.Controls());
        }
        wizard.Press("Finish");
        ASSERT_TRUE(wizard.WaitClosed());
    }

    // The rows below parent (direct children only).
    std::vector<std::string> Children(const std::string& parent)
    {
        std::vector<std::string> names;
        for (const Fields& row : console.TreeRows()) {
            const std::string path = row.Get("path");
            if (path.rfind(parent + ";", 0) == 0 && path.find(';', parent.size() + 1) == std::string::npos)
                names.push_back(path.substr(parent.size() + 1));
        }
        return names;
    }

    // Waits for a new child of parent (not among before); its row.
    std::optional<Fields> NewChild(const std::string& parent, const std::vector<std::string>& before)
    {
        std::optional<Fields> found;
        WaitFor([&] {
            console.ExpandRow(parent);
            for (const std::string& name : Children(parent))
                if (std::find(before.begin(), before.end(), name) == before.end())
                    found = console.TreeRowAt(parent + ";" + name);
            return found.has_value();
        });
        return found;
    }

};

TEST_F(NodeCreation, AHuntingGroupIsCreatedOnlyByFinishFromItsTemplate)
{
    const std::string folder = Path("System Items;Hunting Groups");
    console.ExpandRow(folder);
    const std::vector<std::string> before = Children(folder);
    const size_t mark = kernel.Journal().Mark();
    const std::string title = "New Hunting Group - General Properties";

    // Next, then Cancel: nothing is sent and nothing is added.
    console.SelectRow(root);
    console.MenuClick({"Nodes", "Add", "New Hunting Group"});
    Dialog wizard = Wizard(title);
    ASSERT_FALSE(wizard.Id().empty());
    wizard.Fill("Description :", "Night desk");
    wizard.Press("Next >");
    ASSERT_TRUE(WaitFor([&] { return console.FindWindowTitled(title) == std::nullopt; }))
        << "Next stayed on the first page: " << Asked();
    wizard.Press("Cancel");
    ASSERT_TRUE(wizard.WaitClosed());
    EXPECT_TRUE(kernel.Journal().Since(mark).empty()) << "Cancel sent something";
    EXPECT_EQ(Children(folder), before);

    // Finish: one create-new of a NodeBase row made from the "Hunting Group" template.
    console.SelectRow(root);
    console.MenuClick({"Nodes", "Add", "New Hunting Group"});
    Wizard(title);
    ASSERT_NO_FATAL_FAILURE(FinishWizard({{"Description :", "Night desk"}}));
    std::string line;
    ASSERT_TRUE(kernel.Journal().WaitFor({"action 5 create-new", "NodeBase"}, mark, kWait, &line));
    EXPECT_TRUE(Contains(line, "=> accepted")) << line;
    const std::optional<Fields> made = NewChild(folder, before);
    ASSERT_TRUE(made) << "the new hunting group never came:\n" << Describe(console.TreeRows());
    // The proposed Number is shown in the second column, and the kernel was sent it.
    EXPECT_FALSE(made->Get("c2").empty()) << made->Line();
    EXPECT_TRUE(Contains(line, "Number") && Contains(line, made->Get("c2"))) << line << "\n" << made->Line();
}

TEST_F(NodeCreation, AZoneOffersItsOwnKindsAndTakesANewEndPoint)
{
    const std::string zone = Path("Zones;North Zone");
    console.SelectRow(zone);
    const struct {
        const char* item;
        bool enabled;
    } offered[] = {{"New Hunting Group", false}, {"New Administrator", false}};
    for (const auto& o : offered) {
        const std::optional<Fields> item = console.MenuItem({"Nodes", "Add", o.item});
        ASSERT_TRUE(item) << o.item;
        EXPECT_EQ(item->Flag("enabled"), o.enabled) << o.item;
    }
    const std::string endPoints = zone + ";System Items;H.323 End Points";
    console.ExpandRow(endPoints);
    const std::vector<std::string> before = Children(endPoints);
    const size_t mark = kernel.Journal().Mark();
    console.ContextMenuOf(zone);
    console.ClickOpenMenuPath({"Add Node to Zone", "Add End Point"});
    ASSERT_NO_FATAL_FAILURE(FinishWizard({{"Description :", "Studio camera"}, {"Alias :", "studio"}, {"Type:", "H.323 ID"}}));
    std::string line;
    ASSERT_TRUE(kernel.Journal().WaitFor({"action 5 create-new", "NodeBase", "=> accepted"}, mark, kWait, &line));
    // What was typed on the General page is what the kernel is asked to create.
    EXPECT_TRUE(Contains(line, "Alias=\"studio\" ") && Contains(line, "AliasType=1")) << line;
    EXPECT_TRUE(NewChild(endPoints, before)) << "the new end point never came into the zone:\n"
                                             << Describe(console.TreeRows());
}

TEST_F(NodeCreation, AGatewayTakesANewService)
{
    const std::string gateway = Path("Zones;North Zone;System Items;H.323 Gateways;Gateway 1");
    console.ExpandRow(gateway);
    const std::vector<std::string> before = Children(gateway);
    console.SelectRow(gateway);
    const size_t mark = kernel.Journal().Mark();
    console.MenuClick({"Nodes", "Add", "New Gateway Service"});
    ASSERT_NO_FATAL_FAILURE(FinishWizard({{"Description :", "Fax line"}, {"Alias :", "fax"}, {"Type:", "H.323 ID"}}));
    std::string line;
    ASSERT_TRUE(kernel.Journal().WaitFor({"action 5 create-new", "NodeBase", "=> accepted"}, mark, kWait, &line));
    EXPECT_TRUE(Contains(line, "Alias=\"fax\" ") && Contains(line, "AliasType=1")) << line;
    EXPECT_TRUE(NewChild(gateway, before)) << "the new service never came under the gateway:\n"
                                           << Describe(console.TreeRows());
}

} // namespace
