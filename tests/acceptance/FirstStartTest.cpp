// A first start on a fresh profile and the administrator's login by hand, with the
// login dialog's checks on the way.
#include "acceptance/harness/Harness.h"

namespace {

using namespace acc;

// Drives a first login on an empty profile, from the dialog's default values through its refusals
// to the main view. The test works down one dialog: bad entries are tried while it stays open,
// then the shared login helper fills it in properly. A single journal mark taken before the first
// refusal serves both halves, proving first that nothing was sent and later finding the accepted
// login. The screen is read only after the root row reports the login.
class FirstStart : public AcceptanceTest {};

TEST_F(FirstStart, TheLoginDialogChecksItsFieldsThenTheAdministratorLogsIn)
{
    ASSERT_NO_FATAL_FAILURE(StartConsole());
    // A tip of the day, when the installation has tips, comes first.
    if (const std::optional<Fields> tip = console.FindWindowTitled("Tip of the Day")) {
        Dialog(console, *tip).Press("Close");
        ASSERT_TRUE(Dialog(console, *tip).WaitClosed());
    }

    Dialog login = console.WaitForDialog("Login To New OVX");
    ASSERT_FALSE(login.Id().empty());
    for (const char* label : {"Network Address:", "User:", "Password :", "Port:"})
        ASSERT_TRUE(login.FindField(label)) << label << "\n" << Describe(login.Controls());
    EXPECT_EQ(login.Field("Port:").Get("value"), "26505");

    // Each refusal keeps the dialog open, with what was typed.
    struct Refusal {
        const char* what;
        std::string port, user, password;
        const char* message;
    };
    // Each case breaks one more rule than it needs to or exactly one: the first leaves user and
    // password both empty, so it also shows that the user name is asked for before the password.
    // The last has good credentials, so only the port can be refused.
    const std::vector<Refusal> refusals = {
        {"no user", std::to_string(kernel.Port()), "", "", "Please type a user name."},
        {"no password", std::to_string(kernel.Port()), "admin", "", "Please type a password."},
        {"port 0", "0", "admin", "admin", "Please enter an integer between 1 and 65535."},
    };
    const size_t mark = kernel.Journal().Mark();
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        // Every field is filled again in each round, so no case depends on what the one before it
        // left behind.
        login.Fill("Network Address:", kernel.Address());
        login.Fill("Port:", r.port);
        login.Fill("User:", r.user);
        login.Fill("Password :", r.password);
        login.Press("Login");
        Dialog box = console.WaitForMessageBox(r.message);
        ASSERT_FALSE(box.Id().empty());
        box.Press("OK");
        ASSERT_TRUE(box.WaitClosed());
        EXPECT_TRUE(login.Open()) << "the login dialog closed after \"" << r.message << "\"";
    }
    EXPECT_TRUE(kernel.Journal().Since(mark).empty()) << "a refused login reached the kernel";

    LogIn(login);
    ASSERT_TRUE(login.WaitClosed());
    const Fields root = WaitForRoot(" - admin logged in");
    EXPECT_TRUE(root.Flag("bold")) << root.Line();
    EXPECT_FALSE(root.Flag("grey")) << root.Line();
    EXPECT_EQ(root.Get("c2"), kernel.Address());
    // The demo bridge's service 8102 holds a call.
    EXPECT_EQ(root.Get("c3"), "1 call : 768 Kbps");

    // The kernel saw the password scrambled, then the session.
    std::string loginLine;
    ASSERT_TRUE(kernel.Journal().WaitFor({"msg 8 login", "user=\"admin\""}, mark, kWait, &loginLine));
    EXPECT_TRUE(Contains(loginLine, "password=scrambled => accepted")) << loginLine;
    ASSERT_TRUE(kernel.Journal().WaitFor({"msg 5 session", "=> database sent"}, mark));

    // The main view: its columns' headers, and its window's title.
    const Fields frame = console.MainFrame();
    const Report controls = console.Controls(frame.Get("id"));
    std::optional<Fields> tree, book;
    for (const Fields& c : controls) {
        if (c.Get("class") == "wxDataViewCtrl" && c.Flag("shown"))
            tree = c;
        // The first control with tabs is kept, while for the tree above the last shown one wins.
        if (c.Has("tabs") && !book)
            book = c;
    }
    ASSERT_TRUE(tree) << Describe(controls);
    const std::vector<std::string> headers = tree->List("columns");
    ASSERT_GE(headers.size(), 3u) << tree->Line();
    EXPECT_EQ(headers[0], "Video Conferencing Item");
    EXPECT_EQ(headers[1], "Number/Address");
    EXPECT_EQ(headers[2], "Connection State");
    ASSERT_TRUE(book) << Describe(controls);
    const std::vector<std::string> tabs = book->List("tabs");
    const int selected = int(book->Int("selection"));
    // The selection is checked before the cast to size_t, since -1 would become a huge index.
    ASSERT_TRUE(selected >= 0 && size_t(selected) < tabs.size()) << book->Line();
    const std::string& title = tabs[size_t(selected)];
    // The suffix " - Main" is 7 characters long, so the title must be longer than that and have
    // something before it.
    EXPECT_TRUE(title.size() > 7 && title.compare(title.size() - 7, 7, " - Main") == 0) << title;
}

} // namespace
