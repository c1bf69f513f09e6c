// The grid as a real wxGrid: typing into a cell of each kind goes through the cell's
// control in the model, a refused value keeps the cell in edit, choices and check boxes
// reach the model, and the model's row steps reach the widget.
#include "../GridTestDialog.h"
#include "ui/wx/WxDialogHost.h"

#include "WxDialogFixture.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/grid.h>


namespace {

using namespace gridtest;

class GridWxTest : public WxDialogFixture<> {
protected:
    void SetUp() override
    {
        WxDialogFixture<>::SetUp();
        ASSERT_TRUE(dlg.Create());
        host.WindowOf(dlg)->SetSize(900, 400);
        host.WindowOf(dlg)->Layout();
        grid = dynamic_cast<wxGrid*>(host.MirrorOf(dlg)->FindWidget(40));
        ASSERT_NE(grid, nullptr);
    }
    void TearDown() override
    {
        dlg.DestroyWindow();
        WxDialogFixture<>::TearDown();
    }
    // Opens the cell's editor as a click would and types into it.
    void TypeIntoCell(int32_t row, int32_t col, const wxString& text)
    {
        grid->SetGridCursor(row - 1, col - 1);
        grid->EnableCellEditControl();
        ASSERT_TRUE(grid->IsCellEditControlShown());
        wxGridCellEditor* editor = grid->GetCellEditor(row - 1, col - 1);
        TypeInto(editor->GetControl(), text);
        editor->DecRef();
    }
    GridDialog dlg;
    wxGrid* grid = nullptr;
};

TEST_F(GridWxTest, TypingIntoACellOfEachKindReachesTheModel)
{
    EXPECT_EQ(grid->GetNumberRows(), 3);
    EXPECT_EQ(grid->GetNumberCols(), ColCount);
    struct Case {
        int32_t col;
        const char* typed;
        const char* stored;
    } cases[] = {
        {Plain, "abcdefg", "abcde"},
        {Digits, "12a*", "12*"},
        {Spin, "40", "40"},
        {Address, "192.168.1.20", "192.168.1.20"},
    };
    for (const auto& c : cases) {
        TypeIntoCell(1, c.col, c.typed);
        grid->DisableCellEditControl();
        EXPECT_EQ(dlg.grid.GetValueRowCol(1, c.col), c.stored) << c.typed;
        EXPECT_EQ(grid->GetCellValue(0, c.col - 1), c.stored) << c.typed;
        EXPECT_FALSE(dlg.grid.IsCurrentCellEditing());
    }

    // A value off the spin's steps stays in edit until mended.
    TypeIntoCell(2, Spin, "33");
    grid->DisableCellEditControl();
    EXPECT_TRUE(dlg.grid.IsCurrentCellEditing());
    EXPECT_TRUE(WaitFor([&] { return grid->IsCellEditControlShown(); }));
    wxGridCellEditor* editor = grid->GetCellEditor(1, Spin - 1);
    TypeInto(editor->GetControl(), "30"); // the reopened cell shows it whole, selected
    editor->DecRef();
    grid->DisableCellEditControl();
    EXPECT_EQ(dlg.grid.GetValueRowCol(2, Spin), "30");

    // A drop-down list cell is a choice control; a check box cell toggles on a click.
    grid->SetGridCursor(0, Choice - 1);
    grid->EnableCellEditControl();
    editor = grid->GetCellEditor(0, Choice - 1);
    auto* choice = dynamic_cast<wxChoice*>(editor->GetControl());
    editor->DecRef();
    ASSERT_NE(choice, nullptr);
    ASSERT_EQ(choice->GetCount(), 2u);
    choice->SetSelection(1);
    grid->DisableCellEditControl();
    EXPECT_EQ(dlg.grid.GetValueRowCol(1, Choice), "France (33)");

    wxGridEvent click(grid->GetId(), wxEVT_GRID_CELL_LEFT_CLICK, grid, 0, Check - 1);
    grid->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(dlg.grid.GetValueRowCol(1, Check), "1");
}

TEST_F(GridWxTest, AKeyThatStartsTheEditIsTheFirstOfTheText)
{
    // As a person types over a cell: the first key opens the editor and is kept, the
    // next ones follow it, whatever the toolkit selects as the editor takes the focus.
    grid->SetFocus();
    grid->SetGridCursor(0, Digits - 1);
    wxKeyEvent key(wxEVT_CHAR);
    key.m_keyCode = '*';
    key.m_uniChar = '*';
    key.SetEventObject(grid->GetGridWindow());
    grid->GetGridWindow()->GetEventHandler()->ProcessEvent(key);
    ASSERT_TRUE(grid->IsCellEditControlShown());
    for (int i = 0; i < 5; ++i)
        wxTheApp->Yield(true);
    wxGridCellEditor* editor = grid->GetCellEditor(0, Digits - 1);
    TypeInto(editor->GetControl(), "77");
    editor->DecRef();
    grid->DisableCellEditControl();
    EXPECT_EQ(dlg.grid.GetValueRowCol(1, Digits), "*77");
}

TEST_F(GridWxTest, RowStepsOfTheModelReachTheWidget)
{
    dlg.grid.InsertRows(1, 2);
    dlg.grid.SetValueRange(1, Plain, "new first");
    EXPECT_EQ(grid->GetNumberRows(), 5);
    EXPECT_EQ(grid->GetCellValue(0, Plain - 1), "new first");
    dlg.grid.RemoveRows(2, 4);
    EXPECT_EQ(grid->GetNumberRows(), 2);
    dlg.grid.HideCols(Fixed, Fixed);
    EXPECT_FALSE(grid->IsColShown(Fixed - 1));
    EXPECT_EQ(grid->GetRowLabelSize(), 0); // no row headers unless given a width
}

} // namespace
