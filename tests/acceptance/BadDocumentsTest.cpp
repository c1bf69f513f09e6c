// Configuration documents the console cannot read: a newer version object, a newer
// server entry, and a text file. Each is refused with its message; no server is added,
// nothing reaches the kernel, and the console goes on.
#include "acceptance/harness/Harness.h"

#include <fstream>
#include <iterator>

namespace {

using namespace acc;

class BadDocuments : public AcceptanceTest {
protected:
    std::vector<char> Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // A copy of the demo document whose class's schema (the word before the class name's
    // length) is schema.
    std::string WithSchema(const std::string& demo, const std::string& className, uint16_t schema,
                           const std::string& name)
    {
        std::vector<char> bytes = Read(demo);
        const std::string text(bytes.begin(), bytes.end());
        const size_t at = text.find(className);
        EXPECT_NE(at, std::string::npos) << className << " is not in the demo document";
        if (at == std::string::npos || at < 4)
            return std::string();
        bytes[at - 4] = char(schema & 0xFF);
        bytes[at - 3] = char(schema >> 8);
        const std::string path = profile.File(name);
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        return path;
    }

    // File > Open..., the path typed into the file chooser.
    void OpenThroughTheMenu(const std::string& path)
    {
        console.MenuClick({"File", "Open..."});
        const Fields chooser = console.WaitForWindow(
            [](const Fields& w) { return w.Flag("shown") && w.Get("kind") == "gtk" && Contains(w.Get("class"), "FileChooser"); },
            "a file chooser");
        ASSERT_FALSE(chooser.Get("id").empty());
        console.TypeIntoFileChooser(chooser, path);
    }

    std::string demo;
};

TEST_F(BadDocuments, EachIsRefusedWithItsMessageAndNothingReachesTheKernel)
{
    demo = WriteDemoDocument();
    const std::string newerVersion = WithSchema(demo, "CAdminDocVersion", 258, "newer-version.crv");
    const std::string newerServer = WithSchema(demo, "CKernelData", 259, "newer-server.crv");
    const std::string text = profile.File("x.crv");
    std::ofstream(text) << "This is not a configuration document.\n";
    ASSERT_FALSE(newerVersion.empty());
    ASSERT_FALSE(newerServer.empty());

    ASSERT_NO_FATAL_FAILURE(StartConsole());
    Dialog login = console.WaitForDialog("Login To New OVX");
    login.Press("Cancel");
    ASSERT_TRUE(login.WaitClosed());
    const size_t mark = kernel.Journal().Mark();

    struct Case {
        std::string path;
        std::string message; // empty: any message box
    };
    for (const Case& c : {Case{newerVersion, "Invalid file version"},
                          Case{newerServer, "Invalid file version (Bad object version)"}, Case{text, ""}}) {
        SCOPED_TRACE(c.path);
        ASSERT_NO_FATAL_FAILURE(OpenThroughTheMenu(c.path));
        std::optional<Fields> box;
        ASSERT_TRUE(WaitFor([&] {
            box = console.FindWindow([](const Fields& w) { return w.Flag("shown") && w.Flag("modal") && w.Get("kind") == "wx"; });
            return box.has_value();
        })) << "no message for " << c.path << ":\n"
            << Describe(console.Windows());
        Dialog message(console, *box);
        if (!c.message.empty()) {
            EXPECT_EQ(Squeeze(message.Text()), c.message);
        }
        message.Press("OK");
        ASSERT_TRUE(message.WaitClosed());
        EXPECT_TRUE(console.Healthy());
    }
    // No server came with them.
    for (const Fields& row : console.TreeRows())
        EXPECT_TRUE(Contains(row.Get("path"), ";")) << "a server was added: " << row.Line();
    EXPECT_TRUE(kernel.Journal().Since(mark).empty()) << "the kernel heard from the console";
}

TEST_F(BadDocuments, OnTheCommandLineTheMessageComesFirst)
{
    demo = WriteDemoDocument();
    const std::string newerVersion = WithSchema(demo, "CAdminDocVersion", 258, "newer-version.crv");
    ASSERT_NO_FATAL_FAILURE(StartConsole({newerVersion}));
    Dialog message = console.WaitForMessageBox("Invalid file version");
    ASSERT_FALSE(message.Id().empty());
    message.Press("OK");
    ASSERT_TRUE(message.WaitClosed());
    // The console ends after the message: it never goes on to a login of its own.
    ASSERT_TRUE(WaitFor([&] { return !console.Running() || console.FindWindowTitled("Login To New OVX"); }));
    EXPECT_FALSE(console.Running() && console.FindWindowTitled("Login To New OVX").has_value());
    // The kernel's own changes (its churn) are journalled too; nothing may come from a console.
    for (const std::string& line : kernel.Journal().Lines())
        EXPECT_EQ(line.rfind("churn ", 0), 0u) << "the kernel heard from the console: " << line;
    expectAliveAtEnd = false;
    int status = -1;
    ASSERT_TRUE(console.WaitExit(kWait, &status));
    EXPECT_TRUE(console.StderrFaults().empty()) << console.Stderr();
}

} // namespace
