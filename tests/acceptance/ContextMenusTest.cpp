// The tree's context menus follow the selection: each kind of item and each mixed
// selection offers its own entries, and Ping answers within seconds for one device and is
// greyed for two.
#include "acceptance/harness/Harness.h"

#include <algorithm>
#include <cctype>

namespace {

using namespace acc;

class ContextMenus : public DemoDocumentTest {
protected:
    // The top-level entries of an open context menu (separators left out).
    static std::vector<std::string> TopLevel(const Report& menu)
    {
        std::vector<std::string> labels;
        for (const Fields& item : menu) {
            const std::string path = item.Get("path");
            if (!path.empty() && path.back() != '-' && path.find(" > ") == std::string::npos)
                labels.push_back(path);
        }
        return labels;
    }

    static std::optional<Fields> Entry(const Report& menu, const std::string& path)
    {
        for (const Fields& item : menu)
            if (item.Get("path") == path)
                return item;
        return std::nullopt;
    }

    // The labels of a submenu's entries, in order.
    static std::vector<std::string> Below(const Report& menu, const std::string& submenu)
    {
        std::vector<std::string> labels;
        for (const Fields& item : menu)
            if (item.Get("path").rfind(submenu + " > ", 0) == 0)
                labels.push_back(item.Get("path").substr(submenu.size() + 3));
        return labels;
    }

    // Selects the rows (the first with a click, the others with ctrl-clicks) and opens the
    // context menu on the last one; its items with those of its submenus.
    Report MenuOf(const std::vector<std::string>& rows)
    {
        console.SelectRow(Path(rows[0]));
        for (size_t i = 1; i < rows.size(); ++i)
            console.AddRowToSelection(Path(rows[i]));
        return console.WithSubmenus(console.ContextMenuOf(Path(rows.back())));
    }

};

const char* const kEndPoint = "Zones;North Zone;System Items;H.323 End Points;H.323 End Point 9";

TEST_F(ContextMenus, EachSelectionOffersItsOwnEntries)
{
    struct Case {
        std::string what;
        std::vector<std::string> rows;
        std::vector<std::string> wanted; // entries the menu holds
        bool only;                       // and no other top-level entry
    };
    const Case cases[] = {
        {"the server",
         {""},
         {"Disconnect OVX", "Remove OVX", "Refresh OVX Data", "Login To New OVX...", "Add Node", "Show View",
          "Show View > Mitel PBX", "Show View > Sonara PBX", "Show View > Login Status", "Show View > Event Log",
          "Show View > LDAP Servers", "Show View > Bastia Servers", "Properties", "Property",
          "Initiate Point-to-Point Call...", "Show in Node Status View", "Hang all active calls", "Show Web Reports",
          "Show Presidio"},
         false},
        {"an end point",
         {kEndPoint},
         {"Delete", "Change Numbers...", "Pin into Bandwidth Group", "Properties", "Property", "Ping", "View Events"},
         false},
        // A template's menu holds only Properties; its pages make the Property submenu.
        {"a template", {"System Items;Templates;Desktop"}, {"Properties", "Property"}, true},
        {"the system folder", {"System Items"}, {"Hang all active calls"}, true},
        {"a login request",
         {"Login Requests;room-1"},
         {"Show in Login Status", "Grant Login Permission", "Delete Login Request"},
         false},
        {"the server and a login request", {"", "Login Requests;room-1"}, {"<Mixed Item Selection>"}, true},
        {"the server and an end point",
         {"", kEndPoint},
         {"Properties", "Initiate Point-to-Point Call...", "Show in Node Status View", "Hang all active calls"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Report menu = MenuOf(c.rows);
        ASSERT_FALSE(menu.empty());
        for (const std::string& entry : c.wanted)
            EXPECT_TRUE(Entry(menu, entry)) << "no \"" << entry << "\" in\n" << Describe(menu);
        if (c.only) {
            std::vector<std::string> expected;
            for (const std::string& entry : c.wanted)
                if (entry.find(" > ") == std::string::npos)
                    expected.push_back(entry);
            EXPECT_EQ(TopLevel(menu), expected) << Describe(menu);
        }
        if (c.what == "the server") {
            for (const char* absent : {"Add Node > New Desktop", "Add Node > New Brisa"})
                EXPECT_FALSE(Entry(menu, absent)) << absent;
        }
        if (c.what == "an end point") {
            // One category: its pages straight in the submenu, by their titles, the first
            // nine numbered 1 to 9, the tenth 10, the rest bare.
            const std::vector<std::string> pages = Below(menu, "Property");
            ASSERT_GE(pages.size(), 11u) << Describe(menu);
            EXPECT_EQ(pages[0], "1. General");
            for (size_t i = 0; i < pages.size(); ++i) {
                const std::string number = std::to_string(i + 1) + ". ";
                if (i < 10)
                    EXPECT_EQ(pages[i].rfind(number, 0), 0u) << pages[i];
                else
                    EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(pages[i][0]))) << pages[i];
            }
            // The end point lies in a zone: it has no Status page.
            EXPECT_NE(std::find(pages.begin(), pages.end(), "4. Pickup Permissions"), pages.end())
                << "a page's title, not its class";
        }
        if (c.what == "the server and a login request") {
            EXPECT_FALSE(Entry(menu, "<Mixed Item Selection>")->Flag("enabled"));
        }
        console.CloseMenus();
    }
}

TEST_F(ContextMenus, APageOfThePropertySubmenuOpensTheSheetOnThatPage)
{
    console.SelectRow(Path(kEndPoint));
    console.ContextMenuOf(Path(kEndPoint));
    console.OpenSubmenu("Property");
    console.ClickOpenMenuItem("Property > 4. Pickup Permissions"); // no Status page in a zone
    const Fields sheet = console.WaitForWindow(
        [](const Fields& w) { return w.Flag("shown") && w.Get("title") == "H.323 End Point 9 Properties (H.323 End Point)"; },
        "the end point's sheet");
    ASSERT_FALSE(sheet.Get("id").empty());
    std::optional<Fields> book;
    EXPECT_TRUE(WaitFor([&] {
        book.reset();
        for (const Fields& c : console.Controls(sheet.Get("id")))
            if (c.Get("class") == "wxNotebook")
                book = c;
        if (!book)
            return false;
        const std::vector<std::string> tabs = book->List("tabs");
        const long at = book->Int("selection");
        return at >= 0 && size_t(at) < tabs.size() && tabs[size_t(at)] == "Pickup Permissions";
    })) << (book ? book->Line() : "no tabs");
    Dialog(console, sheet).Press("Cancel");
    EXPECT_TRUE(Dialog(console, sheet).WaitClosed());
}

TEST_F(ContextMenus, PingAnswersForOneDeviceAndIsGreyedForTwo)
{
    const Fields endPoint = console.SelectRow(Path(kEndPoint));
    const std::string address = [&] {
        const std::string c2 = endPoint.Get("c2");
        const size_t open = c2.find('('), close = c2.find(')');
        return open == std::string::npos || close == std::string::npos ? std::string()
                                                                        : c2.substr(open + 1, close - open - 1);
    }();
    ASSERT_FALSE(address.empty()) << endPoint.Line();
    console.ContextMenuOf(Path(kEndPoint));
    console.ClickOpenMenuItem("Ping");
    // Whichever way the device answers (how soon is no matter for a test on a loaded machine).
    std::optional<Fields> box;
    ASSERT_TRUE(WaitFor([&] {
        box = console.FindWindow([](const Fields& w) { return w.Flag("shown") && w.Flag("modal") && w.Get("kind") == "wx"; });
        return box.has_value();
    }))
        << "no answer to the ping";
    Dialog answer(console, *box);
    const std::string text = answer.Text();
    EXPECT_TRUE(text == "Device replied to ping request at ip - " + address ||
                text == "Failed to ping requested device at ip - " + address)
        << text;
    answer.Press("OK");
    ASSERT_TRUE(answer.WaitClosed());

    console.AddRowToSelection(Path("Zones;North Zone;System Items;H.323 End Points;H.323 End Point 17"));
    const Report menu = console.ContextMenuOf(Path("Zones;North Zone;System Items;H.323 End Points;H.323 End Point 17"));
    const std::optional<Fields> ping = Entry(menu, "Ping");
    ASSERT_TRUE(ping) << Describe(menu);
    EXPECT_FALSE(ping->Flag("enabled"));
    console.CloseMenus();
}

} // namespace
