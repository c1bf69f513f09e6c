// A node's update pages in the running console: "Update Software..." on "Kivo 3" opens
// them as a wizard showing the version the unit runs and must run; the administrator
// "admin", opened with Alt+Enter, shows the five pages in the category "Software Update".
#include "acceptance/harness/Harness.h"
#include "acceptance/harness/SheetWindow.h"

#include <algorithm>

namespace {

using namespace acc;

class NodeUpdatePages : public SheetAcceptanceTest {};

TEST_F(NodeUpdatePages, KivoUpdateWizardAndTheAdministratorsSoftwareUpdateCategory)
{
    root = StartOnDemoDocument().Get("path");
    ASSERT_FALSE(HasFailure());

    // "Kivo 3": its context menu's "Update Software...".
    const std::string kivo = root + ";Groups;Sales;Kivo 3";
    console.ContextMenuOf(kivo);
    console.ClickOpenMenuItem("Update Software...");
    const Fields wizard = console.WaitForWindow(
        [](const Fields& w) { return w.Flag("shown") && w.Flag("modal") && w.Get("title") == "Update Version"; },
        "Kivo 3's update wizard");
    ASSERT_FALSE(wizard.Get("id").empty());
    EXPECT_TRUE(WaitFor([&] {
        const std::string controls = Describe(console.Controls(wizard.Get("id")));
        // The current version in its box, the required one chosen in the list.
        return Contains(controls, "Kivo 4.1 network update\\r\\n") || Contains(controls, "Kivo 4.1 network update\r\n");
    })) << Describe(console.Controls(wizard.Get("id")));
    Dialog page(console, wizard);
    EXPECT_TRUE(SheetTabs(console, wizard).empty()) << "a wizard, not tabs";
    page.Press("Cancel");
    ASSERT_TRUE(page.WaitClosed());

    // "admin" under the administrators, Alt+Enter, the category "Software Update".
    const Fields sheet = OpenSheetOf("System Items;Administrators;admin", "admin Properties");
    ASSERT_FALSE(sheet.Get("id").empty());
    ASSERT_TRUE(ClickSheetCategory(console, sheet, "Software Update"));
    ASSERT_TRUE(WaitFor([&] {
        return SheetTabs(console, sheet) == std::vector<std::string>{"Update Version", "Impersonation", "Update FTP",
                                                                     "Update Parameters", "Update Run"};
    })) << Describe(console.Controls(sheet.Get("id")));
    const Dialog admin(console, sheet);
    EXPECT_TRUE(WaitFor([&] { return Contains(Describe(admin.Controls()), "Unknown - Build"); }))
        << Describe(admin.Controls());
    EXPECT_FALSE(Contains(Squeeze(admin.Text()), "is not available in this version")) << admin.Text();
    // No version is chosen for the administrator: the other pages wait for one.
    ASSERT_TRUE(ShowSheetPage(console, sheet, "Impersonation", "Name:"));
    EXPECT_FALSE(admin.Field("Name:").Flag("editable")) << admin.Field("Name:").Line();
    EXPECT_FALSE(SheetApplyEnabled(console, sheet));
    EXPECT_TRUE(CloseSheet(console, sheet));
}

} // namespace
