// The kernel goes away and comes back: the console empties what it showed of the server
// without a box, asks for the login once the kernel answers again and fills its windows
// anew; Disconnect stops the retries and Connect logs in again.
#include "acceptance/ServerViewsFixture.h"

namespace {

using namespace acc;

class LinkDrop : public ServerViewsTest {
protected:
    // The grid of the tab whose title holds part, once that tab is brought forward.
    std::string GridOf(const std::string& part)
    {
        EXPECT_TRUE(console.ActivateTab(part));
        return FrontGrid().Get("id");
    }
    size_t RowCount(const std::string& grid) { return Rows(grid).size(); }
    std::optional<Fields> AnyModal()
    {
        return console.FindWindow([](const Fields& w) { return w.Flag("shown") && w.Flag("modal"); });
    }

    // The link is up again: the demo document holds the password, so the console logs in
    // by itself; without it, it asks, the address fixed and the password empty.
    void LogInAfterLinkUp()
    {
        std::optional<Fields> loginWindow;
        ASSERT_TRUE(WaitFor([&] {
            loginWindow = console.FindWindowTitled("Login To " + kernel.Address());
            return (loginWindow && loginWindow->Flag("shown")) ||
                   console.TreeRow([](const Fields& r) { return Contains(r.Get("c1"), " - admin logged in"); });
        })) << "neither a login dialog nor a login:\n" << Describe(console.Windows());
        if (!loginWindow || !loginWindow->Flag("shown"))
            return;
        Dialog login(console, *loginWindow);
        EXPECT_FALSE(login.Field("Network Address:").Flag("enabled"));
        EXPECT_FALSE(login.Field("Port:").Flag("enabled"));
        EXPECT_EQ(login.Field("Password :").Get("value"), "");
        login.Fill("Password :", "admin");
        login.Press("Login");
        ASSERT_TRUE(login.WaitClosed());
    }
};

TEST_F(LinkDrop, TheKernelStoppedAndStartedAgainThenDisconnectAndConnect)
{
    ASSERT_NO_FATAL_FAILURE(StartOnDemo());
    const std::string sales = "Groups;Sales";
    Reveal(Below(sales + ";Kivo 3"));

    // A sheet with two nodes, the event log and an endpoint's property sheet.
    SelectRow(Below(sales + ";Desktop 2"));
    console.input.Key("shift+Down");
    ASSERT_TRUE(WaitFor([&] { return SelectedRows().size() == 2; }));
    console.MenuClick({"Nodes", "Show in Node Status View"});
    // The sheet's window by its notebook of sheets (its title is mended elsewhere).
    ASSERT_TRUE(WaitFor([&] {
        std::optional<Fields> grid = FrontControl("wxGrid");
        return FrontControl("wxNotebook") && grid && RowCount(grid->Get("id")) == 2;
    })) << Describe(console.FrontPage());
    const std::string sheet = FrontGrid().Get("id");
    size_t mark = kernel.Journal().Mark();
    OpenView("Event Log");
    WaitForFrontTab("Event Log");
    ASSERT_TRUE(kernel.Journal().WaitFor({"event-log query"}, mark));
    const std::string log = FrontGrid().Get("id");
    ASSERT_TRUE(WaitFor([&] { return RowCount(log) > 0; }));
    ASSERT_TRUE(console.ActivateTab(" - Main"));
    SelectRow(Below(sales + ";Kivo 3"));
    console.input.Key("alt+Return");
    const Fields props = console.WaitForWindow(
        [](const Fields& w) { return w.Flag("shown") && Contains(w.Get("title"), "Properties"); }, "a property sheet");
    Dialog propsDialog(console, props);

    // The kernel stops: no box; the root greys and empties; the windows empty.
    kernel.Stop();
    const Fields trying = WaitForRootReading("Trying to connect");
    EXPECT_TRUE(trying.Flag("grey")) << trying.Line();
    EXPECT_FALSE(trying.Flag("children")) << trying.Line();
    EXPECT_TRUE(WaitFor([&] { return RowCount(log) == 0; })) << "the event log kept its rows";
    EXPECT_TRUE(WaitFor([&] { return RowCount(sheet) == 0; })) << "the sheet kept its rows";
    EXPECT_TRUE(WaitFor([&] { return Contains(Squeeze(propsDialog.Text()),
                                              "The selected items have no shared properties you can view or edit."); }))
        << "the node's property sheet kept its pages:\n" << Describe(propsDialog.Controls());
    // Ten seconds down, watched: no box comes, the login dialog least of all.
    std::optional<Fields> box;
    EXPECT_FALSE(WaitFor([&] { return (box = AnyModal()).has_value(); }, 10s))
        << "a box while the kernel is down: " << box->Line() << "\n" << Dialog(console, *box).Text();

    // The kernel is back: the login (by itself or through the dialog); after it, the tree.
    std::string error;
    mark = kernel.Journal().Mark();
    ASSERT_TRUE(kernel.Start(profile, error)) << error;
    ASSERT_NO_FATAL_FAILURE(LogInAfterLinkUp());
    const Fields back = WaitForRoot(" - admin logged in");
    EXPECT_TRUE(WaitFor([&] {
        const std::optional<Fields> r = console.TreeRowAt(back.Get("path"));
        return r && r->Flag("children");
    })) << "the tree did not come back";
    // One login is all it takes: no second dialog follows.
    box.reset();
    EXPECT_FALSE(WaitFor([&] { return (box = AnyModal()).has_value(); }, 5s))
        << "a box after the login: " << box->Line() << "\n" << Dialog(console, *box).Text();
    // The windows fill again: the sheet's rows (the kernel kept the sheet the console
    // stored in it), and the event log asked for unasked.
    EXPECT_TRUE(WaitFor([&] { return RowCount(sheet) == 2; })) << "the sheet's rows did not come back";
    EXPECT_TRUE(kernel.Journal().WaitFor({"event-log query"}, mark)) << "no new event-log query";
    EXPECT_TRUE(WaitFor([&] { return RowCount(log) > 0; })) << "the event log stayed empty";

    // Disconnect: no retries.
    ASSERT_TRUE(console.ActivateTab(" - Main"));
    SelectRow(back.Get("path"));
    console.MenuClick({"OVX", "Disconnect"});
    WaitForRootReading("Not connected");
    mark = kernel.Journal().Mark();
    EXPECT_FALSE(WaitFor([&] { return !kernel.Journal().Since(mark).empty(); }, 5s)) << "it retried";
    // Connect: with the password held the link logs in by itself, else the login dialog.
    console.MenuClick({"OVX", "Connect"});
    ASSERT_NO_FATAL_FAILURE(LogInAfterLinkUp());
    WaitForRoot(" - admin logged in");
    EXPECT_TRUE(kernel.Journal().WaitFor({"login user=\"admin\"", "accepted"}, mark));
    // The sheet, open all along, closes with Cancel.
    propsDialog.Press("Cancel");
    EXPECT_TRUE(propsDialog.WaitClosed());
}

} // namespace
