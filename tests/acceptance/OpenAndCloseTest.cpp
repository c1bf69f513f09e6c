// Sheets, wizards and the Options dialog opened and closed many times in a row, as a person
// tries the console on a desktop: with Cancel, OK, Finish and the window manager's close,
// the window manager placing, activating and configuring each window. The console stays
// up through every close, whatever the window manager still sends to a window that has gone.
#include "acceptance/harness/Harness.h"

#include <cstdlib>

namespace {

using namespace acc;

const char* const kEndPoint = "Zones;North Zone;System Items;H.323 End Points;H.323 End Point 1";

// Rounds in the suite; CORVANE_ACCEPTANCE_ROUNDS asks for more when tried by hand.
int Rounds()
{
    const char* asked = std::getenv("CORVANE_ACCEPTANCE_ROUNDS");
    return asked && std::atoi(asked) > 0 ? std::atoi(asked) : 3;
}

class OpenAndClose : public DemoDocumentTest {
protected:
    // The shown window whose title starts with start.
    Dialog WaitForTitled(const std::string& start)
    {
        return Dialog(console, console.WaitForWindow(
                                   [&](const Fields& w) { return w.Flag("shown") && w.Get("title").rfind(start, 0) == 0; },
                                   "titled \"" + start + "...\""));
    }
    // The window has gone, and the console is up after what followed its close.
    ::testing::AssertionResult ClosedAndUp(const Dialog& window, const std::string& how)
    {
        if (::testing::AssertionResult closed = window.WaitClosed(); !closed)
            return closed << " (" << how << ")";
        console.Program();
        if (!console.Running())
            return ::testing::AssertionFailure() << "the console ended after " << how << " closed \"" << window.Title()
                                                 << "\"; stderr:\n"
                                                 << console.Stderr();
        return ::testing::AssertionSuccess();
    }
    // Selects the row and opens its sheet with Alt+Enter.
    Dialog OpenSheetOf(const std::string& relative, const std::string& titleStart)
    {
        EXPECT_TRUE(console.RevealAndClickRow(Path(relative)));
        console.input.Key("alt+Return");
        return WaitForTitled(titleStart);
    }
    // The new hunting group wizard, from the menu with the server selected.
    Dialog OpenNewNodeWizard()
    {
        EXPECT_TRUE(console.RevealAndClickRow(root));
        console.MenuClick({"Nodes", "Add", "New Hunting Group"});
        return WaitForTitled("New Hunting Group");
    }
};

TEST_F(OpenAndClose, SheetsWizardsAndOptionsManyTimesInARow)
{
    const int rounds = Rounds();
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1) + " of " + std::to_string(rounds));

        // A node's sheet: Cancel, OK, and the window manager's close (Alt+F4).
        for (const char* how : {"Cancel", "OK", "alt+F4"}) {
            Dialog sheet = OpenSheetOf(kEndPoint, "H.323 End Point 1 Properties");
            ASSERT_FALSE(sheet.Id().empty());
            if (std::string(how) == "alt+F4") {
                // A person presses it once the sheet is in front (else it closes the console).
                ASSERT_TRUE(WaitFor([&] {
                    const std::optional<Fields> w =
                        console.FindWindow([&](const Fields& f) { return f.Get("id") == sheet.Id(); });
                    return w && w->Flag("active");
                })) << "the sheet never came to the front";
                console.input.Key(how);
            } else
                sheet.Press(how);
            ASSERT_TRUE(ClosedAndUp(sheet, how));
        }

        // The new-node wizard: Cancel on its first page, then Finish once the kernel took it.
        Dialog cancelled = OpenNewNodeWizard();
        ASSERT_FALSE(cancelled.Id().empty());
        cancelled.Press("Cancel");
        ASSERT_TRUE(ClosedAndUp(cancelled, "Cancel"));

        Dialog wizard = OpenNewNodeWizard();
        ASSERT_FALSE(wizard.Id().empty());
        wizard.Fill("Description :", "Desk " + std::to_string(round + 1));
        const size_t mark = kernel.Journal().Mark();
        for (int page = 0; page < 20; ++page) {
            const std::optional<Fields> finish = wizard.FindField("Finish");
            if (finish && finish->Flag("shown") && finish->Flag("enabled"))
                break;
            const std::string title = console.FindWindow([&](const Fields& w) { return w.Get("id") == wizard.Id(); })
                                          .value_or(Fields())
                                          .Get("title");
            wizard.Press("Next >");
            ASSERT_TRUE(WaitFor([&] {
                const std::optional<Fields> now =
                    console.FindWindow([&](const Fields& w) { return w.Get("id") == wizard.Id(); });
                const std::optional<Fields> f = wizard.FindField("Finish");
                return now && (now->Get("title") != title || (f && f->Flag("shown") && f->Flag("enabled")));
            })) << "Next stayed on \"" << title << "\"";
        }
        wizard.Press("Finish");
        ASSERT_TRUE(kernel.Journal().WaitFor({"action 5 create-new", "NodeBase", "=> accepted"}, mark));
        ASSERT_TRUE(ClosedAndUp(wizard, "Finish"));

        // The software update wizard: Cancel on its first page.
        EXPECT_TRUE(console.RevealAndClickRow(root));
        console.MenuClick({"OVX", "Update Software..."});
        Dialog update = WaitForTitled("Software Update Wizard");
        ASSERT_FALSE(update.Id().empty());
        update.Press("Cancel");
        ASSERT_TRUE(ClosedAndUp(update, "Cancel"));

        // View > Options...: OK, then Cancel.
        for (const char* how : {"OK", "Cancel"}) {
            console.MenuClick({"View", "Options..."});
            Dialog options = console.WaitForDialog("Options");
            ASSERT_FALSE(options.Id().empty());
            options.Press(how);
            ASSERT_TRUE(ClosedAndUp(options, how));
        }
    }
}

} // namespace
