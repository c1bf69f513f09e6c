// Waiting login requests: shown in the Login Status window, granted through the add wizard,
// deleted; and the LDAP and Bastia server windows, which keep their records from deletion.
#include "acceptance/ServerViewsFixture.h"

#include <regex>

namespace {

using namespace acc;

const std::string kGrantQuestionEnd =
    "to the OVX system now?\nIf you press OK and complete the following Add Wizard, it will be added to the system "
    "with the properties you set now.\nIf you press Cancel or don't complete the Add Wizard, it will not be added to "
    "the system.";

class LoginRequests : public ServerViewsTest {
protected:
    std::string Request(const std::string& name) const { return Below("Login Requests;" + name); }

    // The shown modal window with a "Finish" button: the add wizard.
    std::optional<Fields> Wizard()
    {
        return console.FindWindow([&](const Fields& w) {
            if (!w.Flag("shown") || !w.Flag("modal"))
                return false;
            for (const Fields& c : Dialog(console, w).Controls())
                if (c.Get("class") == "wxButton" && c.Get("label") == "Finish")
                    return true;
            return false;
        });
    }

    // Runs a context-menu command of a request; false when the menu had no such item.
    void RequestCommand(const std::string& name, const std::string& command)
    {
        ASSERT_TRUE(console.ActivateTab(" - Main"));
        SelectRow(Request(name));
        console.ContextMenuOnRow(*console.TreeRowAt(Request(name)));
        console.ClickOpenMenuItem(command);
    }
};

TEST_F(LoginRequests, ShownInTheLoginStatusWindowGrantedAndDeleted)
{
    ASSERT_NO_FATAL_FAILURE(StartOnDemo());
    // The folder holds the two waiting requests by login name.
    Reveal(Request("room-1"));
    const Fields folder = *console.TreeRowAt(Below("Login Requests"));
    EXPECT_TRUE(folder.Flag("children"));
    std::vector<std::string> waiting;
    for (const Fields& r : console.TreeRows())
        if (r.Get("path").rfind(Below("Login Requests;"), 0) == 0)
            waiting.push_back(r.Get("c1"));
    std::sort(waiting.begin(), waiting.end());
    EXPECT_EQ(waiting, (std::vector<std::string>{"desk-4", "room-1"})) << Describe(console.TreeRows());

    // Show in Login Status: the server's window, the request's row selected.
    ASSERT_NO_FATAL_FAILURE(RequestCommand("room-1", "Show in Login Status"));
    const std::string title = WaitForFrontTab("Login Status");
    // The frame's form: the document, the server, the view.
    EXPECT_TRUE(std::regex_match(title, std::regex(".+ - Demo OVX \\(" + kernel.Address() + "\\) - Login Status"))) << title;
    const Fields gridControl = FrontGrid();
    const std::string grid = gridControl.Get("id");
    // The window opens at a usable size, not as a sliver.
    EXPECT_GE(gridControl.GetRect().w, 300) << gridControl.Line();
    EXPECT_GE(gridControl.GetRect().h, 100) << gridControl.Line();
    const std::vector<std::string> columns = Columns(grid);
    EXPECT_EQ(columns, (std::vector<std::string>{"Login Category", "Network Address", "Alias", "Login Name", "Login Status"}));
    const int nameCol = ColumnOf(columns, "Login Name"), statusCol = ColumnOf(columns, "Login Status");
    ASSERT_GE(nameCol, 0);
    ASSERT_GE(statusCol, 0);
    auto rowOf = [&](const std::string& name) {
        const std::vector<std::vector<std::string>> rows = Rows(grid);
        for (size_t r = 0; r < rows.size(); ++r)
            if (size_t(nameCol) < rows[r].size() && rows[r][size_t(nameCol)] == name)
                return int(r);
        return -1;
    };
    ASSERT_TRUE(WaitFor([&] { return rowOf("room-1") >= 0; })) << Describe(console.Grid(grid));
    const int room = rowOf("room-1");
    EXPECT_EQ(Rows(grid)[size_t(room)][size_t(statusCol)], "Login Permission Requested");
    EXPECT_TRUE(WaitFor([&] {
        for (const Fields& line : console.Grid(grid))
            if (line.Has("row") && line.Int("row") == room)
                return line.Flag("selected");
        return false;
    })) << "the request's row is not selected:\n" << Describe(console.Grid(grid));

    // Delete Login Request asks; No keeps it, Yes deletes it.
    size_t mark = kernel.Journal().Mark();
    ASSERT_NO_FATAL_FAILURE(RequestCommand("desk-4", "Delete Login Request"));
    const std::string kSure = "Are you sure you want to delete the selected login request(s)?";
    Dialog sure = console.WaitForMessageBox(kSure);
    sure.Press("No");
    ASSERT_TRUE(sure.WaitClosed());
    EXPECT_TRUE(kernel.Journal().Since(mark).empty()) << "No sent something";
    ASSERT_NO_FATAL_FAILURE(RequestCommand("desk-4", "Delete Login Request"));
    sure = console.WaitForMessageBox(kSure);
    sure.Press("Yes");
    ASSERT_TRUE(sure.WaitClosed());
    ASSERT_TRUE(kernel.Journal().WaitFor({"delete LoginStatus", "=> accepted"}, mark));
    EXPECT_TRUE(WaitFor([&] { return !console.TreeRowAt(Request("desk-4")); }));

    // Grant Login Permission asks first; Cancel sends nothing.
    mark = kernel.Journal().Mark();
    ASSERT_NO_FATAL_FAILURE(RequestCommand("room-1", "Grant Login Permission"));
    Dialog question = console.WaitForMessageBox("Would you like to add H.323 End Point room-1 (Address: 127.0.3.1, Alias: room-1) " + kGrantQuestionEnd);
    question.Press("Cancel");
    ASSERT_TRUE(question.WaitClosed());
    EXPECT_TRUE(kernel.Journal().Since(mark).empty()) << "Cancel sent something";

    // Again, OK and the wizard to its end: the node is made; the request leaves once the
    // kernel changes it.
    ASSERT_NO_FATAL_FAILURE(RequestCommand("room-1", "Grant Login Permission"));
    question = console.WaitForMessageBox("Would you like to add");
    mark = kernel.Journal().Mark();
    question.Press("OK");
    ASSERT_TRUE(question.WaitClosed());
    std::optional<Fields> wizard;
    ASSERT_TRUE(WaitFor([&] { return (wizard = Wizard()).has_value(); })) << "no add wizard";
    Dialog steps(console, *wizard);
    // Next until the last page shows Finish: the request's details fill what the pages need.
    auto finishShown = [&] {
        const std::optional<Fields> finish = steps.FindField("Finish");
        return finish && finish->Flag("shown") && finish->Flag("enabled");
    };
    auto pageTitle = [&] {
        const std::optional<Fields> w = console.FindWindow([&](const Fields& f) { return f.Get("id") == steps.Id(); });
        return w ? w->Get("title") : std::string();
    };
    // The first page carries the request's name and alias.
    EXPECT_EQ(steps.Field("Description :").Get("value"), "room-1");
    EXPECT_EQ(steps.Field("Alias :").Get("value"), "room-1");
    for (int page = 0; page < 12 && !finishShown(); ++page) {
        const std::string before = pageTitle();
        steps.Press("Next >");
        // A page that refuses says why in a box of its own.
        std::optional<Fields> refused;
        ASSERT_TRUE(WaitFor([&] {
            refused = console.FindWindow([&](const Fields& w) {
                return w.Flag("shown") && w.Flag("modal") && w.Get("id") != steps.Id();
            });
            return refused || pageTitle() != before;
        }, 20s)) << "Next did not turn the page \"" << before << "\":\n" << Describe(steps.Controls());
        ASSERT_FALSE(refused) << "the page \"" << before << "\" refused: " << Dialog(console, *refused).Text();
    }
    steps.Press("Finish");
    ASSERT_TRUE(steps.WaitClosed());
    // One create-new: the device's node named by its login, with its alias as an H.323 id.
    ASSERT_TRUE(kernel.Journal().WaitFor({"action 5 create-new", "Description=\"room-1\"", "StrIPAddress=\"127.0.3.1\"",
                                          "H323[new]", "Alias=\"room-1\" AliasType=1", "=> accepted"},
                                         mark));
    EXPECT_EQ(kernel.Journal().Matching(mark, {"action 5"}).size(), 1u);
    // The node is there among the endpoints, its number in the second column.
    const Fields made = Reveal(Below("System Items;H.323 End Points;room-1"));
    EXPECT_EQ(made.Get("c2"), "20000 (127.0.3.1)") << made.Line();
    // The kernel records the grant: the request leaves the folder, and the Login Status
    // window shows it granted.
    EXPECT_TRUE(WaitFor([&] { return !console.TreeRowAt(Request("room-1")); }))
        << "the granted request is still waiting:\n"
        << Describe(console.TreeRows());
    ASSERT_TRUE(console.ActivateTab("Login Status"));
    EXPECT_TRUE(WaitFor([&] {
        const int row = rowOf("room-1");
        return row >= 0 && Rows(grid)[size_t(row)][size_t(statusCol)] == "Login Permission Granted";
    })) << Describe(console.Grid(grid));
}

TEST_F(LoginRequests, LdapAndBastiaServersKeepTheirRecords)
{
    ASSERT_NO_FATAL_FAILURE(StartOnDemo());

    // The LDAP servers: no append row; deleting a whole row does nothing.
    OpenView("LDAP Servers");
    WaitForFrontTab("LDAP");
    const Fields ldapGrid = FrontGrid();
    const std::string ldap = ldapGrid.Get("id");
    ASSERT_TRUE(WaitFor([&] { return !Rows(ldap).empty(); })) << Describe(console.Grid(ldap));
    // Every row is a record's: each has its server address.
    for (const std::vector<std::string>& row : Rows(ldap))
        EXPECT_FALSE(row.size() < 2 || row[1].empty()) << "an append row is shown:\n" << Describe(console.Grid(ldap));
    const std::vector<std::vector<std::string>> ldapBefore = Rows(ldap);
    const size_t mark = kernel.Journal().Mark();
    ASSERT_NO_FATAL_FAILURE(SelectGridRow(ldapGrid, 0));
    console.input.Key("Delete");

    // The Bastia servers: the append row is there; deleting a whole row only beeps.
    OpenView("Bastia Servers");
    WaitForFrontTab("Bastia");
    const Fields bastiaGrid = FrontGrid();
    const std::string bastia = bastiaGrid.Get("id");
    ASSERT_TRUE(WaitFor([&] { return Rows(bastia).size() == 4; })) << Describe(console.Grid(bastia));
    const std::vector<std::vector<std::string>> before = Rows(bastia);
    EXPECT_EQ(before.back(), (std::vector<std::string>{"", "", "", ""})) << "no append row";
    ASSERT_NO_FATAL_FAILURE(SelectGridRow(bastiaGrid, 0));
    console.input.Key("Delete");
    // A request the kernel answers after the keys: a deletion would have gone before it.
    OpenView("Event Log");
    ASSERT_TRUE(kernel.Journal().WaitFor({"event-log query"}, mark));
    EXPECT_TRUE(kernel.Journal().Matching(mark, {"delete"}).empty()) << "a record was deleted";
    EXPECT_EQ(Rows(bastia), before);
    EXPECT_EQ(Rows(ldap), ldapBefore);
}

} // namespace
