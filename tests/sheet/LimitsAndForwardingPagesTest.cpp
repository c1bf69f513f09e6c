// The node pages of limits and forwards against the simulated kernel: the bandwidth
// control page's bounds, lists and messages by the kinds selected, its linked edits and
// rows, and its writes where only some nodes have the unit records; the call forwarding
// page's destinations, refusals and loop paths; the administrator page's rights.
#include "NodePagesFixture.h"

#include "pages/node/AdminPage.h"
#include "pages/node/BandwidthControlPage.h"
#include "pages/node/CallRedirectionPage.h"
#include "res/StringTable.h"
#include "res/dialogs/AdminPageIds.h"
#include "res/dialogs/BandwidthControlPageIds.h"
#include "res/dialogs/CallRedirectionPageIds.h"
#include "ui/ListControls.h"
#include "ui/UserInput.h"

namespace {

using namespace sheettest;
using B = BandwidthControlPageIds;
using C = CallRedirectionPageIds;
using A = AdminPageIds;
using T = tables::TARN;
using Page = CBandwidthControlPage;

// Compared as a whole string, so the comma and space after 64 belong to the expected message. The
// same text is expected for a maximum of 1000 and for an offline limit of 400, neither of which is
// in the list.
constexpr const char* kZephraList =
    "You should use bandwidths from the following list: 4096, 3072, 2048, 1536, 1024, 768, 512, 384, 320, 256, 192, "
    "128, 64, ";

// A push changes the kernel first and reaches the console's cache later. A test that opens a page
// right after a push has to wait for the cache, or the page may still show the old value.
class NodeLimitsTest : public NodePagesTest {
protected:
    // Waits until the console's cache holds the kernel's change.
    bool Cached(const std::string& key, const AnyField& field, int64_t value)
    {
        // The record is looked up again at each poll, so no row pointer is held while messages
        // that may replace it are handled. A missing record or an unreadable field counts as "not
        // yet" and not as a failure.
        return w.Pump([&] {
            const uint8_t* row = w.Server(0)->FindRecord(key.c_str(), field.table);
            int64_t v = 0;
            return row && CBindingEngine::ReadInt(*w.Server(0)->GetTable(field.table), row, field, v) && v == value;
        });
    }
};

class LimitPagesTest : public NodeLimitsTest {
protected:
    Page* OpenLimits(std::initializer_list<const char*> numbers, uint64_t kind)
    {
        // One kind goes with the whole list of numbers, so a selection of mixed kinds cannot be
        // made through this helper.
        return Open<Page>(Page::kClass, numbers, kind);
    }
    // The id has to name a button of the page, as the result is used without a null check. The
    // value may also be BST_INDETERMINATE when the selected nodes differ.
    int32_t Check(CDialog& page, int32_t id) { return page.GetDlgItemAs<CButton>(id)->GetCheck(); }
};

// The cases share one kernel, and what one applies stays for the next. The refused minimum of 1536
// quotes a maximum of 1024, so it needs 10005 to still hold 1024 at that point. For 10004 the
// accepted 640 comes last, which keeps both refusals before it on the starting values.
TEST_F(LimitPagesTest, BoundsListsAndMessagesFollowTheKindsSelected)
{
    // 10005 a Zephra (maximum 1024, minimum 128), 10004 a Brisa (768, 128), 10000 an H.323
    // end point (no limits of its own worth the name).
    struct Case {
        const char* number;
        uint64_t kind;
        // The field typed into, which is also where the focus must be after a refusal.
        int32_t edit;
        const char* value;
        const char* refusal; // empty: applies
    } cases[] = {
        {"10005", NODE_KIND_ZEPHRA, B::IDC_MAX, "1000", kZephraList},
        {"10005", NODE_KIND_ZEPHRA, B::IDC_MAX, "1024", ""},
        {"10005", NODE_KIND_ZEPHRA, B::IDC_MIN, "1536",
         "Please type a value between 64 and the current Maximum (1024) in this field."},
        {"10005", NODE_KIND_ZEPHRA, B::IDC_OFFLINE, "400", kZephraList},
        {"10000", NODE_KIND_H323_END_POINT, B::IDC_MAX, "1000", "Please type a value in 64 unit steps."},
        {"10000", NODE_KIND_H323_END_POINT, B::IDC_MAX, "1024", ""},
        {"10004", NODE_KIND_BRISA, B::IDC_MAX, "64",
         "Please type a value between the current Minimum (128) and 768 in this field."},
        {"10004", NODE_KIND_BRISA, B::IDC_MAX, "832",
         "Please type a value between the current Minimum (128) and 768 in this field."},
        {"10004", NODE_KIND_BRISA, B::IDC_MAX, "640", ""},
    };
    for (const Case& c : cases) {
        Page* page = OpenLimits({c.number}, c.kind);
        ASSERT_NE(page, nullptr) << c.number;
        DialogUser user(*page);
        ASSERT_TRUE(user.Retype(c.edit, c.value)) << c.number << " " << c.value;
        const bool applied = w.Sheet()->Apply();
        // An empty string starts with its terminator, so a zero first character marks a case that
        // has to apply.
        if (*c.refusal) {
            EXPECT_FALSE(applied) << c.number << " " << c.value;
            // The whole list of boxes is compared, so a second message after the first refusal
            // would fail the case as well.
            EXPECT_EQ(Boxes(), std::vector<std::string>{c.refusal}) << c.number << " " << c.value;
            EXPECT_EQ(FocusId(*page), c.edit) << c.number << " " << c.value;
        } else {
            EXPECT_TRUE(applied) << c.number << " " << c.value;
            EXPECT_TRUE(Boxes().empty()) << c.number << " " << c.value;
            if (c.edit == B::IDC_MAX) {
                // The page works in thousands of what the node record stores: 640 typed becomes
                // 640000 in the kernel.
                EXPECT_EQ(KernelInt(c.number, N::MaxBandwidth), std::atoi(c.value) * 1000) << c.number;
            }
        }
        // Destroying the sheet drops the refused text and its touched state, so the next case
        // starts on a page filled from the stored values.
        w.doc.DestroyPropertySheet();
    }
}

// One page is used from start to end, and each step builds on the values the previous one left.
// Moving or removing a step changes what the later ones should expect.
TEST_F(LimitPagesTest, LinkedEditsFollowTheMaximumMinimumAndItsBox)
{
    Page* page = OpenLimits({"10005"}, NODE_KIND_ZEPHRA);
    ASSERT_NE(page, nullptr);
    // These starting values give the later steps their meaning: 256 lies below the 768, 512 and
    // 384 shown here, so lowering the maximum to 256 has to pull down three fields.
    EXPECT_EQ(page->GetDlgItemText(B::IDC_MAX), "1024");
    EXPECT_EQ(page->GetDlgItemText(B::IDC_DEFAULT_IP), "768");
    EXPECT_EQ(page->GetDlgItemText(B::IDC_MC_MAX), "512");
    EXPECT_EQ(page->GetDlgItemText(B::IDC_DEFAULT_MC), "384");
    EXPECT_EQ(page->GetDlgItemText(B::IDC_OFFLINE), "384");
    EXPECT_EQ(Check(*page, B::IDC_NREP), BST_CHECKED);
    // A Zephra's calls are its unit's: the box stays off.
    EXPECT_FALSE(Enabled(*page, B::IDC_CALLS_BOX));
    // The limited maximum locks the multicast box.
    EXPECT_FALSE(Enabled(*page, B::IDC_MC_MAX_BOX));
    DialogUser user(*page);

    // A lower maximum lowers the defaults and the multicast maximum above it at once.
    ASSERT_TRUE(user.Retype(B::IDC_MAX, "256"));
    EXPECT_EQ(page->GetDlgItemText(B::IDC_DEFAULT_IP), "256");
    EXPECT_EQ(page->GetDlgItemText(B::IDC_MC_MAX), "256");
    EXPECT_EQ(page->GetDlgItemText(B::IDC_DEFAULT_MC), "256");
    // A higher minimum raises the default IP call bandwidth.
    ASSERT_TRUE(user.Retype(B::IDC_MAX, "1024"));
    // The default IP call bandwidth was pulled down to 256 above. It ends at 512 and not at its
    // first 768, which shows that raising the maximum again does not restore it: the new minimum
    // lifts it from below.
    ASSERT_TRUE(user.Retype(B::IDC_MIN, "512"));
    EXPECT_EQ(page->GetDlgItemText(B::IDC_DEFAULT_IP), "512");
    const uint32_t touched = Page::TouchedBit(Page::G_MAX) | Page::TouchedBit(Page::G_MIN) |
                             Page::TouchedBit(Page::G_DEFAULT_IP) | Page::TouchedBit(Page::G_MC_MAX) |
                             Page::TouchedBit(Page::G_DEFAULT_MC);
    // The comparison is exact. Three of the five groups were changed through the links alone and
    // still count as touched, while the offline limit and the other groups must not appear.
    EXPECT_EQ(page->m_nModifiedGroups, touched);

    // Unchecking the maximum frees the multicast box; checking it again checks and locks it.
    ASSERT_TRUE(user.Click(B::IDC_MAX_BOX));
    EXPECT_EQ(page->GetDlgItemText(B::IDC_MAX), "");
    EXPECT_TRUE(Enabled(*page, B::IDC_MC_MAX_BOX));
    // This click is possible because the maximum is unchecked. It leaves the multicast box off, so
    // the next click on the maximum's box has something to force back on.
    ASSERT_TRUE(user.Click(B::IDC_MC_MAX_BOX));
    EXPECT_EQ(Check(*page, B::IDC_MC_MAX_BOX), BST_UNCHECKED);
    ASSERT_TRUE(user.Click(B::IDC_MAX_BOX));
    EXPECT_EQ(Check(*page, B::IDC_MC_MAX_BOX), BST_CHECKED);
    EXPECT_FALSE(Enabled(*page, B::IDC_MC_MAX_BOX));
    // The maximum comes back at the selection's largest bandwidth, not at 1.
    EXPECT_NE(page->GetDlgItemText(B::IDC_MAX), "1");

    // Unchecked and applied, the maximum is -1: no limit.
    ASSERT_TRUE(user.Click(B::IDC_MAX_BOX));
    // The minimum and the default were left at 512 by the steps above. They are put back to 128
    // and 768 before applying, which is why 768000 is expected in the unit record below.
    ASSERT_TRUE(user.Retype(B::IDC_MIN, "128"));
    ASSERT_TRUE(user.Retype(B::IDC_DEFAULT_IP, "768"));
    ASSERT_TRUE(w.Sheet()->Apply()) << testing::PrintToString(Boxes());
    // The "no limit" value is stored as it is, without the factor of 1000 that a typed bandwidth
    // gets.
    EXPECT_EQ(KernelInt("10005", N::MaxBandwidth), -1);
    EXPECT_EQ(KernelInt("10005", T::DefaultBW), 768000);
}

// Each node is opened alone, so the rows shown follow from a single kind. The fields are checked
// besides the row flags, because a row may be on while a field in it has to stay hidden.
TEST_F(LimitPagesTest, RowsAndHelpFollowTheKindsSelected)
{
    struct Case {
        const char* number;
        uint64_t kind;
        bool nrep, calls, limits, min, defaultIp, offline;
        uint32_t help;
    } cases[] = {
        {"10005", NODE_KIND_ZEPHRA, true, true, true, true, true, true, 12},
        {"10004", NODE_KIND_BRISA, true, false, true, true, true, false, 12},
        {"10000", NODE_KIND_H323_END_POINT, true, true, true, true, false, false, 12},
        {"800", NODE_KIND_MCU, true, false, false, false, false, false, 55},
        {"9001", NODE_KIND_ZONE, false, true, true, false, false, false, 138},
    };
    for (const Case& c : cases) {
        Page* page = OpenLimits({c.number}, c.kind);
        ASSERT_NE(page, nullptr) << c.number;
        EXPECT_EQ(page->IsRowShown(Page::R_NREP), c.nrep) << c.number;
        EXPECT_EQ(page->IsRowShown(Page::R_CALLS), c.calls) << c.number;
        EXPECT_EQ(page->IsRowShown(Page::R_LIMITS), c.limits) << c.number;
        EXPECT_EQ(page->IsRowShown(Page::R_MIN), c.min) << c.number;
        EXPECT_EQ(page->IsRowShown(Page::R_DEFAULT_IP), c.defaultIp) << c.number;
        EXPECT_EQ(page->IsRowShown(Page::R_OFFLINE), c.offline) << c.number;
        // The minimum has its own flag but also needs the limits row. Zone 9001 shows the limits
        // without a minimum, so there the edit must be hidden although its neighbours are visible.
        EXPECT_EQ(Shown(*page, B::IDC_MIN), c.min && c.limits) << c.number;
        EXPECT_EQ(Shown(*page, B::IDC_OFFLINE), c.offline && c.limits) << c.number;
        EXPECT_EQ(page->GetHelpID(), c.help) << c.number;
        w.doc.DestroyPropertySheet();
    }
}

// The support check is called directly, without a page. Which version pair is enough depends on
// the kind: 45000 with 21100 passes for NODE_KIND_HALVO and fails for NODE_KIND_DESKTOP.
TEST_F(LimitPagesTest, OfflineLimitDependsOnEachUnitsVersions)
{
    CKernelData* server = w.Server(0);
    CBaseData* units = server->GetTable(T::kId);
    // This pointer into the console's cache is used again in each case. That works because the
    // loop never pumps kernel messages, which could replace the record.
    uint8_t* unit = server->FindRecord("10001", T::kId);
    ASSERT_NE(unit, nullptr);
    // Most cases come in pairs on both sides of a boundary, such as application version 46100
    // against 46099. The pair 49999 with 99999 shows that a high application version does not make
    // up for an RPXVersion just below 50000.
    struct Case {
        uint64_t kind;
        int32_t rpx, app;
        bool supported;
    } cases[] = {
        {NODE_KIND_DESKTOP, 50000, 0, true},      {NODE_KIND_DESKTOP, 49999, 99999, false},
        {NODE_KIND_DESKTOP, 46000, 46100, true},  {NODE_KIND_DESKTOP, 46000, 46099, false},
        {MakeMask(0, 0x8), 46000, 21100, true},   {MakeMask(0, 0x8), 46000, 21099, false},
        {NODE_KIND_HALVO, 45000, 21100, true},    {NODE_KIND_HALVO, 45000, 21099, false},
        {NODE_KIND_DESKTOP, 45000, 21100, false},
    };
    for (const Case& c : cases) {
        // The versions are written into the console's copy alone; the kernel's record stays as it
        // was.
        ASSERT_TRUE(CBindingEngine::WriteInt(*units, unit, T::RPXVersion, c.rpx));
        ASSERT_TRUE(CBindingEngine::WriteInt(*units, unit, T::AppVersion, c.app));
        SelectionInfo selection;
        // The kind is given by the selection and not read from the record, so one unit record can
        // stand for several kinds.
        selection.Add(c.kind, "10001", server);
        EXPECT_EQ(IsOfflineLimitSupported(server, selection), c.supported) << c.rpx << " " << c.app;
        // A unit without its TARN record takes the limit from none of the selection.
        selection.Add(NODE_KIND_H323_END_POINT, "10000", server);
        // This has to be false even where the first node alone was supported: one selected node
        // without a unit record is enough to withdraw the limit.
        EXPECT_FALSE(IsOfflineLimitSupported(server, selection)) << c.rpx << " " << c.app;
    }
}

// Two kinds of difference are told apart. Limited against unlimited (4 and -1) leaves the box
// undecided, while 4 against 6 agree that there is a limit, so the box is checked and just the
// number is "N/A".
TEST_F(LimitPagesTest, MixedCallLimitsShowNotApplicableAndWriteNothing)
{
    // One zone limited to 4 calls, the other without limit; then both limited, differently.
    struct Case {
        int64_t second;
        int32_t box;
    } cases[] = {{-1, BST_INDETERMINATE}, {6, BST_CHECKED}};
    ASSERT_TRUE(PushNode("9001", DB_UPDATE, [](uint8_t* row) { simrow::PutInt(row, N::MaxNumberOfCalls, 4); }));
    for (const Case& c : cases) {
        ASSERT_TRUE(PushNode("9002", DB_UPDATE, [&](uint8_t* row) { simrow::PutInt(row, N::MaxNumberOfCalls, c.second); }));
        // Without this wait the page could be filled from the value 9002 had before the push, and
        // the box would show the wrong state.
        ASSERT_TRUE(Cached("9002", N::MaxNumberOfCalls, c.second));
        Page* page = OpenLimits({"9001", "9002"}, NODE_KIND_ZONE);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(Check(*page, B::IDC_CALLS_BOX), c.box) << c.second;
        EXPECT_EQ(page->GetDlgItemText(B::IDC_CALLS), "N/A") << c.second;
        // Another value of the page changed: the calls stay each zone's own.
        DialogUser user(*page);
        ASSERT_TRUE(user.Retype(B::IDC_MAX, "1024"));
        ASSERT_TRUE(w.Sheet()->Apply()) << testing::PrintToString(Boxes());
        EXPECT_EQ(KernelInt("9001", N::MaxBandwidth), 1024000);
        EXPECT_EQ(KernelInt("9002", N::MaxBandwidth), 1024000);
        // The maximum was the one field edited, so applying must not write the "N/A" of the calls
        // field back, nor give both zones the same number.
        EXPECT_EQ(KernelInt("9001", N::MaxNumberOfCalls), 4);
        EXPECT_EQ(KernelInt("9002", N::MaxNumberOfCalls), c.second);
        w.doc.DestroyPropertySheet();
    }
}

TEST_F(LimitPagesTest, UnitRecordsAreWrittenForTheNodesThatHaveThem)
{
    // Two Zephras, the second without its TARN record (a unit that never logged in).
    ASSERT_TRUE(PushRow(T::kId, "10013", DB_DELETE));
    // The deletion has to reach the console's cache first, or the page would still count 10013 as
    // having its unit record.
    ASSERT_TRUE(w.Pump([&] { return w.Server(0)->FindRecord("10013", T::kId) == nullptr; }));
    Page* page = OpenLimits({"10005", "10013"}, NODE_KIND_ZEPHRA);
    ASSERT_NE(page, nullptr);
    // One unit record in the selection is enough to enable the field; the value is then written to
    // the nodes that have such a record.
    ASSERT_TRUE(Enabled(*page, B::IDC_DEFAULT_IP));
    DialogUser user(*page);
    ASSERT_TRUE(user.Retype(B::IDC_DEFAULT_IP, "512"));
    // Without a TARN record for each unit the offline limit is not offered.
    EXPECT_FALSE(page->IsRowShown(Page::R_OFFLINE));
    // Only 10005 has its multicast record as well.
    ASSERT_TRUE(user.Retype(B::IDC_DEFAULT_MC, "256"));
    ASSERT_TRUE(w.Sheet()->Apply()) << testing::PrintToString(Boxes());
    EXPECT_EQ(KernelInt("10005", T::DefaultBW), 512000);
    // The multicast record keeps the number as typed, 256, while the unit record on the line above
    // holds 512 as 512000. The two tables use different scales.
    EXPECT_EQ(KernelInt("10005", tables::RPXDeskTopMultiCast::Bandwidth), 256);
    w.doc.DestroyPropertySheet();

    // Without any record the unit's groups cannot be edited.
    page = OpenLimits({"10013"}, NODE_KIND_ZEPHRA);
    ASSERT_NE(page, nullptr);
    for (int32_t id : {B::IDC_DEFAULT_IP, B::IDC_DEFAULT_IP_SPIN, B::IDC_MC_MAX, B::IDC_MC_MAX_BOX, B::IDC_OFFLINE})
        EXPECT_FALSE(Enabled(*page, id)) << id;
    // The maximum is a field of the node record, which 10013 still has, so it can be edited
    // without any unit record.
    EXPECT_TRUE(Enabled(*page, B::IDC_MAX));
}

// ---------------------------------------------------------------- call forwarding

TEST(ForwardLoopPathTest, ShowsTheSelectionTheChainAndWhereItReturns)
{
    // A path of six numbers is written out in full. With seven, the first four and the last two
    // stay and the middle becomes "...": 1 to 6 and back to 1 loses just the 5.
    struct Case {
        std::vector<std::string> path;
        // How many numbers at the head of the path are selected nodes. They are joined by
        // semicolons, and the chain of arrows starts at the last of them: with 2, "100;200" is
        // followed by "->300->200".
        size_t selected;
        const char* text;
    } cases[] = {
        {{"100", "200", "300", "100"}, 1, "100->200->300->100"},
        {{"100", "200", "300", "200"}, 2, "100;200->300->200"},
        {{"1", "2", "3", "4", "5", "6", "1"}, 1, "1->2->3->4->...->6->1"},
        {{"1", "2", "3", "4", "5", "3"}, 1, "1->2->3->4->5->3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildForwardLoopPath(c.path, c.selected), c.text);
}

class ForwardingPageTest : public NodeLimitsTest {
protected:
    CCallRedirectionPage* OpenForwards(std::initializer_list<const char*> numbers, uint64_t kind = NODE_KIND_DESKTOP)
    {
        return Open<CCallRedirectionPage>(CCallRedirectionPage::kClass, numbers, kind);
    }
    CComboBox* Combo(CDialog& page, int32_t id) { return page.GetDlgItemAs<CComboBox>(id); }
};

// The list shows a number with its description, but the kernel must receive the number alone:
// "10002 - Kivo 3" is stored as "10002".
TEST_F(ForwardingPageTest, ListsDestinationsAndWritesTheNumberOfTheChosenOne)
{
    // 10026 (a Kivo) forwards on busy to 10024 and on no answer to 500 after 20 seconds.
    auto* page = OpenForwards({"10026"}, NODE_KIND_KIVO);
    ASSERT_NE(page, nullptr);
    CComboBox* busy = Combo(*page, C::IDC_BUSY);
    EXPECT_EQ(busy->GetItemText(0), "*");
    EXPECT_EQ(busy->GetItemText(busy->GetCurSel()), "10024 - H.323 End Point 25");
    EXPECT_EQ(page->GetDlgItemText(C::IDC_RING_TIME), "20");
    EXPECT_EQ(busy->FindStringExact(-1, "10026 - Kivo 27"), -1); // never the node itself
    EXPECT_GE(busy->FindStringExact(-1, "500 - Help desk"), 0);
    EXPECT_TRUE(Enabled(*page, C::IDC_BUSY));
    EXPECT_FALSE(Enabled(*page, C::IDC_UNCONDITIONAL));
    EXPECT_EQ(page->GetHelpID(), C::kHelpId);

    DialogUser user(*page);
    // The entry is found by its text, because its position depends on which nodes the demo server
    // has.
    const int32_t entry = busy->FindStringExact(-1, "10002 - Kivo 3");
    ASSERT_GE(entry, 0);
    ASSERT_TRUE(user.Select(C::IDC_BUSY, entry));
    ASSERT_TRUE(user.Retype(C::IDC_RING_TIME, "45"));
    ASSERT_TRUE(w.Sheet()->Apply()) << testing::PrintToString(Boxes());
    EXPECT_EQ(KernelText("10026", N::ForwardOnBusyNumber), "10002");
    EXPECT_EQ(KernelInt("10026", N::NoAnswerTimeout), 45);
    // The no-answer destination was not edited, so it has to survive although its ring time was
    // written.
    EXPECT_EQ(KernelText("10026", N::ForwardOnNoAnswerNumber), "500");
}

TEST_F(ForwardingPageTest, RefusesSelfLoopsAndWhatCannotBeDialled)
{
    // A short dial that leads to 10026.
    ASSERT_TRUE(PushNode("", DB_ADDNEW, [](uint8_t* row) {
        simrow::PutText(row, N::Number, "77");
        simrow::PutText(row, N::Description, "Speed 77");
        simrow::PutInt(row, N::NodeTypeMask, 0x10);
        // The follow-on number and the flag below together make 77 forward to 10026. Forwarding
        // 10026 to 77 would therefore lead back to itself, and the self message is expected
        // instead of the loop message.
        simrow::PutText(row, N::FollowOnNumber, "10026");
        simrow::PutInt(row, N::FONEnabled, 1);
    }));
    ASSERT_TRUE(w.Pump([&] { return w.Server(0)->FindRecord("77", N::kId) != nullptr; }));
    const std::string selfMessage =
        "You cannot redirect the call to the same extension.\nPlease type a different number in this field.";
    // The loop case relies on the demo nodes: 10024 leads to 10025 and that one to 10026, so
    // sending 10026 to 10024 closes the circle 10026->10024->10025->10026.
    struct Case {
        int32_t box, combo;
        const char* typed;
        std::string refusal; // empty: applies and writes written
        const char* written;
    } cases[] = {
        {C::IDC_UNCONDITIONAL_BOX, C::IDC_UNCONDITIONAL, "10024",
         "Assigning this Unconditional Forward Number could cause a potential endless loop of calls in the following "
         "path:\n10026->10024->10025->10026\nPlease type a different Unconditional Forward Number.",
         ""},
        {C::IDC_UNCONDITIONAL_BOX, C::IDC_UNCONDITIONAL, "10026", selfMessage, ""},
        {C::IDC_UNCONDITIONAL_BOX, C::IDC_UNCONDITIONAL, "77", selfMessage, ""},
        {C::IDC_UNCONDITIONAL_BOX, C::IDC_UNCONDITIONAL, "", "Please type a valid number in this field.", ""},
        {C::IDC_UNCONDITIONAL_BOX, C::IDC_UNCONDITIONAL, "123456", LoadResString(IDS_TYPE_DIALABLE_NUMBER), ""},
        {C::IDC_BUSY_BOX, C::IDC_BUSY, "10026", selfMessage, ""},
        {C::IDC_UNCONDITIONAL_BOX, C::IDC_UNCONDITIONAL, "*", "", "*"},
        {C::IDC_UNCONDITIONAL_BOX, C::IDC_UNCONDITIONAL, "10001 - Desktop 2", "", "10001"},
        {C::IDC_UNCONDITIONAL_BOX, C::IDC_UNCONDITIONAL, "10000", "", "10000"}, // 10000 forwards nowhere
    };
    for (const Case& c : cases) {
        auto* page = OpenForwards({"10026"}, NODE_KIND_KIVO);
        ASSERT_NE(page, nullptr);
        DialogUser user(*page);
        // A click toggles the box. It is clicked just when it is off, since a row that is already
        // on, such as the busy forward of 10026, would otherwise be switched off.
        if (page->GetDlgItemAs<CButton>(c.box)->GetCheck() != BST_CHECKED) {
            ASSERT_TRUE(user.Click(c.box)) << c.typed;
        }
        ASSERT_TRUE(user.Retype(c.combo, c.typed)) << c.typed;
        const bool applied = w.Sheet()->Apply();
        if (!c.refusal.empty()) {
            EXPECT_FALSE(applied) << c.typed;
            EXPECT_EQ(Boxes(), std::vector<std::string>{c.refusal}) << c.typed;
            EXPECT_EQ(FocusId(*page), c.combo) << c.typed;
        } else {
            EXPECT_TRUE(applied) << c.typed << testing::PrintToString(Boxes());
            // What was typed and what is stored may differ: "10001 - Desktop 2" has to arrive as
            // "10001", while "*" is kept as it is.
            EXPECT_EQ(KernelText("10026", N::FollowOnNumber), c.written) << c.typed;
            EXPECT_EQ(KernelInt("10026", N::FONEnabled), 1) << c.typed;
            // An accepted case leaves the unconditional forward on in the kernel. It is switched
            // off again, and the cache waited for, so that the next page opens with that box
            // clear.
            ASSERT_TRUE(PushNode("10026", DB_UPDATE, [](uint8_t* row) { simrow::PutInt(row, N::FONEnabled, 0); }));
            ASSERT_TRUE(Cached("10026", N::FONEnabled, 0));
        }
        w.doc.DestroyPropertySheet();
    }
}

TEST_F(ForwardingPageTest, MixedValuesShortDialsAndTheRingTimeRange)
{
    // 10024 and 10026: different busy numbers and ring times.
    auto* page = OpenForwards({"10024", "10026"}, NODE_KIND_KIVO);
    ASSERT_NE(page, nullptr);
    // 10024 has no busy number and 10026 has 10024, so there is no common value to show.
    EXPECT_EQ(Combo(*page, C::IDC_BUSY)->GetWindowText(), "N/A");
    EXPECT_EQ(page->GetDlgItemText(C::IDC_RING_TIME), "N/A");
    EXPECT_EQ(page->GetDlgItemAs<CButton>(C::IDC_UNCONDITIONAL_BOX)->GetCheck(), BST_INDETERMINATE);
    // While the unconditional forward is mixed the other rows wait for it.
    EXPECT_FALSE(Enabled(*page, C::IDC_NO_ANSWER_BOX));
    EXPECT_FALSE(Enabled(*page, C::IDC_RING_TIME));
    DialogUser user(*page);
    // One click takes the undecided box to unchecked, not to checked. With that settled, the
    // no-answer box, locked until now, can be clicked.
    ASSERT_TRUE(user.Click(C::IDC_UNCONDITIONAL_BOX));
    EXPECT_EQ(page->GetDlgItemAs<CButton>(C::IDC_UNCONDITIONAL_BOX)->GetCheck(), BST_UNCHECKED);
    ASSERT_TRUE(user.Click(C::IDC_NO_ANSWER_BOX));
    ASSERT_TRUE(w.Sheet()->Apply()) << testing::PrintToString(Boxes());
    // Switching the forward off clears the flag but not the number, which is why 10025 is still
    // stored for 10024 below.
    EXPECT_EQ(KernelInt("10024", N::FONEnabled), 0);
    EXPECT_EQ(KernelText("10024", N::FollowOnNumber), "10025"); // left mixed: each keeps its own
    EXPECT_EQ(KernelText("10026", N::ForwardOnBusyNumber), "10024");
    EXPECT_EQ(KernelText("10024", N::ForwardOnBusyNumber), "");
    EXPECT_EQ(KernelInt("10026", N::NoAnswerTimeout), 20);
    w.doc.DestroyPropertySheet();

    // The values just outside the accepted range of 1 to 500.
    for (const char* ring : {"0", "501"}) {
        page = OpenForwards({"10026"}, NODE_KIND_KIVO);
        ASSERT_NE(page, nullptr);
        // The earlier user object refers to a page that went with its sheet, so each new page
        // needs one of its own.
        DialogUser ringUser(*page);
        ASSERT_TRUE(ringUser.Retype(C::IDC_RING_TIME, ring));
        EXPECT_FALSE(w.Sheet()->Apply()) << ring;
        EXPECT_EQ(Boxes(), std::vector<std::string>{"Please enter an integer between 1 and 500."}) << ring;
        w.doc.DestroyPropertySheet();
    }

    // A short dial forwards only unconditionally.
    ASSERT_TRUE(PushNode("", DB_ADDNEW, [](uint8_t* row) {
        simrow::PutText(row, N::Number, "78");
        simrow::PutText(row, N::Description, "Speed 78");
        simrow::PutInt(row, N::NodeTypeMask, 0x10);
        simrow::PutText(row, N::FollowOnNumber, "10001");
        simrow::PutInt(row, N::FONEnabled, 1);
    }));
    ASSERT_TRUE(w.Pump([&] { return w.Server(0)->FindRecord("78", N::kId) != nullptr; }));
    page = OpenForwards({"78"}, NODE_KIND_SHORT_DIAL);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetHelpID(), C::kHelpShortDial);
    EXPECT_TRUE(Shown(*page, C::IDC_UNCONDITIONAL));
    // For a short dial these controls are hidden, which is more than the disabled state the rows
    // have while the unconditional forward is undecided.
    for (int32_t id : {C::IDC_BUSY, C::IDC_NO_ANSWER, C::IDC_RING_TIME, C::IDC_BUSY_GROUP, C::IDC_NO_ANSWER_BOX})
        EXPECT_FALSE(Shown(*page, id)) << id;
}

// ---------------------------------------------------------------- administrators

class AdminPageTest : public NodeLimitsTest {
protected:
    void AddBuiltInAccount()
    {
        // An ASSERT in a helper returns from the helper and not from the test, and it needs a
        // function returning void.
        ASSERT_TRUE(PushRow(tables::Admin::kId, "", DB_ADDNEW, [](uint8_t* row) {
            simrow::PutText(row, tables::Admin::AdminName, "Administrator");
            simrow::PutInt(row, tables::Admin::AdminLevel, 3);
        }));
        ASSERT_TRUE(w.Pump([&] { return w.Server(0)->FindRecord("Administrator", tables::Admin::kId) != nullptr; }));
    }
    CAdminPage* OpenAdmins(std::initializer_list<const char*> names)
    {
        return Open<CAdminPage>(CAdminPage::kClass, names, NODE_KIND_ADMINISTRATOR);
    }
    std::string Level(CDialog& page)
    {
        auto* combo = page.GetDlgItemAs<CComboBox>(A::IDC_LEVEL);
        // No selection gives an empty string, so an expected "N/A" means that the list really has
        // such an entry and that it is selected.
        return combo->GetCurSel() < 0 ? std::string() : combo->GetItemText(combo->GetCurSel());
    }
};

class MonitorAdminPageTest : public AdminPageTest {
protected:
    // Replaces the inherited setup instead of adding to it, so the console is started as monitor
    // from the beginning.
    void SetUp() override { ASSERT_TRUE(w.Start({"monitor"})); }
};

TEST_F(AdminPageTest, SuperUserSetsLevelsButNotTheBuiltInPassword)
{
    AddBuiltInAccount();
    struct Case {
        std::vector<const char*> names;
        const char* level;
        bool levelEnabled, passwordEnabled;
    } cases[] = {
        {{"monitor"}, "Monitor System", true, true},
        {{"admin"}, "Super User", false, true},               // himself: his password only
        {{"Administrator"}, "Super User", true, false},       // the built-in account's password stays
        {{"monitor", "operator", "Administrator"}, "N/A", true, false},
    };
    for (const Case& c : cases) {
        CMultiPropertySheet* sheet = nullptr;
        // The node names are passed as a braced list, which cannot be made from a vector at run
        // time. That is why one and three names are written out, and a case must have exactly one
        // of these two counts.
        if (c.names.size() == 1)
            sheet = w.OpenNodes({&CAdminPage::kClass}, {c.names[0]}, NODE_KIND_ADMINISTRATOR);
        else
            sheet = w.OpenNodes({&CAdminPage::kClass}, {c.names[0], c.names[1], c.names[2]}, NODE_KIND_ADMINISTRATOR);
        ASSERT_NE(sheet, nullptr) << c.names[0];
        auto* page = dynamic_cast<CAdminPage*>(sheet->GetItemPage(0));
        ASSERT_NE(page, nullptr) << c.names[0];
        EXPECT_EQ(Level(*page), c.level) << c.names[0];
        EXPECT_EQ(Enabled(*page, A::IDC_LEVEL), c.levelEnabled) << c.names[0];
        // The built-in account locks the password for the whole selection, as the mixed case
        // shows: monitor and operator alone would not.
        EXPECT_EQ(Enabled(*page, A::IDC_PASSWORD), c.passwordEnabled) << c.names[0];
        // No password has been typed yet, so there is nothing to confirm and the field is locked
        // in each case.
        EXPECT_FALSE(Enabled(*page, A::IDC_CONFIRM)) << c.names[0];
        EXPECT_EQ(page->GetHelpID(), A::kHelpId);
        w.doc.DestroyPropertySheet();
    }

    // Three administrators given one level; left on "N/A" nothing would go.
    auto* page = dynamic_cast<CAdminPage*>(
        w.OpenNodes({&CAdminPage::kClass}, {"monitor", "operator", "Administrator"}, NODE_KIND_ADMINISTRATOR)
            ->GetItemPage(0));
    ASSERT_NE(page, nullptr);
    auto* combo = page->GetDlgItemAs<CComboBox>(A::IDC_LEVEL);
    DialogUser user(*page);
    // Picking a real level replaces "N/A" and is what makes the page write. The built-in account
    // is included: its level goes from 3 to 2 although its password is locked.
    ASSERT_TRUE(user.Select(A::IDC_LEVEL, combo->FindStringExact(-1, "View System Properties")));
    ASSERT_TRUE(w.Sheet()->Apply()) << testing::PrintToString(Boxes());
    for (const char* name : {"monitor", "operator", "Administrator"})
        EXPECT_EQ(KernelInt(name, tables::Admin::AdminLevel), 2) << name;
}

TEST_F(AdminPageTest, PasswordChecksInOrderAndTheSamePasswordSendsNothing)
{
    auto* page = OpenAdmins({"operator"});
    ASSERT_NE(page, nullptr);
    DialogUser user(*page);
    // The stored text is kept for comparison, so any write of the password shows up, whether after
    // a refusal or after an apply that should send nothing.
    const std::string stored = KernelText("operator", tables::Admin::AdminPassword);
    // Emptying the new password empties and locks the confirmation.
    ASSERT_TRUE(user.Retype(A::IDC_PASSWORD, "abc"));
    EXPECT_TRUE(Enabled(*page, A::IDC_CONFIRM));
    ASSERT_TRUE(user.Retype(A::IDC_CONFIRM, "abd"));
    ASSERT_TRUE(user.Retype(A::IDC_PASSWORD, ""));
    EXPECT_FALSE(Enabled(*page, A::IDC_CONFIRM));
    EXPECT_EQ(page->GetDlgItemText(A::IDC_CONFIRM), "");

    // The 200 characters match their confirmation, so the length alone can refuse them. "secret"
    // and "secreT" differ just in the case of one letter, which must be enough for a mismatch.
    struct Case {
        std::string typed, confirmed, refusal;
    } cases[] = {
        {std::string(200, 'x'), std::string(200, 'x'), "The password is too long. Please type a shorter password."},
        {"secret", "secreT", "The confirmed password doesn't match the new password."},
        {"operator", "operator", ""}, // the password it has: nothing goes
    };
    for (const Case& c : cases) {
        // The password has to be typed before the confirmation, which is locked while the password
        // is empty.
        ASSERT_TRUE(user.Retype(A::IDC_PASSWORD, c.typed));
        ASSERT_TRUE(user.Retype(A::IDC_CONFIRM, c.confirmed));
        const bool applied = w.Sheet()->Apply();
        EXPECT_EQ(applied, c.refusal.empty()) << c.refusal;
        EXPECT_EQ(Boxes(), c.refusal.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.refusal});
        EXPECT_EQ(KernelText("operator", tables::Admin::AdminPassword), stored);
    }
}

TEST_F(MonitorAdminPageTest, MonitorEditsHisOwnPasswordOnly)
{
    auto* page = OpenAdmins({"monitor"});
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsSelf());
    EXPECT_EQ(page->GetRealLevel(), 1);
    EXPECT_FALSE(Enabled(*page, A::IDC_LEVEL));
    EXPECT_TRUE(Enabled(*page, A::IDC_PASSWORD));
    // Another administrator's page is not his to see.
    SelectionInfo other;
    other.Add(NODE_KIND_ADMINISTRATOR, "admin", w.Server(0));
    // This page is never placed in a sheet; whether it applies is decided from the selection and
    // the server's login.
    CAdminPage probe;
    EXPECT_FALSE(probe.IsApplicable(&other));

    DialogUser user(*page);
    ASSERT_TRUE(user.Retype(A::IDC_PASSWORD, "watcher"));
    ASSERT_TRUE(user.Retype(A::IDC_CONFIRM, "watcher"));
    ASSERT_TRUE(w.Sheet()->Apply()) << testing::PrintToString(Boxes());
    CDecryptedString plain;
    // The kernel holds the password encrypted, so it is decrypted before being compared with what
    // was typed.
    plain.SetEncryptedText(KernelText("monitor", tables::Admin::AdminPassword).c_str());
    EXPECT_EQ(plain, "watcher");
    // Changing the password must leave the level in the same record alone.
    EXPECT_EQ(KernelInt("monitor", tables::Admin::AdminLevel), 1);
}

} // namespace
