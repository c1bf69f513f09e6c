// The ALG proxy server's pages against the simulated kernel: the connection state of each
// side as its position, its own link and its partner's report say; the restart question
// each page asks, and the template that asks none; a port above 32767 shown and written
// as itself; and the operation switch that turns the other pages off at once.
#include "NodePagesFixture.h"

#include "kernel/status/NodeStatus.h"
#include "kernel/status/TelState.h"
#include "res/StringTable.h"
#include "res/dialogs/QJPagesIds.h"
#include "ui/UserInput.h"

namespace {

using namespace sheettest;
using G = tables::GKRelay;
using S = QJSettingsPageIds;

// Each test sets the proxy's state in the simulated kernel, opens one or more pages on it, edits
// them as a user would, and then compares the controls, the message boxes shown and the values the
// kernel holds. Pushed changes reach the client later, so the state helper pumps until the
// client's own copy agrees, and only then may a page be opened. Opening pages closes the sheet
// before it, so a page pointer from an earlier call must not be used again. Number 900 is an
// ordinary proxy, 901 the one whose addresses stay locked, and "Vaultis Proxy" the template.
class QJPagesTest : public NodePagesTest {
protected:
    CMultiPropertySheet* OpenClasses(std::initializer_list<const char*> classes, const char* number,
                                     uint64_t kind = NODE_KIND_ALG_PROXY_SERVER)
    {
        w.doc.DestroyPropertySheet();
        std::vector<const PageClass*> pages;
        for (const char* c : classes)
            pages.push_back(FindPageClass(c));
        return OpenPages(std::move(pages), {number}, kind);
    }
    CItemPropertyPage* OpenPage(const char* cls, const char* number, uint64_t kind = NODE_KIND_ALG_PROXY_SERVER)
    {
        CMultiPropertySheet* sheet = OpenClasses({cls}, number, kind);
        return sheet ? sheet->GetItemPage(0) : nullptr;
    }
    // The proxy's position, its own link and its partner's report, as the kernel pushes them.
    void SetState(const char* number, int64_t position, bool connected, bool partner)
    {
        ASSERT_TRUE(PushRow(G::kId, number, DB_UPDATE,
                            [&](uint8_t* row) { simrow::PutInt(row, G::PositionOfOvXInNetwork, position); }));
        ASSERT_TRUE(w.kernel.SetProxyState(number, connected, partner));
        // The row and the status arrive separately, so the wait ends only when position, partner
        // report and link all agree. The link is one bit of the high state word, reduced to a bool
        // before it is compared. A failed assertion here leaves only this helper; the calling test
        // runs on.
        ASSERT_TRUE(w.Pump([&] {
            const uint8_t* row = w.Server()->FindRecord(number, G::kId);
            const CNodeStatus* status = w.Server()->GetNodeStatus(number);
            return row && simrow::GetInt(row, G::PositionOfOvXInNetwork) == position &&
                   simrow::GetInt(row, G::PartnerProxyConnectionStatus) == partner && status &&
                   ((status->GetStateHigh() & TEL_NODE_CONNECT_STATE) != 0) == connected;
        }));
    }
};

TEST_F(QJPagesTest, ConnectionStateOfOneProxy)
{
    const std::string on = "Connected", off = "Not Connected";
    // At position 1 the LAN side shows the proxy's own link, and the WAN side shows the partner's
    // report while that link is up. At position 0 the WAN side is the own link, and the LAN side
    // is connected only if link and partner both are. The side that is not its own has the
    // editable address. The odd row is position 1, link down, partner reported up: the WAN text is
    // empty and neither address can be typed.
    const struct {
        int64_t position;
        bool connected, partner;
        std::string lan, wan;
        bool lanEditable, wanEditable;
    } cases[] = {
        {1, true, true, on, on, false, true},     {1, true, false, on, off, false, true},
        {1, false, false, off, off, false, true}, {1, false, true, off, "", false, false},
        {0, true, true, on, on, true, false},     {0, true, false, off, on, true, false},
        {0, false, true, off, off, true, false},  {0, false, false, off, off, true, false},
    };
    for (const auto& c : cases) {
        SetState("900", c.position, c.connected, c.partner);
        CItemPropertyPage* page = OpenPage("CQJSettingsProprtyPage", "900");
        ASSERT_NE(page, nullptr);
        // Labels a failure with its row, for example "1 down 1" for position 1, link down, partner
        // up.
        const std::string at =
            std::to_string(c.position) + (c.connected ? " up " : " down ") + std::to_string(c.partner);
        EXPECT_EQ(page->GetDlgItemText(S::IDC_LAN_STATUS), c.lan) << at;
        EXPECT_EQ(page->GetDlgItemText(S::IDC_WAN_STATUS), c.wan) << at;
        EXPECT_EQ(Enabled(*page, S::IDC_LAN_IP), c.lanEditable) << at;
        EXPECT_EQ(Enabled(*page, S::IDC_WAN_IP), c.wanEditable) << at;
        EXPECT_FALSE(Enabled(*page, S::IDC_LAN_MAC)) << at;
    }
    // The page follows the proxy's link while it is open.
    CItemPropertyPage* page = OpenPage("CQJSettingsProprtyPage", "900");
    // This relies on the table's last row, which leaves 900 at position 0 with link and partner
    // both down. Raising the link alone must then turn WAN to connected while LAN stays off, for
    // want of the partner.
    ASSERT_TRUE(w.kernel.SetProxyState("900", true, false));
    ASSERT_TRUE(w.Pump([&] { return page->GetDlgItemText(S::IDC_WAN_STATUS) == on; }));
    EXPECT_EQ(page->GetDlgItemText(S::IDC_LAN_STATUS), off);
    // A proxy with two network cards never offers an address.
    SetState("901", 0, true, true);
    page = OpenPage("CQJSettingsProprtyPage", "901");
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(Enabled(*page, S::IDC_LAN_IP));
    EXPECT_FALSE(Enabled(*page, S::IDC_WAN_IP));
    EXPECT_EQ(page->GetDlgItemText(S::IDC_LAN_MAC), "00-AA-00-07-00-01");
}

TEST_F(QJPagesTest, RestartWarningPerPageWithAndWithoutTheTemplate)
{
    SetState("900", 1, false, false); // its WAN address may be typed
    const std::string question = LoadResString(IDS_CHANGES_ABOUT_MAKE_RESTART);
    // The edited values must differ from what the kernel holds beforehand, because the check after
    // a No is that the new value is not there.
    const struct {
        const char* page;
        const char* number;
        std::function<bool(DialogUser&)> edit;
        AnyField field;
        int64_t written; // -1: a text field, checked by the text below
        const char* text;
        bool asked;
    } cases[] = {
        {"CQJSettingsProprtyPage", "900", [](DialogUser& u) { return u.Retype(S::IDC_WAN_IP, "127.0.8.9"); },
         G::IPAddressOfWANProxy, -1, "127.0.8.9", true},
        {"CQJSettingsProprtyPage", "Vaultis Proxy", [](DialogUser& u) { return u.Retype(S::IDC_WAN_IP, "127.0.8.7"); },
         G::IPAddressOfWANProxy, -1, "127.0.8.7", false},
        {"CQJVPNSettings", "900",
         [](DialogUser& u) {
             // The box is clicked first because the fields under it depend on it; the last test
             // shows the server field disabled while the box is clear.
             return u.Click(QJVPNSettingsIds::IDC_USE_SERVER) && u.Retype(QJVPNSettingsIds::IDC_USER, "mount");
         },
         G::NetMountUserName, -1, "mount", true},
        {"CQJTimeouts", "900", [](DialogUser& u) { return u.Retype(QJTimeoutsIds::IDC_RAS, "120"); },
         G::TimeoutToDeleteRASMessages, 120, nullptr, true},
        {"CQJTimeouts", "Vaultis Proxy", [](DialogUser& u) { return u.Retype(QJTimeoutsIds::IDC_UDP, "45"); },
         G::UDPKeepAliveTimeout, 45, nullptr, false},
        {"CQJAdvanced", "900", [](DialogUser& u) { return u.Click(QJAdvancedIds::IDC_BOTH); }, G::MulticastTxMode, 2,
         nullptr, true},
        {"CQJAdvanced", "Vaultis Proxy",
         [](DialogUser& u) { return u.Retype(QJAdvancedIds::IDC_GK_ADDRESS, "127.0.0.3"); }, G::GKAddress, -1,
         "127.0.0.3", false},
    };
    for (const auto& c : cases) {
        const uint64_t kind = std::string(c.number) == "900" ? NODE_KIND_ALG_PROXY_SERVER : NODE_KIND_TEMPLATE;
        // A No first, where one is asked: nothing is sent.
        for (int answer : c.asked ? std::vector<int>{IDNO, IDYES} : std::vector<int>{0}) {
            CItemPropertyPage* page = OpenPage(c.page, c.number, kind);
            ASSERT_NE(page, nullptr) << c.page;
            DialogUser user(*page);
            ASSERT_TRUE(c.edit(user)) << c.page << " " << c.number;
            // With 0 no answer is queued, so a question that should not come is not quietly
            // answered.
            if (answer)
                boxes.Answer(answer);
            EXPECT_EQ(w.Sheet()->Apply(), answer != IDNO) << c.page << " " << c.number;
            EXPECT_EQ(Boxes(), c.asked ? std::vector<std::string>{question} : std::vector<std::string>{})
                << c.page << " " << c.number;
            const bool sent = answer != IDNO;
            // One comparison serves both outcomes: the kernel must hold the new value if it was
            // sent, and must not hold it after a No.
            if (c.text)
                EXPECT_EQ(KernelText(c.number, c.field) == c.text, sent) << c.page << " " << c.number;
            else
                EXPECT_EQ(KernelInt(c.number, c.field) == c.written, sent) << c.page << " " << c.number;
        }
    }
    EXPECT_EQ(boxes.unexpected, 0);
    // Encryption settings of the template, the gatekeeper of a proxy: shown only.
    CItemPropertyPage* page = OpenPage("CQJVPNSettings", "Vaultis Proxy", NODE_KIND_TEMPLATE);
    EXPECT_FALSE(Enabled(*page, QJVPNSettingsIds::IDC_USE_SERVER));
    page = OpenPage("CQJAdvanced", "900");
    EXPECT_FALSE(Enabled(*page, QJAdvancedIds::IDC_GK_ADDRESS));
    EXPECT_FALSE(Enabled(*page, QJAdvancedIds::IDC_OVX_LAN));
    EXPECT_TRUE(Enabled(*page, QJAdvancedIds::IDC_MEDIA_LOW));
}

TEST_F(QJPagesTest, APortAbove32767RoundTrips)
{
    // Stored as the 16 bits of 40000, which a signed read takes for -25536.
    ASSERT_EQ(KernelInt("900", G::NATSolutionStartPort), -25536);
    CItemPropertyPage* page = OpenPage("CQJAdvanced", "900");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetDlgItemText(QJAdvancedIds::IDC_SIGNALLING_PORT), "40000");
    DialogUser user(*page);
    // The two values lie just outside the accepted range, one above 65535 and one below 1024. They
    // are refused before the restart question, so no answer is queued for them.
    for (const char* refused : {"65536", "1023"}) {
        ASSERT_TRUE(user.Retype(QJAdvancedIds::IDC_SIGNALLING_PORT, refused));
        EXPECT_FALSE(w.Sheet()->Apply()) << refused;
        const std::vector<std::string> shown = Boxes();
        // One box on each pass holds because Boxes() gives only what was shown since it was last
        // called.
        ASSERT_EQ(shown.size(), 1u) << refused;
        EXPECT_NE(shown[0].find("between 1024 and 65535"), std::string::npos) << shown[0];
    }
    ASSERT_TRUE(user.Retype(QJAdvancedIds::IDC_SIGNALLING_PORT, "40001"));
    boxes.Answer(IDYES);
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(Boxes().size(), 1u);
    // A signed read of the stored 16 bits gives 40001 - 65536 = -25535; the mask turns that back
    // into 40001.
    EXPECT_EQ(KernelInt("900", G::NATSolutionStartPort) & 0xFFFF, 40001);
    // The modified mark goes only after messages are pumped, so the text is read after this wait
    // to see what the page shows once the change has settled.
    ASSERT_TRUE(w.Pump([&] { return !page->IsModified(); }));
    EXPECT_EQ(page->GetDlgItemText(QJAdvancedIds::IDC_SIGNALLING_PORT), "40001");
}

TEST_F(QJPagesTest, ClearingTheOperationTurnsTheOtherPagesOffAtOnce)
{
    CMultiPropertySheet* sheet =
        OpenClasses({"CQJSettingsProprtyPage", "CQJVPNSettings", "CQJTimeouts", "CQJAdvanced"}, "900");
    ASSERT_NE(sheet, nullptr);
    // Going down from 3 leaves the settings page active, which is the one the user clicks next.
    for (int32_t i = 3; i >= 0; --i)
        sheet->SetActivePage(i); // every page gets its window
    CItemPropertyPage* settings = sheet->GetItemPage(0);
    EXPECT_TRUE(Enabled(*sheet->GetItemPage(2), QJTimeoutsIds::IDC_RAS));
    EXPECT_TRUE(Enabled(*sheet->GetItemPage(1), QJVPNSettingsIds::IDC_USE_SERVER));
    DialogUser user(*settings);
    ASSERT_TRUE(user.Click(S::IDC_ENABLE));
    // Nothing has been applied yet: the other pages follow the box itself, not the stored value.
    EXPECT_FALSE(Enabled(*sheet->GetItemPage(1), QJVPNSettingsIds::IDC_USE_SERVER));
    EXPECT_FALSE(Enabled(*sheet->GetItemPage(2), QJTimeoutsIds::IDC_RAS));
    EXPECT_FALSE(Enabled(*sheet->GetItemPage(3), QJAdvancedIds::IDC_MEDIA_HIGH));
    // On again: each page as its own rules say.
    ASSERT_TRUE(user.Click(S::IDC_ENABLE));
    EXPECT_TRUE(Enabled(*sheet->GetItemPage(2), QJTimeoutsIds::IDC_RAS));
    // Switching on again does not simply enable everything. The gatekeeper address stays locked
    // for a proxy.
    EXPECT_FALSE(Enabled(*sheet->GetItemPage(3), QJAdvancedIds::IDC_GK_ADDRESS));
    EXPECT_FALSE(Enabled(*sheet->GetItemPage(1), QJVPNSettingsIds::IDC_SERVER)) << "its box is clear";
    // The third click leaves the box clear again (off, on, off), which is the state that Apply
    // writes.
    ASSERT_TRUE(user.Click(S::IDC_ENABLE));
    // Switched off, applied: the proxy may restart?
    boxes.Answer(IDYES);
    ASSERT_TRUE(sheet->Apply());
    // All four pages are in the sheet, yet the question comes once.
    EXPECT_EQ(Boxes(), std::vector<std::string>{LoadResString(IDS_CHANGES_ABOUT_MAKE_RESTART)});
    EXPECT_EQ(KernelInt("900", G::AllowCallsBehindNATAndFirewall), 0);
}

} // namespace
