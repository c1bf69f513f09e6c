// Logging in again: a wrong password and its second chance, a cancelled login, the login a
// double-click on a disconnected server asks for, and a second connection to a kernel the
// document already has.
#include "acceptance/harness/Harness.h"

namespace {

using namespace acc;

class LoginAgain : public AcceptanceTest {
protected:
    // Waits for the root row whose first column is exactly text.
    Fields WaitForRootText(const std::string& text)
    {
        return console.WaitForTreeRow(
            [&](const Fields& r) { return !Contains(r.Get("path"), ";") && r.Get("c1") == text; },
            "(a server root) reading \"" + text + "\"");
    }

    // The login dialog shown now (new or again), whatever its caption.
    std::optional<Fields> LoginDialogShown()
    {
        return console.FindWindow([&](const Fields& w) {
            return w.Flag("shown") && w.Flag("modal") && Dialog(console, w).FindField("Password :").has_value();
        });
    }
};

TEST_F(LoginAgain, AWrongPasswordAsksAgainCancelLeavesTheServerDisconnectedADoubleClickLogsIn)
{
    ASSERT_NO_FATAL_FAILURE(StartConsole());
    Dialog login = console.WaitForDialog("Login To New OVX");
    ASSERT_FALSE(login.Id().empty());
    const size_t mark = kernel.Journal().Mark();
    LogIn(login, "admin", "wrong");
    ASSERT_TRUE(kernel.Journal().WaitFor({"msg 8 login", "user=\"admin\"", "refused"}, mark));

    // The second chance: the password emptied and focused, address and port fixed.
    std::optional<Fields> again;
    ASSERT_TRUE(WaitFor([&] {
        again = LoginDialogShown();
        return again.has_value();
    })) << "no login dialog after the wrong password:\n"
        << Describe(console.Windows());
    Dialog retry(console, *again);
    const std::string address = kernel.Address();
    const std::string title = retry.Title();
    EXPECT_TRUE(title == "Wrong Login User/Password" || title == "Login To " + address) << title;
    const Fields root = WaitForRootText("Authenticating User and Password...");
    EXPECT_FALSE(root.Get("path").empty());
    ASSERT_TRUE(WaitFor([&] { return retry.Field("Password :").Flag("focused"); }))
        << Describe(retry.Controls());
    EXPECT_EQ(retry.Field("Password :").Get("value"), "");
    EXPECT_FALSE(retry.Field("Network Address:").Flag("enabled"));
    EXPECT_FALSE(retry.Field("Port:").Flag("enabled"));

    // Cancel: the server stays, greyed, empty, not connected; nothing is said.
    const size_t beforeCancel = kernel.Journal().Mark();
    retry.Press("Cancel");
    ASSERT_TRUE(retry.WaitClosed());
    const Fields down = WaitForRootText("Not connected");
    EXPECT_TRUE(down.Flag("grey")) << down.Line();
    EXPECT_FALSE(down.Flag("children")) << down.Line();
    EXPECT_FALSE(WaitFor([&] { return console.FindWindow([](const Fields& w) { return w.Flag("shown") && w.Flag("modal"); }).has_value(); },
                         3s))
        << "a box came after Cancel:\n"
        << Describe(console.Windows());
    EXPECT_TRUE(kernel.Journal().Matching(beforeCancel, {"msg 8 login"}).empty());

    // A double-click on the server asks for its login.
    const std::string secondTitle = "Login To " + address;
    std::chrono::milliseconds span{0};
    const bool asked = console.input.DoubleClickUntil(
        down.GetRect().x + 30, down.GetRect().CentreY(),
        [&] {
            return console.FindWindow([&](const Fields& w) { return w.Flag("shown") && w.Get("title") == secondTitle; })
                .has_value();
        },
        &span);
    if (!asked && span >= std::chrono::milliseconds(400))
        GTEST_SKIP() << "the loaded machine's X server took " << span.count()
                     << " ms between the double-click's presses, longer than the toolkit pairs into a double click";
    ASSERT_TRUE(asked) << "a double-click on the server (" << span.count()
                       << " ms from press to press) asked for no login; " << console.Program().Line() << "\n"
                       << Describe(console.Windows());
    Dialog second = console.WaitForDialog(secondTitle);
    ASSERT_FALSE(second.Id().empty());
    second.Fill("User:", "admin");
    second.Fill("Password :", "admin");
    const size_t beforeLogin = kernel.Journal().Mark();
    second.Press("Login");
    ASSERT_TRUE(second.WaitClosed());
    ASSERT_TRUE(kernel.Journal().WaitFor({"msg 8 login", "user=\"admin\"", "=> accepted"}, beforeLogin));
    const Fields up = WaitForRoot(" - admin logged in");
    EXPECT_FALSE(up.Flag("grey")) << up.Line();
    ASSERT_TRUE(WaitFor([&] {
        const std::optional<Fields> r = console.TreeRowAt(up.Get("path"));
        return r && r->Flag("children");
    })) << "the tree was not built again:\n"
        << Describe(console.TreeRows());
}

// A user slow over the login dialog: the kernel closes a link that waits longer than it
// allows for its login, and the console's link comes back by itself. The password typed
// meanwhile logs in on the link that comes back, without a second login dialog.
TEST_F(LoginAgain, TheKernelDropsTheLinkWhileTheUserTypesAndThePasswordTypedStillLogsIn)
{
    ASSERT_NO_FATAL_FAILURE(StartConsole());
    Dialog first = console.WaitForDialog("Login To New OVX");
    ASSERT_FALSE(first.Id().empty());
    LogIn(first);
    ASSERT_TRUE(first.WaitClosed());
    WaitForRoot(" - admin logged in");

    // The kernel restarts, now closing links that have not logged in after three
    // seconds; the password was not saved, so the link back asks for it.
    kernel.Stop();
    WaitForRootText("Trying to connect");
    std::string error;
    ASSERT_TRUE(kernel.Start(profile, error, {"--login-timeout", "3000"})) << error;
    const size_t mark = kernel.Journal().Mark();
    Dialog login = console.WaitForDialog("Login To " + kernel.Address());
    ASSERT_FALSE(login.Id().empty());

    // The user is still at the dialog when the kernel gives up on the link.
    ASSERT_TRUE(kernel.Journal().WaitFor({"link closed: did not log in in time"}, mark));
    ASSERT_TRUE(login.Open());
    login.Fill("Password :", "admin");
    login.Press("Login");
    ASSERT_TRUE(login.WaitClosed());
    ASSERT_TRUE(kernel.Journal().WaitFor({"msg 8 login", "user=\"admin\"", "=> accepted"}, mark));
    WaitForRoot(" - admin logged in");
    std::optional<Fields> second;
    EXPECT_FALSE(WaitFor([&] { return (second = LoginDialogShown()).has_value(); }, 3s))
        << "a login dialog after the login: " << second->Line();
    EXPECT_EQ(kernel.Journal().Matching(mark, {"msg 8 login"}).size(), 1u);
}

TEST_F(LoginAgain, ASecondConnectionToTheSameKernelIsRefusedAndTheDialogStays)
{
    ASSERT_NO_FATAL_FAILURE(StartConsole({WriteDemoDocument()}));
    const Fields root = WaitForRoot(" - admin logged in");
    ASSERT_FALSE(root.Get("path").empty());
    const size_t mark = kernel.Journal().Mark();

    console.MenuClick({"OVX", "Login To New OVX..."});
    Dialog login = console.WaitForDialog("Login To New OVX");
    ASSERT_FALSE(login.Id().empty());
    LogIn(login);
    Dialog box = console.WaitForMessageBox(
        "You already have a connection to this OVX.\nPlease type a different network address.");
    ASSERT_FALSE(box.Id().empty());
    EXPECT_EQ(box.Text(), "You already have a connection to this OVX.\nPlease type a different network address.");
    box.Press("OK");
    ASSERT_TRUE(box.WaitClosed());
    EXPECT_TRUE(login.Open()) << "the login dialog closed";
    login.Press("Cancel");
    ASSERT_TRUE(login.WaitClosed());
    EXPECT_TRUE(kernel.Journal().Matching(mark, {"msg 8 login"}).empty()) << "a second login reached the kernel";
    // Still one server in the document.
    size_t roots = 0;
    for (const Fields& r : console.TreeRows())
        roots += Contains(r.Get("path"), ";") ? 0 : 1;
    EXPECT_EQ(roots, 1u) << Describe(console.TreeRows());
}

} // namespace
