// Closing with unsaved work: the console asks once for the modified document before it
// writes its workspace, and a server table view with a row it could not store asks before
// it goes.
#include "acceptance/ServerViewsFixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using namespace acc;
namespace fs = std::filesystem;

class Closing : public ServerViewsTest {
protected:
    // Whether a file of the profile names the workspace, in its path or its text (the
    // registry keeps it in files of its own folder, the file mode in a .crw).
    bool WorkspaceSaved(const std::string& name)
    {
        std::error_code error;
        for (const char* folder : {"registry", "data", "config", "home"})
            for (fs::recursive_directory_iterator it(profile.File(folder), error), end; !error && it != end;
                 it.increment(error)) {
                if (Contains(it->path().string(), name))
                    return true;
                if (!it->is_regular_file(error))
                    continue;
                std::ifstream in(it->path(), std::ios::binary);
                const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                if (Contains(text, name))
                    return true;
            }
        return false;
    }

    // The shown modal windows holding part in their text.
    std::optional<Fields> Question(const std::string& part)
    {
        return console.FindWindow([&](const Fields& w) {
            return w.Flag("shown") && w.Flag("modal") && Contains(Squeeze(Dialog(console, w).Text()), part);
        });
    }

    // Clicks the close button of the tab in front (at its right end).
    void CloseFrontTab()
    {
        const std::optional<Fields> book = console.Workbook();
        ASSERT_TRUE(book);
        const long at = book->Int("selection");
        const std::vector<std::string> rects = book->List("tabrects");
        ASSERT_TRUE(at >= 0 && size_t(at) < rects.size()) << book->Line();
        const Rect r = Fields("rect=" + rects[size_t(at)]).GetRect();
        console.input.Click(r.x + r.w - 12, r.CentreY());
    }
};

TEST_F(Closing, ExitAsksOnceForTheModifiedDocumentBeforeTheWorkspaceIsSaved)
{
    ASSERT_NO_FATAL_FAILURE(StartConsole());
    Dialog login = console.WaitForDialog("Login To New OVX");
    LogIn(login);
    WaitForRoot(" - admin logged in");
    ASSERT_FALSE(WorkspaceSaved("My Workspace"));

    // Cancel at the save question: the console stays, nothing of the workspace is written.
    console.MenuClick({"File", "Exit"});
    Dialog save = console.WaitForMessageBox("Save changes");
    save.Press("Cancel");
    ASSERT_TRUE(save.WaitClosed());
    ASSERT_TRUE(console.Healthy());
    EXPECT_FALSE(WorkspaceSaved("My Workspace")) << "a cancelled exit saved the workspace";

    // No: the console ends without another question, its workspace saved under the default name.
    expectAliveAtEnd = false;
    console.MenuClick({"File", "Exit"});
    save = console.WaitForMessageBox("Save changes");
    save.Press("No");
    std::optional<Fields> second;
    WaitFor([&] {
        if (!console.Running())
            return true;
        second = console.FindWindow([](const Fields& w) { return w.Flag("shown") && w.Flag("modal"); });
        return second && second->Get("id") != save.Id();
    });
    EXPECT_FALSE(second && second->Get("id") != save.Id()) << "a second question: " << second->Line();
    int status = -1;
    ASSERT_TRUE(console.WaitExit(kWait, &status)) << "the console did not end";
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(WorkspaceSaved("My Workspace")) << "no workspace was saved";
}

TEST_F(Closing, APbxRowThatCannotBeStoredKeepsItsWindowUntilTheUserLetsItGo)
{
    ASSERT_NO_FATAL_FAILURE(StartOnDemo());
    OpenView("Mitel PBX");
    WaitForFrontTab("PBX");
    const std::string grid = FrontGrid().Get("id");
    ASSERT_TRUE(WaitFor([&] { return Rows(grid).size() >= 3; })) << Describe(console.Grid(grid));
    const std::vector<std::string> columns = Columns(grid);
    const int name = ColumnOf(columns, "PBX Name"), address = ColumnOf(columns, "Network Address"),
              port = ColumnOf(columns, "Port"), retry = ColumnOf(columns, "Open Retry (seconds)");
    ASSERT_TRUE(name >= 0 && address >= 0 && port >= 0 && retry >= 0) << console.Grid(grid).front().Line();

    // Only the address typed into the append row (the last one).
    const size_t mark = kernel.Journal().Mark();
    const int append = int(Rows(grid).size()) - 1;
    // A click on the first record's address, then down the rows with the keys.
    auto cursorAt = [&](int row) {
        return console.Grid(grid).front().Get("cursor") == std::to_string(row) + "," + std::to_string(address);
    };
    console.ClickCell(grid, 0, address);
    ASSERT_TRUE(WaitFor([&] { return cursorAt(0); })) << "the click did not reach the cell: " << console.Grid(grid).front().Line();
    for (int row = 1; row <= append; ++row) {
        console.input.Key("Down");
        ASSERT_TRUE(WaitFor([&] { return cursorAt(row); })) << console.Grid(grid).front().Line();
    }
    console.input.Type("127.0.5.9");
    console.input.Key("Return");
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<std::vector<std::string>> rows = Rows(grid);
        return size_t(append) < rows.size() && rows[size_t(append)][size_t(address)] == "127.0.5.9";
    })) << Describe(console.Grid(grid));
    // The new row's defaults.
    EXPECT_EQ(Rows(grid)[size_t(append)][size_t(port)], "8000");
    EXPECT_EQ(Rows(grid)[size_t(append)][size_t(retry)], "90");
    // Moving off the row tries to store it: the name is missing.
    console.ClickCell(grid, 0, address);
    EXPECT_TRUE(WaitFor([&] {
        for (const Fields& c : console.FrontPage())
            if (c.Get("tooltip") == "Please type a value in the PBX Name field.")
                return true;
        return false;
    })) << Describe(console.FrontPage());

    // Closing asks; No keeps the window and the text, Yes lets it go.
    const std::string kAsk = "The changes you made in this view could not be saved.\nDo you still want to close this window? ";
    const std::string title = console.FrontTab();
    ASSERT_NO_FATAL_FAILURE(CloseFrontTab());
    Dialog ask = console.WaitForMessageBox(kAsk);
    ask.Press("No");
    ASSERT_TRUE(ask.WaitClosed());
    EXPECT_EQ(console.FrontTab(), title);
    EXPECT_EQ(Rows(grid)[size_t(append)][size_t(address)], "127.0.5.9");
    ASSERT_NO_FATAL_FAILURE(CloseFrontTab());
    ask = console.WaitForMessageBox(kAsk);
    ask.Press("Yes");
    ASSERT_TRUE(ask.WaitClosed());
    EXPECT_TRUE(WaitFor([&] {
        const std::vector<std::string> tabs = console.Workbook()->List("tabs");
        return std::find(tabs.begin(), tabs.end(), title) == tabs.end();
    })) << console.Workbook()->Line();
    EXPECT_TRUE(kernel.Journal().Matching(mark, {"MitelPBX"}).empty()) << "the row was sent";
}

TEST_F(Closing, TheSonaraPbxCommandBringsTheOnePbxWindow)
{
    ASSERT_NO_FATAL_FAILURE(StartOnDemo());
    // Both PBX commands open the Mitel PBX window, which serves either PBX; asked again,
    // it comes to the front and no second window opens.
    for (const char* command : {"Sonara PBX", "Mitel PBX", "Sonara PBX"}) {
        SCOPED_TRACE(command);
        OpenView(command);
        WaitForFrontTab("PBX");
        const std::vector<std::string> tabs = console.Workbook()->List("tabs");
        EXPECT_EQ(std::count_if(tabs.begin(), tabs.end(), [](const std::string& t) { return Contains(t, "PBX") || Contains(t, "Sonara"); }), 1)
            << console.Workbook()->Line();
    }
}

} // namespace
