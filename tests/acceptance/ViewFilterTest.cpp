// The view filter of the View tool bar: its entries, what the tree keeps under a filter,
// the heading that says a filter is on, and the whole system back.
#include "acceptance/harness/Harness.h"

#include <set>

namespace {

using namespace acc;

class ViewFilter : public AcceptanceTest {
protected:
    std::optional<Fields> Control(const std::function<bool(const Fields&)>& match)
    {
        for (const Fields& c : console.Controls(console.MainFrame().Get("id")))
            if (match(c))
                return c;
        return std::nullopt;
    }
    std::optional<Fields> FilterCombo()
    {
        return Control([](const Fields& c) { return c.Get("class") == "wxChoice" && c.Get("tooltip") == "View Filter"; });
    }
    std::optional<Fields> Tree()
    {
        return Control([](const Fields& c) { return c.Get("class") == "wxDataViewCtrl" && c.Flag("shown"); });
    }
    // The whole tree opened from the root; with texts, each row's path and columns.
    std::set<std::string> ExpandedPaths(std::set<std::string>* texts = nullptr)
    {
        // Right after the filter's drop-down closes the toolkit may still take the first click
        // as it lets go of the pointer; a person clicks once more.
        bool selected = false;
        for (int tries = 0; tries < 3 && !selected; ++tries) {
            console.ClickRow(*console.TreeRowAt(root));
            selected = WaitFor([&] { return console.TreeRowAt(root) && console.TreeRowAt(root)->Flag("selected"); },
                               std::chrono::seconds(3));
        }
        EXPECT_TRUE(selected) << Describe(console.TreeRows());
        console.MenuClick({"View", "Expand All"});
        Report rows;
        EXPECT_TRUE(WaitFor([&] {
            rows = console.TreeRows();
            for (const Fields& r : rows)
                if (r.Flag("children") && !r.Flag("expanded"))
                    return false;
            return rows.size() > 1;
        })) << Describe(rows);
        std::set<std::string> paths;
        for (const Fields& r : rows) {
            paths.insert(r.Get("path"));
            if (texts)
                texts->insert(r.Get("path") + " | " + r.Get("c2") + " | " + r.Get("c3"));
        }
        return paths;
    }
    // Waits for the tree's first heading and its weight.
    ::testing::AssertionResult WaitForHeading(const std::string& text, bool bold)
    {
        std::optional<Fields> tree;
        if (WaitFor([&] {
                tree = Tree();
                return tree && !tree->List("columns").empty() && tree->List("columns")[0] == text &&
                       !tree->List("headingsbold").empty() && (tree->List("headingsbold")[0] == "1") == bold;
            }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the first heading is not \"" << text << "\" (bold " << bold
                                             << "): " << (tree ? tree->Line() : std::string("no tree"));
    }

    // The console on the demo document, logged in, its server's items in the tree.
    void StartOnTheDemo()
    {
        ASSERT_NO_FATAL_FAILURE(StartConsole({WriteDemoDocument()}));
        root = WaitForRoot(" - admin logged in").Get("path");
        ASSERT_TRUE(WaitFor([&] {
            const std::optional<Fields> r = console.TreeRowAt(root);
            return r && r->Flag("children");
        }));
    }

    std::string root;
};

TEST_F(ViewFilter, NotLoggedInKeepsOnlyThoseNodesAndEntireSystemBringsTheTreeBack)
{
    ASSERT_NO_FATAL_FAILURE(StartOnTheDemo());
    std::set<std::string> wholeTexts;
    const std::set<std::string> whole = ExpandedPaths(&wholeTexts);
    ASSERT_TRUE(WaitForHeading("Video Conferencing Item", false));

    // Six filters, the whole system chosen.
    const std::optional<Fields> combo = FilterCombo();
    ASSERT_TRUE(combo) << Describe(console.Controls(console.MainFrame().Get("id")));
    EXPECT_EQ(combo->Get("value"), "Entire System");
    const std::vector<std::string> entries = combo->List("items");
    const std::set<std::string> names = {"Entire System", "Systems In Call", "Systems Logged In",
                                         "Systems Not Logged In", "Systems with an outdated version",
                                         "Systems without Bandwidth group"};
    EXPECT_EQ(std::set<std::string>(entries.begin(), entries.end()), names);
    EXPECT_EQ(entries.size(), 6u);

    // The drop-down shows the same six; a filter is chosen there.
    const size_t mark = kernel.Journal().Mark();
    console.Choose(*combo, "Systems Not Logged In");
    ASSERT_TRUE(WaitForHeading("Systems Not Logged In (filter is active)", true));
    EXPECT_EQ(FilterCombo()->Get("value"), "Systems Not Logged In");
    const std::set<std::string> filtered = ExpandedPaths();
    for (const std::string& path : filtered) {
        const std::optional<Fields> row = console.TreeRowAt(path);
        ASSERT_TRUE(row) << path;
        EXPECT_FALSE(Contains(path, ";Templates")) << path;
        // No zone and nothing in one (the zones' gatekeeper logs in, and stays).
        EXPECT_FALSE(Contains(path, " Zone")) << path;
        // Every node that logs in and is shown has not logged in.
        if (!row->Get("c3").empty() && !Contains(path, ";Bandwidth Groups;") && path != root) {
            EXPECT_EQ(row->Get("c3"), "Not Logged In") << path;
        }
    }
    // Not logged in, outside the zones.
    EXPECT_TRUE(filtered.count(root + ";System Items;H.323 End Points;Visitor End Point"));
    // Groups and bandwidth groups stay, their members only when they pass: none here, all in zones.
    EXPECT_TRUE(filtered.count(root + ";System Items;Bandwidth Groups;Branch bandwidth")) << "the bandwidth group went";
    EXPECT_FALSE(filtered.count(root + ";System Items;Bandwidth Groups;Branch bandwidth;Kivo 3"));
    EXPECT_FALSE(filtered.count(root + ";Groups;Sales;Desktop 2"));
    EXPECT_LT(filtered.size(), whole.size());
    EXPECT_TRUE(kernel.Journal().Since(mark).empty()) << "a filter is the console's own: nothing goes to the kernel";

    // The whole system again: the heading and the tree as they were.
    console.Choose(*FilterCombo(), "Entire System");
    ASSERT_TRUE(WaitForHeading("Video Conferencing Item", false));
    std::set<std::string> againTexts;
    const std::set<std::string> again = ExpandedPaths(&againTexts);
    for (const std::string& path : whole)
        EXPECT_TRUE(again.count(path)) << "missing after Entire System: " << path;
    EXPECT_EQ(again.size(), whole.size());
    // Every row reads as it did (a node's status in the third column among them).
    for (const std::string& row : wholeTexts)
        EXPECT_TRUE(againTexts.count(row)) << "after Entire System, no longer: " << row;
}

// The demo server wants Kivo 3 to run a newer application than it reports: the tree marks
// it outdated wherever it shows, and the outdated filter keeps it and no other node.
TEST_F(ViewFilter, OutdatedNodesAreMarkedAndTheOutdatedFilterKeepsThem)
{
    ASSERT_NO_FATAL_FAILURE(StartOnTheDemo());
    const std::set<std::string> whole = ExpandedPaths();
    std::set<std::string> marked;
    for (const Fields& r : console.TreeRows())
        if (r.Get("stateimage") == "3")
            marked.insert(r.Get("path"));
    // Wherever it shows: in its group, its bandwidth group and its zone.
    EXPECT_EQ(marked, (std::set<std::string>{root + ";Groups;Sales;Kivo 3",
                                             root + ";System Items;Bandwidth Groups;Branch bandwidth;Kivo 3",
                                             root + ";Zones;North Zone;System Items;Quorvel-TARN Systems;"
                                                    "Kivo Systems;Software Only Systems;Kivo 3"}));

    const size_t mark = kernel.Journal().Mark();
    console.Choose(*FilterCombo(), "Systems with an outdated version");
    ASSERT_TRUE(WaitForHeading("Systems with an outdated version (filter is active)", true));
    const std::set<std::string> filtered = ExpandedPaths();
    // It stays in its group and its bandwidth group; a zone is not outdated, and the zone's
    // members go with it, as under every filter.
    for (const std::string& path : marked)
        EXPECT_EQ(filtered.count(path), Contains(path, ";Zones;") ? 0u : 1u) << path;
    // Every node left without children of its own is the outdated one.
    for (const Fields& r : console.TreeRows()) {
        const bool node = !r.Flag("children") && !r.Get("c3").empty() && r.Get("path") != root;
        if (node && !Contains(r.Get("path"), ";Bandwidth Groups;Branch bandwidth")) {
            EXPECT_EQ(r.Get("c1"), "Kivo 3") << r.Line();
        }
    }
    EXPECT_LT(filtered.size(), whole.size());
    EXPECT_TRUE(kernel.Journal().Since(mark).empty()) << "a filter is the console's own: nothing goes to the kernel";
}

} // namespace
