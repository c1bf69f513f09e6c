// The software update wizard as an administrator runs it on the demo server: the server's
// root selected, OVX > Update Software..., a package from a local folder and another
// folder as the network target; Finish copies the install file there and writes the
// version and the nodes' update settings to the kernel. With an FTP server that never
// answers, the copy runs while the console stays live, and Cancel ends it at once.
#include "acceptance/harness/Harness.h"

#include <arpa/inet.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace acc;

class SoftwareUpdate : public AcceptanceTest {
protected:
    // Opens the wizard on the demo server's root as a person does.
    void OpenWizard(const std::string& root)
    {
        ASSERT_TRUE(console.RevealAndClickRow(root));
        const std::optional<Fields> item = console.MenuItem({"OVX", "Update Software..."});
        ASSERT_TRUE(item) << "no OVX > Update Software...";
        EXPECT_TRUE(item->Flag("enabled")) << item->Line();
        console.MenuClick({"OVX", "Update Software..."});
    }
    // A package beside its install file in a folder of the profile; its description's path.
    std::string WritePackage(const std::string& app, const std::string& file)
    {
        const std::string packages = profile.File("packages");
        std::filesystem::create_directories(packages);
        WriteFile(packages + "/" + file, std::string(4096, 'x'));
        const std::string xml = packages + "/Kivo" + app + ".xml";
        WriteFile(xml, "<?xml version=\"1.0\"?>\n<OVXSU><Version><RPX>50000</RPX><App>" + app +
                           "</App><Build>00403.00002</Build></Version><App><Name>TARN Kivo</Name><Desc>Kivo " + app +
                           "</Desc><Node>KV</Node></App><Install><File>" + file +
                           "</File><Default>/S</Default></Install></OVXSU>\n");
        return xml;
    }

    // The first shown text box the user can type in: the path on page 1, the folder on page 2.
    std::optional<Fields> FirstEditable(const Dialog& wizard)
    {
        for (const Fields& c : wizard.Controls())
            if (c.Get("class") == "wxTextCtrl" && c.Flag("shown") && c.Flag("enabled") && c.Flag("editable"))
                return c;
        return std::nullopt;
    }
    Dialog WaitForPage(const std::string& title) { return console.WaitForDialog(title); }
    // The texts of the shown text boxes, one after the other.
    std::string Edits(const Dialog& wizard)
    {
        std::string text;
        for (const Fields& c : wizard.Controls())
            if (c.Get("class") == "wxTextCtrl" && c.Flag("shown"))
                text += c.Get("value") + c.Get("text") + "\n";
        return text;
    }
    static void WriteFile(const std::string& path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

};

// An FTP server on the FTP port of a loopback address of its own that takes connections
// and never says a word.
class SilentFtpServer {
public:
    SilentFtpServer()
    {
        // An address no other test of a parallel run listens on.
        m_address = "127.78." + std::to_string((getpid() >> 8) & 0xFF) + "." + std::to_string(1 + getpid() % 250);
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(21);
        inet_pton(AF_INET, m_address.c_str(), &a.sin_addr);
        m_listening = ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(m_fd, 8) == 0;
    }
    ~SilentFtpServer() { ::close(m_fd); }
    bool Listening() const { return m_listening; }
    const std::string& Address() const { return m_address; }
    // A connection came and waits to be taken.
    bool Connected() const
    {
        pollfd p{m_fd, POLLIN, 0};
        return ::poll(&p, 1, 0) == 1;
    }

private:
    std::string m_address;
    int m_fd = -1;
    bool m_listening = false;
};

TEST_F(SoftwareUpdate, TheWizardCopiesAPackageToANetworkFolderAndWritesTheVersion)
{
    const std::string root = StartOnDemoDocument().Get("path");
    ASSERT_FALSE(HasFailure());
    const std::string packages = profile.File("packages");
    const std::string target = profile.File("target");
    std::filesystem::create_directories(packages);
    std::filesystem::create_directories(target);
    const std::string install(4096, 'x');
    WriteFile(packages + "/Kivo43.EXE", install);
    WriteFile(packages + "/Kivo43.xml",
              "<?xml version=\"1.0\"?>\n<OVXSU><Version><RPX>50000</RPX><App>40300</App><Build>00403.00002</Build>"
              "</Version><App><Name>TARN Kivo</Name><Desc>Kivo 4.3</Desc><Node>KV</Node></App>"
              "<Install><File>Kivo43.EXE</File><Default>/S</Default></Install></OVXSU>\n");

    // The command is on for the server's root.
    ASSERT_TRUE(console.RevealAndClickRow(root));
    const std::optional<Fields> item = console.MenuItem({"OVX", "Update Software..."});
    ASSERT_TRUE(item) << "no OVX > Update Software...";
    EXPECT_TRUE(item->Flag("enabled")) << item->Line();
    console.MenuClick({"OVX", "Update Software..."});

    // Page 1: the package's description. "New" is the one choice made.
    Dialog page1 = WaitForPage("Software Update Wizard 1/5");
    std::optional<Fields> path;
    ASSERT_TRUE(WaitFor([&] { return (path = FirstEditable(page1)).has_value(); })) << Describe(page1.Controls());
    EXPECT_EQ(page1.Field("New").Int("checked"), 1) << page1.Field("New").Line();
    EXPECT_EQ(page1.Field("Update").Int("checked"), 0) << page1.Field("Update").Line();
    page1.FillControl(*path, packages + "/Kivo43.xml", "the package path");
    page1.Press("Next >");

    // Page 2: a network folder that is a local folder here.
    Dialog page2 = WaitForPage("Software Update Wizard 2/5");
    std::optional<Fields> folder;
    ASSERT_TRUE(WaitFor([&] { return (folder = FirstEditable(page2)).has_value(); })) << Describe(page2.Controls());
    page2.FillControl(*folder, target, "the network folder");
    page2.Press("Next >");

    // Page 3: the Kivo template's accounts are taken as they are; page 4: Run Now.
    Dialog page3 = WaitForPage("Software Update Wizard 3/5");
    page3.Press("Next >");
    Dialog page4 = WaitForPage("Software Update Wizard 4/5");
    page4.Press("Next >");

    // Page 5: the summary says what will happen; Finish does it.
    Dialog page5 = WaitForPage("Software Update Wizard 5/5");
    ASSERT_TRUE(WaitFor([&] { return Contains(Edits(page5), "will add 'TARN Kivo' version 40300"); })) << Edits(page5);
    EXPECT_TRUE(Contains(Edits(page5), "kivo43.exe")) << Edits(page5);
    const size_t mark = kernel.Journal().Mark();
    page5.Press("Finish");
    ASSERT_TRUE(kernel.Journal().WaitFor({"ApplicationVersions[new]", "InstallFile=", "kivo43.exe"}, mark))
        << Describe(console.Windows());
    ASSERT_TRUE(kernel.Journal().WaitFor({"AppUpgrade", "RequiredVersionID"}, mark));
    ASSERT_TRUE(WaitFor([&] { return !console.FindWindowTitled("Software Update Wizard 5/5"); })) << "the wizard ended";
    std::ifstream copied(target + "/kivo43.exe", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(copied)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, install) << "the install file arrived under the name the nodes fetch";
}

TEST_F(SoftwareUpdate, CancelEndsACopyToAnFtpServerThatNeverAnswersAndTheConsoleStaysLive)
{
    SilentFtpServer server;
    if (!server.Listening())
        GTEST_SKIP() << "the FTP port of " << server.Address() << " cannot be had here";
    const std::string root = StartOnDemoDocument().Get("path");
    ASSERT_FALSE(HasFailure());
    const std::string package = WritePackage("40400", "Kivo44.EXE");
    ASSERT_NO_FATAL_FAILURE(OpenWizard(root));

    Dialog page1 = WaitForPage("Software Update Wizard 1/5");
    std::optional<Fields> path;
    ASSERT_TRUE(WaitFor([&] { return (path = FirstEditable(page1)).has_value(); })) << Describe(page1.Controls());
    page1.FillControl(*path, package, "the package path");
    page1.Press("Next >");

    // Page 2: FTP, with its notice, and the silent server's address.
    Dialog page2 = WaitForPage("Software Update Wizard 2/5");
    page2.Press("FTP");
    console.WaitForMessageBox("FTP is not supported by Kivo 5.0").Press("OK");
    page2.Fill("IP Address:", server.Address());
    page2.Fill("Folder:", "updates");
    page2.Press("Next >");
    WaitForPage("Software Update Wizard 3/5").Press("Next >");
    WaitForPage("Software Update Wizard 4/5").Press("Next >");
    Dialog page5 = WaitForPage("Software Update Wizard 5/5");
    ASSERT_TRUE(WaitFor([&] { return Contains(Edits(page5), "install via FTP"); })) << Edits(page5);
    const size_t mark = kernel.Journal().Mark();
    page5.Press("Finish");

    // The copy waits on the server while the console answers: the progress dialog shows,
    // the wizard's page is still there, and the main window's menu reads as before.
    console.WaitForDialog("Please Wait");
    ASSERT_TRUE(WaitFor([&] { return server.Connected(); })) << "the copy reached the server";
    EXPECT_TRUE(console.FindWindowTitled("Software Update Wizard 5/5")) << Describe(console.Windows());
    EXPECT_TRUE(console.MenuItem({"OVX", "Update Software..."})) << "the console answers while the copy waits";

    // The wizard's Cancel ends the copy at once: long before the copy's own time-outs (30 s
    // and more), and the wizard stays.
    page5.Press("Cancel");
    EXPECT_TRUE(WaitFor([&] { return !console.FindWindowTitled("Please Wait"); }, 10s)) << Describe(console.Windows());
    EXPECT_TRUE(console.FindWindowTitled("Software Update Wizard 5/5")) << "the wizard stays for another try";
    EXPECT_FALSE(kernel.Journal().WaitFor({"ApplicationVersions[new]"}, mark, 0s)) << "nothing was written";

    // The wizard closes as a person closes it; the console goes on.
    page5.Press("Cancel");
    EXPECT_TRUE(WaitFor([&] { return !console.FindWindowTitled("Software Update Wizard 5/5"); }))
        << Describe(console.Windows());
    EXPECT_TRUE(console.RevealAndClickRow(root)) << "the console is still live";
}

} // namespace
