// An ALG proxy's multicast distribution in the running console: the demo's "ALG Proxy"
// opens with Alt+Enter on its multicast page, which lists the other two proxies in its
// list view (each with its number), the one it forwards to first; Select All and Apply
// add the other one's row alone.
#include "acceptance/harness/Harness.h"
#include "acceptance/harness/SheetWindow.h"

#include <algorithm>

namespace {

using namespace acc;

class ALGMulticastPage : public SheetAcceptanceTest {
protected:
    // The rows of the page's list ("name (number)" in the list view).
    std::vector<std::string> Rows(const Fields& sheet)
    {
        const std::optional<Fields> list = SheetControl(
            console, sheet, [](const Fields& c) { return c.Get("class") == "wxListCtrl" && c.Flag("shown"); });
        return list ? list->List("items") : std::vector<std::string>{};
    }
};

TEST_F(ALGMulticastPage, TheProxyDistributesToTheOthers)
{
    root = StartOnDemoDocument().Get("path");
    ASSERT_FALSE(HasFailure());

    const Fields sheet =
        OpenSheetOf("Zones;North Zone;System Items;ALG Proxy Servers;ALG Proxy", "ALG Proxy Properties");
    ASSERT_FALSE(sheet.Get("id").empty());
    ASSERT_TRUE(
        ShowSheetPage(console, sheet, "Multicast Distribution", "Select the proxies to distribute multicast streams:"));
    const std::vector<std::string> expected{"ALG Proxy 2 (901)", "ALG Proxy 3 (902)"};
    std::vector<std::string> rows;
    ASSERT_TRUE(WaitFor([&] { return (rows = Rows(sheet)) == expected; })) << testing::PrintToString(rows);

    const size_t mark = kernel.Journal().Mark();
    Dialog page(console, sheet);
    page.Press("Select All");
    ASSERT_TRUE(WaitFor([&] { return SheetApplyEnabled(console, sheet); }));
    page.Press("Apply");
    ASSERT_TRUE(WaitFor([&] {
        return !kernel.Journal().Matching(mark, {"ALGMulticastDistribution", "127.0.8.3", "accepted"}).empty();
    })) << testing::PrintToString(kernel.Journal().Matching(mark, {"action"}));
    for (const std::string& line : kernel.Journal().Matching(mark, {" action "}))
        EXPECT_FALSE(Contains(line, "127.0.8.2")) << "the stored row stays: " << line;
    EXPECT_TRUE(console.Healthy());
    EXPECT_TRUE(CloseSheet(console, sheet));
}

} // namespace
