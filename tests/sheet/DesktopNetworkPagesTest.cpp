// The network and ISDN telephony pages of the desktop models over the demo's units: which
// units each page serves, the line and SPID lists a board mix offers and the line count
// the two numbers pages of one sheet share, the country that brings its switch type, the
// LAN page's groups by version and board, its gatekeeper and Bastia server, and the login
// page's checks and scrambled password.
#include "NodePagesFixture.h"

#include "infra/EncryptedString.h"
#include "kernel/status/StatusMsgBuilders.h"
#include "kernel/status/TelState.h"
#include "pages/endpoint/desktop/NetworkPages.h"
#include "pages/endpoint/desktop/NetworkPagesIds.h"
#include "pages/endpoint/desktop/TelephonyPages.h"
#include "pages/endpoint/desktop/TelephonyPagesIds.h"
#include "sheet/PageRegistry.h"

namespace {

using namespace sheettest;
using PN = TelephonyPhoneNumbersPageIds;
using SP = TelephonySPIDNumbersPageIds;
using LAN = CommunicationLanPageIds;
using LG = CommunicationLoginPageIds;
using ISDN = tables::RPXHWISDNGeneral;

// The demo's desktops: 10001 a PC (board 11) with ISDN on, 4 lines (its board offers 2), AT&T
// switch, 1 SPID; 10009 board 6 with ISDN off, switch 2; 10017 a PC with the French switch,
// version 60000; 10025 board 5 with ISDN on, 2 lines, Australia, version 50000; 10033 a PC
// without ISDN rows, version 45000; the Corsa 10027 (board 13) with 6 lines. Their machines
// are 00-AA-00-00-00-<index in hex>.
class DesktopNetworkPagesTest : public NodePagesTest {
protected:
    void SetUp() override
    {
        NodePagesTest::SetUp();
        CBaseTARNSystemsPage::ClearApplicabilityCache();
    }
    BOOL Applicable(const char* page, std::initializer_list<const char*> numbers, uint64_t kind = NODE_KIND_DESKTOP)
    {
        SelectionInfo sel;
        for (const char* n : numbers)
            sel.Add(kind, n, w.Server());
        return FindPageClass(page)->Create()->IsApplicable(&sel);
    }
    static int32_t IndexOf(CDialog& page, int32_t id, const std::string& text)
    {
        auto* combo = page.GetDlgItemAs<CComboBox>(id);
        return combo ? combo->FindStringExact(-1, text) : -1;
    }
    static int32_t EnabledCount(CDialog& page, int32_t first, int32_t last)
    {
        int32_t n = 0;
        for (int32_t id = first; id <= last; ++id)
            n += Enabled(page, id) ? 1 : 0;
        return n;
    }
    void SetStatus(const std::string& number, uint32_t high)
    {
        NodeStatusValues status;
        status.node = number;
        status.stateHigh = high;
        status.stateLow = TEL_ONHOOK_STATE;
        w.kernel.PushNodeStatus(status);
        ASSERT_TRUE(w.Pump([&] {
            const CNodeStatus* s = w.Server()->GetNodeStatus(number);
            return s && s->GetStateHigh() == high;
        }));
    }
};

TEST_F(DesktopNetworkPagesTest, TelephonyPagesServeUnitsByBoardIsdnSwitchAndLines)
{
    const struct {
        std::initializer_list<const char*> units;
        BOOL phone, spid, connection;
        uint64_t kind = NODE_KIND_DESKTOP;
    } cases[] = {
        {{"10001"}, TRUE, TRUE, FALSE},   // ISDN on a PC: no on-board interface to choose
        {{"10009"}, TRUE, FALSE, TRUE},   // an ISDN board with ISDN off; switch type 2 uses no SPIDs
        {{"10017"}, TRUE, FALSE, FALSE},  // nor does the French switch
        {{"10025"}, TRUE, TRUE, TRUE},    // board 5, ISDN on
        {{"10033"}, FALSE, FALSE, FALSE}, // no ISDN record
        {{"10027"}, TRUE, TRUE, FALSE, NODE_KIND_CORSA},
        {{"10001", "10033"}, FALSE, FALSE, FALSE}, // one unit without ISDN hides them all
        {{"10009", "10025"}, TRUE, FALSE, TRUE},
    };
    for (const auto& c : cases) {
        const std::string at = testing::PrintToString(std::vector<const char*>(c.units));
        EXPECT_EQ(Applicable("CTelephonyPhoneNumbersPage", c.units, c.kind), c.phone) << at;
        for (const char* same :
             {"CTelephonyDialingPage", "CTelephonySwitchTypePage", "CTelephonyMSNPage", "CTelephonySubAddressingPage"})
            EXPECT_EQ(Applicable(same, c.units, c.kind), c.phone) << same << at;
        EXPECT_EQ(Applicable("CTelephonySPIDNumbersPage", c.units, c.kind), c.spid) << at;
        EXPECT_EQ(Applicable("CCommunicationMVIPPage", c.units, c.kind), c.connection) << at;
    }
}

TEST_F(DesktopNetworkPagesTest, LineAndSpidListsFollowTheBoardMix)
{
    const struct {
        std::initializer_list<const char*> units;
        std::vector<std::string> lines;
        std::string chosen;
        int32_t editable;
        std::vector<std::string> spids; // none: no SPID page
    } cases[] = {
        {{"10009"}, {"2", "4"}, "4", 4, {}},                            // 4 lines on board 6
        {{"10025"}, {"2"}, "2", 2, {"0", "1", "2"}},                    // 2 on board 5
        {{"10001"}, {"N/A", "2"}, "N/A", 0, {"0", "1", "2", "3", "4"}}, // more in use than offered
        // The fewest lines of the two; their line counts differ, their SPID counts do not.
        {{"10001", "10025"}, {"N/A", "2"}, "N/A", 0, {"0", "1", "2"}},
    };
    for (const auto& c : cases) {
        std::vector<const PageClass*> classes{&CTelephonyPhoneNumbersPage::kClass};
        if (!c.spids.empty())
            classes.push_back(&CTelephonySPIDNumbersPage::kClass);
        CMultiPropertySheet* sheet = OpenPages(classes, c.units);
        ASSERT_NE(sheet, nullptr);
        const std::string at = testing::PrintToString(std::vector<const char*>(c.units));
        auto& phone = *sheet->GetItemPage(0);
        EXPECT_EQ(Entries(phone, PN::IDC_COUNT), c.lines) << at;
        EXPECT_EQ(Chosen(phone, PN::IDC_COUNT), c.chosen) << at;
        EXPECT_EQ(EnabledCount(phone, PN::IDC_FIRST_NUMBER, PN::IDC_LAST_NUMBER), c.editable) << at;
        if (c.spids.empty())
            continue;
        sheet->SetActivePage(1);
        EXPECT_EQ(Entries(*sheet->GetItemPage(1), SP::IDC_COUNT), c.spids) << at;
    }
    // The demo's numbers of 10009's lines show as stored.
    auto* phone = Open<CItemPropertyPage>(CTelephonyPhoneNumbersPage::kClass, {"10009"});
    ASSERT_NE(phone, nullptr);
    EXPECT_EQ(phone->GetDlgItemText(PN::IDC_FIRST_NUMBER), "555091");
}

TEST_F(DesktopNetworkPagesTest, TheLineCountIsSharedByThePagesOfOneSheetAndApplied)
{
    CMultiPropertySheet* sheet =
        OpenPages({&CTelephonyPhoneNumbersPage::kClass, &CTelephonySPIDNumbersPage::kClass}, {"10001"});
    ASSERT_NE(sheet, nullptr);
    auto& phone = *sheet->GetItemPage(0);
    // Choosing 2 lines brings the SPID page into being and offers none, half or all of them.
    ASSERT_TRUE(DialogUser(phone).Select(PN::IDC_COUNT, IndexOf(phone, PN::IDC_COUNT, "2")));
    auto& spid = *sheet->GetItemPage(1);
    ASSERT_TRUE(spid.IsCreated());
    EXPECT_EQ(Entries(spid, SP::IDC_COUNT), (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(Chosen(spid, SP::IDC_COUNT), "2");
    EXPECT_EQ(EnabledCount(phone, PN::IDC_FIRST_NUMBER, PN::IDC_LAST_NUMBER), 2);
    EXPECT_EQ(EnabledCount(spid, SP::IDC_FIRST_NUMBER, SP::IDC_LAST_NUMBER), 2);
    ASSERT_TRUE(sheet->Apply());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(KernelInt("00-AA-00-00-00-01", ISDN::NumberOfUsedBChannels), 2);
    EXPECT_EQ(KernelInt("00-AA-00-00-00-01", tables::RPXHWSPIDNumbers::NumberOfSPIDs), 2);
    ASSERT_TRUE(DialogUser(spid).Select(SP::IDC_COUNT, IndexOf(spid, SP::IDC_COUNT, "0")));
    EXPECT_EQ(EnabledCount(spid, SP::IDC_FIRST_NUMBER, SP::IDC_LAST_NUMBER), 0);
    ASSERT_TRUE(sheet->Apply());
    EXPECT_EQ(KernelInt("00-AA-00-00-00-01", tables::RPXHWSPIDNumbers::NumberOfSPIDs), 0);

    // The count belongs to its sheet: another sheet's Phone Numbers page (4 lines on 10009)
    // does not reach a SPID page without one, which follows its own units.
    sheet = OpenPages({&CTelephonyPhoneNumbersPage::kClass}, {"10009"});
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(Chosen(*sheet->GetItemPage(0), PN::IDC_COUNT), "4");
    sheet = OpenPages({&CTelephonySPIDNumbersPage::kClass}, {"10001"});
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(Entries(*sheet->GetItemPage(0), SP::IDC_COUNT), (std::vector<std::string>{"0", "1", "2"}));
}

TEST_F(DesktopNetworkPagesTest, ASpidListShowingNoCountStopsNoApply)
{
    // 10001 and 10025 use 4 and 2 lines: the Phone Numbers list shows no count, and a
    // refill from it leaves the SPID list with "N/A" alone, which writes nothing.
    CMultiPropertySheet* sheet =
        OpenPages({&CTelephonyPhoneNumbersPage::kClass, &CTelephonySPIDNumbersPage::kClass}, {"10001", "10025"});
    ASSERT_NE(sheet, nullptr);
    sheet->SetActivePage(1);
    auto* spid = dynamic_cast<CTelephonySPIDNumbersPage*>(sheet->GetItemPage(1));
    ASSERT_NE(spid, nullptr);
    spid->OnLineCountChanged();
    ASSERT_EQ(Entries(*spid, SP::IDC_COUNT), (std::vector<std::string>{"N/A"}));
    ASSERT_NE(spid->m_nModifiedGroups & CBaseTelephonyNumbersPage::T_COUNT, 0u);
    EXPECT_TRUE(sheet->Apply());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(KernelInt("00-AA-00-00-00-01", tables::RPXHWSPIDNumbers::NumberOfSPIDs), 1);
    EXPECT_EQ(KernelInt("00-AA-00-00-00-19", tables::RPXHWSPIDNumbers::NumberOfSPIDs), 1);
}

TEST_F(DesktopNetworkPagesTest, ANewCountryBringsItsSwitchTypeAndANoticeOncePerLoad)
{
    using D = TelephonyDialingPageIds;
    const struct {
        const char* unit;
        const char* mac;
        int32_t country;
        int64_t switchType;
    } cases[] = {
        {"10025", "00-AA-00-00-00-19", 33, 8},  // Australia to France
        {"10017", "00-AA-00-00-00-11", 61, 9},  // France to Australia
        {"10025", "00-AA-00-00-00-19", 49, 10}, // France to Germany, which has no switch of its own
    };
    for (const auto& c : cases) {
        Boxes();
        auto* page = Open<CItemPropertyPage>(CTelephonyDialingPage::kClass, {c.unit});
        ASSERT_NE(page, nullptr);
        auto* combo = page->GetDlgItemAs<CComboBox>(D::IDC_COUNTRY);
        ASSERT_TRUE(DialogUser(*page).Select(D::IDC_COUNTRY, combo->FindItemData(uint64_t(c.country))));
        ASSERT_TRUE(DialogUser(*page).Select(D::IDC_COUNTRY, combo->FindItemData(uint64_t(c.country))));
        EXPECT_EQ(Boxes(), std::vector<std::string>{"NOTE: Changing the Country will automatically update the Switch "
                                                    "Type to the appropriate one for the selected country."})
            << "once per load";
        ASSERT_TRUE(w.Sheet()->Apply());
        EXPECT_EQ(KernelInt(c.mac, tables::RPXHWDialing::Country), c.country);
        EXPECT_EQ(KernelInt(c.mac, ISDN::SwitchType), c.switchType) << c.country;
    }
    // A prefix alone leaves the country and its switch type.
    auto* page = Open<CItemPropertyPage>(CTelephonyDialingPage::kClass, {"10017"});
    ASSERT_TRUE(DialogUser(*page).Retype(D::IDC_AREA_CODE, "31"));
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelText("00-AA-00-00-00-11", tables::RPXHWDialing::AreaCode), "31");
    EXPECT_EQ(KernelInt("00-AA-00-00-00-11", ISDN::SwitchType), 9);
}

TEST_F(DesktopNetworkPagesTest, LanGroupsFollowTheVersionsAndTheBoards)
{
    // The Corsa 10027 (board 13) runs 60000 here.
    ASSERT_TRUE(PushRow(tables::TARN::kId, "10027", DB_UPDATE,
                        [](uint8_t* row) { simrow::PutInt(row, tables::TARN::AppVersion, 60000); }));
    ASSERT_TRUE(w.Pump([&] {
        const uint8_t* unit = w.Server()->FindRecord("10027", tables::TARN::kId);
        return unit && simrow::GetInt(unit, tables::TARN::AppVersion) == 60000;
    }));
    const struct {
        std::initializer_list<const char*> units;
        bool congestion, local;
        uint64_t kind = NODE_KIND_DESKTOP;
    } cases[] = {
        {{"10001"}, true, false},                   // 40000
        {{"10033"}, true, false},                   // 45000
        {{"10025"}, false, true},                   // 50000
        {{"10017", "10025"}, false, true},          // 60000 and 50000
        {{"10001", "10017"}, false, false},         // the newest hides the box, the oldest the choices
        {{"10027"}, false, false, NODE_KIND_CORSA}, // the Corsa board hides the local address and Bastia
    };
    for (const auto& c : cases) {
        auto* page = Open<CItemPropertyPage>(CCommunicationLanPage::kClass, c.units, c.kind);
        ASSERT_NE(page, nullptr);
        const std::string at = testing::PrintToString(std::vector<const char*>(c.units));
        EXPECT_EQ(Shown(*page, LAN::IDC_NO_CONGESTION_BOX), c.congestion) << at;
        EXPECT_EQ(Shown(*page, LAN::IDC_LOCAL_ADDRESS), c.local) << at;
        EXPECT_EQ(Shown(*page, LAN::IDC_BASTIA_SERVER), c.local) << at;
        EXPECT_TRUE(Shown(*page, LAN::IDC_NAT)) << at;
    }
}

TEST_F(DesktopNetworkPagesTest, TwoCorsasWithDifferentGatekeepersStillApplyTheRest)
{
    // 10011 and 10019 are Corsas that do not use Bastia, so their gatekeeper is editable.
    for (const auto& [unit, address] : {std::pair{"10011", "127.0.7.1"}, std::pair{"10019", "127.0.7.2"}})
        ASSERT_TRUE(PushRow(tables::TARN::kId, unit, DB_UPDATE,
                            [&](uint8_t* row) { simrow::PutText(row, tables::TARN::GateKeeperIP, address); }));
    ASSERT_TRUE(w.Pump([&] { return w.KernelText("10019", tables::TARN::GateKeeperIP) == "127.0.7.2"; }));
    auto* page = Open<CItemPropertyPage>(CCommunicationLanPage::kClass, {"10011", "10019"}, NODE_KIND_CORSA);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(Enabled(*page, LAN::IDC_GATEKEEPER));
    EXPECT_EQ(page->GetDlgItemText(LAN::IDC_GATEKEEPER).find_first_not_of(". "), std::string::npos);
    ASSERT_TRUE(DialogUser(*page).Click(LAN::IDC_ADAPTIVE_BW));
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_TRUE(Boxes().empty());
    for (const char* unit : {"10011", "10019"})
        EXPECT_EQ(KernelInt(unit, tables::RPXDeskTopLANCall::AdaptiveBWAdjustsment), 1) << unit;
    EXPECT_EQ(KernelText("10011", tables::TARN::GateKeeperIP), "127.0.7.1");
    EXPECT_EQ(KernelText("10019", tables::TARN::GateKeeperIP), "127.0.7.2");
    // An address typed is checked, and written to both.
    ASSERT_TRUE(DialogUser(*page).Retype(LAN::IDC_GATEKEEPER, "127.0.7"));
    EXPECT_FALSE(w.Sheet()->Apply());
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Please type a valid IP network address"});
    ASSERT_TRUE(DialogUser(*page).Retype(LAN::IDC_GATEKEEPER, "127.0.7.9"));
    ASSERT_TRUE(w.Sheet()->Apply());
    for (const char* unit : {"10011", "10019"})
        EXPECT_EQ(KernelText(unit, tables::TARN::GateKeeperIP), "127.0.7.9") << unit;
}

TEST_F(DesktopNetworkPagesTest, ABastiaServerIsKnownByItsWholeKeyNotItsDescription)
{
    // "Server 10" comes before "Server 1", and two servers share one description.
    using BS = tables::BastiaServers;
    const struct {
        const char* ip;
        int port;
        const char* description;
    } servers[] = {{"127.0.4.10", 450, "Server 10"},
                   {"127.0.4.11", 451, "Server 1"},
                   {"127.0.4.20", 460, "Twin"},
                   {"127.0.4.21", 461, "Twin"}};
    for (const auto& s : servers)
        ASSERT_TRUE(PushRow(BS::kId, "", DB_ADDNEW, [&](uint8_t* row) {
            simrow::PutText(row, BS::IP, s.ip);
            simrow::PutInt(row, BS::Port, s.port);
            simrow::PutText(row, BS::Description, s.description);
        }));
    // The Kivo HD unit 4001 runs 60000 and uses "Server 1".
    ASSERT_TRUE(PushRow(tables::TARN::kId, "4001", DB_UPDATE,
                        [](uint8_t* row) { simrow::PutInt(row, tables::TARN::AppVersion, 60000); }));
    // The demo's unit has its CorsaProperties record (with the Vaultis component).
    ASSERT_TRUE(PushRow(tables::CorsaProperties::kId, "4001", DB_UPDATE, [](uint8_t* row) {
        simrow::PutInt(row, tables::CorsaProperties::UseBastia, 1);
        simrow::PutText(row, tables::CorsaProperties::BastiaServerIP, "127.0.4.11");
        simrow::PutInt(row, tables::CorsaProperties::BastiaServerPort, 451);
    }));
    // The console has the unit's changes (its record was there before them) and the last server.
    ASSERT_TRUE(w.Pump([&] {
        const uint8_t* props = w.Server()->FindRecord("4001", tables::CorsaProperties::kId);
        const uint8_t* tarn = w.Server()->FindRecord("4001", tables::TARN::kId);
        const CBaseData* servers = w.Server()->GetTable(BS::kId);
        bool lastServer = false;
        for (uint32_t r = 0; servers && r < servers->GetRowCount(); ++r)
            lastServer = lastServer || simrow::GetText(servers->GetRow(r), BS::IP) == "127.0.4.21";
        return props && simrow::GetText(props, tables::CorsaProperties::BastiaServerIP) == "127.0.4.11" && tarn &&
               simrow::GetInt(tarn, tables::TARN::AppVersion) == 60000 && lastServer;
    }));
    auto* page = Open<CItemPropertyPage>(CCommunicationLanPage::kClass, {"4001"}, NODE_KIND_KIVO_HD);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Chosen(*page, LAN::IDC_BASTIA_SERVER), "Server 1");
    auto* combo = page->GetDlgItemAs<CComboBox>(LAN::IDC_BASTIA_SERVER);
    ASSERT_TRUE(Enabled(*page, LAN::IDC_BASTIA_SERVER));
    const int32_t secondTwin = IndexOf(*page, LAN::IDC_BASTIA_SERVER, "Twin") + 1;
    ASSERT_EQ(combo->GetItemText(secondTwin), "Twin");
    ASSERT_TRUE(DialogUser(*page).Select(LAN::IDC_BASTIA_SERVER, secondTwin));
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelText("4001", tables::CorsaProperties::BastiaServerIP), "127.0.4.21");
    EXPECT_EQ(KernelInt("4001", tables::CorsaProperties::BastiaServerPort), 461);
}

TEST_F(DesktopNetworkPagesTest, LoginChecksTheNewPasswordAndStoresItOnlyScrambled)
{
    // 10017 runs 60000: the automatic login shows, enabled once the unit is logged in.
    auto* page = Open<CItemPropertyPage>(CCommunicationLoginPage::kClass, {"10017"});
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(Shown(*page, LG::IDC_AUTO_LOGIN));
    SetStatus("10017", TEL_NODE_CONNECT_STATE);
    EXPECT_TRUE(w.Pump([&] { return !Enabled(*page, LG::IDC_AUTO_LOGIN); }));
    SetStatus("10017", TEL_NODE_CONNECT_STATE | CCommunicationLoginPage::kLoggedIn);
    EXPECT_TRUE(w.Pump([&] { return Enabled(*page, LG::IDC_AUTO_LOGIN); }));

    DialogUser user(*page);
    const std::string stored = KernelText("10017", tables::TARN::Password);
    const struct {
        std::string typed, confirmed, box;
    } refused[] = {
        {std::string(200, 'x'), "other", "The password is too long. Please type a shorter password."},
        {"Secret1", "secret1", "The confirmed password doesn't match the new password."},
    };
    for (const auto& r : refused) {
        ASSERT_TRUE(user.Retype(LG::IDC_NEW_PASSWORD, r.typed));
        ASSERT_TRUE(user.Retype(LG::IDC_CONFIRM_PASSWORD, r.confirmed));
        EXPECT_FALSE(w.Sheet()->Apply());
        EXPECT_EQ(Boxes(), std::vector<std::string>{r.box});
    }
    // With the automatic login set, changing the password asks first; Cancel keeps all.
    ASSERT_TRUE(user.Click(LG::IDC_AUTO_LOGIN));
    ASSERT_EQ(page->GetDlgItemAs<CButton>(LG::IDC_AUTO_LOGIN)->GetCheck(), BST_CHECKED);
    ASSERT_TRUE(user.Retype(LG::IDC_CONFIRM_PASSWORD, "Secret1"));
    boxes.Answer(IDCANCEL);
    EXPECT_FALSE(w.Sheet()->Apply());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(KernelText("10017", tables::TARN::Password), stored);
    EXPECT_EQ(KernelInt("00-AA-00-00-00-11", tables::TARNHWGeneral::AutoLogin), 0);
    boxes.Answer(IDOK);
    ASSERT_TRUE(w.Sheet()->Apply());
    const std::string scrambled = KernelText("10017", tables::TARN::Password);
    EXPECT_NE(scrambled, "Secret1");
    CDecryptedString plain;
    plain.SetEncryptedText(scrambled.c_str());
    EXPECT_EQ(std::string(plain), "Secret1");
    EXPECT_EQ(KernelInt("00-AA-00-00-00-11", tables::TARNHWGeneral::AutoLogin), 1);
}

TEST_F(DesktopNetworkPagesTest, TheConnectionPageSwitchesTheOnBoardIsdn)
{
    using M = CommunicationMVIPPageIds;
    auto* page = Open<CItemPropertyPage>(CCommunicationMVIPPage::kClass, {"10009"});
    ASSERT_NE(page, nullptr);
    auto* list = page->GetDlgItemAs<CListBox>(M::IDC_INTERFACE);
    ASSERT_EQ(list->GetItemText(list->GetCurSel()), "None");
    ASSERT_TRUE(DialogUser(*page).Select(M::IDC_INTERFACE, list->FindStringExact(-1, "On Board ISDN")));
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt("00-AA-00-00-00-09", ISDN::ISDNEnabled), 1);
}

} // namespace

TEST_F(DesktopNetworkPagesTest, MsnAddressesAreWrittenOnlyWithMsnSupportAndSwitchTypesShowTheirOwn)
{
    using MSN = TelephonyMSNPageIds;
    using ST = TelephonySwitchTypePageIds;
    // 10025 has MSN support: address 10 alone is written.
    auto* page = Open<CItemPropertyPage>(*FindPageClass("CTelephonyMSNPage"), {"10025"});
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(Enabled(*page, MSN::IDC_LAST_ADDRESS));
    ASSERT_TRUE(DialogUser(*page).Retype(MSN::IDC_LAST_ADDRESS, "5559"));
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelText("00-AA-00-00-00-19", tables::RPXHWMSNNumbers::MSNAddress10), "5559");
    EXPECT_EQ(KernelText("00-AA-00-00-00-19", tables::RPXHWMSNNumbers::MSNAddress01), "55525");
    // Support cleared: the flag is written, an address typed before is not.
    ASSERT_TRUE(DialogUser(*page).Retype(MSN::IDC_FIRST_ADDRESS, "1234"));
    ASSERT_TRUE(DialogUser(*page).Click(MSN::IDC_MSN_SUPPORT));
    EXPECT_FALSE(Enabled(*page, MSN::IDC_FIRST_ADDRESS));
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt("00-AA-00-00-00-19", ISDN::MSNSupport), 0);
    EXPECT_EQ(KernelText("00-AA-00-00-00-19", tables::RPXHWMSNNumbers::MSNAddress01), "55525");

    // Switch type 2 is no entry of the list; a Corsa in the selection has no 56K box.
    page = Open<CItemPropertyPage>(CTelephonySwitchTypePage::kClass, {"10009"});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Chosen(*page, ST::IDC_SWITCH_TYPE), "N/A");
    EXPECT_EQ(page->GetDlgItemText(ST::IDC_LOCATION), "Germany");
    EXPECT_TRUE(Shown(*page, ST::IDC_RESTRICTED_56K));
    page = Open<CItemPropertyPage>(CTelephonySwitchTypePage::kClass, {"10027"}, NODE_KIND_CORSA);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Chosen(*page, ST::IDC_SWITCH_TYPE), "AT&T 5ESS Custom");
    EXPECT_FALSE(Shown(*page, ST::IDC_RESTRICTED_56K));
}

TEST_F(DesktopNetworkPagesTest, NatNeedsItsAddressAndBufferingFollowsLipSync)
{
    auto* page = Open<CItemPropertyPage>(CCommunicationLanPage::kClass, {"10001"});
    ASSERT_NE(page, nullptr);
    DialogUser user(*page);
    EXPECT_FALSE(Enabled(*page, LAN::IDC_NAT_ADDRESS));
    ASSERT_TRUE(user.Click(LAN::IDC_NAT));
    EXPECT_TRUE(Enabled(*page, LAN::IDC_NAT_ADDRESS));
    EXPECT_FALSE(w.Sheet()->Apply());
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Please type a value in the NAT Address field."});
    EXPECT_EQ(FocusId(*page), LAN::IDC_NAT_ADDRESS);
    ASSERT_TRUE(user.Retype(LAN::IDC_NAT_ADDRESS, "198.51.100.7"));
    // Clearing lip synchronisation clears and disables the buffering that depends on it.
    ASSERT_TRUE(user.Click(LAN::IDC_LIP_SYNC));
    EXPECT_EQ(page->GetDlgItemAs<CButton>(LAN::IDC_AUTO_BUFFERING)->GetCheck(), BST_UNCHECKED);
    EXPECT_FALSE(Enabled(*page, LAN::IDC_AUTO_BUFFERING));
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt("00-AA-00-00-00-01", tables::RPXHWGeneral::EnableNAT), 1);
    EXPECT_EQ(KernelText("00-AA-00-00-00-01", tables::RPXHWGeneral::NATAddress), "198.51.100.7");
    EXPECT_EQ(KernelInt("10001", tables::RPXDeskTopLANCall::LipSync), 0);
    EXPECT_EQ(KernelInt("10001", tables::RPXDeskTopLANCall::AutoBufferingControl), 0);
    // Two units: the address stays disabled whatever the box shows.
    page = Open<CItemPropertyPage>(CCommunicationLanPage::kClass, {"10001", "10009"});
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(DialogUser(*page).Click(LAN::IDC_NAT));
    EXPECT_FALSE(Enabled(*page, LAN::IDC_NAT_ADDRESS));
}
