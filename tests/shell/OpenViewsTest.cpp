// Opening views by name (one frame per view, per server for a server's views) and the
// saved view settings a server borrows from another.
#include "DocTestSupport.h"
#include "shell/document/OpenViews.h"
#include "shell/document/SelectionInfo.h"
#include "views/grid/GridParam.h"

#include <gtest/gtest.h>

#include <set>

using namespace corvane::test;

namespace {

class RecordingWindows : public ViewWindows {
public:
    bool Activate(ViewFrame frame, CKernelData* server) override
    {
        if (!open.count({frame, server}))
            return false;
        activated.push_back({frame, server});
        return true;
    }
    bool Create(const ViewKind& view, CKernelData* server) override
    {
        open.insert({view.frame, server});
        created.push_back(view.name);
        return true;
    }
    std::set<std::pair<ViewFrame, CKernelData*>> open;
    std::vector<std::pair<ViewFrame, CKernelData*>> activated;
    std::vector<std::string> created;
};

class OpenViewsTest : public ::testing::Test {
protected:
    OpenViewsTest() { SetViewWindows(&windows); }
    ~OpenViewsTest() override { SetViewWindows(nullptr); }
    RecordingWindows windows;
};

TEST_F(OpenViewsTest, AViewOpensOnceAndIsBroughtBackAfterwards)
{
    auto a = DemoServer("admin");
    auto b = DemoServer("admin");
    EXPECT_FALSE(OpenView("Nothing"));
    EXPECT_FALSE(OpenView("Login Status")); // a server's view needs its server
    EXPECT_FALSE(OpenServerView(a.get(), "Node Status"));
    EXPECT_FALSE(OpenServerView(nullptr, "Login Status"));
    EXPECT_TRUE(windows.created.empty());

    EXPECT_TRUE(OpenView("Node Status"));
    EXPECT_TRUE(OpenView("Node Status"));
    EXPECT_TRUE(OpenServerView(a.get(), "Login Status"));
    EXPECT_TRUE(OpenServerView(a.get(), "Login Status"));
    EXPECT_TRUE(OpenServerView(b.get(), "Login Status"));
    EXPECT_EQ((std::vector<std::string>{"Node Status", "Login Status", "Login Status"}), windows.created);
    EXPECT_EQ(2u, windows.activated.size());

    // The commands: a server's view for every item's server, the document's own always.
    SelectionInfo items;
    items.Add(NODE_KIND_SERVER, "", a.get());
    items.Add(NODE_KIND_SERVER, "", b.get());
    ASSERT_TRUE(RunViewCommand(32845, &items));
    EXPECT_TRUE(windows.open.count({ViewFrame::SystemLogging, a.get()}));
    EXPECT_TRUE(windows.open.count({ViewFrame::SystemLogging, b.get()}));
    EXPECT_FALSE(RunViewCommand(32845, nullptr));
    EXPECT_TRUE(RunViewCommand(32859, nullptr));
    EXPECT_EQ("Main View", windows.created.back());
    EXPECT_FALSE(RunViewCommand(1, &items));

    SetViewWindows(nullptr); // no window layer: nothing opens
    EXPECT_FALSE(OpenView("Web Browser"));
}

TEST_F(OpenViewsTest, AServerBorrowsSavedSettingsFromTheFirstServerThatHasThem)
{
    CAdminDoc doc;
    CKernelData* first = doc.AddServer(std::make_unique<CKernelData>());
    CKernelData* second = doc.AddServer(std::make_unique<CKernelData>());
    CKernelData* third = doc.AddServer(std::make_unique<CKernelData>());
    auto layout = [](const char* name) {
        auto l = std::make_unique<CGXGridParam>();
        l->name = name;
        return l;
    };
    auto nameOf = [](CGridLayout* l) { return l ? static_cast<CGXGridParam*>(l)->name : std::string("<none>"); };
    second->GetGridLayouts()["System Logging"] = layout("second");
    third->GetGridLayouts()["System Logging"] = layout("third");

    EXPECT_EQ(nullptr, doc.LookupViewParam(first, "Login Status"));
    EXPECT_EQ(nullptr, doc.LookupViewParam(nullptr, "System Logging"));
    EXPECT_EQ("third", nameOf(doc.LookupViewParam(third, "System Logging")));

    CGridLayout* borrowed = doc.LookupViewParam(first, "System Logging");
    ASSERT_NE(nullptr, borrowed);
    EXPECT_EQ("second", nameOf(borrowed));
    // A copy of its own: the lender's later changes stay the lender's.
    static_cast<CGXGridParam*>(second->GetGridLayouts()["System Logging"].get())->name = "changed";
    EXPECT_EQ(borrowed, doc.LookupViewParam(first, "System Logging"));
    EXPECT_EQ("second", nameOf(borrowed));
}

} // namespace
