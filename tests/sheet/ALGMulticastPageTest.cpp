// An ALG proxy's multicast distribution page against the simulated kernel: the checks of
// one and of two selected proxies, the proxies of older versions, an apply sending only
// what changed (kept through a re-sort), proxies added, renamed and deleted while the
// page is open, and a checked proxy that has no settings to be named by.
#include "NodePagesFixture.h"

#include "document/WorkspaceValues.h"
#include "kernel/link/ServerMsg.h"
#include "pages/node/ALGMulticastPage.h"
#include "res/Icons.h"
#include "res/StringTable.h"
#include "res/dialogs/NodeListPagesIds.h"
#include "ui/UserInput.h"

#include <map>
#include <set>
#include <tuple>

namespace {

using namespace sheettest;
using Ids = ALGMulticastPageIds;
using D = tables::ALGMulticastDistribution;
using Row = std::tuple<int16_t, std::string, std::string>; // action, proxy, destination address

// The demo's proxies: 900 forwards to 901 (WAN side 127.0.8.2); 902's WAN side is 127.0.8.3.
class ALGMulticastTest : public NodePagesTest {
protected:
    void SetUp() override
    {
        NodePagesTest::SetUp();
        w.kernel.KeepReceived(64, 1 << 20);
    }
    CALGMulticastPage* OpenProxies(std::initializer_list<const char*> numbers)
    {
        return Open<CALGMulticastPage>(CALGMulticastPage::kClass, numbers, NODE_KIND_ALG_PROXY_SERVER);
    }
    static CCheckListCtrl& List(CDialog& page) { return *page.GetDlgItemAs<CCheckListCtrl>(Ids::IDC_PROXIES); }
    static int32_t Find(CDialog& page, const std::string& number) { return NodeChecks{page, Ids::IDC_PROXIES}.Find(number); }
    // The check of a listed node; 0 when it is not listed.
    static int32_t StateOf(CDialog& page, const std::string& number)
    {
        return NodeChecks{page, Ids::IDC_PROXIES}.StateOf(number);
    }
    static bool ClickCheck(CDialog& page, const std::string& number)
    {
        return NodeChecks{page, Ids::IDC_PROXIES}.ClickCheck(number);
    }
    // Another administrator's row of the distribution, once the console holds it.
    bool AddDistribution(const std::string& proxy, const std::string& address)
    {
        if (!PushRow(D::kId, "", DB_ADDNEW, [&](uint8_t* row) {
                simrow::PutText(row, D::Number, proxy);
                simrow::PutText(row, D::StrIPAddress, address);
            }))
            return false;
        return w.Pump([&] {
            const CBaseData* t = w.Server()->GetTable(D::kId);
            for (uint32_t r = 0; t && r < t->GetRowCount(); ++r)
                if (simrow::GetText(t->GetRow(r), D::Number) == proxy &&
                    simrow::GetText(t->GetRow(r), D::StrIPAddress) == address)
                    return true;
            return false;
        });
    }
    std::set<std::string> KernelAddresses(const std::string& proxy)
    {
        std::set<std::string> addresses;
        w.kernel.WithDatabase([&](CSimDatabase& db) {
            CBaseData* t = db.Tables().GetTable(D::kId);
            for (uint32_t r = 0; r < t->GetRowCount(); ++r)
                if (simrow::GetText(t->GetRow(r), D::Number) == proxy)
                    addresses.insert(simrow::GetText(t->GetRow(r), D::StrIPAddress));
        });
        return addresses;
    }
    // The distribution rows the console sent since the test began.
    std::vector<Row> SentRows()
    {
        std::vector<Row> rows;
        for (const SimRecord& r : w.kernel.Received(MSG_DB)) {
            CDataSet set;
            EXPECT_TRUE(set.ParseMessage(r.bytes.data(), r.bytes.size()));
            if (const CBaseData* t = set.GetTable(D::kId))
                for (uint32_t i = 0; i < t->GetRowCount(); ++i)
                    rows.emplace_back(set.GetAction(), simrow::GetText(t->GetRow(i), D::Number),
                                      simrow::GetText(t->GetRow(i), D::StrIPAddress));
        }
        return rows;
    }
};

TEST_F(ALGMulticastTest, OneAndTwoSelectedProxiesShowWhatTheyDistributeTo)
{
    // 0: not listed. Each case's rows stay for the next ones.
    const struct {
        std::initializer_list<const char*> selected;
        const char* addedRow[2]; // proxy, destination address
        std::map<std::string, int32_t> states;
    } cases[] = {
        // One proxy is not its own choice; a row naming no proxy's WAN side shows nothing.
        {{"900"}, {"900", "127.0.9.9"}, {{"900", 0}, {"901", IDI_CHECKED}, {"902", IDI_UNCHECKED}}},
        // 900 cannot distribute to itself: its own choice counts as made.
        {{"900", "901"}, {}, {{"900", IDI_UNCHECKED}, {"901", IDI_CHECKED}, {"902", IDI_UNCHECKED}}},
        {{"900", "902"}, {}, {{"900", IDI_UNCHECKED}, {"901", IDI_PARTCHECKED}, {"902", IDI_UNCHECKED}}},
        {{"900", "902"},
         {"902", "127.0.8.1"},
         {{"900", IDI_CHECKED}, {"901", IDI_PARTCHECKED}, {"902", IDI_UNCHECKED}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::vector<std::string>(c.selected.begin(), c.selected.end())));
        if (c.addedRow[0]) {
            ASSERT_TRUE(AddDistribution(c.addedRow[0], c.addedRow[1]));
        }
        auto* page = OpenProxies(c.selected);
        ASSERT_NE(page, nullptr);
        for (const auto& [number, state] : c.states)
            EXPECT_EQ(StateOf(*page, number), state) << number;
        EXPECT_EQ(Find(*page, "Vaultis Proxy"), -1) << "no template";
        EXPECT_EQ(List(*page).GetItemText(Find(*page, "901"), 0), "ALG Proxy 2 (901)"); // the list view
        EXPECT_TRUE(Enabled(*page, Ids::IDC_SELECT_ALL));
        w.doc.DestroyPropertySheet();
    }
    auto* page = OpenProxies({"900"});
    std::string title;
    page->GetPageTitle(&title);
    EXPECT_EQ(title, "Multicast Distribution");
    EXPECT_EQ(page->GetHelpID(), 273u);
    EXPECT_EQ(page->GetDlgItem(Ids::IDC_CAPTION)->GetWindowText(),
              "Select the proxies to distribute multicast streams:");
}

TEST_F(ALGMulticastTest, ProxiesOfOlderVersionsHaveNoPage)
{
    const struct {
        int64_t version;
        bool applies;
    } cases[] = {{4249999, false}, {4250000, true}, {0, false}};
    for (const auto& c : cases) {
        ASSERT_TRUE(PushNode("902", DB_UPDATE, [&](uint8_t* row) { simrow::PutInt(row, N::AppVersion, c.version); }));
        ASSERT_TRUE(w.Pump([&] {
            const uint8_t* proxy = w.Server()->FindRecord("902", N::kId);
            return proxy && simrow::GetInt(proxy, N::AppVersion) == c.version;
        }));
        for (auto numbers : {std::vector<std::string>{"902"}, std::vector<std::string>{"900", "902"}}) {
            SelectionInfo selection;
            for (const std::string& n : numbers)
                selection.Add(NODE_KIND_ALG_PROXY_SERVER, n, w.Server());
            CALGMulticastPage page;
            EXPECT_EQ(page.IsApplicable(&selection) != FALSE, c.applies) << c.version << " " << numbers.size();
        }
    }
}

TEST_F(ALGMulticastTest, OneUncheckSendsOneDeleteAndSurvivesAReSort)
{
    CWorkspaceValueMap workspace;
    CItemPropertyPage::SetWorkspaceValues(&workspace);
    struct Reset {
        ~Reset() { CItemPropertyPage::SetWorkspaceValues(nullptr); }
    } reset;
    auto* page = OpenProxies({"900"});
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(w.Sheet()->Apply());
    EXPECT_TRUE(SentRows().empty()) << "no change, nothing sent";

    // By state: the checked one first; the menu's order by number keeps the unchecked one.
    EXPECT_EQ(List(*page).GetItemText(0, 1), "901");
    ASSERT_TRUE(ClickCheck(*page, "901"));
    host.ExpectMenu(516, 33030u);
    ASSERT_TRUE(UserInput::ListNotice(*page->FindState(Ids::IDC_PROXIES), NM_RCLICK, 0));
    EXPECT_EQ(page->GetArrange(), ARRANGE_BY_NUMBER);
    EXPECT_EQ(List(*page).GetItemText(0, 1), "901");
    EXPECT_EQ(StateOf(*page, "901"), IDI_UNCHECKED);
    EXPECT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(SentRows(), (std::vector<Row>{{DB_DELETE, "900", "127.0.8.2"}}));
    EXPECT_EQ(KernelAddresses("900"), std::set<std::string>{});
    // The kernel's echo reloads the page with what is stored.
    EXPECT_TRUE(w.Pump([&] { return !page->IsChanged() && page->GetDistribution().at("900").empty(); }));
    EXPECT_EQ(StateOf(*page, "901"), IDI_UNCHECKED);
    EXPECT_EQ(workspace.GetValues().at("ALG Multicast Distribution Page\\CurrentArrange"), "2");
    EXPECT_EQ(workspace.GetValues().at("ALG Multicast Distribution Page\\CurrentView"), "3");
    EXPECT_EQ(boxes.unexpected, 0);
}

TEST_F(ALGMulticastTest, ProxiesAddedRenamedAndDeletedAreFollowed)
{
    auto* page = OpenProxies({"900"});
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(ClickCheck(*page, "902"));
    // Another administrator renumbers 901 and adds 903.
    ASSERT_TRUE(PushNode("901", DB_UPDATE, [](uint8_t* row) { simrow::PutText(row, N::Number, "911"); }));
    ASSERT_TRUE(w.Pump([&] { return Find(*page, "911") >= 0; }));
    EXPECT_EQ(Find(*page, "901"), -1);
    EXPECT_EQ(StateOf(*page, "911"), IDI_CHECKED);
    EXPECT_EQ(page->GetDistribution().at("900"), std::vector<std::string>{"911"});
    EXPECT_EQ(StateOf(*page, "902"), IDI_CHECKED) << "the unapplied check stays";
    ASSERT_TRUE(PushRow(N::kId, "", DB_ADDNEW, [](uint8_t* row) {
        simrow::PutText(row, N::Number, "903");
        simrow::PutText(row, N::Description, "ALG Proxy 4");
        simrow::PutInt(row, N::NodeTypeMask, int64_t(MakeMask(0, 0x100000)));
        simrow::PutInt(row, N::AppVersion, 4250000);
    }));
    ASSERT_TRUE(w.Pump([&] { return Find(*page, "903") >= 0; }));
    EXPECT_EQ(StateOf(*page, "903"), IDI_UNCHECKED);
    ASSERT_TRUE(PushNode("903", DB_DELETE));
    ASSERT_TRUE(w.Pump([&] { return Find(*page, "903") < 0; }));
    EXPECT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(SentRows(), (std::vector<Row>{{DB_ADDNEW, "900", "127.0.8.3"}})) << "the renamed one's row stays";
    EXPECT_EQ(KernelAddresses("900"), (std::set<std::string>{"127.0.8.2", "127.0.8.3"}));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ALGMulticastTest, ACheckedProxyWithoutSettingsIsNamedAndNotSaved)
{
    // 903 is a proxy without its settings record: no WAN address names it.
    ASSERT_TRUE(PushRow(N::kId, "", DB_ADDNEW, [](uint8_t* row) {
        simrow::PutText(row, N::Number, "903");
        simrow::PutText(row, N::Description, "ALG Proxy 4");
        simrow::PutInt(row, N::NodeTypeMask, int64_t(MakeMask(0, 0x100000)));
        simrow::PutInt(row, N::AppVersion, 4250000);
    }));
    ASSERT_TRUE(w.Pump([&] { return w.Server()->FindRecord("903", N::kId) != nullptr; }));
    auto* page = OpenProxies({"900"});
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(ClickCheck(*page, "902"));
    ASSERT_TRUE(ClickCheck(*page, "903"));
    boxes.Answer(IDOK);
    EXPECT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(Boxes(), std::vector<std::string>{FormatResString(IDS_PROXIES_WITHOUT_SETTINGS, {"ALG Proxy 4 (903)"})});
    EXPECT_EQ(SentRows(), (std::vector<Row>{{DB_ADDNEW, "900", "127.0.8.3"}})) << "the other check is saved";
    EXPECT_EQ(KernelAddresses("900"), (std::set<std::string>{"127.0.8.2", "127.0.8.3"}));
    // The page shows what is stored: 903 unchecked again, 902 checked once the echo is in.
    EXPECT_TRUE(w.Pump([&] { return StateOf(*page, "902") == IDI_CHECKED; }));
    EXPECT_EQ(StateOf(*page, "903"), IDI_UNCHECKED);
    EXPECT_TRUE(w.Sheet()->Apply());
    EXPECT_TRUE(Boxes().empty()) << "told once";
    EXPECT_EQ(boxes.unexpected, 0);
}

} // namespace
