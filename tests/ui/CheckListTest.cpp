// The check list and the link static in the model: clicks on the check and the space bar
// toggle (a selected item takes the selection along), select and clear all, read-only
// lists that change nothing, item records deleted with their items, and links that
// report clicks whatever they show.
#include "UiTestSupport.h"

#include "ui/CheckListCtrl.h"
#include "ui/StaticLink.h"

namespace {

// Control 2 shows a text and control 3 an icon. That difference decides which of the two links
// gets the link style.
const DialogTemplate kTemplate{9912, "Checks", 0, 0, {
    {1, CtrlKind::ListCtrl, "", CS_TABSTOP, {0, 0, 200, 100}},
    {2, CtrlKind::Static, "Additional IDs page", CS_NONE, {}},
    {3, CtrlKind::Static, "", CS_ICON, {}},
}};

// Attaches the controls under test to the template's items and notes every command that reaches
// it, so the tests can check the notifications as well as the state.
struct ChecksDialog : CDialog {
    ChecksDialog() : CDialog(&kTemplate) {}
    BOOL OnInitDialog() override
    {
        // The base call comes first, then the attaching, and Init last, because it sets up the
        // columns on a list that must already be attached.
        CDialog::OnInitDialog();
        list.SubclassDlgItem(1, this);
        link.SubclassDlgItem(2, this);
        picture.SubclassDlgItem(3, this);
        const uint32_t titles[] = {1142, 1139};
        list.Init(titles, true);
        return TRUE;
    }
    BOOL OnCmdMsg(int32_t id, int32_t code) override
    {
        // Noted before the base class handles it, so the record doesn't depend on what the base
        // does with the command.
        heard.push_back({id, code});
        return CDialog::OnCmdMsg(id, code);
    }
    int Changes() const
    {
        // Counts the list's change notices only; clicks on the links and other commands of the
        // list are left out.
        int n = 0;
        for (const auto& [id, code] : heard)
            n += id == 1 && code == WM_CHECKLIST_CHANGED;
        return n;
    }
    CCheckListCtrl list;
    CStaticLink link, picture;
    std::vector<std::pair<int32_t, int32_t>> heard;
};

// Starts each test with three items: checked, unchecked and partly checked, at index 0, 1 and 2.
class CheckListTest : public ScriptedUiTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dlg.Create());
        for (int32_t icon : {IDI_CHECKED, IDI_UNCHECKED, IDI_PARTCHECKED})
            dlg.list.InsertItem("node " + std::to_string(icon), {"second"}, icon, nullptr);
    }
    ControlState& List() { return *dlg.FindState(1); }
    std::vector<int32_t> Icons()
    {
        std::vector<int32_t> v;
        for (int32_t i = 0; i < dlg.list.GetItemCount(); ++i)
            v.push_back(dlg.list.GetCheckIcon(i));
        return v;
    }
    ChecksDialog dlg;
};

TEST_F(CheckListTest, ClicksOnTheCheckToggleAndTakeTheSelectionAlong)
{
    EXPECT_EQ(dlg.list.GetColumnCount(), 2);
    EXPECT_EQ(dlg.list.GetItemText(0, 1), "second");
    // The state images have an order of their own, which is not the order of the items. State
    // image indexes count from 1, so the partly checked item, second in this list, must report 2.
    EXPECT_EQ(List().stateImages, (std::vector<uint32_t>{IDI_CHECKED, IDI_PARTCHECKED, IDI_UNCHECKED}));
    EXPECT_EQ(STATEIMAGEINDEX(dlg.list.GetItemState(2, LVIS_STATEIMAGEMASK)), 2u);
    // A partly checked item: unchecked on one click, checked on the next.
    ASSERT_TRUE(UserInput::ClickListItem(List(), 2, false, false, LVHT_ONITEMSTATEICON));
    EXPECT_EQ(Icons(), (std::vector<int32_t>{IDI_CHECKED, IDI_UNCHECKED, IDI_UNCHECKED}));
    ASSERT_TRUE(UserInput::ClickListItem(List(), 2, false, false, LVHT_ONITEMSTATEICON));
    EXPECT_EQ(Icons(), (std::vector<int32_t>{IDI_CHECKED, IDI_UNCHECKED, IDI_CHECKED}));
    // The record marks items the user has toggled. Item 1 was never clicked and stays unmarked.
    EXPECT_TRUE(dlg.list.GetItemRecord(2)->changed);
    EXPECT_FALSE(dlg.list.GetItemRecord(1)->changed);
    EXPECT_EQ(dlg.Changes(), 2);
    // A click on the label only selects.
    ASSERT_TRUE(UserInput::ClickListItem(List(), 1));
    EXPECT_EQ(Icons()[1], IDI_UNCHECKED);

    // Three selected items (checked, partly, unchecked): a click on the unchecked one's
    // check checks all three.
    dlg.list.DeleteAllItems();
    for (int32_t icon : {IDI_CHECKED, IDI_PARTCHECKED, IDI_UNCHECKED})
        dlg.list.InsertItem("again", {}, icon, nullptr);
    ASSERT_TRUE(UserInput::ClickListItem(List(), 0));
    // The click extends the selection from item 0 to item 2. The clicked item decides the new
    // state for all: it was unchecked, so all become checked, and the one already checked is not
    // flipped back.
    ASSERT_TRUE(UserInput::ClickListItem(List(), 2, false, true, LVHT_ONITEMSTATEICON));
    EXPECT_EQ(dlg.list.GetSelectedCount(), 3);
    EXPECT_EQ(Icons(), (std::vector<int32_t>{IDI_CHECKED, IDI_CHECKED, IDI_CHECKED}));

    // The space bar toggles the focused selected item.
    dlg.list.SetItemState(-1, 0, LVIS_SELECTED);
    // With the old selection cleared, item 0 is the only one selected, so the space bar does not
    // take the other two along. It was checked and so becomes unchecked.
    ASSERT_TRUE(UserInput::ClickListItem(List(), 0));
    ASSERT_TRUE(UserInput::ListKey(List(), VK_SPACE));
    EXPECT_EQ(Icons()[0], IDI_UNCHECKED);
}

TEST_F(CheckListTest, SelectAllAndClearAllUnlessReadOnly)
{
    // Forgets what the setup may have reported, so the count below starts from zero.
    dlg.heard.clear();
    // The argument means clear, not check: false checks every item and true unchecks every item.
    dlg.list.CheckAll(false);
    EXPECT_EQ(Icons(), (std::vector<int32_t>{IDI_CHECKED, IDI_CHECKED, IDI_CHECKED}));
    dlg.list.CheckAll(true);
    EXPECT_EQ(Icons(), (std::vector<int32_t>{IDI_UNCHECKED, IDI_UNCHECKED, IDI_UNCHECKED}));
    // One notice per call, not per item: two calls over three items give 2.
    EXPECT_EQ(dlg.Changes(), 2);

    dlg.list.SetReadOnly(TRUE);
    dlg.heard.clear();
    dlg.list.CheckAll(false);
    // The click itself still succeeds on a read-only list; what must not follow is a new icon or a
    // change notice.
    ASSERT_TRUE(UserInput::ClickListItem(List(), 0, false, false, LVHT_ONITEMSTATEICON));
    EXPECT_EQ(Icons(), (std::vector<int32_t>{IDI_UNCHECKED, IDI_UNCHECKED, IDI_UNCHECKED}));
    EXPECT_EQ(dlg.Changes(), 0);
}

TEST_F(CheckListTest, DeletedItemsTakeTheirRecordsOnce)
{
    EXPECT_EQ(dlg.list.GetRecordCount(), 3u);
    // The record has to go together with its item: 3 before, 2 after one deletion, 0 after the
    // rest.
    dlg.list.DeleteItem(0);
    EXPECT_EQ(dlg.list.GetRecordCount(), 2u);
    dlg.list.DeleteAllItems();
    EXPECT_EQ(dlg.list.GetRecordCount(), 0u);
    // Asking for an item that no longer exists gives null, not a stale record.
    EXPECT_EQ(dlg.list.GetItemRecord(0), nullptr);
}

TEST_F(CheckListTest, LinksReportClicksAndTextLinksLookLikeLinks)
{
    // Both controls need CS_NOTIFY, without which a static reports no clicks. CS_LINK goes to the
    // one with text and must be absent from the icon.
    EXPECT_EQ(dlg.link.GetStyle() & (CS_NOTIFY | CS_LINK), uint32_t(CS_NOTIFY | CS_LINK));
    EXPECT_EQ(dlg.picture.GetStyle() & (CS_NOTIFY | CS_LINK), uint32_t(CS_NOTIFY));
    dlg.heard.clear();
    ASSERT_TRUE(UserInput::Click(*dlg.FindState(2)));
    ASSERT_TRUE(UserInput::Click(*dlg.FindState(3)));
    // The exact list is compared, so each click must report once, in order and with nothing in
    // between.
    EXPECT_EQ(dlg.heard, (std::vector<std::pair<int32_t, int32_t>>{{2, STN_CLICKED}, {3, STN_CLICKED}}));
}

} // namespace
