// The node pages against the simulated kernel over real links: the General page over
// demo nodes (merged values, a touched edit written back alone), the node page base
// following deleted and renumbered nodes while its sheet is open, the endpoint pages'
// version gates answered per page class, and the ALG proxy's QoS choices.
#include "NodePagesFixture.h"
#include "TestNodePage.h"

#include "kernel/status/NodeStatus.h"
#include "kernel/status/TelState.h"

#include "pages/endpoint/base/EndpointPageBases.h"
#include "pages/endpoint/desktop/ConversationPagesIds.h"
#include "pages/endpoint/desktop/EndpointPages.h"
#include "pages/node/NodePages.h"
#include "res/dialogs/BaseQOSPageIds.h"
#include "res/dialogs/GeneralPageIds.h"
#include "sheet/PropertyPageSet.h"
#include "ui/ListControls.h"

namespace {

using namespace sheettest;
using G = GeneralPageIds;
using Q = BaseQOSPageIds;

// A desktop page with a gate of its own, to show that two gates never share an answer.
template <int32_t Minimum> class CGatedPage : public CBaseDesktopPage {
public:
    CGatedPage() : CBaseDesktopPage(&kNodePage, 0) {}
    BOOL CheckVersion(const SelectionInfo* selection) override
    {
        return IsVersionInRange(selection, Minimum, 0xFFFFFFFF);
    }
};


TEST_F(NodePagesTest, GeneralPageMergesAMixedSelectionAndWritesNothingUntouched)
{
    // "H.323 End Point 1" (10000) and "Desktop 2" (10001): both H.323 kinds, one number each.
    auto* page = Open<CGeneralPage>(CGeneralPage::kClass, {"10000", "10001"});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetDlgItemText(G::IDC_NUMBER), "N/A");
    EXPECT_EQ(page->GetDlgItemText(G::IDC_DESCRIPTION), "N/A");
    EXPECT_EQ(page->GetDlgItemText(G::IDC_ALIAS), "N/A"); // their aliases are their numbers
    for (int32_t id : {G::IDC_NUMBER, G::IDC_DESCRIPTION, G::IDC_ALIAS, G::IDC_ALIAS_TYPE, G::IDC_ADDRESS})
        EXPECT_FALSE(Enabled(*page, id)) << id;
    EXPECT_EQ(page->GetDlgItemText(G::IDC_NUMBER_LABEL), "Directory N&umber :");
    EXPECT_TRUE(page->IsGroupShown(CGeneralPage::G_ALIAS));
    EXPECT_FALSE(page->IsGroupShown(CGeneralPage::G_LOGIN)); // the H.323 end point is no login kind
    EXPECT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(w.Sheet()->GetUpdates().GetTable(N::kId), nullptr);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(NodePagesTest, GeneralPageGroupsFollowTheKindsSelected)
{
    struct Case {
        const char* number;
        uint64_t kind;
        bool number_, alias, address, build, login;
        const char* numberLabel;
    } cases[] = {
        {"10001", NODE_KIND_DESKTOP, true, true, true, true, true, "Directory N&umber :"},
        {"9001", NODE_KIND_ZONE, true, false, true, false, false, "&Zone Prefix :"},
        {"500", NODE_KIND_HUNTING_GROUP, true, false, false, false, false, "Directory N&umber :"},
        {"800", NODE_KIND_MCU, false, true, true, false, false, "Directory N&umber :"},
        {"900", NODE_KIND_ALG_PROXY_SERVER, false, false, true, true, false, "Directory N&umber :"},
        {"DeskTop", NODE_KIND_TEMPLATE, false, false, false, false, false, "Directory N&umber :"},
    };
    for (const Case& c : cases) {
        auto* page = Open<CGeneralPage>(CGeneralPage::kClass, {c.number}, c.kind);
        ASSERT_NE(page, nullptr) << c.number;
        EXPECT_EQ(page->IsGroupShown(CGeneralPage::G_NUMBER), c.number_) << c.number;
        EXPECT_EQ(page->IsGroupShown(CGeneralPage::G_ALIAS), c.alias) << c.number;
        EXPECT_EQ(page->IsGroupShown(CGeneralPage::G_ADDRESS), c.address) << c.number;
        EXPECT_EQ(page->IsGroupShown(CGeneralPage::G_BUILD), c.build) << c.number;
        EXPECT_EQ(page->IsGroupShown(CGeneralPage::G_LOGIN), c.login) << c.number;
        EXPECT_EQ(Shown(*page, G::IDC_LOGIN_LINK), c.login) << c.number;
        EXPECT_EQ(page->GetDlgItemText(G::IDC_NUMBER_LABEL), c.numberLabel) << c.number;
        w.doc.DestroyPropertySheet();
    }
}

// A link that turns the sheet to another category frees the page it is on: the sheet
// turns only once the link's click is over.
TEST_F(NodePagesTest, GeneralPageLoginLinkTurnsTheSheetOnceItsClickIsOver)
{
    auto* page = Open<CGeneralPage>(CGeneralPage::kClass, {"10001"});
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(DialogUser(*page).Click(G::IDC_LOGIN_LINK));
    EXPECT_EQ(w.Sheet()->GetActivePage(), page);
    ASSERT_TRUE(w.Pump([&] {
        auto* shown = dynamic_cast<CItemPropertyPage*>(w.Sheet()->GetActivePage());
        return shown && shown->GetPageClass() == FindPageClass("CCommunicationLoginPage");
    }));
}

TEST_F(NodePagesTest, GeneralPageWritesOnlyTheTouchedFieldOfOneNode)
{
    auto* page = Open<CGeneralPage>(CGeneralPage::kClass, {"10001"});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetDlgItemText(G::IDC_DESCRIPTION), "Desktop 2");
    EXPECT_EQ(page->GetDlgItemText(G::IDC_BUILD), "00300.00001");
    EXPECT_TRUE(Enabled(*page, G::IDC_DESCRIPTION));
    DialogUser user(*page);
    ASSERT_TRUE(user.Retype(G::IDC_DESCRIPTION, "Lab desk"));
    EXPECT_EQ(page->m_nModifiedGroups, uint32_t(CGeneralPage::T_DESCRIPTION));
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelText("10001", N::Description), "Lab desk");
    EXPECT_EQ(KernelText("10001", N::StrIPAddress), "127.1.0.2");
    EXPECT_EQ(KernelText("10000", N::Description), "H.323 End Point 1");
    // The kernel's echo reloads the page with the new name.
    EXPECT_TRUE(w.Pump([&] { return page->GetDlgItemText(G::IDC_DESCRIPTION) == "Lab desk" && !page->IsModified(); }));

    // An empty description is refused and nothing goes.
    ASSERT_TRUE(user.Retype(G::IDC_DESCRIPTION, ""));
    EXPECT_FALSE(w.Sheet()->Apply());
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Please type a node description."});
    EXPECT_EQ(KernelText("10001", N::Description), "Lab desk");
}

TEST_F(NodePagesTest, OpenNodePageFollowsDeletedAndRenumberedNodes)
{
    auto* page = Open<CGeneralPage>(CGeneralPage::kClass, {"10000", "10001", "10002"});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetKeys(), (std::vector<std::string>{"10000", "10001", "10002"}));

    // Another administrator renumbers a selected node: it keeps its place.
    ASSERT_TRUE(PushNode("10001", DB_UPDATE, [](uint8_t* row) { simrow::PutText(row, N::Number, "20001"); }));
    ASSERT_TRUE(w.Pump([&] { return w.Sheet()->GetSelection().GetItem(1).key == "20001"; }));
    EXPECT_EQ(page->GetKeys(), (std::vector<std::string>{"10000", "20001", "10002"}));
    // Later updates of the renumbered node still reach the page.
    ASSERT_TRUE(PushNode("20001", DB_UPDATE, [](uint8_t* row) { simrow::PutText(row, N::Description, "Moved"); }));
    ASSERT_TRUE(w.Pump([&] { return w.Server()->FindRecord("20001", N::kId) != nullptr; }));

    // Deleting one leaves two on the page; deleting the rest leaves none.
    ASSERT_TRUE(PushNode("10000", DB_DELETE));
    ASSERT_TRUE(w.Pump([&] { return w.Sheet()->GetSelection().GetCount() == 2; }));
    EXPECT_EQ(page->GetKeys(), (std::vector<std::string>{"20001", "10002"}));
    EXPECT_EQ(w.Sheet()->FindPageOfClass(&CGeneralPage::kClass), page);
    ASSERT_TRUE(PushNode("20001", DB_DELETE));
    ASSERT_TRUE(PushNode("10002", DB_DELETE));
    ASSERT_TRUE(w.Pump([&] { return w.Sheet()->FindPageOfClass(&CGeneralPage::kClass) == nullptr; }));
    EXPECT_TRUE(w.Sheet()->GetSelection().IsEmpty());
}

TEST_F(NodePagesTest, VersionGatesAreAnsweredPerPageClass)
{
    // The demo's desktop units 10001 and 10009 run version 50000.
    for (const char* n : {"10001", "10009"}) {
        const uint8_t* tarn = w.Server()->FindRecord(n, tables::TARN::kId);
        ASSERT_NE(tarn, nullptr) << n;
        ASSERT_EQ(simrow::GetInt(tarn, tables::TARN::RPXVersion), 50000) << n;
    }
    CBaseTARNSystemsPage::ClearApplicabilityCache();
    SelectionInfo sel;
    for (const char* n : {"10001", "10009"})
        sel.Add(NODE_KIND_DESKTOP, n, w.Server());
    struct Case {
        std::unique_ptr<CItemPropertyPage> page;
        BOOL applicable;
    };
    Case cases[] = {
        {std::make_unique<CGatedPage<45000>>(), TRUE},
        {std::make_unique<CGatedPage<60000>>(), FALSE},
        {std::make_unique<CQJQoSPage>(), TRUE},
        {std::make_unique<CGatedPage<50000>>(), TRUE},
    };
    // Asked twice: the second round comes from the cache, still per class.
    for (int round = 0; round < 2; ++round)
        for (Case& c : cases)
            EXPECT_EQ(c.page->IsApplicable(&sel), c.applicable) << round << " " << typeid(*c.page).name();

    // A unit logged in whose status link is down cannot be configured.
    auto status = std::make_shared<CNodeStatus>();
    status->SetState(0, TEL_NODE_CONNECT_STATE);
    w.Server()->SetNodeStatusEntry("10009", status);
    SelectionInfo again = sel;
    EXPECT_FALSE(cases[0].page->IsApplicable(&again));
}

TEST_F(NodePagesTest, AlgProxyQosChoicesMoveTheValuesAndTheStoredType)
{
    auto* page = Open<CQJQoSPage>(CQJQoSPage::kClass, {"900"}, NODE_KIND_ALG_PROXY_SERVER);
    ASSERT_NE(page, nullptr);
    auto data = [&](int32_t id) {
        auto* c = page->GetDlgItemAs<CComboBox>(id);
        return c->GetCurSel() < 0 ? int64_t(-1) : int64_t(c->GetItemData(c->GetCurSel()));
    };
    struct Case {
        int32_t click;
        int32_t type;
        int64_t video, audio, rtcp;
        bool combos;
        int32_t count; // entries of each list
    } cases[] = {
        {0, CBaseQOSPage::TYPE_PRECEDENCE, 128, 160, 192, true, 8}, // as the demo stores it
        {Q::IDC_DIFFSERV, CBaseQOSPage::TYPE_DIFFSERV, 184, 184, 184, true, 64},
        {Q::IDC_PRECEDENCE, CBaseQOSPage::TYPE_PRECEDENCE, 128, 160, 192, true, 8},
        {Q::IDC_NO_PRIORITY, CBaseQOSPage::TYPE_NONE, 0, 0, 0, false, 8},
        {Q::IDC_RESTORE, CBaseQOSPage::TYPE_PRECEDENCE, 128, 160, 192, true, 8},
        {Q::IDC_DIFFSERV, CBaseQOSPage::TYPE_DIFFSERV, 184, 184, 184, true, 64},
        {Q::IDC_RESTORE, CBaseQOSPage::TYPE_DIFFSERV, 184, 184, 184, true, 64},
    };
    DialogUser user(*page);
    for (const Case& c : cases) {
        if (c.click) {
            ASSERT_TRUE(user.Click(c.click)) << c.click;
        }
        EXPECT_EQ(page->GetCheckedType(), c.type) << c.click;
        EXPECT_EQ(data(Q::IDC_VIDEO), c.video) << c.click;
        EXPECT_EQ(data(Q::IDC_AUDIO), c.audio) << c.click;
        EXPECT_EQ(data(Q::IDC_RTCP), c.rtcp) << c.click;
        EXPECT_EQ(Enabled(*page, Q::IDC_VIDEO), c.combos) << c.click;
        EXPECT_EQ(page->GetDlgItemAs<CComboBox>(Q::IDC_AUDIO)->GetCount(), c.count) << c.click;
    }
    // A DiffServ code point picked for audio, then applied: the stored type 1 and the bytes.
    auto* audio = page->GetDlgItemAs<CComboBox>(Q::IDC_AUDIO);
    ASSERT_TRUE(user.Select(Q::IDC_AUDIO, audio->FindItemData(40)));
    ASSERT_TRUE(w.Sheet()->Apply());
    using R = tables::GKRelay;
    EXPECT_EQ(KernelInt("900", R::QoSPriorityType), 1);
    EXPECT_EQ(KernelInt("900", R::QoSVideoPriorityVal) & 0xFF, 184);
    EXPECT_EQ(KernelInt("900", R::QoSAudioPriorityVal), 40);
    EXPECT_EQ(KernelInt("900", R::QoSRTCPPriorityVal) & 0xFF, 184);

    // No priority, applied: type 2 stored, each byte the routine entry it shows.
    ASSERT_TRUE(w.Pump([&] { return !page->IsModified(); }));
    ASSERT_TRUE(user.Click(Q::IDC_NO_PRIORITY));
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt("900", R::QoSPriorityType), 2);
    EXPECT_EQ(KernelInt("900", R::QoSAudioPriorityVal), 0);
    ASSERT_TRUE(w.Pump([&] { return !page->IsModified(); }));
    EXPECT_EQ(page->GetHelpID(), CQJQoSPage::kHelpId) << "its own help topic, reloaded or not";
}

} // namespace

namespace {

using V = ConversationVideoPageIds;

// The demo's desktop units 10001 and 10009 with their hardware: quantization 1 and 31.
class VideoPageTest : public NodePagesTest {
protected:
    void SetUp() override
    {
        NodePagesTest::SetUp();
        struct Unit {
            const char* number;
            const char* mac;
            int64_t quantization;
        } units[] = {{"10001", "00-AA-00-00-00-01", 1}, {"10009", "00-AA-00-00-00-09", 31}};
        for (const Unit& u : units) {
            ASSERT_TRUE(PushRow(tables::RPXHWGeneral::kId, u.mac, DB_UPDATE, [&](uint8_t* row) {
                simrow::PutInt(row, tables::RPXHWGeneral::VideoQuantization, u.quantization);
            }));
            ASSERT_TRUE(w.Pump([&] {
                const uint8_t* hw = w.Server()->FindHardwareRecord(u.number, tables::RPXHWGeneral::kId);
                return hw && simrow::GetInt(hw, tables::RPXHWGeneral::VideoQuantization) == u.quantization;
            }));
        }
    }
    ControlState& Slider(CDialog& page) { return *page.FindState(V::IDC_QUANTIZATION); }
};

TEST_F(VideoPageTest, QualitySliderShowsItsEdgesAndMixedValues)
{
    struct Case {
        std::initializer_list<const char*> units;
        int32_t pos;
        const char* label;
        int32_t ticks;
    } cases[] = {{{"10001"}, 1, "1", 3}, {{"10009"}, 31, "31", 3}, {{"10001", "10009"}, 1, "N/A", 0}}; // mixed: parked at the low end
    for (const Case& c : cases) {
        auto* page = Open<CConversationVideoPage>(CConversationVideoPage::kClass, c.units);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(Slider(*page).rangeMin, 1);
        EXPECT_EQ(Slider(*page).rangeMax, 31);
        EXPECT_EQ(Slider(*page).pos, c.pos) << c.label;
        if (c.ticks) {
            EXPECT_EQ(Slider(*page).tickFreq, c.ticks) << c.label;
        }
        EXPECT_EQ(page->GetDlgItemText(V::IDC_QUANTIZATION_LABEL), c.label);
        // Stored 1 reads as set; no unit is in a call, so the format cannot change.
        EXPECT_EQ(page->GetDlgItemAs<CButton>(V::IDC_H261_ISDN)->GetCheck(), BST_CHECKED);
        EXPECT_FALSE(Enabled(*page, V::IDC_CIF));
        // VGAMode 0 with DisplayMode 1: two monitors.
        EXPECT_EQ(page->GetDlgItemAs<CButton>(V::IDC_DUAL)->GetCheck(), BST_CHECKED);
        w.doc.DestroyPropertySheet();
    }

    // The slider moved to its far edge is written back, and only there.
    auto* page = Open<CConversationVideoPage>(CConversationVideoPage::kClass, {"10001"});
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(UserInput::SetSliderPos(Slider(*page), 31));
    EXPECT_EQ(page->GetDlgItemText(V::IDC_QUANTIZATION_LABEL), "31");
    EXPECT_EQ(page->m_nModifiedGroups, uint32_t(CConversationVideoPage::T_QUALITY));
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt("00-AA-00-00-00-01", tables::RPXHWGeneral::VideoQuantization), 31);
    EXPECT_EQ(KernelInt("00-AA-00-00-00-09", tables::RPXHWGeneral::VideoQuantization), 31);
    EXPECT_EQ(KernelInt("10001", tables::RPXDeskTopVideo::H261ForISDN), 1);
}

} // namespace

namespace {

TEST_F(VideoPageTest, BandwidthLimitsAndNodeCombosOfTheSelection)
{
    // 10001 and 10009 are desktops (limits set below), 10004 a Brisa unit, 800 an MCU.
    CDataSet limits;
    CBaseData* t = nullptr;
    w.kernel.WithDatabase([&](CSimDatabase& db) { t = limits.AddTableSchema(*db.Tables().GetTable(tables::RPXHWGeneral::kId)); });
    for (auto [mac, kbps] : {std::pair{"00-AA-00-00-00-01", 1472}, std::pair{"00-AA-00-00-00-09", 384}}) {
        std::vector<uint8_t> row(tables::RPXHWGeneral::kRowBytes, 0);
        simrow::PutText(row.data(), tables::RPXHWGeneral::HWUniqueID, mac);
        simrow::PutInt(row.data(), tables::RPXHWGeneral::BoardType, 6);
        simrow::PutInt(row.data(), tables::RPXHWGeneral::MaxSetupBandwidth, kbps);
        t->AddRow(row.data());
    }
    t->SaveKeys();
    ASSERT_TRUE(w.kernel.ApplyChange(limits, DB_UPDATE));
    ASSERT_TRUE(w.Pump([&] {
        const uint8_t* hw = w.Server()->FindHardwareRecord("10009", tables::RPXHWGeneral::kId);
        return hw && simrow::GetInt(hw, tables::RPXHWGeneral::MaxSetupBandwidth) == 384;
    }));
    struct Case {
        std::initializer_list<const char*> units;
        int16_t kbps;
    } cases[] = {{{"10001", "10009"}, 384}, {{"10001"}, 1472}, {{"10004"}, 768}, {{"800"}, 4096}};
    for (const Case& c : cases) {
        SelectionInfo sel;
        for (const char* n : c.units)
            sel.Add(NODE_KIND_DESKTOP, n, w.Server());
        EXPECT_EQ(GetSelectionMaxBandwidth(&sel), c.kbps) << *c.units.begin();
    }

    // The node combo: the nodes of a kind with their numbers; a key no node has shows "N/A".
    auto* page = Open<CQJQoSPage>(CQJQoSPage::kClass, {"900"}, NODE_KIND_ALG_PROXY_SERVER);
    ASSERT_NE(page, nullptr);
    auto* combo = page->GetDlgItemAs<CComboBox>(Q::IDC_VIDEO);
    // Each fill finds the nodes of the earlier ones: a node keeps its item data.
    std::vector<uint64_t> dataOf500;
    const std::pair<const char*, const char*> fills[] = {
        {"500", "Help desk - 500"}, {"500", "Help desk - 500"}, {"999", "N/A"}};
    for (auto [key, shown] : fills) {
        combo->ResetContent();
        page->FillNodeCombo(combo, 0x20000, 0, key, true, {"No Group"});
        if (std::string(key) == "500")
            dataOf500.push_back(combo->GetItemData(combo->GetCurSel()));
        // "No Group", then the demo's hunting groups "Attendant", "Help desk", "Night line"
        // and the two of its meeting rooms.
        EXPECT_EQ(combo->GetCount(), std::string(shown) == "N/A" ? 7 : 6) << key;
        EXPECT_EQ(combo->GetItemText(combo->GetCurSel()), shown) << key;
        std::string picked;
        ASSERT_TRUE(page->GetComboNodeKey(combo, &picked));
        EXPECT_EQ(picked, std::string(key) == "500" ? "500" : "N/A") << key;
    }
    ASSERT_EQ(dataOf500.size(), 2u);
    EXPECT_EQ(dataOf500[0], dataOf500[1]) << "the node list grows with every fill";
    page->RemoveNAComboItem(combo); // the selected "N/A" stays
    EXPECT_EQ(combo->GetCount(), 7);
}

} // namespace
