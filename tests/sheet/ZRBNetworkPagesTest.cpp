// A bridge's network page and its services' network, QoS and multicast pages against the
// simulated kernel's demo bridges (ZRB1 with 8101 and 8102, 8102 streaming its session as
// "Board Room"; the ZRB-A bridge ZRB2 with 8201 and 8202, 8202 keeping the session name
// "Town Hall"; the ZRB-B bridge ZRB3 with 8301 and 8302; the "ZRBService" template with
// jitter values of its own): which pages a service gets, ranges, Defaults with and without
// the template, the checks in order with their messages, the proposals, the session name
// unique per bridge, and the question before a bridge's change ends a service's call.
#include "NodePagesFixture.h"

#include "document/WorkspaceValues.h"
#include "kernel/status/NodeStatus.h"
#include "kernel/status/TelState.h"
#include "res/StringTable.h"
#include "res/dialogs/BaseQOSPageIds.h"
#include "res/dialogs/ZRBServicePagesIds.h"
#include "sheet/PropertyPageSet.h"

#include <algorithm>

namespace {

using namespace sheettest;
using NS = ZRBNetworkSettingsIds;
using M = ZRBMulticastPageIds;
using F = ZRBFirewallPageIds;
using Q = BaseQOSPageIds;
using Z = tables::ZRBridgeService;
using B = tables::ZRBridgeMCU;

// The tests here share one path: OpenPage puts a page class on a sheet for some nodes, a
// DialogUser edits its controls, w.Sheet()->Apply() runs the checks and writes, and KernelInt or
// KernelText reads back what the kernel then holds. Boxes() must hand over just the messages
// raised since it was last asked, since loops below expect exactly one for each refused Apply.
class ZRBNetworkPagesTest : public NodePagesTest {
protected:
    // The class is looked up by name and the result dereferenced at once, so the name has to be a
    // registered page class. Opening can still yield null, which is why most callers assert on the
    // pointer before they use it.
    CItemPropertyPage* OpenPage(const char* cls, std::initializer_list<const char*> numbers,
                                uint64_t kind = NODE_KIND_ZRB_SERVICE)
    {
        return Open<CItemPropertyPage>(*FindPageClass(cls), numbers, kind);
    }
    static std::string Text(CDialog& page, int32_t id) { return page.GetDlgItemText(id); }
    // An address edit's text without its mask's blanks.
    static std::string Address(CDialog& page, int32_t id)
    {
        // With the blanks gone an empty address is left as its three dots, "...", which is
        // returned as an empty string so that tests can compare it with "".
        std::string text = page.GetDlgItemText(id);
        text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
        return text == "..." ? std::string() : text;
    }
    static int32_t Check(CDialog& page, int32_t id) { return page.GetDlgItemAs<CButton>(id)->GetCheck(); }
    // The expected text is built from the same string resource with the two bounds filled in, so
    // rewording the resource does not break the tests, while a wrong bound does.
    static std::string Range(const char* lo, const char* hi)
    {
        return FormatPlaceholders(LoadResString(IDP_PARSE_INT_RANGE), {lo, hi});
    }
};

TEST_F(ZRBNetworkPagesTest, AServiceOfAZRBABridgeHasQoSButNoNetworkSettings)
{
    // Collects the page class names a selection of one node would get, without opening a sheet. An
    // entry of the set can hold several page classes, hence the two nested loops.
    auto pagesOf = [&](uint64_t kind, const char* number) {
        SelectionInfo sel;
        sel.Add(kind, number, w.Server());
        std::vector<std::string> names;
        const CPropertyPageSet set(&sel);
        for (size_t i = 0; i < set.GetCount(); ++i)
            for (const PageClass* p : set.GetAt(i).pages)
                names.emplace_back(p->name);
        return names;
    };
    auto has = [](const std::vector<std::string>& names, const char* name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    const std::vector<std::string> a = pagesOf(NODE_KIND_ZRB_A_SERVICE, "8201");
    EXPECT_TRUE(has(a, "CZRBQoSPage"));
    EXPECT_TRUE(has(a, "CZRBMulticastPage"));
    EXPECT_FALSE(has(a, "CZRBNetworkSettings"));
    // The counterpart of the check above: a plain bridge's service and a ZRB-B bridge's service
    // get both pages, so the missing network settings belong to the ZRB-A kind and not to bridge
    // services in general.
    for (const auto& [kind, number] :
         {std::pair{NODE_KIND_ZRB_SERVICE, "8101"}, std::pair{NODE_KIND_ZRB_B_SERVICE, "8301"}}) {
        const std::vector<std::string> names = pagesOf(kind, number);
        EXPECT_TRUE(has(names, "CZRBQoSPage")) << number;
        EXPECT_TRUE(has(names, "CZRBNetworkSettings")) << number;
    }
    // The QoS page needs no login of the service (the endpoints' QoS page does).
    SelectionInfo sel;
    sel.Add(NODE_KIND_ZRB_A_SERVICE, "8201", w.Server());
    EXPECT_TRUE(FindPageClass("CZRBQoSPage")->Create()->IsApplicable(&sel));
}

TEST_F(ZRBNetworkPagesTest, JitterRangesAndDefaultsWithAndWithoutTheTemplate)
{
    auto* page = OpenPage("CZRBNetworkSettings", {"8101"});
    ASSERT_NE(page, nullptr);
    // The order of this array is the order of the texts in the lists compared below: audio, video
    // and data jitter, then the video delay, then the packet size.
    const int32_t edits[] = {NS::IDC_AUDIO_JITTER, NS::IDC_VIDEO_JITTER, NS::IDC_DATA_JITTER, NS::IDC_VIDEO_DELAY,
                             NS::IDC_MAX_PACKET};
    auto shown = [&](CDialog& p) {
        std::vector<std::string> texts;
        for (int32_t id : edits)
            texts.push_back(p.GetDlgItemText(id));
        return texts;
    };
    EXPECT_EQ(shown(*page), (std::vector<std::string>{"3", "3", "3", "0", "1400"}));
    DialogUser user(*page);

    // Each edge of each range: the first value out is refused with the range, in table order.
    const struct {
        int32_t id;
        const char* refused;
        const char* lo;
        const char* hi;
    } ranges[] = {
        {NS::IDC_AUDIO_JITTER, "21", "0", "20"},     {NS::IDC_VIDEO_JITTER, "21", "0", "20"},
        {NS::IDC_DATA_JITTER, "21", "0", "20"},      {NS::IDC_VIDEO_DELAY, "6", "0", "5"},
        {NS::IDC_MAX_PACKET, "1501", "800", "1500"}, {NS::IDC_MAX_PACKET, "799", "800", "1500"},
    };
    // Each turn leaves a valid value behind, because the refused text is replaced by the low
    // bound. So the next turn has one bad field only and its message can't come from an earlier
    // one. The packet size is tried from both sides: 1501, back to 800, then 799, back to 800.
    for (const auto& r : ranges) {
        ASSERT_TRUE(user.Retype(r.id, r.refused));
        EXPECT_FALSE(w.Sheet()->Apply()) << r.id;
        EXPECT_EQ(Boxes(), std::vector<std::string>{Range(r.lo, r.hi)}) << r.id;
        EXPECT_EQ(FocusId(*page), r.id);
        ASSERT_TRUE(user.Retype(r.id, r.lo));
    }
    // The upper edge itself must pass: 1501 was refused above and 1500 is stored. The other four
    // fields still hold their low bound 0 from the loop, so this Apply accepts those edges too.
    ASSERT_TRUE(user.Retype(NS::IDC_MAX_PACKET, "1500"));
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt("8101", Z::MaxVideoPacketSizeForCP), 1500);
    EXPECT_EQ(KernelInt("8101", Z::VideoDelayTime), 0);

    // The template's row: 5, 6, 4, 2, 1200.
    ASSERT_TRUE(w.Pump([&] { return !page->IsModified() && page->GetDlgItemText(NS::IDC_MAX_PACKET) == "1500"; }));
    EXPECT_TRUE(Enabled(*page, NS::IDC_DEFAULTS));
    ASSERT_TRUE(user.Click(NS::IDC_DEFAULTS));
    EXPECT_EQ(shown(*page), (std::vector<std::string>{"5", "6", "4", "2", "1200"}));
    // 0x1F has the five low bits set, as many as there are fields, and the five kernel values
    // below confirm that each of them was written.
    EXPECT_EQ(page->m_nModifiedGroups, 0x1Fu);
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt("8101", Z::NumberOfPacketsForAudioJitter), 5);
    EXPECT_EQ(KernelInt("8101", Z::NumberOfPacketsForVideoJitter), 6);
    EXPECT_EQ(KernelInt("8101", Z::NumberOfPacketsForVideoDataJitter), 4);
    EXPECT_EQ(KernelInt("8101", Z::VideoDelayTime), 2);
    EXPECT_EQ(KernelInt("8101", Z::MaxVideoPacketSizeForCP), 1200);
    w.doc.DestroyPropertySheet();

    // The template itself takes no defaults.
    page = OpenPage("CZRBNetworkSettings", {"ZRBService"}, NODE_KIND_TEMPLATE);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetDlgItemText(NS::IDC_MAX_PACKET), "1200");
    EXPECT_FALSE(Enabled(*page, NS::IDC_DEFAULTS));
    w.doc.DestroyPropertySheet();

    // Without the template's row, the built-in defaults.
    ASSERT_TRUE(PushRow(Z::kId, "ZRBService", DB_DELETE));
    // The deletion has to reach the console's cached records before the page is opened, or
    // Defaults would still find the template's row and offer 5, 6, 4, 2, 1200.
    ASSERT_TRUE(w.Pump([&] { return w.Server()->FindRecord("ZRBService", Z::kId) == nullptr; }));
    page = OpenPage("CZRBNetworkSettings", {"8302"});
    ASSERT_NE(page, nullptr);
    DialogUser other(*page);
    // 9 differs from the built-in 3, so the 3 seen after the click, and later in the kernel, shows
    // that Defaults replaced an edited value.
    ASSERT_TRUE(other.Retype(NS::IDC_VIDEO_JITTER, "9"));
    ASSERT_TRUE(other.Click(NS::IDC_DEFAULTS));
    EXPECT_EQ(shown(*page), (std::vector<std::string>{"3", "3", "3", "0", "1400"}));
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt("8302", Z::NumberOfPacketsForVideoJitter), 3);
}

// The stored type stays as it is until the user makes a change; showing it as no priority is a
// matter of display. Once a choice is applied, the page writes one of its own codes.
TEST_F(ZRBNetworkPagesTest, QoSShowsAnUnknownTypeAsNoPriorityAndWritesTwoForIt)
{
    ASSERT_TRUE(PushRow(Z::kId, "8301", DB_UPDATE, [](uint8_t* row) { simrow::PutInt(row, Z::QoSPriorityType, 7); }));
    // The pushed row arrives while messages are pumped, so the wait reads the cached record until
    // it holds 7. The missing row and the failed read are tested first, since v is meaningful only
    // after a successful read.
    ASSERT_TRUE(w.Pump([&] {
        int64_t v = 0;
        const uint8_t* row = w.Server()->FindRecord("8301", Z::kId);
        return row && CBindingEngine::ReadInt(*w.Server()->GetTable(Z::kId), row, Z::QoSPriorityType, v) && v == 7;
    }));
    auto* page = OpenPage("CZRBQoSPage", {"8301"}, NODE_KIND_ZRB_B_SERVICE);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Check(*page, Q::IDC_NO_PRIORITY), BST_CHECKED);
    DialogUser user(*page);
    // No priority is already checked, so the test goes by way of DiffServ and back to make an edit
    // out of it. The Apply then replaces the stored 7 by 2, the code for no priority.
    ASSERT_TRUE(user.Click(Q::IDC_DIFFSERV));
    ASSERT_TRUE(user.Click(Q::IDC_NO_PRIORITY));
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt("8301", Z::QoSPriorityType), 2);
    ASSERT_TRUE(w.Pump([&] { return !page->IsModified(); }));
    ASSERT_TRUE(user.Click(Q::IDC_PRECEDENCE));
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt("8301", Z::QoSPriorityType), 0);
    // Only the low byte is compared; whatever the value holds above it is masked off and not part
    // of this check.
    EXPECT_EQ(KernelInt("8301", Z::QoSVideoPriorityVal) & 0xFF, 128);
}

// Two halves that build on each other: the first switches 8101 on and stores the proposals, and
// the second selects it together with 8301, which is still off, to see that nothing meant for a
// single service is written to two.
TEST_F(ZRBNetworkPagesTest, MulticastSwitchedOnProposesTheBridgesNameAndAMulticastAddress)
{
    auto* page = OpenPage("CZRBMulticastPage", {"8101"});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Check(*page, M::IDC_ENABLE), BST_UNCHECKED);
    EXPECT_FALSE(Enabled(*page, M::IDC_SESSION_NAME));
    EXPECT_FALSE(Enabled(*page, M::IDC_SDP_RATE));
    EXPECT_TRUE(Enabled(*page, M::IDC_ADVANCED));
    // Enabled and shown are separate states here: the Defaults button is enabled even with
    // multicast off, yet it can't be seen until the advanced group is opened.
    EXPECT_TRUE(Enabled(*page, M::IDC_DEFAULTS));
    EXPECT_FALSE(Shown(*page, M::IDC_ADDRESS)) << "the advanced group starts hidden";
    EXPECT_FALSE(Shown(*page, M::IDC_DEFAULTS));
    DialogUser user(*page);
    ASSERT_TRUE(user.Click(M::IDC_ENABLE));
    EXPECT_EQ(Text(*page, M::IDC_SESSION_NAME), "Bridge ZRB_8101");
    EXPECT_EQ(Address(*page, M::IDC_ADDRESS), "239.0.0.2");
    EXPECT_TRUE(Enabled(*page, M::IDC_SESSION_NAME));
    // Three groups are marked by a single click, together 0xB. That agrees with the three fields
    // read back after the Apply: the switch itself and the two proposals, name and address.
    EXPECT_EQ(page->m_nModifiedGroups, 0x1u | 0x2u | 0x8u);
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt("8101", Z::MCEnabled), 1);
    EXPECT_EQ(KernelText("8101", Z::MCSessionName), "Bridge ZRB_8101");
    EXPECT_EQ(KernelText("8101", Z::MCConnectionAddress), "239.0.0.2");
    w.doc.DestroyPropertySheet();

    // Two services: no name or address of their own, and none written.
    page = OpenPage("CZRBMulticastPage", {"8101", "8301"});
    ASSERT_NE(page, nullptr);
    // 8101 was switched on by the first half and 8301 is off, so the box can show neither state.
    EXPECT_EQ(Check(*page, M::IDC_ENABLE), BST_INDETERMINATE);
    EXPECT_EQ(Text(*page, M::IDC_SESSION_NAME), "N/A");
    DialogUser both(*page);
    ASSERT_TRUE(both.Click(M::IDC_ADVANCED));
    ASSERT_TRUE(both.Click(M::IDC_ENABLE));
    // A click on an indeterminate box may lead to either state. The second click makes sure that
    // the test goes on with the box checked, whichever came first.
    if (Check(*page, M::IDC_ENABLE) != BST_CHECKED) {
        ASSERT_TRUE(both.Click(M::IDC_ENABLE));
    }
    // Name and address must differ from service to service and stay locked for a selection of two.
    // The rate may be common to both, so it can be edited and is written below.
    EXPECT_FALSE(Enabled(*page, M::IDC_SESSION_NAME));
    EXPECT_FALSE(Enabled(*page, M::IDC_ADDRESS));
    EXPECT_TRUE(Enabled(*page, M::IDC_SDP_RATE));
    EXPECT_EQ(Text(*page, M::IDC_SESSION_NAME), "N/A");
    EXPECT_EQ(Address(*page, M::IDC_ADDRESS), "") << "the proposal for two is N/A, no address";
    ASSERT_TRUE(both.Retype(M::IDC_SDP_RATE, "86400"));
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(KernelInt("8301", Z::MCEnabled), 1);
    EXPECT_EQ(KernelInt("8301", Z::MCSDPRate), 86400);
    EXPECT_EQ(KernelText("8301", Z::MCSessionName), "");
    // 8301 ends switched on with an empty name while 8101 keeps the name from the first half, so
    // the "N/A" on display never reached a row.
    EXPECT_EQ(KernelText("8101", Z::MCSessionName), "Bridge ZRB_8101");
}

TEST_F(ZRBNetworkPagesTest, MulticastChecksRunInOrderWithTheirMessages)
{
    auto* page = OpenPage("CZRBMulticastPage", {"8101"});
    ASSERT_NE(page, nullptr);
    DialogUser user(*page);
    ASSERT_TRUE(user.Click(M::IDC_ADVANCED));
    ASSERT_TRUE(user.Click(M::IDC_ENABLE));
    // Three faults are set up at once: a TTL out of range, an empty name and an address outside
    // the range. Which message comes first then shows the order of the checks.
    ASSERT_TRUE(user.Retype(M::IDC_SDP_TTL, "256"));
    ASSERT_TRUE(user.Retype(M::IDC_SESSION_NAME, ""));
    ASSERT_TRUE(user.Retype(M::IDC_ADDRESS, "240.0.0.1"));
    // Each step types one field and leaves the others as they are, so a step can uncover a fault
    // from before the loop. Typing 5 as TTL uncovers the empty name, and "Morning", which no
    // sibling uses, uncovers 240.0.0.1. The last steps vary only the address: not an address at
    // all, one below the lowest accepted, and far above the highest.
    const struct {
        int32_t id;
        const char* text; // typed before the apply
        std::string message;
        int32_t focus;
    } steps[] = {
        {M::IDC_SDP_TTL, "256", Range("0", "255"), M::IDC_SDP_TTL},
        {M::IDC_SDP_TTL, "5", LoadResString(IDS_SESSION_NAME_EMPTY), M::IDC_SESSION_NAME},
        // The sibling's name in other case.
        {M::IDC_SESSION_NAME, "BOARD room", LoadResString(IDS_SESSION_NAME_USED), M::IDC_SESSION_NAME},
        {M::IDC_SESSION_NAME, "Morning", LoadResString(IDS_MULTICAST_RANGE), M::IDC_ADDRESS},
        {M::IDC_ADDRESS, "1.2.3.456", LoadResString(IDS_INVALID_ADDRESS), M::IDC_ADDRESS},
        {M::IDC_ADDRESS, "224.0.0.254", LoadResString(IDS_MULTICAST_RANGE), M::IDC_ADDRESS},
        {M::IDC_ADDRESS, "255.255.255.255", LoadResString(IDS_MULTICAST_RANGE), M::IDC_ADDRESS},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.text);
        ASSERT_TRUE(user.Retype(s.id, s.text));
        EXPECT_FALSE(w.Sheet()->Apply());
        EXPECT_EQ(Boxes(), std::vector<std::string>{s.message});
        EXPECT_EQ(FocusId(*page), s.focus);
    }
    for (const char* edge : {"224.0.0.255", "239.255.255.255"}) {
        ASSERT_TRUE(user.Retype(M::IDC_ADDRESS, edge));
        ASSERT_TRUE(w.Sheet()->Apply()) << edge;
        EXPECT_TRUE(Boxes().empty());
        EXPECT_EQ(KernelText("8101", Z::MCConnectionAddress), edge);
        ASSERT_TRUE(w.Pump([&] { return !page->IsModified(); }));
        // Without a workspace the reloaded page starts with the group hidden again.
        if (!Shown(*page, M::IDC_ADDRESS)) {
            ASSERT_TRUE(user.Click(M::IDC_ADVANCED));
        }
    }
    // Name and TTL were typed during refused applies and stored with the first one that passed, so
    // a refusal must leave the page's edits in place.
    EXPECT_EQ(KernelText("8101", Z::MCSessionName), "Morning");
    EXPECT_EQ(KernelInt("8101", Z::MCSDPTTL), 5);
    w.doc.DestroyPropertySheet();

    // The ZRB-A bridge's 8202 keeps "Town Hall": its sibling may not take it in any case,
    // a service of another bridge may.
    page = OpenPage("CZRBMulticastPage", {"8201"}, NODE_KIND_ZRB_A_SERVICE);
    ASSERT_NE(page, nullptr);
    DialogUser sibling(*page);
    ASSERT_TRUE(sibling.Click(M::IDC_ENABLE));
    ASSERT_TRUE(sibling.Retype(M::IDC_SESSION_NAME, "town HALL"));
    // "town HALL" and "Town Hall" differ only in case, so the comparison with the sibling must
    // ignore it. Nothing was applied, and the name is free for the next part.
    EXPECT_FALSE(w.Sheet()->Apply());
    EXPECT_EQ(Boxes(), std::vector<std::string>{LoadResString(IDS_SESSION_NAME_USED)});
    w.doc.DestroyPropertySheet();
    page = OpenPage("CZRBMulticastPage", {"8301"}, NODE_KIND_ZRB_B_SERVICE);
    DialogUser other(*page);
    ASSERT_TRUE(other.Click(M::IDC_ENABLE));
    ASSERT_TRUE(other.Retype(M::IDC_SESSION_NAME, "Town Hall"));
    // 8301 belongs to ZRB3 and 8202 to ZRB2. The same name passes here, so the search for a
    // duplicate has to stay within the service's own bridge.
    EXPECT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelText("8301", Z::MCSessionName), "Town Hall");
}

TEST_F(ZRBNetworkPagesTest, MulticastDefaultsAndTheAdvancedGroupKeptWithTheWorkspace)
{
    // Declared before the reset object on purpose: locals are destroyed in reverse order, so the
    // static pointer is cleared before the map it points to is gone. This also holds when an
    // ASSERT leaves the test early.
    CWorkspaceValueMap workspace;
    CItemPropertyPage::SetWorkspaceValues(&workspace);
    struct Reset {
        ~Reset() { CItemPropertyPage::SetWorkspaceValues(nullptr); }
    } reset;
    auto* page = OpenPage("CZRBMulticastPage", {"8102"});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Check(*page, M::IDC_ENABLE), BST_CHECKED);
    EXPECT_EQ(Text(*page, M::IDC_SESSION_NAME), "Board Room");
    EXPECT_EQ(Text(*page, M::IDC_DESCRIPTION), "The board's weekly session");
    EXPECT_FALSE(Shown(*page, M::IDC_ADDRESS));
    DialogUser user(*page);
    ASSERT_TRUE(user.Click(M::IDC_ADVANCED));
    EXPECT_TRUE(Shown(*page, M::IDC_ADDRESS));
    EXPECT_EQ(Address(*page, M::IDC_ADDRESS), "239.1.1.2");

    // 60 is typed so that the default rate 10 found after the click must come from Defaults.
    ASSERT_TRUE(user.Retype(M::IDC_SDP_RATE, "60"));
    // Defaults also switches multicast off, which disables the fields it has just filled. The
    // Apply below still writes them, so a disabled field must not be taken for one without a
    // change.
    ASSERT_TRUE(user.Click(M::IDC_DEFAULTS));
    EXPECT_EQ(Check(*page, M::IDC_ENABLE), BST_UNCHECKED);
    EXPECT_FALSE(Enabled(*page, M::IDC_SESSION_NAME));
    EXPECT_FALSE(Enabled(*page, M::IDC_SDP_RATE));
    EXPECT_TRUE(Enabled(*page, M::IDC_DEFAULTS));
    EXPECT_EQ(Text(*page, M::IDC_SESSION_NAME), "Bridge ZRB_8102");
    EXPECT_EQ(Text(*page, M::IDC_DESCRIPTION), "");
    EXPECT_EQ(Address(*page, M::IDC_ADDRESS), "239.0.0.2");
    for (const auto& [id, value] : {std::pair{M::IDC_MEDIA_TTL, "5"}, std::pair{M::IDC_SDP_RATE, "10"},
                                    std::pair{M::IDC_SDP_TTL, "5"}, std::pair{M::IDC_REFRESH, "5"}})
        EXPECT_EQ(Text(*page, id), value) << id;
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_TRUE(Boxes().empty()) << "no warning: none is armed";
    EXPECT_EQ(KernelInt("8102", Z::MCEnabled), 0);
    EXPECT_EQ(KernelText("8102", Z::MCSessionName), "Bridge ZRB_8102");
    EXPECT_EQ(KernelText("8102", Z::MCSessionDescription), "");
    EXPECT_EQ(KernelText("8102", Z::MCConnectionAddress), "239.0.0.2");
    EXPECT_EQ(KernelInt("8102", Z::MCSDPRate), 10);
    w.doc.DestroyPropertySheet();

    // The key is compared letter by letter, its spelling included, and must stay the same as the
    // one the page stores under. The value is read after the sheet is destroyed, so it must have
    // been saved by then.
    EXPECT_EQ(workspace.GetValues().at("ZRB Multicast Page\\AdvansedControls"), "1");
    // Another service is opened this time: the state of the group is kept for the page, not for
    // the service it was changed on.
    page = OpenPage("CZRBMulticastPage", {"8301"});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Check(*page, M::IDC_ADVANCED), BST_CHECKED);
    EXPECT_TRUE(Shown(*page, M::IDC_ADDRESS));
}

TEST_F(ZRBNetworkPagesTest, BridgePortChecksRunInOrderWithTheirMessages)
{
    auto* page = OpenPage("CZRBFirewallPage", {"ZRB1"}, NODE_KIND_QUORVEL_TARN_ZRB);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Text(*page, F::IDC_RTP_START), "5004");
    EXPECT_EQ(Text(*page, F::IDC_H245_START), "3000");
    EXPECT_EQ(Address(*page, F::IDC_GK_ADDRESS), "127.0.0.2");
    // The plan keeps the two port ranges apart. With RTP at 5004, an H.245 start of 5549 lies 545
    // above and passes, while 5500 lies only 496 above and is refused. With H.245 at 3000, an RTP
    // start of 3154 leaves 154 and passes, while 3100 leaves 100 and is refused.
    const std::string plan = FormatInOrder(LoadResString(IDS_ZRB_PORT_PLAN), {"544", "152"});
    const std::string step = FormatInOrder(LoadResString(IDS_UNIT_STEPS), {"2"});
    DialogUser user(*page);
    // Most refused cases hold more than one fault, so the message shows which check runs first. In
    // the first, 5005 is odd, 5500 is too close above it and "1.2.3" is incomplete, yet only the
    // step is reported.
    const struct {
        const char* rtp;
        const char* h245;
        const char* gk;
        std::string message; // empty: applied
    } cases[] = {
        {"5005", "5500", "1.2.3", step}, // the step before the plan
        {"65536", "3000", "127.0.0.2", Range("1024", "65535")},
        {"5004", "5500", "1.2.3", plan}, // 496 above: the plan before the address
        {"5004", "5549", "1.2.3", LoadResString(IDS_INVALID_ADDRESS)},
        {"3100", "3000", "127.0.0.3", plan}, // 100 below
        {"5004", "5549", "127.0.0.3", ""},
        {"3154", "3000", "127.0.0.3", ""}, // 154 below
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rtp) + " " + c.h245 + " " + c.gk);
        // All three fields are typed anew in each turn, so no value of a refused case is carried
        // into the next one.
        ASSERT_TRUE(user.Retype(F::IDC_RTP_START, c.rtp));
        ASSERT_TRUE(user.Retype(F::IDC_H245_START, c.h245));
        ASSERT_TRUE(user.Retype(F::IDC_GK_ADDRESS, c.gk));
        EXPECT_EQ(w.Sheet()->Apply(), c.message.empty());
        EXPECT_EQ(Boxes(), c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
        if (c.message.empty()) {
            EXPECT_EQ(std::to_string(KernelInt("ZRB1", B::RTPPortsRangeFrom)), c.rtp);
            EXPECT_EQ(std::to_string(KernelInt("ZRB1", B::H245PortsRangeFrom)), c.h245);
            EXPECT_EQ(KernelText("ZRB1", B::GKAddress), c.gk);
            ASSERT_TRUE(w.Pump([&] { return !page->IsModified(); }));
        }
    }
    ASSERT_TRUE(user.Click(F::IDC_DEFAULTS));
    // The last case left 3154 and 3000, so of the two port starts only RTP visibly moves, back to
    // 5004.
    EXPECT_EQ(page->m_nModifiedGroups, 0x3u);
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt("ZRB1", B::RTPPortsRangeFrom), 5004);
    EXPECT_EQ(KernelInt("ZRB1", B::H245PortsRangeFrom), 3000);
}

TEST_F(ZRBNetworkPagesTest, ABridgeChangeAsksFirstWhenOneOfItsServicesIsInACall)
{
    // The call is on 8202 while the page is opened on its bridge ZRB2, so the question depends on
    // looking through the bridge's services.
    SetInCall("8202", true);
    auto* page = OpenPage("CZRBFirewallPage", {"ZRB2"}, NODE_KIND_ZRB_A_BRIDGES);
    ASSERT_NE(page, nullptr);
    DialogUser user(*page);
    ASSERT_TRUE(user.Retype(F::IDC_GK_ADDRESS, "127.0.0.9"));
    // The answer has to be lined up before the Apply, because the question is raised and answered
    // inside that call.
    boxes.Answer(IDNO);
    EXPECT_FALSE(w.Sheet()->Apply());
    EXPECT_EQ(Boxes(), std::vector<std::string>{LoadResString(IDS_ZRB_SESSION_ENDS)});
    EXPECT_EQ(w.Sheet()->GetUpdates().GetTableCount(), 0) << "No restores the change sets";
    EXPECT_EQ(KernelText("ZRB2", B::GKAddress), "127.0.0.2");
    // Nothing is typed again: after the No the edit is still in the page, so the second Apply asks
    // the same question and on Yes writes 127.0.0.9.
    boxes.Answer(IDYES);
    EXPECT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(Boxes(), std::vector<std::string>{LoadResString(IDS_ZRB_SESSION_ENDS)});
    EXPECT_EQ(KernelText("ZRB2", B::GKAddress), "127.0.0.9");
    w.doc.DestroyPropertySheet();

    // Without a call nothing is asked.
    SetInCall("8202", false);
    page = OpenPage("CZRBFirewallPage", {"ZRB2"}, NODE_KIND_ZRB_A_BRIDGES);
    DialogUser again(*page);
    ASSERT_TRUE(again.Retype(F::IDC_H245_START, "4100"));
    EXPECT_TRUE(w.Sheet()->Apply());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(KernelInt("ZRB2", B::H245PortsRangeFrom), 4100);
}

} // namespace
