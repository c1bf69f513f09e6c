// Starting the console while it runs: the second start shows nothing of its own and ends;
// the running console comes to the front, restored when it was minimised. The window
// manager minimises, restores and says which window is in front.
#include "acceptance/harness/Harness.h"

namespace {

using namespace acc;

class SecondStart : public AcceptanceTest {
protected:
    // Starts the console program again in the same profile; it must end by itself, having
    // shown nothing and said nothing.
    void StartAgain(const std::string& name)
    {
        SCOPED_TRACE(name);
        const size_t clientsBefore = AllClients();
        Process again;
        const std::string err = profile.File(name + ".err");
        ASSERT_TRUE(again.Start({ConsoleProgram()}, profile.Environment(display.Name()), profile.File(name + ".out"), err));
        ASSERT_TRUE(again.WaitExit(kStartWait)) << "the second console did not end";
        EXPECT_TRUE(console.Running()) << "the first console ended";
        EXPECT_EQ(AllClients(), clientsBefore) << "a second start left a window on the screen";
        std::string text;
        for (const std::string& line : Split(ReadAll(err), '\n'))
            if (Contains(line, "CRITICAL") || Contains(line, "ssert") || Contains(line, "Sanitizer"))
                text += line + "\n";
        EXPECT_TRUE(text.empty()) << text;
    }

    size_t AllClients() { return windowManager.Clients("").size(); }

    static std::string ReadAll(const std::string& path)
    {
        std::string text;
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            char buffer[4096];
            for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
                text.append(buffer, n);
            std::fclose(f);
        }
        return text;
    }
};

TEST_F(SecondStart, TheRunningConsoleComesToTheFrontRestoredAndNoSecondOneStays)
{
    ASSERT_NO_FATAL_FAILURE(StartConsole({WriteDemoDocument()}));
    WaitForRoot(" - admin logged in");
    const std::string title = console.MainFrame().Get("title");
    ASSERT_FALSE(title.empty());
    ASSERT_TRUE(WaitFor([&] { return windowManager.StateOf(title).has_value(); }))
        << "the window manager does not manage \"" << title << "\"";

    // Shown: started again, it stays in front.
    ASSERT_NO_FATAL_FAILURE(StartAgain("second"));
    ASSERT_TRUE(WaitFor([&] {
        const std::optional<WindowManager::State> s = windowManager.StateOf(title);
        return s && !s->minimised && s->active && s->top;
    })) << "the console is not in front after the second start";

    // Minimised: started again, it comes back.
    ASSERT_TRUE(windowManager.Minimise(title));
    ASSERT_TRUE(WaitFor([&] {
        const std::optional<WindowManager::State> s = windowManager.StateOf(title);
        return s && s->minimised;
    })) << "the console did not minimise";
    ASSERT_NO_FATAL_FAILURE(StartAgain("third"));
    std::optional<WindowManager::State> state;
    EXPECT_TRUE(WaitFor([&] {
        state = windowManager.StateOf(title);
        return state && !state->minimised && state->active && state->top;
    })) << "after a start with the console minimised: minimised " << (state && state->minimised) << ", active "
        << (state && state->active) << ", on top " << (state && state->top);
    // Still the one console, with its server.
    EXPECT_TRUE(console.TreeRow([](const Fields& r) { return Contains(r.Get("c1"), " - admin logged in"); }));
}

} // namespace
