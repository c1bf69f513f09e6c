// Idle disconnection: the limit set on the Workspace options page, the countdown box that
// comes after a quiet minute, staying connected, the logins with change rights ended when
// the countdown runs out while a monitor's login stays, what counts as the user's
// presence (the mouse moving, not its wheel), and no box for a monitor alone.
#include "acceptance/ServerViewsFixture.h"

namespace {

using namespace acc;

class IdleDisconnection : public ServerViewsTest {
protected:
    // Opens View > Options... on its Workspace page and types the idle minutes.
    Dialog OptionsWithIdleMinutes(const std::string& minutes)
    {
        console.MenuClick({"View", "Options..."});
        Dialog options = console.WaitForDialog("Options");
        for (const Fields& c : options.Controls())
            if (c.Has("tabs")) {
                const std::vector<std::string> tabs = c.List("tabs"), rects = c.List("tabrects");
                const auto at = std::find(tabs.begin(), tabs.end(), "Workspace");
                if (at != tabs.end() && c.Int("selection") != long(at - tabs.begin())) {
                    const Rect r = Fields("rect=" + rects[size_t(at - tabs.begin())]).GetRect();
                    console.input.Click(r.CentreX(), r.CentreY());
                }
            }
        const std::string label = "Disconnect after this many idle minutes (0: never):";
        EXPECT_TRUE(WaitFor([&] {
            const std::optional<Fields> f = options.FindField(label);
            return f && f->Flag("shown");
        })) << Describe(options.Controls());
        options.Fill(label, minutes);
        return options;
    }

    // The idle box, once it shows.
    std::optional<Dialog> WaitForIdleBox(Millis deadline)
    {
        std::optional<Fields> box;
        if (!WaitFor([&] { return (box = console.FindWindow([](const Fields& w) {
                                       return w.Flag("shown") && w.Get("title") == "Idle Time Disconnection";
                                   })).has_value(); },
                     deadline))
            return std::nullopt;
        return Dialog(console, *box);
    }

    // The number the static text after "Seconds left:" shows; -1 when there is none.
    long SecondsLeft(const Dialog& box)
    {
        const Report controls = box.Controls();
        for (size_t i = 0; i + 1 < controls.size(); ++i)
            if (controls[i].Get("label") == "Seconds left:" && controls[i + 1].Get("class") == "wxStaticText") {
                const std::string text = controls[i + 1].Get("label");
                return text.empty() || text.find_first_not_of("0123456789") != std::string::npos ? -1 : std::atol(text.c_str());
            }
        return -1;
    }

    // Sets the idle limit to one minute; the limit runs from the OK.
    void IdleAfterOneMinute()
    {
        Dialog options = OptionsWithIdleMinutes("1");
        options.Press("OK");
        ASSERT_TRUE(options.WaitClosed());
    }

    // Seconds since a moment.
    static double Since(std::chrono::steady_clock::time_point at)
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - at).count();
    }

    // The server root whose text ends so.
    std::optional<Fields> RootEnding(const std::string& ending)
    {
        return console.TreeRow([&](const Fields& r) {
            const std::string text = r.Get("c1");
            return !Contains(r.Get("path"), ";") && text.size() > ending.size() &&
                   text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
        });
    }
};

TEST_F(IdleDisconnection, TheLimitTheCountdownAndTheLoginsItEnds)
{
    ASSERT_NO_FATAL_FAILURE(StartOnDemo());

    // Out of range: the page says so and stays.
    Dialog options = OptionsWithIdleMinutes("1441");
    options.Press("OK");
    Dialog range = console.WaitForMessageBox("Please enter an integer between 0 and 1440.");
    range.Press("OK");
    ASSERT_TRUE(range.WaitClosed());
    EXPECT_TRUE(options.Open()) << "the options closed on a wrong value";
    const std::string label = "Disconnect after this many idle minutes (0: never):";
    options.Fill(label, "1");
    options.Press("OK");
    ASSERT_TRUE(options.WaitClosed());

    // A quiet minute: the countdown box.
    size_t mark = kernel.Journal().Mark();
    std::optional<Dialog> box = WaitForIdleBox(150s);
    ASSERT_TRUE(box) << "no idle box after a quiet minute";
    // Stay Connected is the default button: Return must not disconnect.
    bool stayFocused = false;
    for (const Fields& c : box->Controls())
        stayFocused = stayFocused || (c.Get("label") == "Stay Connected" && c.Flag("focused"));
    ASSERT_TRUE(stayFocused) << "the focus is not on the default button:\n" << Describe(box->Controls());
    EXPECT_TRUE(Contains(box->Text(), "You have been inactive for 1 minutes.")) << box->Text();
    const long first = SecondsLeft(*box);
    ASSERT_TRUE(first > 0 && first <= 30) << first << "\n" << Describe(box->Controls());
    EXPECT_TRUE(WaitFor([&] { return SecondsLeft(*box) < first; }, 20s)) << "the countdown does not run";
    EXPECT_TRUE(box->Button("Disconnect Now").Flag("shown"));

    // Stay Connected: nothing changes.
    box->Press("Stay Connected");
    ASSERT_TRUE(box->WaitClosed());
    EXPECT_TRUE(console.TreeRowAt(root.Get("path"))) << "the login changed:\n" << Describe(console.TreeRows());
    EXPECT_TRUE(kernel.Journal().Matching(mark, {"logout"}).empty());

    // Quiet again, and the countdown left to its end: the admin login ends.
    box = WaitForIdleBox(150s);
    ASSERT_TRUE(box) << "no idle box after the second quiet minute";
    ASSERT_TRUE(box->WaitClosed(90s)) << "the countdown did not end";
    const Fields down = WaitForRootReading("Not connected");
    EXPECT_TRUE(down.Flag("grey")) << down.Line();
    EXPECT_FALSE(down.Flag("children")) << down.Line();
}

TEST_F(IdleDisconnection, TheMouseMovingRestartsTheMinuteItsWheelDoesNot)
{
    ASSERT_NO_FATAL_FAILURE(StartOnDemo());
    const std::optional<Fields> tree = console.TreeControl();
    ASSERT_TRUE(tree);
    const Rect over = tree->GetRect();
    ASSERT_NO_FATAL_FAILURE(IdleAfterOneMinute());
    const auto set = std::chrono::steady_clock::now();

    // Halfway through the minute the pointer moves a little over the tree: the minute
    // starts again from there.
    EXPECT_FALSE(WaitForIdleBox(30s)) << "the box came before the minute was over";
    const auto moved = std::chrono::steady_clock::now();
    console.input.Move(over.CentreX(), over.CentreY());
    console.input.Move(over.CentreX() + 5, over.CentreY() + 5);
    std::optional<Dialog> box = WaitForIdleBox(150s);
    ASSERT_TRUE(box) << "no idle box a minute after the pointer moved";
    EXPECT_GE(Since(moved), 50.0) << "the box came " << Since(set) << " s after the limit was set, as if the pointer had not moved";

    // Stay Connected, and the pointer brought over the tree once more: the minute starts
    // there. The wheel turned over the tree later on does not start it again.
    box->Press("Stay Connected");
    ASSERT_TRUE(box->WaitClosed());
    console.input.Move(over.CentreX(), over.CentreY());
    const auto still = std::chrono::steady_clock::now();
    EXPECT_FALSE(WaitForIdleBox(35s)) << "the box came before the minute was over";
    for (int button : {5, 4}) {
        console.input.ButtonDown(button);
        console.input.ButtonUp(button);
    }
    const auto wheeled = std::chrono::steady_clock::now();
    box = WaitForIdleBox(150s);
    ASSERT_TRUE(box) << "no idle box after a minute with only the wheel turned";
    EXPECT_LT(Since(wheeled), 45.0) << "the box came " << Since(still)
                                    << " s after the pointer stopped, as if the wheel had restarted the minute";
    box->Press("Stay Connected");
    ASSERT_TRUE(box->WaitClosed());
}

TEST_F(IdleDisconnection, TheCountdownLeavesAMonitorsLoginAndAMonitorAloneIsNeverAsked)
{
    ASSERT_NO_FATAL_FAILURE(StartOnDemo());
    // A second kernel the console logs in to as a monitor.
    Profile monitorProfile;
    Kernel monitorKernel;
    monitorKernel.SetAddress("127.0.0.3");
    std::string error;
    ASSERT_TRUE(monitorKernel.Start(monitorProfile, error)) << error;
    console.MenuClick({"OVX", "Login To New OVX..."});
    Dialog login = console.WaitForDialog("Login To New OVX");
    login.Fill("Network Address:", monitorKernel.Address());
    login.Fill("Port:", std::to_string(monitorKernel.Port()));
    login.Fill("User:", "monitor");
    login.Fill("Password :", "monitor");
    login.Press("Login");
    const Fields monitor = WaitForRoot(" - monitor logged in");
    ASSERT_TRUE(WaitFor([&] {
        const std::optional<Fields> r = console.TreeRowAt(monitor.Get("path"));
        return r && r->Flag("children");
    })) << Describe(console.TreeRows());

    // The countdown left to its end: the admin's login ends, the monitor's stays.
    ASSERT_NO_FATAL_FAILURE(IdleAfterOneMinute());
    const size_t monitorMark = monitorKernel.Journal().Mark();
    std::optional<Dialog> box = WaitForIdleBox(150s);
    ASSERT_TRUE(box) << "no idle box after a quiet minute";
    ASSERT_TRUE(box->WaitClosed(90s)) << "the countdown did not end";
    const Fields down = WaitForRootReading("Not connected");
    EXPECT_TRUE(down.Flag("grey")) << down.Line();
    EXPECT_FALSE(down.Flag("children")) << down.Line();
    const std::optional<Fields> stays = RootEnding(" - monitor logged in");
    ASSERT_TRUE(stays) << "the monitor's login ended too:\n" << Describe(console.TreeRows());
    EXPECT_TRUE(stays->Flag("children")) << stays->Line();
    EXPECT_FALSE(stays->Flag("grey")) << stays->Line();
    EXPECT_TRUE(monitorKernel.Running());
    EXPECT_TRUE(monitorKernel.Journal().Since(monitorMark).empty()) << "the monitor's kernel was asked something";

    // With only the monitor logged in, two quiet minutes bring no box.
    EXPECT_FALSE(WaitForIdleBox(130s)) << "a monitor alone was asked to disconnect";
    EXPECT_TRUE(RootEnding(" - monitor logged in")) << Describe(console.TreeRows());
}

} // namespace
