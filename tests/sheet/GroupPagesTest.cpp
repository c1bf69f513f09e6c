// The group pages against the simulated kernel: members merged over several groups and
// kept in hunting order, the member rows a reorder, an add and an emptied group send,
// ad-hoc candidates, the group's forward on no answer, and the bandwidth group's networks
// with their tester and the replace-all recovery.
#include "NodePagesFixture.h"

#include "pages/node/BWGroupPages.h"
#include "pages/node/CallRedirectionPage.h"
#include "pages/node/WorkGroupPages.h"
#include "res/StringTable.h"
#include "res/dialogs/BWGroupsNetworkIds.h"
#include "res/dialogs/GroupCallRedirectionPageIds.h"
#include "ui/ListControls.h"
#include "ui/UserInput.h"

#include <cstring>

namespace {

using namespace sheettest;
using W = WorkGroupPageIds;
using F = GroupCallRedirectionPageIds;
using B = BWGroupsNetworkIds;
using HG = tables::HuntingGroups;

// A table-58 row as the kernel stores it: group, member, order (16-bit, little-endian).
std::vector<uint8_t> MemberRow(const std::string& group, const std::string& member, int16_t order)
{
    // Zero filling pads both texts, because the copies below bring no terminator. The bytes must
    // match the kernel's row exactly, as the tests compare whole rows.
    std::vector<uint8_t> row(HG::kRowBytes, 0);
    // The group starts at byte 0, the member at 33 and the order at 66, so a number may have at
    // most 32 characters if a zero is to remain behind it.
    std::memcpy(row.data(), group.data(), group.size());
    std::memcpy(row.data() + 33, member.data(), member.size());
    // Low byte first: order 5 gives 5, 0 and order 260 gives 4, 1.
    row[66] = uint8_t(order & 0xFF);
    row[67] = uint8_t((order >> 8) & 0xFF);
    return row;
}

// The helpers look at three places that change at different times: the page's list, the simulated
// kernel's tables and the console's cache. KernelMembers reads the kernel directly, while
// CachedMembers has to pump until the kernel's push has arrived.
class GroupPagesTest : public NodePagesTest {
protected:
    CWorkGroupPage* OpenMembers(std::initializer_list<const char*> groups)
    {
        // One number opens the page on a single group; several numbers open it with their members
        // merged.
        return Open<CWorkGroupPage>(CWorkGroupPage::kClass, groups, NODE_KIND_HUNTING_GROUP);
    }
    // The kernel's rows of a group, in its table order.
    std::vector<std::vector<uint8_t>> KernelMembers(const std::string& group)
    {
        // The bytes are copied out inside the callback, so the result does not point into the
        // database once WithDatabase has returned.
        std::vector<std::vector<uint8_t>> rows;
        w.kernel.WithDatabase([&](CSimDatabase& db) {
            const CBaseData* t = db.Tables().GetTable(HG::kId);
            for (uint32_t r = 0; r < t->GetRowCount(); ++r)
                if (simrow::GetText(t->GetRow(r), HG::HuntingGroupNumber) == group)
                    rows.emplace_back(t->GetRow(r), t->GetRow(r) + t->GetRowLength());
        });
        // Row position in the table says nothing about hunting order, so the rows are sorted by
        // the 16-bit value at bytes 66 and 67: bytes 4, 1 count as 4 + 256 = 260. The value is
        // taken as unsigned, so a stored -1 would sort last, as 65535.
        std::sort(rows.begin(), rows.end(),
                  [](const auto& a, const auto& b) { return a[66] + 256 * a[67] < b[66] + 256 * b[67]; });
        return rows;
    }
    // Builds the rows a group must have when its members are numbered from 0 without gaps, in the
    // order given. Comparing them with KernelMembers therefore checks membership, order, padding
    // and row length in one step.
    std::vector<std::vector<uint8_t>> Expected(const std::string& group, std::initializer_list<const char*> members)
    {
        std::vector<std::vector<uint8_t>> rows;
        int16_t order = 0;
        for (const char* m : members)
            rows.push_back(MemberRow(group, m, order++));
        return rows;
    }
    // The Numbers the list shows, top down, with their states.
    static std::vector<std::pair<std::string, int32_t>> Listed(CBaseWorkGroupPage& page)
    {
        // Pairs each number with its state image, so that a test can compare the whole list and
        // notice an extra or missing item.
        std::vector<std::pair<std::string, int32_t>> out;
        for (int32_t i = 0; i < page.GetList().GetItemCount(); ++i)
            out.emplace_back(page.ItemAt(i)->Number(), page.ItemAt(i)->state);
        return out;
    }
    // Hits the state icon of the row, which toggles the membership, where ClickRow only hits the
    // row to select it for the move buttons. Toggling can move the item, so callers look its index
    // up again afterwards.
    static bool ClickCheck(CDialog& page, int32_t item)
    {
        ControlState* s = page.FindState(W::IDC_MEMBERS);
        return s && UserInput::ClickListItem(*s, item, false, false, LVHT_ONITEMSTATEICON);
    }
    static bool ClickRow(CDialog& page, int32_t item)
    {
        ControlState* s = page.FindState(W::IDC_MEMBERS);
        return s && UserInput::ClickListItem(*s, item);
    }
    // The kernel's change reached the console's cache.
    bool CachedMembers(const std::string& group, size_t count)
    {
        // Pumps until the cache holds exactly this many rows of the group. A table the cache does
        // not have counts as zero rows, so the null test on t also ends the loop at once.
        return w.Pump([&] {
            const CBaseData* t = w.Server(0)->GetTable(HG::kId);
            size_t n = 0;
            // The comparison adds 1 for a row of the group and 0 for another one.
            for (uint32_t r = 0; t && r < t->GetRowCount(); ++r)
                n += simrow::GetText(t->GetRow(r), HG::HuntingGroupNumber) == group;
            return n == count;
        });
    }
};

// Each case opens a new sheet and looks up one number. A number is checked when all selected
// groups have it, partly checked when only some do, and unchecked when none does: 10000 is checked
// for 500 alone, but partly checked once 501 and 4010 are selected too.
TEST_F(GroupPagesTest, MembershipStatesAndOrderOverSeveralGroups)
{
    // 500 hunts through 10000..10005 in that order, 501 through 10006 and 10008; 4010 has
    // no members.
    struct Case {
        // An initializer_list only refers to its elements. They live as long as the cases array
        // because it is initialized in place; copying the cases into a longer-lived container
        // would not keep them alive.
        std::initializer_list<const char*> groups;
        const char* number;
        int32_t state;
        int32_t position; // -1: anywhere
    } cases[] = {
        {{"500"}, "10000", IDI_CHECKED, 0},
        {{"500"}, "10005", IDI_CHECKED, 5},
        {{"500"}, "10006", IDI_UNCHECKED, -1},
        {{"501"}, "10006", IDI_CHECKED, 0},
        {{"501"}, "10008", IDI_CHECKED, 1},
        {{"500", "501"}, "10003", IDI_PARTCHECKED, -1},
        {{"500", "501"}, "10008", IDI_PARTCHECKED, -1},
        {{"500", "501"}, "10010", IDI_UNCHECKED, -1},
        {{"500", "501", "4010"}, "10000", IDI_PARTCHECKED, -1},
    };
    for (const Case& c : cases) {
        CWorkGroupPage* page = OpenMembers(c.groups);
        ASSERT_NE(page, nullptr) << c.number;
        const int32_t at = page->FindItem(c.number);
        // A negative index means the number is not listed, and ItemAt below needs a real one.
        ASSERT_GE(at, 0) << c.number;
        EXPECT_EQ(page->ItemAt(at)->state, c.state) << c.number << " of " << c.groups.size();
        if (c.position >= 0) {
            EXPECT_EQ(at, c.position) << c.number;
        }
        // Checked first, then partly checked, then the rest.
        const auto shown = Listed(*page);
        // Only the rank is compared, so items of equal state may stand in any order. For 500 and
        // 501 together, 10003 and 10008 have rank 1 and must come before 10010 with rank 2.
        EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end(), [](const auto& a, const auto& b) {
            auto rank = [](int32_t s) { return s == IDI_CHECKED ? 0 : s == IDI_PARTCHECKED ? 1 : 2; };
            return rank(a.second) < rank(b.second);
        }));
        EXPECT_EQ(page->FindItem("Hunting Group"), -1); // never a template
        // The next case has to start from a sheet of its own, with its own selection of groups.
        w.doc.DestroyPropertySheet();
    }
    // Rules 2 and 1 differ: the rule list holds "N/A" and writes nothing.
    CWorkGroupPage* page = OpenMembers({"500", "501"});
    ASSERT_NE(page, nullptr);
    // A merged rule exists only when the groups agree; otherwise the page reports kRuleMixed and
    // the combo shows a text that is no rule.
    EXPECT_EQ(page->GetMergedRule(), CBaseWorkGroupPage::kRuleMixed);
    auto* rule = page->GetDlgItemAs<CComboBox>(W::IDC_RULE);
    EXPECT_EQ(rule->GetItemText(rule->GetCurSel()), "N/A");
    EXPECT_TRUE(Shown(*page, W::IDC_RULE));
}

// The expected order follows from the clicks: 10003 moves above 10002, then 10000 moves below
// 10001, and last 10000 is taken out and put back at the end.
TEST_F(GroupPagesTest, MovesRenumberAndAReorderIsWrittenWhole)
{
    CWorkGroupPage* page = OpenMembers({"500"});
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(Shown(*page, W::IDC_MOVE_UP));
    DialogUser user(*page);
    // Rows and orders both start at 0, so row 3 is the fourth member. The move button acts on the
    // selected row and needs this click first.
    ASSERT_TRUE(ClickRow(*page, 3)); // 10003
    EXPECT_TRUE(Enabled(*page, W::IDC_MOVE_UP));
    ASSERT_TRUE(user.Click(W::IDC_MOVE_UP));
    EXPECT_EQ(page->FindItem("10003"), 2);
    // The last member goes no further down: the next item is no member.
    ASSERT_TRUE(ClickRow(*page, 5));
    EXPECT_FALSE(Enabled(*page, W::IDC_MOVE_DOWN));
    // A member moved and then unchecked loses its order; checked again it comes last.
    ASSERT_TRUE(ClickRow(*page, 0));
    ASSERT_TRUE(user.Click(W::IDC_MOVE_DOWN));
    EXPECT_EQ(page->FindItem("10000"), 1);
    ASSERT_TRUE(ClickCheck(*page, 1));
    // The item has left the members and sits further down now, so its row is searched again. Order
    // -1 marks an item without a place in the hunting order.
    EXPECT_EQ(page->ItemAt(page->FindItem("10000"))->order, -1);
    ASSERT_TRUE(ClickCheck(*page, page->FindItem("10000")));
    EXPECT_EQ(page->FindItem("10000"), 5);
    ASSERT_TRUE(w.Sheet()->Apply()) << testing::PrintToString(Boxes());
    // All six rows are compared, including those not clicked: 10001 has moved from order 1 to 0,
    // and 10000 now holds 5.
    EXPECT_EQ(KernelMembers("500"), Expected("500", {"10001", "10003", "10002", "10004", "10005", "10000"}));
    // The kernel's push comes back: the page shows the new order.
    ASSERT_TRUE(w.Pump([&] { return page->FindItem("10000") == 5 && page->ItemAt(0)->Number() == "10001"; }));
}

// An add to a merged selection must reach both groups without spreading the partly checked members
// from one group to the other.
TEST_F(GroupPagesTest, AnAddToTwoGroupsAndAnEmptiedGroup)
{
    CWorkGroupPage* page = OpenMembers({"500", "501"});
    ASSERT_NE(page, nullptr);
    const int32_t at = page->FindItem("10010");
    ASSERT_GE(at, 0);
    // 10010 belongs to neither group, so one click takes it from unchecked to checked in both.
    ASSERT_TRUE(ClickCheck(*page, at));
    EXPECT_EQ(page->ItemAt(0)->Number(), "10010"); // checked in both: first
    ASSERT_TRUE(w.Sheet()->Apply()) << testing::PrintToString(Boxes());
    // The new member is numbered per group: it gets order 6 behind the six members of 500 and
    // order 2 behind the two of 501.
    EXPECT_EQ(KernelMembers("500"), Expected("500", {"10000", "10001", "10002", "10003", "10004", "10005", "10010"}));
    EXPECT_EQ(KernelMembers("501"), Expected("501", {"10006", "10008", "10010"}));
    // The kernel has the rows already, but the cache follows only while messages are pumped.
    // Waiting here lets the next sheet open on the three members of 501.
    ASSERT_TRUE(CachedMembers("501", 3));
    w.doc.DestroyPropertySheet();

    page = OpenMembers({"501"});
    ASSERT_NE(page, nullptr);
    DialogUser user(*page);
    ASSERT_TRUE(user.Click(W::IDC_CLEAR_ALL));
    ASSERT_TRUE(w.Sheet()->Apply()) << testing::PrintToString(Boxes());
    EXPECT_TRUE(KernelMembers("501").empty());
    // Six original members and the 10010 added above.
    EXPECT_EQ(KernelMembers("500").size(), 7u); // the other group keeps its list
    ASSERT_TRUE(CachedMembers("501", 0));
}

// The same page class serves both kinds of group. Opened on 511 it is in ad-hoc mode, with an
// ordered list and a narrow choice of services; opened on 510 it offers more numbers and hides the
// move button.
TEST_F(GroupPagesTest, AdHocGroupsOfferOnlyFreeAdHocServices)
{
    auto* page = Open<CMCUServicePermissionGroupPage>(CMCUServicePermissionGroupPage::kClass, {"511"},
                                                      NODE_KIND_ADHOC_PERMISSION_GROUP);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsAdHocMode());
    EXPECT_EQ(page->GetHelpID(), 191u);
    // The whole list is compared, so a service that must not be offered fails the test as well.
    EXPECT_EQ(Listed(*page),
              (std::vector<std::pair<std::string, int32_t>>{{"8002", IDI_CHECKED}, {"8011", IDI_UNCHECKED}}));
    EXPECT_TRUE(Shown(*page, W::IDC_MOVE_UP));
    // 8011 becomes a dedicated group's service: no longer offered (8012, a member, is
    // already dedicated to an endpoint and so never offered).
    ASSERT_TRUE(PushRow(tables::DedicatedMCUServiceGroups::kId, "", DB_ADDNEW, [](uint8_t* row) {
        simrow::PutText(row, tables::DedicatedMCUServiceGroups::OwnerNumber, "8001");
        simrow::PutText(row, tables::DedicatedMCUServiceGroups::MemberNumber, "8011");
    }));
    // The page stays open during the push and has to drop the candidate by itself.
    ASSERT_TRUE(w.Pump([&] { return page->FindItem("8011") < 0; }));
    w.doc.DestroyPropertySheet();

    auto* mcu = Open<CMCUServicePermissionGroupPage>(CMCUServicePermissionGroupPage::kClass, {"510"},
                                                     NODE_KIND_MCU_PERMISSION_GROUP);
    ASSERT_NE(mcu, nullptr);
    EXPECT_FALSE(mcu->IsAdHocMode());
    EXPECT_FALSE(Shown(*mcu, W::IDC_MOVE_UP));
    EXPECT_EQ(mcu->GetHelpID(), 96u);
    // Only presence is checked here, whatever the state; further numbers in the list do not fail
    // the test.
    for (const char* n : {"8001", "8002", "8011", "8012", "8501", "550"})
        EXPECT_GE(mcu->FindItem(n), 0) << n;
    EXPECT_EQ(mcu->ItemAt(0)->Number(), "8001");
    std::string title;
    EXPECT_TRUE(mcu->GetPageTitle(&title));
    EXPECT_EQ(title, "Permission Group");
}

// The selected node is 550, but its members are kept under hunting group 4012, and the page
// translates the number both for reading and for writing.
TEST_F(GroupPagesTest, MeetingRoomsWorkThroughTheirHuntingGroup)
{
    auto* page =
        Open<CRurazoVevudezUdazGroupPage>(CRurazoVevudezUdazGroupPage::kClass, {"550"}, NODE_KIND_RURARE_MEETING_ROOM);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetGroupNumber("550"), "4012");
    EXPECT_TRUE(page->IsListEditable());
    EXPECT_EQ(Listed(*page), (std::vector<std::pair<std::string, int32_t>>{
                                 {"540", IDI_CHECKED}, {"8501", IDI_UNCHECKED}, {"8502", IDI_UNCHECKED},
                                 {"541", IDI_UNCHECKED}}));
    ASSERT_TRUE(ClickCheck(*page, page->FindItem("8502")));
    ASSERT_TRUE(w.Sheet()->Apply()) << testing::PrintToString(Boxes());
    // The rows carry 4012 as their group, not 550. 540 keeps order 0 and the newly checked 8502
    // follows with 1.
    EXPECT_EQ(KernelMembers("4012"), Expected("4012", {"540", "8502"}));
}

// ---------------------------------------------------------------- forwarding

class GroupForwardingTest : public GroupPagesTest {
protected:
    CGroupCallRedirectionPage* OpenForward(std::initializer_list<const char*> groups)
    {
        return Open<CGroupCallRedirectionPage>(CGroupCallRedirectionPage::kClass, groups, NODE_KIND_HUNTING_GROUP);
    }
};

// The cases run against one kernel and build on each other: a refused text stores nothing, while
// an accepted one is what the next page opens with.
TEST_F(GroupForwardingTest, ChecksInOrderAndStoresTheNumber)
{
    const std::string self =
        "You cannot redirect the call to the same extension.\nPlease type a different number in this field.";
    struct Case {
        // The typed text may be a list entry with a description: "10001 - Desktop 2" must be
        // stored as "10001", just like a bare number.
        const char* typed;
        std::string refusal; // empty: stored as written
        const char* written;
    } cases[] = {
        {"", "Please type a valid number in this field.", ""},
        {"500", self, ""},
        {"123456", LoadResString(IDS_TYPE_DIALABLE_NUMBER), ""},
        {"*", "", "*"},
        {"10001 - Desktop 2", "", "10001"},
        {"10002", "", "10002"},
    };
    for (const Case& c : cases) {
        auto* page = OpenForward({"500"});
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GetHelpID(), F::kHelpId);
        auto* combo = page->GetDlgItemAs<CComboBox>(F::IDC_NO_ANSWER);
        EXPECT_EQ(combo->GetItemText(0), "*");
        DialogUser user(*page);
        // From the case after "*" on, the kernel already holds the forward as enabled and the box
        // opens checked. A click would then switch it off, so it is clicked only when needed.
        if (page->GetDlgItemAs<CButton>(F::IDC_NO_ANSWER_BOX)->GetCheck() != BST_CHECKED) {
            ASSERT_TRUE(user.Click(F::IDC_NO_ANSWER_BOX)) << c.typed;
        }
        EXPECT_TRUE(Enabled(*page, F::IDC_NO_ANSWER));
        ASSERT_TRUE(user.Retype(F::IDC_NO_ANSWER, c.typed)) << c.typed;
        const bool applied = w.Sheet()->Apply();
        if (c.refusal.empty()) {
            EXPECT_TRUE(applied) << c.typed << testing::PrintToString(Boxes());
            EXPECT_EQ(KernelText("500", N::ForwardOnNoAnswerNumber), c.written);
            EXPECT_EQ(KernelInt("500", N::FONAEnabled), 1);
        } else {
            EXPECT_FALSE(applied) << c.typed;
            const std::vector<std::string> boxes = Boxes();
            ASSERT_FALSE(boxes.empty()) << c.typed;
            // Only the first box is compared, since that is the one naming the reason.
            EXPECT_EQ(boxes.front(), c.refusal) << c.typed;
            // The refusal also puts the focus back on the field to be corrected.
            EXPECT_EQ(FocusId(*page), F::IDC_NO_ANSWER) << c.typed;
        }
        w.doc.DestroyPropertySheet();
    }
}

// Group 500 gets a number and an enabled forward, 501 has no number, so both the combo and the box
// have to show a mixed value.
TEST_F(GroupForwardingTest, MixedGroupsShowNAAndKeepTheirOwn)
{
    ASSERT_TRUE(PushNode("500", DB_UPDATE, [](uint8_t* row) {
        simrow::PutText(row, N::ForwardOnNoAnswerNumber, "10001");
        simrow::PutInt(row, N::FONAEnabled, 1);
    }));
    // PushNode changes the kernel; the page must not be opened before the cache of the console has
    // the new number too.
    ASSERT_TRUE(w.Pump([&] {
        const uint8_t* row = w.Server(0)->FindRecord("500", N::kId);
        return row && simrow::GetText(row, N::ForwardOnNoAnswerNumber) == "10001";
    }));
    auto* page = OpenForward({"500", "501"});
    ASSERT_NE(page, nullptr);
    auto* combo = page->GetDlgItemAs<CComboBox>(F::IDC_NO_ANSWER);
    EXPECT_EQ(combo->GetWindowText(), "N/A");
    EXPECT_EQ(page->GetDlgItemAs<CButton>(F::IDC_NO_ANSWER_BOX)->GetCheck(), BST_INDETERMINATE);
    EXPECT_FALSE(Enabled(*page, F::IDC_NO_ANSWER));
    DialogUser user(*page);
    // The first click makes the box plainly unchecked.
    ASSERT_TRUE(user.Click(F::IDC_NO_ANSWER_BOX));
    EXPECT_EQ(page->GetDlgItemAs<CButton>(F::IDC_NO_ANSWER_BOX)->GetCheck(), BST_UNCHECKED);
    // The second click checks the box for both groups, while the combo has not been given a
    // number.
    ASSERT_TRUE(user.Click(F::IDC_NO_ANSWER_BOX));
    ASSERT_TRUE(w.Sheet()->Apply()) << testing::PrintToString(Boxes());
    // "N/A" is a display text and must not be stored. Each group keeps its own number, 500 its
    // 10001 and 501 its empty one, and only the flag is written to 501.
    EXPECT_EQ(KernelText("500", N::ForwardOnNoAnswerNumber), "10001");
    EXPECT_EQ(KernelText("501", N::ForwardOnNoAnswerNumber), "");
    EXPECT_EQ(KernelInt("501", N::FONAEnabled), 1);
}

// ---------------------------------------------------------------- networks

class NetworkPageTest : public GroupPagesTest {
protected:
    CBWGroupsNetwork* OpenNetworks()
    {
        return Open<CBWGroupsNetwork>(CBWGroupsNetwork::kClass, {"520"}, NODE_KIND_BANDWIDTH_GROUP);
    }
    std::vector<std::pair<std::string, std::string>> KernelNetworks()
    {
        std::vector<std::pair<std::string, std::string>> rows;
        w.kernel.WithDatabase([&](CSimDatabase& db) {
            const CBaseData* t = db.Tables().GetTable(tables::BWGroupMasks::kId);
            for (uint32_t r = 0; r < t->GetRowCount(); ++r)
                if (simrow::GetText(t->GetRow(r), tables::BWGroupMasks::Number) == "520")
                    rows.emplace_back(simrow::GetText(t->GetRow(r), tables::BWGroupMasks::strIPAddress),
                                      simrow::GetText(t->GetRow(r), tables::BWGroupMasks::Mask));
        });
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // Types a cell's text as the user would and stores it.
    bool TypeCell(CDialog& page, int32_t row, int32_t col, const std::string& text)
    {
        // The steps must run in this order: editChild is used only after StartCellEdit has
        // succeeded, and the first step that fails ends the chain with false. The typed text
        // replaces the old content of the cell.
        ControlState* grid = page.FindState(B::IDC_NETWORKS);
        return grid && UserInput::SelectCell(*grid, row, col) && UserInput::StartCellEdit(*grid, row, col) &&
               UserInput::Type(*grid->editChild, text) && UserInput::CommitCellEdit(*grid);
    }
    using Nets = std::vector<std::pair<std::string, std::string>>;
    // The networks group 520 has at the start; a kernel still equal to this list has seen no
    // lasting change.
    const Nets kDemo = {{"10.20.0.0", "255.255.0.0"}, {"192.168.10.0", "255.255.255.0"}};
};

TEST_F(NetworkPageTest, TheTesterShowsTheRangeAndStoresTheNetworkAddress)
{
    EXPECT_EQ(FormatIPv4(GetNetworkRange("192.168.10.77", "255.255.255.0")->broadcast), "192.168.10.255");
    // Three parts make no IPv4 address, so no range is returned.
    EXPECT_FALSE(GetNetworkRange("192.168.10", "255.255.255.0"));
    CBWGroupsNetwork* page = OpenNetworks();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->Grid().GetRowCount(), 2);
    // The two networks may be loaded in either order, and the test needs the one its address lies
    // in.
    const int32_t row = page->Grid().GetValueRowCol(1, 1) == "192.168.10.0" ? 1 : 2;
    ASSERT_TRUE(TypeCell(*page, row, CGroupNetworkGrid::COL_ADDRESS, "192.168.10.77"));
    DialogUser user(*page);
    ASSERT_TRUE(user.Type(B::IDC_TEST_ADDRESS, "192.168.10.77"));
    ASSERT_TRUE(user.Click(B::IDC_TEST));
    EXPECT_EQ(page->GetDlgItemText(B::IDC_START), "192.168. 10.  0");
    EXPECT_EQ(page->GetDlgItemText(B::IDC_END), "192.168. 10.255");
    EXPECT_TRUE(page->IsInRange()) << "[" << page->GetDlgItemText(B::IDC_TEST_ADDRESS) << "]";
    EXPECT_EQ(page->GetDlgItemAs<CButton>(B::IDC_IN_RANGE)->GetCheck(), BST_CHECKED);
    ASSERT_TRUE(user.Retype(B::IDC_TEST_ADDRESS, "192.168.11.1"));
    ASSERT_TRUE(user.Click(B::IDC_TEST));
    EXPECT_FALSE(page->IsInRange());
    // The saved row names the network; the cell keeps what was typed.
    EXPECT_EQ(page->Grid().GetValueRowCol(row, 1), "192.168.10.77");
    ASSERT_TRUE(w.Sheet()->Apply()) << testing::PrintToString(Boxes());
    EXPECT_EQ(KernelNetworks(), kDemo);
}

// The list is saved by deleting the group's rows and inserting the new ones. If the second request
// fails after the first has succeeded, the group would be left without networks, so the old rows
// have to be restored.
TEST_F(NetworkPageTest, RowsGoThroughTheSheetAndComeBackWhenTheInsertIsRefused)
{
    CBWGroupsNetwork* page = OpenNetworks();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(TypeCell(*page, 1, CGroupNetworkGrid::COL_MASK, "255.255.255.128"));
    // The page's write-back only fills the sheet's sets: nothing is sent before every page
    // has confirmed.
    page->OnOK();
    EXPECT_EQ(KernelNetworks(), kDemo);
    EXPECT_NE(w.Sheet()->GetDeletes().GetTable(tables::BWGroupMasks::kId), nullptr);
    EXPECT_NE(w.Sheet()->GetInserts().GetTable(tables::BWGroupMasks::kId), nullptr);
    // Emptied so that Apply starts without the rows left by the direct call of OnOK.
    w.Sheet()->GetDeletes().RemoveAll();
    w.Sheet()->GetInserts().RemoveAll();

    // The delete is served, the insert refused: the deleted rows are sent back.
    w.kernel.FailNextRequest("No room for networks.", 1);
    EXPECT_FALSE(w.Sheet()->Apply());
    const std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u) << testing::PrintToString(boxes);
    EXPECT_NE(boxes[0].find("No room for networks."), std::string::npos);
    // The old networks are back, including the old mask of the edited row.
    EXPECT_EQ(KernelNetworks(), kDemo);

    // Applied again, the list replaces the group's networks.
    ASSERT_TRUE(w.Sheet()->Apply()) << testing::PrintToString(Boxes());
    const Nets now = KernelNetworks();
    ASSERT_EQ(now.size(), 2u);
    // Row 1 may be either network, so the new mask is accepted on either one.
    EXPECT_TRUE(now[0].second == "255.255.255.128" || now[1].second == "255.255.255.128");
}

TEST_F(NetworkPageTest, AddressesThatAreNoIPv4AreRefusedInTheCell)
{
    CBWGroupsNetwork* page = OpenNetworks();
    ASSERT_NE(page, nullptr);
    ControlState* grid = page->FindState(B::IDC_NETWORKS);
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(UserInput::SelectCell(*grid, 1, 1));
    ASSERT_TRUE(UserInput::StartCellEdit(*grid, 1, 1));
    ASSERT_TRUE(UserInput::Type(*grid->editChild, "999.1.1.1"));
    // 999 is over 255, the highest value of a part. The commit fails and the cell stays in edit
    // mode with the wrong text.
    EXPECT_FALSE(UserInput::CommitCellEdit(*grid)) << page->Grid().GetValueRowCol(1, 1);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Please type a valid IP network address"});
    EXPECT_TRUE(page->Grid().IsCurrentCellEditing());
    // An open cell that cannot be committed holds back the whole sheet, and the kernel keeps its
    // rows.
    EXPECT_FALSE(w.Sheet()->Apply());
    EXPECT_EQ(KernelNetworks(), kDemo);

    // Removing every row leaves one empty row; applied, the group has no networks.
    ASSERT_TRUE(UserInput::CancelCellEdit(*grid));
    Boxes();
    DialogUser user(*page);
    // One click for each of the two networks.
    ASSERT_TRUE(user.Click(B::IDC_REMOVE));
    ASSERT_TRUE(user.Click(B::IDC_REMOVE));
    EXPECT_EQ(page->Grid().GetRowCount(), 1);
    EXPECT_EQ(page->Grid().GetValueRowCol(1, 1), "");
    ASSERT_TRUE(w.Sheet()->Apply()) << testing::PrintToString(Boxes());
    // The blank row left in the grid is not sent as a network.
    EXPECT_TRUE(KernelNetworks().empty());
}

} // namespace
