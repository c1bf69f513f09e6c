// The software update wizard as an administrator runs it on the demo server: the server's
// root selected, OVX > Update Software..., a package from a local folder and another
// folder as the network target; Finish copies the install file there and writes the
// version and the nodes' update settings to the kernel.
#include "acceptance/harness/Harness.h"

#include <filesystem>
#include <fstream>

namespace {

using namespace acc;

class SoftwareUpdate : public AcceptanceTest {
protected:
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

} // namespace
