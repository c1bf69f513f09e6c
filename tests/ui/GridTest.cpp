// The grid in the model: editing through each cell kind with its refusals, the grid's
// own check, rows inserted and removed with the current cell, and read-only cells.
#include "UiTestSupport.h"

#include "GridTestDialog.h"

namespace {

using namespace gridtest;

class GridTest : public ScriptedUiTest {
protected:
    void SetUp() override { ASSERT_TRUE(dlg.Create()); }
    ControlState& G() { return *dlg.FindState(40); }
    GridDialog dlg;
};

TEST_F(GridTest, EachCellKindEditsByItsControlsRules)
{
    struct Case {
        int32_t col;
        const char* typed;
        bool stored;        // the commit was taken
        const char* value;  // the cell afterwards
        int beeps;
    } cases[] = {
        {Plain, "abcdefg", true, "abcde", 0},          // the style's length
        {Digits, "12a#", true, "12#", 1},              // the refused letter beeps
        {Spin, "25", false, "", 1},                    // off the step grid: stays in edit
        {Spin, "\b\b30", true, "30", 0},
        {Address, "10.1.2.3", true, "10.1.2.3", 0},
        {Address, "300.1.1.1", false, "10.1.2.3", 1},  // no such address: the old value stays
        {Plain, "bad", false, "", 0},                  // the grid class refuses it
    };
    for (const auto& c : cases) {
        GetHeadlessUiServices().beeps = 0;
        if (!dlg.grid.IsCurrentCellEditing()) {
            ASSERT_TRUE(UserInput::StartCellEdit(G(), 1, c.col)) << c.typed;
        }
        UserInput::Type(G(), c.typed);
        EXPECT_EQ(UserInput::CommitCellEdit(G()), c.stored) << c.typed;
        EXPECT_EQ(dlg.grid.IsCurrentCellEditing(), !c.stored) << c.typed;
        if (c.stored) {
            EXPECT_EQ(dlg.grid.GetValueRowCol(1, c.col), c.value) << c.typed;
        }
        EXPECT_EQ(Beeps(), c.beeps) << c.typed;
        if (!c.stored && std::string(c.typed) != "25")
            UserInput::CancelCellEdit(G());
        if (std::string(c.typed) == "300.1.1.1") {
            EXPECT_EQ(dlg.grid.GetValueRowCol(1, c.col), c.value);
        }
    }
    ASSERT_EQ(boxes.shown.size(), 1u); // the spin style's warning, once
    EXPECT_EQ(boxes.shown[0].text, "Please type a value in 10 unit steps.");
}

TEST_F(GridTest, SpinButtonsStepWithinTheBounds)
{
    ASSERT_TRUE(UserInput::StartCellEdit(G(), 2, Spin));
    UserInput::Type(G(), "95");
    const char* expected[] = {"100", "100"}; // clamped, then at the maximum
    for (const char* e : expected) {
        EXPECT_TRUE(UserInput::SpinCell(G(), true));
        EXPECT_EQ(G().editChild->text, e);
    }
    EXPECT_TRUE(UserInput::SpinCell(G(), false));
    EXPECT_EQ(G().editChild->text, "90");
    EXPECT_TRUE(UserInput::CommitCellEdit(G()));
    EXPECT_EQ(dlg.grid.GetValueRowCol(2, Spin), "90");
}

TEST_F(GridTest, ChoicesCheckBoxesLinksAndStaticsTakeClicksNotTyping)
{
    EXPECT_TRUE(UserInput::ChooseCell(G(), 1, Choice, 1));
    EXPECT_EQ(dlg.grid.GetValueRowCol(1, Choice), "France (33)");
    EXPECT_FALSE(UserInput::ChooseCell(G(), 1, Choice, 5));
    EXPECT_FALSE(UserInput::StartCellEdit(G(), 1, Choice));

    EXPECT_TRUE(UserInput::ClickCell(G(), 1, Check));
    EXPECT_EQ(dlg.grid.GetValueRowCol(1, Check), "1");
    EXPECT_TRUE(UserInput::ClickCell(G(), 1, Check));
    EXPECT_EQ(dlg.grid.GetValueRowCol(1, Check), "0");

    dlg.grid.heard.clear();
    EXPECT_TRUE(UserInput::ClickCell(G(), 2, Link));
    EXPECT_EQ(dlg.grid.heard, (std::vector<std::string>{"link 2,7"}));
    EXPECT_FALSE(UserInput::StartCellEdit(G(), 1, Fixed));
    dlg.grid.SetValueRange(1, Fixed, "shown");
    UserInput::ClickCell(G(), 1, Fixed);
    EXPECT_EQ(dlg.grid.GetValueRowCol(1, Fixed), "shown");

    dlg.grid.SetReadOnly();
    EXPECT_FALSE(UserInput::StartCellEdit(G(), 1, Plain));
    EXPECT_TRUE(UserInput::ClickCell(G(), 1, Check));
    EXPECT_EQ(dlg.grid.GetValueRowCol(1, Check), "0"); // a read-only grid toggles nothing
    EXPECT_TRUE(dlg.grid.SetValueRange(1, Plain, "by the program"));
}

TEST_F(GridTest, StoringACellIsHeardAndLeavingARefusedCellFails)
{
    dlg.grid.heard.clear();
    ASSERT_TRUE(UserInput::StartCellEdit(G(), 3, Plain));
    UserInput::Type(G(), "x");
    EXPECT_TRUE(UserInput::SelectCell(G(), 2, Plain)); // leaving stores it
    EXPECT_EQ(dlg.grid.heard, (std::vector<std::string>{"modified 3,1", "end 3,1"}));
    ASSERT_TRUE(UserInput::StartCellEdit(G(), 2, Spin));
    UserInput::Type(G(), "7");
    EXPECT_FALSE(UserInput::SelectCell(G(), 1, Plain));
    int32_t row = 0, col = 0;
    dlg.grid.GetCurrentCell(row, col);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(col, Spin);
    EXPECT_FALSE(dlg.grid.TransferCurrentCell()); // a page's check sees the refusal too
    UserInput::Type(G(), "0");
    EXPECT_TRUE(dlg.grid.TransferCurrentCell());
    EXPECT_EQ(dlg.grid.GetValueRowCol(2, Spin), "70");
}

TEST_F(GridTest, RowsComeAndGoAroundTheCurrentCell)
{
    for (int32_t r = 1; r <= 3; ++r)
        dlg.grid.SetValueRange(r, Plain, std::string("r").append(std::to_string(r)));
    dlg.grid.InsertRows(2);
    EXPECT_EQ(dlg.grid.GetRowCount(), 4);
    EXPECT_EQ(dlg.grid.GetValueRowCol(3, Plain), "r2");
    struct Case {
        int32_t current, removed, after;
    } cases[] = {
        {2, 2, 2}, // the same row number
        {3, 3, 2}, // the last row went: the one above
        {1, 2, 1},
    };
    for (const auto& c : cases) {
        dlg.grid.SetCurrentCell(c.current, Plain);
        EXPECT_TRUE(dlg.grid.RemoveRows(c.removed, c.removed));
        int32_t row = 0, col = 0;
        dlg.grid.GetCurrentCell(row, col);
        EXPECT_EQ(row, c.after) << c.current << " " << c.removed;
    }
    EXPECT_EQ(dlg.grid.GetRowCount(), 1);
    EXPECT_FALSE(dlg.grid.RemoveRows(2, 2));
    EXPECT_FALSE(dlg.grid.InsertRows(5));
    EXPECT_EQ(dlg.grid.GetValueRowCol(9, 9), "");
    EXPECT_TRUE(dlg.grid.HideCols(Fixed, Fixed));
    EXPECT_TRUE(dlg.grid.IsColHidden(Fixed));
    EXPECT_TRUE(dlg.grid.IsColHidden(0)); // the row headers have no width until given one
}

} // namespace
