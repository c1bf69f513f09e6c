// The main view's tree opened whole: which folders hold what, what is never shown, the
// order of items, and the texts of the second and third columns for each kind of node.
#include "acceptance/harness/Harness.h"

#include <regex>
#include <set>
#include <strings.h>

namespace {

using namespace acc;

class TreeStructure : public AcceptanceTest {
protected:
    // The rows by path, and the paths in display order.
    void Read()
    {
        rows = console.TreeRows();
        byPath.clear();
        for (const Fields& r : rows)
            byPath[r.Get("path")] = r;
    }
    bool Has(const std::string& path) const { return byPath.count(root + ";" + path) != 0; }
    Fields At(const std::string& path) const
    {
        const auto it = byPath.find(root + ";" + path);
        return it == byPath.end() ? Fields() : it->second;
    }
    // The first row whose path ends with ending.
    std::optional<Fields> EndingWith(const std::string& ending) const
    {
        for (const Fields& r : rows) {
            const std::string p = r.Get("path");
            if (p.size() >= ending.size() && p.compare(p.size() - ending.size(), ending.size(), ending) == 0)
                return r;
        }
        return std::nullopt;
    }
    static std::string Parent(const std::string& path)
    {
        const size_t at = path.rfind(';');
        return at == std::string::npos ? std::string() : path.substr(0, at);
    }

    Report rows;
    std::map<std::string, Fields> byPath;
    std::string root;
};

TEST_F(TreeStructure, ExpandAllShowsEachKindInItsFolderSortedWithItsColumns)
{
    ASSERT_NO_FATAL_FAILURE(StartConsole({WriteDemoDocument()}));
    const Fields rootRow = WaitForRoot(" - admin logged in");
    root = rootRow.Get("path");
    ASSERT_TRUE(WaitFor([&] {
        const std::optional<Fields> r = console.TreeRowAt(root);
        return r && r->Flag("children");
    })) << Describe(console.TreeRows());
    console.ClickRow(*console.TreeRowAt(root));
    ASSERT_TRUE(WaitFor([&] { return console.TreeRowAt(root)->Flag("selected"); }));
    const std::optional<Fields> expandAll = console.MenuItem({"View", "Expand All"});
    ASSERT_TRUE(expandAll);
    EXPECT_EQ(expandAll->Get("accel"), "*");
    console.MenuClick({"View", "Expand All"});
    // Every item that has children is open.
    ASSERT_TRUE(WaitFor([&] {
        Read();
        for (const Fields& r : rows)
            if (r.Flag("children") && !r.Flag("expanded"))
                return false;
        return rows.size() > 100;
    })) << Describe(rows);

    // The root's folders; login requests wait in the demo.
    for (const char* folder : {"Groups", "System Items", "Zones", "Login Requests"})
        EXPECT_TRUE(Has(folder)) << folder;
    // Administrative groups with their members.
    EXPECT_TRUE(Has("Groups;Sales;Desktop 2"));
    // Under System Items.
    for (const char* path : {"System Items;Administrators;admin", "System Items;Templates;Desktop",
                             "System Items;Hunting Groups;Attendant", "System Items;H.323 End Points;Visitor End Point",
                             "System Items;System Servers;Gatekeeper",
                             "System Items;Bandwidth Groups;Branch bandwidth;Kivo 3"})
        EXPECT_TRUE(Has(path)) << path;
    // A zone is laid out as a root is: devices with their services, the maker's systems.
    for (const char* path : {"Zones;North Zone;System Items;H.323 Gateways;Gateway 1;ISDN line 7001",
                             "Zones;North Zone;System Items;H.323 MCUs;MCU 1;Conference 800",
                             "Zones;South Zone;System Items;Quorvel-TARN Systems;Personal Systems;Desktop 2",
                             "Zones;North Zone;System Items;Quorvel-TARN Systems;Kivo Systems;Kivo HD 1"})
        EXPECT_TRUE(Has(path)) << path;
    // The gatekeeper twice: a system server, and the zones' server.
    EXPECT_TRUE(Has("Zones;Gatekeeper"));

    // Never shown: a device at 0.0.0.0 and the meeting rooms' hunting groups.
    for (const Fields& r : rows)
        for (const char* hidden : {"Unheard Device", "Hidden MR HG", "Room hunt"})
            EXPECT_NE(r.Get("c1"), hidden) << r.Get("path");

    // No folder stays empty.
    const std::set<std::string> folders = {
        "Groups", "System Items", "Zones", "Login Requests", "Administrators", "Templates", "Hunting Groups",
        "H.323 End Points", "System Servers", "H.323 Gateways", "H.323 MCUs", "Bandwidth Groups",
        "Quorvel-TARN Systems", "Personal Systems", "Kivo Systems", "Group Systems", "Software Only Systems",
        "MCU Permission Groups", "Non-Registered Devices", "SIP User Agents", "ALG Proxy Servers",
        "Mitel Phones", "Mitel Conferencing Devices"};
    for (const Fields& r : rows)
        if (folders.count(r.Get("c1")) && r.Get("c2").empty()) {
            EXPECT_TRUE(r.Flag("children")) << "an empty folder: " << r.Get("path");
        }

    // Order: items with children first, then by name ignoring case, under every parent.
    std::map<std::string, std::vector<Fields>> children;
    for (const Fields& r : rows)
        children[Parent(r.Get("path"))].push_back(r);
    for (const auto& [parent, list] : children)
        for (size_t i = 1; i < list.size(); ++i) {
            const Fields& a = list[i - 1];
            const Fields& b = list[i];
            const bool ordered = a.Flag("children") != b.Flag("children")
                                     ? a.Flag("children")
                                     : strcasecmp(a.Get("c1").c_str(), b.Get("c1").c_str()) <= 0;
            EXPECT_TRUE(ordered) << "\"" << a.Get("c1") << "\" before \"" << b.Get("c1") << "\" under " << parent;
        }

    // The second column by kind.
    struct Column {
        const char* path;
        const char* text;
    };
    for (const Column& c : std::vector<Column>{
             {"System Items;H.323 End Points;Visitor End Point", "4002 (127.0.9.2)"},
             {"Zones;North Zone;System Items;H.323 Gateways;Gateway 1", "127.0.0.2"},
             {"Zones;North Zone;System Items;H.323 Gateways;Gateway 1;ISDN line 7001", "7001"},
             {"Zones;North Zone;System Items;H.323 MCUs;MCU 1", "127.0.0.2"},
             {"Zones;North Zone;System Items;H.323 MCUs;MCU 1;Conference 800", "8001"},
             {"Zones;North Zone;System Items;ALG Proxy Servers;ALG Proxy", "127.0.0.2"},
             {"System Items;Administrators;admin", "localhost"},
             {"Zones;North Zone;System Items;Hunting Groups;Help desk", "500"},
             {"System Items;Hunting Groups;Attendant", "4010"},
             {"System Items;Bandwidth Groups;Branch bandwidth", "Branch bandwidth"},
         }) {
        EXPECT_TRUE(Has(c.path)) << c.path;
        EXPECT_EQ(At(c.path).Get("c2"), c.text) << c.path;
    }
    // Every endpoint shows its number and address, and one of the login states.
    const std::regex numberAddress(R"(\d+ \(\d+\.\d+\.\d+\.\d+\))");
    const std::set<std::string> states = {"Not Logged In", "Logged In", "Logged in to Gatekeeper",
                                          "Logged in to Management Server"};
    size_t endpoints = 0;
    for (const Fields& r : rows) {
        const std::string name = r.Get("c1");
        const bool endpoint = !r.Flag("children") && Contains(r.Get("path"), ";Zones;") &&
                              std::regex_match(name, std::regex(R"((H\.323 End Point|Desktop|Kivo|Corsa|Brisa|Zephra|SIP User Agent) \d+)"));
        if (!endpoint)
            continue;
        ++endpoints;
        EXPECT_TRUE(std::regex_match(r.Get("c2"), numberAddress)) << r.Line();
        EXPECT_TRUE(states.count(r.Get("c3"))) << r.Line();
    }
    EXPECT_GT(endpoints, 20u);
    // A bandwidth group's use of its bandwidth.
    EXPECT_TRUE(std::regex_match(At("System Items;Bandwidth Groups;Branch bandwidth").Get("c3"),
                                 std::regex(R"(IRx:\d+ ITx:\d+ ERx:\d+ ETx:\d+)")))
        << At("System Items;Bandwidth Groups;Branch bandwidth").Line();
}

} // namespace
