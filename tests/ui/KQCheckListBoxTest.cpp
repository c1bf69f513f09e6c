// The check list box that ticks a selection of entries at once, and the severity box:
// what a click on one of several selected entries does to the others, what the parent
// hears, and the severity masks both ways.
#include "UiTestSupport.h"

#include "ui/KQCheckListBox.h"

namespace {

const DialogTemplate kTemplate{
    931,
    "Checks",
    0,
    0,
    {
        {20, CtrlKind::ListBox, "", CS_CHECKBOXES | CS_MULTISEL, {}},
        {21, CtrlKind::ListBox, "", CS_CHECKBOXES, {}},
        {22, CtrlKind::ListBox, "", CS_CHECKBOXES | CS_MULTISEL | CS_SORT, {}},
    }};

struct ChecksDialog : CDialog {
    ChecksDialog() : CDialog(&kTemplate) {}
    BOOL OnInitDialog() override
    {
        many.SubclassDlgItem(20, this);
        one.SubclassDlgItem(21, this);
        severities.SubclassDlgItem(22, this);
        return TRUE;
    }
    BOOL OnCmdMsg(int32_t id, int32_t code) override
    {
        if (code == CLBN_CHKCHANGE)
            heard.push_back({id, FindState(id)->notify.item});
        return CDialog::OnCmdMsg(id, code);
    }
    CKQCheckListBox many, one;
    CKQSeverityListCtrl severities;
    std::vector<std::pair<int32_t, int32_t>> heard;
};

class KQCheckListBoxTest : public ScriptedUiTest {
protected:
    KQCheckListBoxTest() { OpenModeless(dlg); }
    static std::vector<int32_t> Checks(CCheckListBox& box)
    {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < box.GetCount(); ++i)
            out.push_back(box.GetCheck(i));
        return out;
    }
    ChecksDialog dlg;
};

TEST_F(KQCheckListBoxTest, AClickOnOneOfSeveralSelectedEntriesTicksThemAll)
{
    ControlState& s = *dlg.FindState(20);
    for (const char* name : {"a", "b", "c", "d"})
        dlg.many.AddString(name);
    dlg.many.SetCheck(2, 1);
    // The user selects a, c and d (each click a selection change).
    for (int32_t i : {0, 2, 3})
        ASSERT_TRUE(UserInput::Select(s, i));
    EXPECT_EQ(dlg.many.SavedSelection(), (std::vector<int32_t>{0, 2, 3}));

    // Unticking c unticks a and d with it, and they stay selected; the parent hears once.
    ASSERT_TRUE(UserInput::ToggleListBoxCheck(s, 2));
    EXPECT_EQ(Checks(dlg.many), (std::vector<int32_t>{0, 0, 0, 0}));
    ASSERT_TRUE(UserInput::ToggleListBoxCheck(s, 2));
    EXPECT_EQ(Checks(dlg.many), (std::vector<int32_t>{1, 0, 1, 1}));
    EXPECT_EQ(dlg.many.GetSelItems(), (std::vector<int32_t>{0, 2, 3}));
    EXPECT_EQ(dlg.heard, (std::vector<std::pair<int32_t, int32_t>>{{20, 2}, {20, 2}}));

    // A click outside the selection ticks that entry alone.
    ASSERT_TRUE(UserInput::ToggleListBoxCheck(s, 1));
    EXPECT_EQ(Checks(dlg.many), (std::vector<int32_t>{1, 1, 1, 1}));
    ASSERT_TRUE(UserInput::ToggleListBoxCheck(s, 0)); // a selected one again
    EXPECT_EQ(Checks(dlg.many), (std::vector<int32_t>{0, 1, 0, 0}));

    // One selected entry left: nothing saved, a tick is its own.
    for (int32_t i : {2, 3})
        ASSERT_TRUE(UserInput::Select(s, i));
    EXPECT_TRUE(dlg.many.SavedSelection().empty());
    ASSERT_TRUE(UserInput::ToggleListBoxCheck(s, 0));
    EXPECT_EQ(Checks(dlg.many), (std::vector<int32_t>{1, 1, 0, 0}));
}

TEST_F(KQCheckListBoxTest, ABoxOfOneSelectionOnlyPassesTheChangeOn)
{
    ControlState& s = *dlg.FindState(21);
    dlg.one.AddString("a");
    dlg.one.AddString("b");
    ASSERT_TRUE(UserInput::Select(s, 1));
    ASSERT_TRUE(UserInput::ToggleListBoxCheck(s, 0));
    EXPECT_EQ(Checks(dlg.one), (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(dlg.heard, (std::vector<std::pair<int32_t, int32_t>>{{21, 0}}));
}

TEST_F(KQCheckListBoxTest, TheSeveritiesAndTheirMasks)
{
    EXPECT_EQ(GetSeverityCount(), 4);
    struct Case {
        int index;
        uint32_t bit;
        std::string name;
    } cases[] = {{0, 1, "Information"}, {1, 2, "Warning"}, {2, 4, "Severe"}, {3, 8, "Alarm"}, {4, 0, ""}, {-1, 0, ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(GetSeverityBit(c.index), c.bit) << c.index;
        EXPECT_EQ(GetSeverityName(c.bit), c.name) << c.index;
    }
    EXPECT_EQ(GetSeverityName(0x102), "Warning"); // the low byte counts
    EXPECT_EQ(GetSeverityName(3), "");

    CKQSeverityListCtrl& box = dlg.severities;
    box.AddString("left over");
    box.Fill();
    ASSERT_EQ(box.GetCount(), 4);
    // The box's sort style orders the names; each carries its bit.
    EXPECT_EQ(box.GetItemText(0), "Alarm");
    EXPECT_EQ(box.GetItemData(0), 8u);
    EXPECT_EQ(box.GetItemText(3), "Warning");
    EXPECT_EQ(box.GetCheckedMask(), 0u);
    ControlState& s = *dlg.FindState(22);
    ASSERT_TRUE(UserInput::ToggleListBoxCheck(s, box.FindStringExact(-1, "Warning")));
    ASSERT_TRUE(UserInput::ToggleListBoxCheck(s, box.FindStringExact(-1, "Alarm")));
    EXPECT_EQ(box.GetCheckedMask(), 10u);
    box.Fill();
    box.SetCheck(box.FindStringExact(-1, "Warning"), 1);
    box.SetCheckedMask(5); // adds, never clears
    EXPECT_EQ(box.GetCheckedMask(), 7u);
    box.SetCheck(box.FindStringExact(-1, "Severe"), 2); // partly ticked does not count
    EXPECT_EQ(box.GetCheckedMask(), 3u);
}

} // namespace
