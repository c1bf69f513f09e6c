// The least-cost routing pages of endpoints and gateways, and the dialing simulator,
// against the simulated kernel's demo: the endpoint's switch and precedence, the gateway's
// location choice over several gateways and by rights, the dial test request as the
// kernel receives it, the answer's rows as the grid shows them, and where their links lead.
#include "SheetTestSupport.h"

#include "document/WorkspaceValues.h"
#include "kernel/tables/DataSet.h"
#include "pages/lcr/LCRDialingSimulator.h"
#include "pages/lcr/LcrNodePages.h"
#include "res/StringTable.h"
#include "res/dialogs/LcrNodePagesIds.h"

#include <cstring>

namespace {

using namespace sheettest;
using N = tables::NodeBase;
using GW = tables::H323Gateway;
using EpIds = LcrEndpointPageIds;
using GwIds = LcrGatewayPageIds;
using SimIds = LcrDialingSimulatorIds;
using Grid = CLCRResultsGrid;

// The helpers read the simulated kernel's own database or what the console has received from it,
// so a check after ApplyNow shows that a change reached the kernel and not just the page.
class LcrNodePagesTest : public SheetTest {
protected:
    // A control the dialog does not have counts as disabled, so an EXPECT_FALSE on this also
    // passes when the id is missing.
    static bool Enabled(CDialog& d, int32_t id) { return d.GetDlgItem(id) && d.GetDlgItem(id)->IsWindowEnabled(); }
    template <class F>
    int64_t KernelInt(int16_t table, const std::string& key, const F& field)
    {
        // Stays -999 when the table or the key is not found, a value none of the tests expects, so
        // a missing record fails the comparison instead of passing as 0.
        int64_t v = -999;
        w.kernel.WithDatabase([&](CSimDatabase& db) {
            CBaseData* t = db.Tables().GetTable(table);
            // A null table skips the loop. Keys are compared as saved text, so callers pass
            // "10000" or "700" as the user would see them.
            for (uint32_t r = 0; t && r < t->GetRowCount(); ++r)
                if (SavedKeyText(*t, r) == key)
                    v = simrow::GetInt(t->GetRow(r), field);
        });
        return v;
    }
    // Another administrator changes the field; the console has the change once it returns.
    template <class F>
    bool SetKernelInt(int16_t table, const char* key, const F& field, int64_t value)
    {
        // The push and the wait are joined by &&: a refused push returns false at once instead of
        // pumping for a change that cannot come.
        return w.PushRow(table, key, DB_UPDATE, [&](uint8_t* row) { simrow::PutInt(row, field, value); }) &&
               w.Pump([&] {
                   // Looked up again on every poll, and a record that is not there yet counts as
                   // not changed rather than being dereferenced.
                   const uint8_t* row = w.Server()->FindRecord(key, table);
                   return row && simrow::GetInt(row, field) == value;
               });
    }
    // Runs the simulator from the endpoint; the script plays the user, then it closes.
    void Simulate(const char* endpoint, const std::function<void(CLCRDialingSimulator&)>& script)
    {
        // Registered before DoModal, which does not return until the dialog has ended; the script
        // therefore runs inside that call.
        host.Expect(SimIds::IDD, [&](CDialog& d) {
            // The cast is to a reference, so a dialog of another class throws instead of handing
            // the script a null pointer.
            script(dynamic_cast<CLCRDialingSimulator&>(d));
            // Ends the dialog whatever the script did, so a script need not close it itself. An
            // ASSERT in a script leaves just the script, and the dialog still ends here.
            d.EndDialog(IDCANCEL);
        });
        CLCRDialingSimulator simulator(&w.doc, w.Server(), endpoint);
        simulator.DoModal();
        // Without this a simulator that never opened would skip every expectation in the script
        // and the test would still pass.
        EXPECT_TRUE(host.AllPlayed());
    }
    // Grid rows count from 1. COL_COUNT is included in the loop, so it is the number of the last
    // column, and a full row gives the seven texts the expected lists hold.
    static std::vector<std::string> Row(Grid& grid, int32_t row)
    {
        std::vector<std::string> cells;
        for (int32_t col = Grid::COL_SERVICE; col <= Grid::COL_COUNT; ++col)
            cells.push_back(grid.GetValueRowCol(row, col));
        return cells;
    }
};

TEST_F(LcrNodePagesTest, EndpointSwitchMixedAndPrecedenceWrittenToAll)
{
    // The switch is set to 1, 0, 1 over the three nodes, which gives the box its mixed state, and
    // the precedence is set on 10000 so that it differs as well.
    ASSERT_TRUE(SetKernelInt(N::kId, "10000", N::LCRActive, 1));
    ASSERT_TRUE(SetKernelInt(N::kId, "10001", N::LCRActive, 0));
    ASSERT_TRUE(SetKernelInt(N::kId, "10002", N::LCRActive, 1));
    ASSERT_TRUE(SetKernelInt(N::kId, "10000", N::LCRPriorityOverBW, 1));
    CMultiPropertySheet* sheet = w.OpenNodes({&CLCREndpointPage::kClass}, {"10000", "10001", "10002"});
    ASSERT_NE(sheet, nullptr);
    auto* page = dynamic_cast<CLCREndpointPage*>(sheet->GetActivePage());
    ASSERT_NE(page, nullptr);
    auto* box = page->GetDlgItemAs<CButton>(EpIds::IDC_USE_LCR);
    EXPECT_EQ(box->GetCheck(), BST_INDETERMINATE);
    // GetCheckedRadioButton gives 0 when no button of the range is checked, which is how a
    // differing precedence shows.
    EXPECT_EQ(page->GetCheckedRadioButton(EpIds::IDC_BANDWIDTH_FIRST, EpIds::IDC_LCR_FIRST), 0) << "they differ";
    EXPECT_FALSE(Enabled(*page, EpIds::IDC_BANDWIDTH_FIRST)) << "only while routing is on";
    // The link to the bandwidth rules does not depend on the switch, unlike the two precedence
    // buttons.
    EXPECT_TRUE(Enabled(*page, EpIds::IDC_BANDWIDTH_RULES));

    DialogUser user(*page);
    ASSERT_TRUE(user.Click(EpIds::IDC_USE_LCR));
    EXPECT_NE(box->GetCheck(), BST_INDETERMINATE) << "the mixed state is not offered again";
    // The first click may lead to either plain state; a second one is made only if it led to
    // unchecked, so the test does not depend on the order of the states.
    if (box->GetCheck() != BST_CHECKED) {
        ASSERT_TRUE(user.Click(EpIds::IDC_USE_LCR));
    }
    EXPECT_EQ(box->GetCheck(), BST_CHECKED);
    EXPECT_TRUE(Enabled(*page, EpIds::IDC_LCR_FIRST));
    ASSERT_TRUE(user.Click(EpIds::IDC_LCR_FIRST));
    EXPECT_TRUE(sheet->ApplyNow());
    // 10001 had routing off and 10000 already had the precedence, so reading all three nodes shows
    // that one choice overwrites both equal and differing values.
    for (const char* node : {"10000", "10001", "10002"}) {
        EXPECT_EQ(KernelInt(N::kId, node, N::LCRActive), 1) << node;
        EXPECT_EQ(KernelInt(N::kId, node, N::LCRPriorityOverBW), 1) << node;
    }
}

TEST_F(LcrNodePagesTest, GatewaysInTwoLocationsShowNAAndAChoiceWritesBoth)
{
    CMultiPropertySheet* sheet = w.OpenNodes({&CLCRGatewayPage::kClass}, {"700", "701"}, NODE_KIND_GATEWAY);
    ASSERT_NE(sheet, nullptr);
    auto* page = dynamic_cast<CLCRGatewayPage*>(sheet->GetActivePage());
    ASSERT_NE(page, nullptr);
    auto* combo = page->GetDlgItemAs<CComboBox>(GwIds::IDC_LOCATION);
    // The two locations of the demo and the N/A entry, which stands for gateways whose locations
    // differ.
    ASSERT_EQ(combo->GetCount(), 3);
    EXPECT_EQ(combo->GetItemText(combo->GetCurSel()), "N/A");
    // The mixed state has its own value, so it cannot be taken for the id of a location or for a
    // gateway without one.
    EXPECT_EQ(page->GetChosenLocation(), MERGE_MIXED);
    EXPECT_EQ(page->GetDlgItemText(GwIds::IDC_COUNTRY), "");
    // With no single location chosen there is nothing for these links to open, so they are off
    // until the selection below.
    for (int32_t link : {GwIds::IDC_EDIT_LOCATION, GwIds::IDC_SHOW_RULES, GwIds::IDC_EDIT_RULES})
        EXPECT_FALSE(Enabled(*page, link)) << link;

    DialogUser user(*page);
    // The -1 makes the search start at the first entry. An exact match is used so that a longer
    // name beginning the same way is not picked.
    ASSERT_TRUE(user.Select(GwIds::IDC_LOCATION, combo->FindStringExact(-1, "Branch office")));
    // Once a real location is chosen the mixed entry is removed, leaving the two locations, so the
    // user cannot go back to it.
    EXPECT_EQ(combo->GetCount(), 2) << "N/A is gone";
    EXPECT_EQ(page->GetDlgItemText(GwIds::IDC_COUNTRY), "France (33)");
    EXPECT_EQ(page->GetDlgItemText(GwIds::IDC_AREA_CODE), "1");
    EXPECT_TRUE(Enabled(*page, GwIds::IDC_EDIT_RULES));
    EXPECT_TRUE(Enabled(*page, GwIds::IDC_DELETE_LOCATION));
    EXPECT_TRUE(sheet->ApplyNow());
    // Both gateways get id 2, Branch office, although they started at different locations.
    EXPECT_EQ(KernelInt(GW::kId, "700", GW::LocationUniqueId), 2);
    EXPECT_EQ(KernelInt(GW::kId, "701", GW::LocationUniqueId), 2);
}

TEST_F(LcrNodePagesTest, GatewayPageByRights)
{
    // Level 3 may do everything; level 2 may see the location's rules but not choose, edit or
    // delete a location.
    const struct {
        uint8_t level;
        bool combo, see, edit, remove;
    } cases[] = {
        {3, true, true, true, true},
        {2, false, true, false, false},
    };
    for (const auto& c : cases) {
        CMultiPropertySheet* sheet = w.OpenNodes({&CLCRGatewayPage::kClass}, {"700"}, NODE_KIND_GATEWAY);
        ASSERT_NE(sheet, nullptr);
        auto* page = dynamic_cast<CLCRGatewayPage*>(sheet->GetActivePage());
        ASSERT_NE(page, nullptr);
        // The sheet was opened with the session's own rights, so the level is replaced on the page
        // and LoadData run again to work out the controls from it.
        page->m_nAccessLevel = c.level;
        page->LoadData();
        EXPECT_EQ(page->GetChosenLocation(), 1);
        EXPECT_EQ(page->GetDlgItemText(GwIds::IDC_COUNTRY), "United Kingdom (44)");
        EXPECT_EQ(Enabled(*page, GwIds::IDC_LOCATION), c.combo) << int(c.level);
        EXPECT_EQ(Enabled(*page, GwIds::IDC_SHOW_RULES), c.see) << int(c.level);
        EXPECT_EQ(Enabled(*page, GwIds::IDC_EDIT_LOCATION), c.edit) << int(c.level);
        EXPECT_EQ(Enabled(*page, GwIds::IDC_EDIT_RULES), c.edit) << int(c.level);
        EXPECT_EQ(Enabled(*page, GwIds::IDC_DELETE_LOCATION), c.remove) << int(c.level);
        // The rules are shown, read-only, whatever the rights.
        page->OnShowDialingRules();
        // Called directly rather than through the link, so the popup is checked at both levels
        // whatever state the link is in.
        ASSERT_NE(page->GetRulesPopup(), nullptr);
        EXPECT_EQ(page->GetRulesPopup()->GetRuleCount(), 3);
        EXPECT_TRUE(page->GetRulesPopup()->IsReadOnly());
        // Closed before the next case, which opens the same gateway again and needs a page built
        // afresh.
        w.doc.DestroyPropertySheet();
    }
}

// The request as the kernel receives it: one row of 68 bytes, three key fields whose
// saved keys stay zero, sent as message 77 under the session.
TEST_F(LcrNodePagesTest, RequestBytesForEndpointTexts)
{
    // An endpoint may be given by number, address or alias, and the request carries the node's
    // number in every accepted case. An empty node marks a text that must be refused: a gateway,
    // or something unknown.
    const struct {
        const char* what;
        const char* endpoint;
        bool external; // the demo's external-line node "9" stays
        const char* address;
        const char* node; // empty: refused
        const char* dialed;
    } cases[] = {
        {"a number", "10000", true, "00441234", "10000", "900441234"},
        {"an address", "127.1.0.2", true, "0201234", "10001", "90201234"},
        {"an alias", "room-one", true, "1234", "10000", "91234"},
        {"a gateway", "700", true, "1234", "", ""},
        {"an unknown text", "nobody", true, "1234", "", ""},
        {"31 characters with the prefix", "10000", true, "123456789012345678901234567890", "10000",
         "9123456789012345678901234567890"},
        {"no external line", "10000", false, "00441234", "10000", "00441234"},
    };
    // Recording starts before the first dial, because the checks below count the kept messages and
    // read the newest.
    w.kernel.KeepReceived(64, 1 << 20);
    bool external = true;
    for (const auto& c : cases) {
        // The external line is deleted once and not put back, so the case without it has to stay
        // last; a case after it expecting the prefix "9" would fail.
        if (external && !c.external) {
            ASSERT_TRUE(w.PushRow(N::kId, "9", DB_DELETE));
            // The dialog takes its prefix from what the console knows, so the simulator is opened
            // only after the deletion has arrived there.
            ASSERT_TRUE(w.Pump([&] { return w.Server()->FindRecord("9", N::kId) == nullptr; }));
            external = false;
        }
        // The records add up over the cases, so each case compares with the count taken just
        // before its own dial.
        const size_t before = w.kernel.Received(77).size();
        Simulate(c.endpoint, [&](CLCRDialingSimulator& d) {
            EXPECT_EQ(d.GetDlgItemText(SimIds::IDC_PREFIX), c.external ? "9" : "") << c.what;
            DialogUser user(d);
            EXPECT_TRUE(user.Retype(SimIds::IDC_ADDRESS, c.address));
            // Reading the boxes also empties them, so what is read after the click comes from the
            // dial alone.
            Boxes();
            EXPECT_TRUE(user.Click(SimIds::IDC_DIAL));
            const std::vector<std::string> shown = Boxes();
            // For an accepted endpoint the boxes are not checked here, since the kernel may well
            // answer that no gateway fits; what matters is the request.
            if (!*c.node) {
                EXPECT_EQ(shown, std::vector<std::string>{LoadResString(IDS_LCR_INVALID_ENDPOINT)}) << c.what;
                EXPECT_EQ(FocusId(d), SimIds::IDC_ENDPOINT);
            }
        });
        const std::vector<SimRecord> got = w.kernel.Received(77);
        if (!*c.node) {
            EXPECT_EQ(got.size(), before) << c.what << ": nothing sent";
            continue;
        }
        ASSERT_EQ(got.size(), before + 1) << c.what;
        const SimRecord& sent = got.back();
        // The message's code field carries the session's id, and a nonzero acknowledge number
        // marks a request that is to be answered.
        EXPECT_EQ(sent.code, w.Server()->GetSessionId());
        EXPECT_NE(sent.ackNumber, 0);
        CDataSet set;
        ASSERT_TRUE(set.ParseMessage(sent.bytes.data(), sent.bytes.size())) << c.what;
        EXPECT_EQ(set.GetAction(), DB_UPDATE);
        CBaseData* t = set.GetTableByName("DialTestRequestTable");
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->GetTypeId(), 10013);
        ASSERT_EQ(t->GetRowCount(), 1u);
        ASSERT_EQ(t->GetRowLength(), 68u);
        // The expected row is built by hand: the node at 0, the dialed number at 32 and the
        // bandwidth at 64, so 32 + 32 + 4 = 68 bytes. It starts zeroed, so the comparison also
        // requires the unused rest of both texts to be zero.
        std::vector<uint8_t> row(68, 0);
        std::memcpy(row.data(), c.node, std::strlen(c.node));
        // The prefix is already part of the number here: "9" and "00441234" give "900441234". The
        // longest case has 1 + 30 = 31 characters, which leaves one byte of the 32 for the
        // terminating zero.
        std::memcpy(row.data() + 32, c.dialed, std::strlen(c.dialed));
        // The default of the bandwidth list, as this test neither remembers nor selects another
        // one.
        const int32_t kbps = 384;
        std::memcpy(row.data() + 64, &kbps, 4);
        EXPECT_EQ(std::vector<uint8_t>(t->GetRow(0), t->GetRow(0) + 68), row) << c.what;
        EXPECT_EQ(std::vector<uint8_t>(t->GetKeyRow(0), t->GetKeyRow(0) + t->GetKeyRowLength()),
                  std::vector<uint8_t>(t->GetKeyRowLength(), 0))
            << c.what;
    }
}

// What would be cut is refused, with the framework's length message, before anything is sent.
TEST_F(LcrNodePagesTest, AnAddressThatWouldBeCutIsRefused)
{
    w.kernel.KeepReceived(16, 1 << 20);
    Simulate("10000", [&](CLCRDialingSimulator& d) {
        DialogUser user(d);
        // 31 digits and the prefix "9" make 32 characters, one more than a 32-byte text holds with
        // its terminating zero.
        EXPECT_TRUE(user.Retype(SimIds::IDC_ADDRESS, std::string(31, '1')));
        Boxes();
        EXPECT_TRUE(user.Click(SimIds::IDC_DIAL));
        // The message names 30, what is left for the address after the prefix: 31 usable
        // characters minus 1.
        EXPECT_EQ(Boxes(), std::vector<std::string>{FormatResString(IDP_PARSE_STRING_SIZE, {"30"})});
        EXPECT_EQ(FocusId(d), SimIds::IDC_ADDRESS);
        // An empty address is refused too, with its own message, although the prefix alone would
        // give a number that is not empty.
        EXPECT_TRUE(user.Retype(SimIds::IDC_ADDRESS, ""));
        EXPECT_TRUE(user.Click(SimIds::IDC_DIAL));
        EXPECT_EQ(Boxes(), std::vector<std::string>{LoadResString(IDS_LCR_ENTER_ISDN_ADDRESS)});
    });
    // Looked at after the dialog has closed, so this covers both refused dials.
    EXPECT_TRUE(w.kernel.Received(77).empty());
}

// The bandwidth list, and the remembered choice (one matching nothing chooses the default).
TEST_F(LcrNodePagesTest, BandwidthChoices)
{
    // The page class keeps a pointer to this local map for all pages, so it is set back to null at
    // the end of the test, before the map is destroyed.
    CWorkspaceValueMap values;
    CItemPropertyPage::SetWorkspaceValues(&values);
    const struct {
        const char* remembered;
        // A remembered text need not be a whole entry: "40" picks 4032, which comes before 4096
        // among the entries starting with 40. "99" starts none and the empty text names none, so
        // both fall back to 384.
        const char* chosen;
    } cases[] = {{nullptr, "384"}, {"1920", "1920"}, {"99", "384"}, {"", "384"}, {"40", "4032"}};
    for (const auto& c : cases) {
        // The null case writes nothing and must come first, while the map is still empty; later
        // cases overwrite the value of the one before.
        if (c.remembered)
            values.WriteString(CLCRDialingSimulator::kBandwidthSetting, c.remembered);
        Simulate("10000", [&](CLCRDialingSimulator& d) {
            auto* combo = d.GetDlgItemAs<CComboBox>(SimIds::IDC_BANDWIDTH);
            // 64 entries from 64 to 4096, one for each multiple of 64.
            ASSERT_EQ(combo->GetCount(), 64);
            EXPECT_EQ(combo->GetItemText(0), "64");
            EXPECT_EQ(combo->GetItemText(63), "4096");
            EXPECT_EQ(d.GetDlgItemText(SimIds::IDC_BANDWIDTH), c.chosen) << (c.remembered ? c.remembered : "none");
        });
    }
    Simulate("10000", [&](CLCRDialingSimulator& d) {
        DialogUser user(d);
        auto* combo = d.GetDlgItemAs<CComboBox>(SimIds::IDC_BANDWIDTH);
        EXPECT_TRUE(user.Select(SimIds::IDC_BANDWIDTH, combo->FindStringExact(-1, "128")));
        EXPECT_TRUE(user.Retype(SimIds::IDC_ADDRESS, "1234"));
        EXPECT_TRUE(user.Click(SimIds::IDC_DIAL));
    });
    std::string stored;
    values.ReadString(CLCRDialingSimulator::kBandwidthSetting, stored, "");
    // The map still held "40" from the last case, so "128" can only have come from the choice made
    // in the dialog.
    EXPECT_EQ(stored, "128");
    CItemPropertyPage::SetWorkspaceValues(nullptr);
}

// The kernel's rows as the grid shows them, by the reply's schema.
TEST_F(LcrNodePagesTest, ReplyRowsToGridTexts)
{
    // 7012's gateway without a location.
    ASSERT_TRUE(SetKernelInt(GW::kId, "701", GW::LocationUniqueId, 0));
    // The reply's layout is declared here by hand. Its number field is 600 bytes wide, far wider
    // than the 32 of the request, to try the grid's own limit.
    CBaseData reply;
    reply.AddField("ServiceNumber", 32, FT_STRING);
    reply.AddField("DialedNumber", 600, FT_STRING);
    reply.AddField("CallProvider", 32, FT_STRING);
    reply.AddField("CallCost", 8, FT_DOUBLE);
    reply.SetName("DialTestReplyTable");
    // 599 digits and the terminating zero fill the field exactly; the grid shows the first 511 of
    // them.
    const std::string longNumber(600 - 1, '7');
    const struct {
        const char* service;
        std::string dialed;
        const char* provider;
        double cost;
        std::vector<std::string> shown;
    } cases[] = {
        {"7001",
         "1810441234",
         "1810",
         0.05,
         {"7001", "Head office", "127.0.0.2", "2048", "1810441234", "1810", "0.05"}},
        {"7002", "441234", "", 0.5, {"7002", "Head office", "127.0.0.2", "128", "441234", "---", "---"}},
        {"7012", "441234", "22", 1.25, {"7012", "???", "127.0.0.2", "128", "441234", "22", "1.25"}},
        {"7999", longNumber, "22", 3, {"7999", "???", "???", "???", std::string(511, '7'), "22", "3"}},
    };
    for (const auto& c : cases) {
        reply.AddRow();
        // SetField writes to the current row, so the new row is made current before its fields are
        // filled.
        reply.MoveLast();
        // The length counts the terminating zero, here and for the other texts.
        reply.SetField("ServiceNumber", c.service, std::strlen(c.service) + 1);
        reply.SetField("DialedNumber", c.dialed.c_str(), c.dialed.size() + 1);
        reply.SetField("CallProvider", c.provider, std::strlen(c.provider) + 1);
        reply.SetField("CallCost", &c.cost, sizeof c.cost);
    }
    Simulate("10000", [&](CLCRDialingSimulator& d) {
        // The rows are handed straight to the dialog, without a dial, so they need not be ones the
        // demo's kernel would give.
        d.ShowResults(&reply);
        ASSERT_EQ(d.Grid().GetRowCount(), int32_t(std::size(cases)));
        for (size_t i = 0; i < std::size(cases); ++i)
            EXPECT_EQ(Row(d.Grid(), int32_t(i) + 1), cases[i].shown) << cases[i].service;
        EXPECT_TRUE(d.Grid().IsReadOnly());
    });

    // A cost not declared as 8 bytes of a number is no cost.
    CBaseData odd;
    odd.AddField("ServiceNumber", 32, FT_STRING);
    odd.AddField("DialedNumber", 32, FT_STRING);
    odd.AddField("CallProvider", 32, FT_STRING);
    // The cost has the right name but is a 4-byte integer. Taking it as a double would read 8
    // bytes where the field has 4.
    odd.AddField("CallCost", 4, FT_INT);
    odd.SetName("DialTestReplyTable");
    odd.AddRow();
    odd.MoveFirst();
    const int32_t cost = 7;
    odd.SetField("ServiceNumber", "7001", 5);
    odd.SetField("CallProvider", "1810", 5);
    odd.SetField("CallCost", &cost, sizeof cost);
    // Reading the rows needs no dialog, so this half of the test calls the static method directly.
    const std::vector<Grid::ResultRow> rows = CLCRDialingSimulator::ReadReplyRows(odd);
    ASSERT_EQ(rows.size(), 1u);
    // The row itself is kept; it merely has no cost.
    EXPECT_FALSE(rows[0].hasCost);
}

// The kernel's answer from the demo, and where each link cell leads.
TEST_F(LcrNodePagesTest, DialShowsTheKernelsRowsAndTheirLinks)
{
    Simulate("10000", [&](CLCRDialingSimulator& d) {
        DialogUser user(d);
        EXPECT_TRUE(user.Retype(SimIds::IDC_ADDRESS, "00441234"));
        Boxes();
        EXPECT_TRUE(user.Click(SimIds::IDC_DIAL));
        // An answer with rows shows no message, so an empty list here means that the dial was
        // accepted and answered.
        EXPECT_TRUE(Boxes().empty());
        // Head office's rule for the United Kingdom, then Branch office's for anywhere;
        // the second lines carry only 128 Kbps.
        ASSERT_EQ(d.Grid().GetRowCount(), 2);
        // The rule's provider is put before the typed number: "1810" and "00441234" give
        // "181000441234". The external prefix sent with the request does not appear in the shown
        // number.
        EXPECT_EQ(Row(d.Grid(), 1), (std::vector<std::string>{"7001", "Head office", "127.0.0.2", "2048",
                                                              "181000441234", "1810", "0.05"}));
        // This rule has no provider, so the number stays as typed and both provider and cost show
        // "---".
        EXPECT_EQ(Row(d.Grid(), 2),
                  (std::vector<std::string>{"7011", "Branch office", "127.0.0.2", "2048", "00441234", "---", "---"}));

        // A link to a node carries its key and leaves the location at 0; a link to a location
        // carries the id and leaves the key empty. Bandwidth and cost lead nowhere.
        const struct {
            int32_t col;
            Grid::LinkTarget::Kind kind;
            const char* node;
            int32_t location;
            const char* page;
        } links[] = {
            {Grid::COL_SERVICE, Grid::LinkTarget::Node, "7001", 0, "CGeneralPage"},
            {Grid::COL_LOCATION, Grid::LinkTarget::Location, "", 1, "CLCRLocationGeneralPage"},
            {Grid::COL_GATEWAY, Grid::LinkTarget::Node, "700", 0, "CGeneralPage"},
            {Grid::COL_BANDWIDTH, Grid::LinkTarget::None, "", 0, ""},
            {Grid::COL_COST, Grid::LinkTarget::None, "", 0, ""},
        };
        for (const auto& l : links) {
            const Grid::LinkTarget t = d.Grid().GetLinkTarget(1, l.col);
            EXPECT_EQ(t.kind, l.kind) << l.col;
            EXPECT_EQ(t.node, l.node) << l.col;
            EXPECT_EQ(t.location, l.location) << l.col;
            // Page classes are compared by pointer, and an empty name in the table means that no
            // page is expected.
            EXPECT_EQ(t.page, *l.page ? FindPageClass(l.page) : nullptr) << l.col;
        }
        // A click on the service opens its sheet on the General page.
        EXPECT_TRUE(UserInput::ClickCell(*d.FindState(SimIds::IDC_RESULTS), 1, Grid::COL_SERVICE));
        // The sheet opens while the simulator is still running its script, so it is checked here
        // and not after the dialog has closed.
        ASSERT_NE(w.Sheet(), nullptr);
        EXPECT_EQ(w.Sheet()->GetSelection().GetItem(0).key, "7001");
        auto* active = dynamic_cast<CItemPropertyPage*>(w.Sheet()->GetActivePage());
        ASSERT_NE(active, nullptr);
        EXPECT_EQ(active->GetPageClass(), FindPageClass("CGeneralPage"));

        // Nothing can carry 4096 Kbps.
        auto* combo = d.GetDlgItemAs<CComboBox>(SimIds::IDC_BANDWIDTH);
        EXPECT_TRUE(user.Select(SimIds::IDC_BANDWIDTH, combo->FindStringExact(-1, "4096")));
        EXPECT_TRUE(user.Click(SimIds::IDC_DIAL));
        EXPECT_EQ(Boxes(), std::vector<std::string>{LoadResString(IDS_LCR_NO_GATEWAY_SERVICES)});
        // The two rows of the first dial are gone: an answer without services clears the grid
        // instead of leaving old results next to the message.
        EXPECT_EQ(d.Grid().GetRowCount(), 0);
    });
}

} // namespace
