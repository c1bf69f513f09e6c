// Idle disconnection: the limit set on the Workspace options page, the countdown box that
// comes after a quiet minute, staying connected, and the logins with change rights ended
// when the countdown runs out.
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

} // namespace
