// The set-top units' network and ISDN pages against the simulated kernel's demo units:
// 10004 (192.0.2.5) and 10012 (192.0.2.13) on different masks (255.255.255.0 and
// 255.255.255.240, both with gateway 192.0.2.1), 10020 on DHCP; ISDN lines with switch types 2 (with BRI numbers), 8 and, on
// 10020, no ISDN at all.
#include "NodePagesFixture.h"

#include "pages/endpoint/brisa/BrisaPages.h"
#include "pages/endpoint/brisa/BrisaPagesIds.h"
#include "res/StringTable.h"
#include "res/dialogs/BaseQOSPageIds.h"
#include "sheet/PageRegistry.h"

namespace {

using namespace sheettest;
using LAN = BrisaLANPageIds;
using H = BrisaH323PageIds;
using L = tables::BrisaLAN;
using I = tables::BrisaISDN;
using U = tables::BrisaUser;

constexpr const char* kMac4 = "00-AA-00-00-00-04";
constexpr const char* kMac12 = "00-AA-00-00-00-0C";

class BrisaPagesTest : public NodePagesTest {
protected:
    template <class Page>
    Page* OpenBrisa(const PageClass& cls, std::initializer_list<const char*> numbers)
    {
        return Open<Page>(cls, numbers, NODE_KIND_BRISA);
    }
    std::string Text(CDialog& page, int32_t id) { return page.GetDlgItem(id)->GetWindowText(); }
};

// The checks of the LAN page in their order, each with the field it puts the focus on, over
// one unit and over two; what passes is applied and reaches the kernel.
TEST_F(BrisaPagesTest, LanChecksInOrderWithTheirFocus)
{
    const std::string invalidAddress = LoadResString(IDS_INVALID_ADDRESS);
    const std::string invalidNetwork = LoadResString(IDS_TYPE_VALID_NETWORK_ADDRESS);
    struct Case {
        std::initializer_list<const char*> units;
        std::vector<std::pair<int32_t, std::string>> typed;
        std::string box; // empty: applied
        int32_t focus;
    } cases[] = {
        {{"10004"}, {{LAN::IDC_LOCAL_ADDRESS, ""}}, invalidAddress, LAN::IDC_LOCAL_ADDRESS},
        {{"10004"}, {{LAN::IDC_SUBNET_MASK, ""}, {LAN::IDC_DNS, "1.2.3"}}, invalidAddress, LAN::IDC_DNS},
        {{"10004"},
         {{LAN::IDC_GATEWAY, "1.2.3.4.5"}, {LAN::IDC_SUBNET_MASK, ""}},
         invalidAddress,
         LAN::IDC_SUBNET_MASK},
        {{"10004"}, {{LAN::IDC_WINS, "300.1.1.1"}}, invalidAddress, LAN::IDC_WINS},
        {{"10004"}, {{LAN::IDC_GATEWAY, "10.0.0.1"}}, invalidNetwork, LAN::IDC_GATEWAY},
        {{"10004"}, {{LAN::IDC_SUBNET_MASK, "255.255.0.255"}}, invalidNetwork, LAN::IDC_SUBNET_MASK},
        {{"10004"}, {{LAN::IDC_LOCAL_ADDRESS, "0.1.0.5"}}, invalidNetwork, LAN::IDC_LOCAL_ADDRESS},
        // Each unit against its own mask: .100 lies outside 10012's 192.0.2.0/28.
        {{"10004", "10012"}, {{LAN::IDC_GATEWAY, "192.0.2.100"}}, invalidNetwork, LAN::IDC_GATEWAY},
        // A typed mask with each unit's own gateway: .1 is outside 192.0.2.4/30.
        {{"10004", "10012"}, {{LAN::IDC_SUBNET_MASK, "255.255.255.252"}}, invalidNetwork, LAN::IDC_GATEWAY},
        // The mixed mask left alone passes, and each unit keeps its own.
        {{"10004", "10012"}, {{LAN::IDC_DOMAIN, "both.example"}}, "", 0},
        // An empty gateway is no gateway.
        {{"10004"}, {{LAN::IDC_GATEWAY, ""}, {LAN::IDC_DNS, ""}}, "", 0},
        // Both typed over two units: checked against each unit's own address.
        {{"10004", "10012"}, {{LAN::IDC_SUBNET_MASK, "255.255.255.0"}, {LAN::IDC_GATEWAY, "192.0.2.254"}}, "", 0},
    };
    for (const Case& c : cases) {
        const std::string label = c.box + " " + std::to_string(c.focus) + " " + std::to_string(c.units.size());
        auto* page = OpenBrisa<CBrisaLANPage>(CBrisaLANPage::kClass, c.units);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(Enabled(*page, LAN::IDC_LOCAL_ADDRESS), c.units.size() == 1) << label;
        EXPECT_EQ(Text(*page, LAN::IDC_SUBNET_MASK), c.units.size() == 1 ? "255.255.255.0" : "N/A") << label;
        DialogUser user(*page);
        for (const auto& [id, text] : c.typed)
            ASSERT_TRUE(user.Retype(id, text)) << label;
        Boxes();
        const bool applied = w.Sheet()->Apply();
        const std::vector<std::string> shown = Boxes();
        EXPECT_EQ(applied, c.box.empty()) << label << testing::PrintToString(shown);
        if (!c.box.empty()) {
            ASSERT_EQ(shown.size(), 1u) << label;
            EXPECT_EQ(shown[0], c.box) << label;
            EXPECT_EQ(FocusId(*page), c.focus) << label;
        }
        w.doc.DestroyPropertySheet();
    }
    // What was applied: the domain on both, the masks each unit's own until both were typed.
    EXPECT_EQ(KernelText(kMac4, L::Domain), "both.example");
    EXPECT_EQ(KernelText(kMac12, L::Domain), "both.example");
    EXPECT_EQ(KernelText(kMac4, L::DNSIP), "");
    EXPECT_EQ(KernelText(kMac12, L::SubNetMask), "255.255.255.0");
    EXPECT_EQ(KernelText(kMac4, L::DefaultGatewayIP), "192.0.2.254");
    EXPECT_EQ(KernelText(kMac12, L::DefaultGatewayIP), "192.0.2.254");
    EXPECT_EQ(KernelText("10004", tables::NodeBase::StrIPAddress), "192.0.2.5") << "never typed";
}

// DHCP decides who owns the address: mixed keeps every address field disabled, and a unit
// switched off DHCP gets its fields back.
TEST_F(BrisaPagesTest, DhcpMixedKeepsAddressesDisabled)
{
    auto* page = OpenBrisa<CBrisaLANPage>(CBrisaLANPage::kClass, {"10004", "10020"});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetDlgItemAs<CButton>(LAN::IDC_DHCP)->GetCheck(), BST_INDETERMINATE);
    for (int32_t id : {LAN::IDC_LOCAL_ADDRESS, LAN::IDC_SUBNET_MASK, LAN::IDC_GATEWAY})
        EXPECT_FALSE(Enabled(*page, id)) << id;
    for (int32_t id : {LAN::IDC_DNS, LAN::IDC_WINS, LAN::IDC_DOMAIN, LAN::IDC_DHCP})
        EXPECT_TRUE(Enabled(*page, id)) << id;
    // Applied untouched: neither unit changes.
    ASSERT_TRUE(w.Sheet()->Apply()) << testing::PrintToString(Boxes());
    EXPECT_EQ(KernelInt("00-AA-00-00-00-14", L::DHCPOn), 1);
    w.doc.DestroyPropertySheet();

    page = OpenBrisa<CBrisaLANPage>(CBrisaLANPage::kClass, {"10020"});
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(Enabled(*page, LAN::IDC_SUBNET_MASK));
    DialogUser user(*page);
    ASSERT_TRUE(user.Click(LAN::IDC_DHCP));
    ASSERT_EQ(page->GetDlgItemAs<CButton>(LAN::IDC_DHCP)->GetCheck(), BST_UNCHECKED);
    for (int32_t id : {LAN::IDC_LOCAL_ADDRESS, LAN::IDC_SUBNET_MASK, LAN::IDC_GATEWAY, LAN::IDC_LOCAL_LABEL})
        EXPECT_TRUE(page->FindState(id)->enabled) << id;
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt("00-AA-00-00-00-14", L::DHCPOn), 0);
    EXPECT_EQ(KernelText("00-AA-00-00-00-14", L::SubNetMask), "255.255.255.0");
}

// The H.323 page: empty addresses pass and empty the fields, a malformed one is refused
// on its field; clearing lip synchronisation clears the buffering with it.
TEST_F(BrisaPagesTest, H323EmptyAddressesAndLipSync)
{
    auto* page = OpenBrisa<CBrisaH323Page>(CBrisaH323Page::kClass, {"10004"});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetHelpID(), H::kHelpBrisa);
    EXPECT_TRUE(Enabled(*page, H::IDC_NAT_ADDRESS));
    EXPECT_TRUE(Enabled(*page, H::IDC_BUFFERING));
    DialogUser user(*page);
    ASSERT_TRUE(user.Retype(H::IDC_GATEKEEPER, "192.0.2"));
    EXPECT_FALSE(w.Sheet()->Apply());
    EXPECT_EQ(Boxes(), std::vector<std::string>{LoadResString(IDS_INVALID_ADDRESS)});
    EXPECT_EQ(FocusId(*page), H::IDC_GATEKEEPER);

    ASSERT_TRUE(user.Retype(H::IDC_GATEKEEPER, ""));
    ASSERT_TRUE(user.Retype(H::IDC_NAT_ADDRESS, ""));
    ASSERT_TRUE(user.Click(H::IDC_LIP_SYNC));
    EXPECT_FALSE(Enabled(*page, H::IDC_BUFFERING));
    EXPECT_EQ(page->GetDlgItemAs<CButton>(H::IDC_BUFFERING)->GetCheck(), BST_UNCHECKED);
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelText("10004", tables::TARN::GateKeeperIP), "");
    EXPECT_EQ(KernelText(kMac4, L::NATAddress), "");
    EXPECT_EQ(KernelInt("10004", U::EnableLipSync), 0);
    EXPECT_EQ(KernelInt("10004", U::BufferingCtrl), 0);
    EXPECT_EQ(KernelInt(kMac4, L::BAEnable), 1) << "untouched";
    w.doc.DestroyPropertySheet();

    // Two units: the NAT address is one unit's own.
    page = OpenBrisa<CBrisaH323Page>(CBrisaH323Page::kClass, {"10004", "10012"});
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(Enabled(*page, H::IDC_NAT_ADDRESS));
    EXPECT_TRUE(Enabled(*page, H::IDC_GATEKEEPER));
}

// The stored QoS type: one the page does not know shows "no priority" and stays when the
// page is applied untouched; a chosen type is stored as its code.
TEST_F(BrisaPagesTest, QosTypeStored)
{
    using Q = BaseQOSPageIds;
    auto* page = OpenBrisa<CBrisaQoSPage>(CBrisaQoSPage::kClass, {"10020"});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetCheckedType(), CBaseQOSPage::TYPE_NONE) << "type 7";
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt("10020", U::QoSPriorityType), 7);
    w.doc.DestroyPropertySheet();

    page = OpenBrisa<CBrisaQoSPage>(CBrisaQoSPage::kClass, {"10004"});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetCheckedType(), CBaseQOSPage::TYPE_PRECEDENCE);
    DialogUser user(*page);
    ASSERT_TRUE(user.Click(Q::IDC_DIFFSERV));
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt("10004", U::QoSPriorityType), 1);
    EXPECT_EQ(KernelInt("10004", U::QoSVideoPriorityVal) & 0xFF, 184);
}

// Which ISDN pages the selection gets, and what the SPID page and numbers 3 to 6 allow.
TEST_F(BrisaPagesTest, IsdnPagesByLineAndSwitchType)
{
    const PageClass* numbers = FindPageClass("CBrisaISDNNumbersPage");
    const PageClass* switchType = FindPageClass("CBrisaSwitchTypePage");
    const PageClass* spid = &CBrisaSPIDNumbersPage::kClass;
    ASSERT_TRUE(numbers && switchType && !IsPlaceholderClass(numbers) && !IsPlaceholderClass(switchType));
    struct Case {
        std::initializer_list<const char*> units;
        bool offered;
        bool spidEnabled;
        bool number3;
        std::string switchShown;
    } cases[] = {
        {{"10004"}, true, true, true, "AT&T 5ESS"},
        {{"10012"}, true, false, false, "Euro-ISDN NET3"}, // a switch type without SPIDs
        {{"10004", "10012"}, true, false, false, "N/A"},   // mixed types; one unit without BRI numbers
        {{"10020"}, false, false, false, ""},              // no ISDN
        {{"10004", "10020"}, false, false, false, ""},
    };
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.units.size()) + " " + *c.units.begin();
        CMultiPropertySheet* sheet = OpenPages({numbers, switchType, spid}, c.units, NODE_KIND_BRISA);
        ASSERT_NE(sheet, nullptr) << label;
        auto* numbersPage = sheet->FindPageOfClass(numbers);
        auto* switchPage = sheet->FindPageOfClass(switchType);
        auto* spidPage = sheet->FindPageOfClass(spid);
        EXPECT_EQ(numbersPage != nullptr, c.offered) << label;
        EXPECT_EQ(spidPage != nullptr, c.offered) << label;
        if (c.offered && numbersPage && switchPage && spidPage) {
            sheet->SetActivePage(switchPage);
            auto* combo = switchPage->GetDlgItemAs<CComboBox>(BrisaSwitchTypePageIds::IDC_SWITCH_TYPE);
            EXPECT_EQ(combo->GetItemText(combo->GetCurSel()), c.switchShown) << label;
            sheet->SetActivePage(spidPage);
            EXPECT_EQ(Enabled(*spidPage, BrisaSPIDNumbersPageIds::IDC_SPID1), c.spidEnabled) << label;
            sheet->SetActivePage(numbersPage);
            EXPECT_TRUE(Enabled(*numbersPage, BrisaISDNNumbersPageIds::IDC_NUMBER2)) << label;
            EXPECT_EQ(Enabled(*numbersPage, BrisaISDNNumbersPageIds::IDC_NUMBER3), c.number3) << label;
            EXPECT_EQ(Enabled(*numbersPage, BrisaISDNNumbersPageIds::IDC_NUMBER6), c.number3) << label;
        }
        w.doc.DestroyPropertySheet();
    }
}

// The number pages write only what was typed; a switch code the list lacks shows "N/A" and
// stays, and a line switched to a type with SPIDs gets its SPID page back.
TEST_F(BrisaPagesTest, IsdnPagesWriteOnlyWhatWasTouched)
{
    ASSERT_TRUE(PushRow(I::kId, kMac12, DB_UPDATE, [](uint8_t* row) { simrow::PutInt(row, I::ISDNSwitch, 5); }));
    ASSERT_TRUE(w.Pump([&] {
        const uint8_t* line = w.Server()->FindHardwareRecord("10012", I::kId);
        return line && simrow::GetInt(line, I::ISDNSwitch) == 5;
    }));
    const PageClass* numbers = FindPageClass("CBrisaISDNNumbersPage");
    const PageClass* switchType = FindPageClass("CBrisaSwitchTypePage");
    CMultiPropertySheet* sheet =
        OpenPages({numbers, switchType, &CBrisaSPIDNumbersPage::kClass}, {"10012"}, NODE_KIND_BRISA);
    ASSERT_NE(sheet, nullptr);
    auto* switchPage = sheet->FindPageOfClass(switchType);
    auto* spidPage = sheet->FindPageOfClass(&CBrisaSPIDNumbersPage::kClass);
    auto* numbersPage = sheet->FindPageOfClass(numbers);
    ASSERT_TRUE(switchPage && spidPage && numbersPage);
    sheet->SetActivePage(switchPage);
    auto* combo = switchPage->GetDlgItemAs<CComboBox>(BrisaSwitchTypePageIds::IDC_SWITCH_TYPE);
    EXPECT_EQ(combo->GetItemText(combo->GetCurSel()), "N/A");
    sheet->SetActivePage(spidPage);
    EXPECT_TRUE(Enabled(*spidPage, BrisaSPIDNumbersPageIds::IDC_SPID1)) << "code 5 uses SPIDs";
    sheet->SetActivePage(numbersPage);
    DialogUser user(*numbersPage);
    ASSERT_TRUE(user.Retype(BrisaISDNNumbersPageIds::IDC_NUMBER2, "5550100"));
    const std::string first = KernelText(kMac12, I::ISDNLocalNumber1);
    ASSERT_TRUE(sheet->Apply());
    EXPECT_EQ(KernelText(kMac12, I::ISDNLocalNumber2), "5550100");
    EXPECT_EQ(KernelText(kMac12, I::ISDNLocalNumber1), first);
    EXPECT_EQ(KernelInt(kMac12, I::ISDNSwitch), 5) << "the switch list was left on N/A";
}

} // namespace

namespace {

using namespace sheettest;

// A unit that goes into a call says so (its BrisaGeneral record, pushed): its open page
// locks every control.
TEST_F(NodePagesTest, BrisaUnitInACallLocksItsLanPage)
{
    auto* page = Open<CBrisaLANPage>(CBrisaLANPage::kClass, {"10004"}, NODE_KIND_BRISA);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(Enabled(*page, BrisaLANPageIds::IDC_DOMAIN));
    ASSERT_TRUE(w.kernel.HoldCall("10004", 384, "5551234"));
    ASSERT_TRUE(w.Pump([&] { return !Enabled(*page, BrisaLANPageIds::IDC_DOMAIN); }));
    EXPECT_FALSE(Enabled(*page, BrisaLANPageIds::IDC_DHCP));
    EXPECT_FALSE(Enabled(*page, BrisaLANPageIds::IDC_SUBNET_MASK));
}

} // namespace
