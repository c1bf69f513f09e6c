// How the running console's main view looks and what its frame offers around it: the view
// filter chosen in the View bar's combo, the options of the Options sheet, printing the
// tree and customizing the tool bars.
#include "ConsoleFixture.h"

#include "mainview/MainViewOptionsTab.h"
#include "mainview/wx/MainViewModel.h"
#include "mainview/wx/MainViewPrint.h"
#include "mainview/wx/TreeViewLook.h"
#include "res/CommandIds.h"
#include "ui/CommandIdMap.h"
#include "shell/frame/FrameCommands.h"
#include "shell/frame/FrameToolbars.h"
#include "shell/frame/ToolbarCustomize.h"
#include "ui/UserInput.h"
#include "ui/AdminMessageBox.h"

#include <wx/aui/auibar.h>
#include <wx/bmpcbox.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/notebook.h>
#include <wx/print.h>

#include <wx/choice.h>

#include <string>
#include <vector>

namespace {

// Drives a running console with the events and commands a user would produce, then checks the
// toolkit widgets against the model behind them. StartConsole comes first in each test and leaves
// the frame, tree, document and application to work on. The sheet tests install an onModalShown
// callback before running the frame command, because the sheet is worked from inside that command
// and its effects are checked once the command returns. Helpers and start-up run under
// ASSERT_NO_FATAL_FAILURE, since a fatal assertion leaves only the function it stands in.
class ConsoleLookWx : public ConsoleFixture {
protected:
    // Picks an entry of the filter combo as the user does.
    void ChooseFilter(wxChoice* combo, const wxString& text)
    {
        const int index = combo->FindString(text);
        ASSERT_NE(index, wxNOT_FOUND) << text;
        // wxChoice::SetSelection changes the selection without sending an event, so the choice
        // event that the handlers wait for is built and sent by hand.
        combo->SetSelection(index);
        wxCommandEvent choice(wxEVT_CHOICE, combo->GetId());
        choice.SetEventObject(combo);
        choice.SetInt(index);
        combo->ProcessWindowEvent(choice);
    }
};

TEST_F(ConsoleLookWx, TheViewFilterChosenInTheComboFiltersTheTreeAndMarksTheHeader)
{
    ASSERT_NO_FATAL_FAILURE(StartConsole());
    wxChoice* combo = frame->GetViewFilterChoice();
    ASSERT_NE(combo, nullptr);
    // The entries are waited for rather than read at once; six is the length of the list compared
    // below.
    ASSERT_TRUE(WaitLong([&] { return combo->GetCount() == 6 && combo->IsEnabled(); }, std::chrono::seconds(5)));
    std::vector<std::string> entries;
    for (unsigned i = 0; i < combo->GetCount(); ++i)
        entries.push_back(combo->GetString(i).ToStdString());
    EXPECT_EQ(entries, (std::vector<std::string>{"Entire System", "Systems In Call", "Systems Logged In",
                                                 "Systems Not Logged In", "Systems with an outdated version",
                                                 "Systems without Bandwidth group"}));
    EXPECT_EQ(combo->GetStringSelection().ToStdString(), "Entire System");

    wxDataViewCtrl* ctrl = tree->GetControl();
    // Counted before any filter is chosen, so that going back to the entire system can be checked
    // for exactly the same number of nodes.
    const size_t all = tree->GetTree().GetItemCount();
    ASSERT_NO_FATAL_FAILURE(ChooseFilter(combo, "Systems Not Logged In"));
    // ProcessWindowEvent runs the handlers before it returns, so the filter's effects are checked
    // here without a wait.
    EXPECT_EQ(doc->GetCore().GetViewFilterId(), VIEW_FILTER_NOT_LOGGED_ON);
    EXPECT_LT(tree->GetTree().GetItemCount(), all) << "the tree shows fewer nodes";
    EXPECT_EQ(ctrl->GetColumn(0)->GetTitle().ToStdString(), "Systems Not Logged In (filter is active)");
    EXPECT_TRUE(IsHeadingHighlighted(*ctrl, 0));
    // The combo keeps the choice through the frame's idle updates.
    wxTheApp->ProcessIdle();
    EXPECT_EQ(combo->GetStringSelection().ToStdString(), "Systems Not Logged In");

    ASSERT_NO_FATAL_FAILURE(ChooseFilter(combo, "Entire System"));
    EXPECT_EQ(doc->GetCore().GetViewFilterId(), VIEW_FILTER_ENTIRE_SYSTEM);
    EXPECT_EQ(tree->GetTree().GetItemCount(), all);
    EXPECT_EQ(ctrl->GetColumn(0)->GetTitle().ToStdString(), "Video Conferencing Item");
    EXPECT_FALSE(IsHeadingHighlighted(*ctrl, 0));
}

TEST_F(ConsoleLookWx, TheMainViewPageOfTheOptionsSheetChangesTheOpenMainViews)
{
    ASSERT_NO_FATAL_FAILURE(StartConsole());
    using Tab = CMainViewOptionsTab;
    wxDataViewCtrl* ctrl = tree->GetControl();
    // The starting state is pinned down so that the changes checked at the end, large images on
    // and grid lines from 2 to 3, can only come from the sheet.
    ASSERT_FALSE(tree->IsLargeImages());
    ASSERT_EQ(GetTreeGridLines(*ctrl), 2);
    WxDialogHost& host = app.GetDialogHost();
    // Set by the callback and checked after the command; without it, a command that opened no
    // sheet would skip every check in the callback unnoticed.
    bool shown = false;
    host.onModalShown = [&](CDialog& d, wxDialog&) {
        shown = true;
        auto* sheet = dynamic_cast<CPropertySheet*>(&d);
        ASSERT_NE(sheet, nullptr);
        ASSERT_EQ(sheet->GetPageCount(), 2);
        auto* page = dynamic_cast<Tab*>(sheet->GetPage(0));
        ASSERT_NE(page, nullptr) << "the main view's page comes first";
        // The page is the dialog's own object, while the mirror holds the toolkit widgets that
        // stand for its controls, looked up by control id.
        DialogMirror* mirror = host.MirrorOf(*page);
        ASSERT_NE(mirror, nullptr);
        auto* tabs = dynamic_cast<wxNotebook*>(mirror->FindWidget(Tab::IDC_TABS));
        ASSERT_NE(tabs, nullptr);
        ASSERT_EQ(tabs->GetPageCount(), 2u);
        EXPECT_EQ(tabs->GetPageText(1).ToStdString(), "Item Attributes");
        wxWindow* item = mirror->FindWidget(Tab::IDC_ITEM);
        // Its kinds show their tree pictures, the server's first.
        auto* kinds = dynamic_cast<wxBitmapComboBox*>(item);
        ASSERT_NE(kinds, nullptr);
        ASSERT_GT(kinds->GetCount(), 1u);
        EXPECT_TRUE(kinds->GetItemBitmap(0).IsOk()) << kinds->GetString(0);
        // The size follows the display's scale: 16 stays 16 at 100% and becomes 32 at 200%.
        EXPECT_EQ(kinds->GetBitmapSize(), wxSize(kinds->FromDIP(16), kinds->FromDIP(16)));
        wxWindow* lines = mirror->FindWidget(Tab::IDC_LINES_ITEMS);
        EXPECT_TRUE(lines->IsShown());
        // The controls of both tabs exist from the start; turning the tabs only shows one set and
        // hides the other.
        EXPECT_FALSE(item->IsShown());

        // The user turns to the second tab and back, then ticks two boxes.
        tabs->SetSelection(1);
        EXPECT_EQ(page->GetShownTab(), 1);
        EXPECT_TRUE(item->IsShown());
        EXPECT_FALSE(lines->IsShown());
        // wxNotebook::SetSelection sends the page-change events itself, so unlike the combo and
        // the check boxes it needs no event built by hand.
        tabs->SetSelection(0);
        EXPECT_TRUE(lines->IsShown());
        for (int32_t id : {Tab::IDC_LINES_ITEMS, Tab::IDC_LARGE_IMAGES}) {
            auto* box = dynamic_cast<wxCheckBox*>(mirror->FindWidget(id));
            ASSERT_NE(box, nullptr);
            box->SetValue(true);
            // SetValue sends no event either. The 1 set below is what a handler reads as
            // "checked".
            wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
            click.SetEventObject(box);
            click.SetInt(1);
            box->ProcessWindowEvent(click);
        }
        // OK applies the ticks and ends the modal sheet, which lets RunFrameCommand return.
        Press(host.SheetButton(*sheet, PSBTN_OK));
    };
    ASSERT_TRUE(RunFrameCommand(*frame, ID_VIEW_OPTIONS));
    // The callback holds references to locals of this test, so it is taken out before they go.
    host.onModalShown = nullptr;
    EXPECT_TRUE(shown);
    EXPECT_TRUE(tree->IsLargeImages());
    EXPECT_EQ(GetTreeGridLines(*ctrl), 3);
    // Starts at 0, so a 1 read back shows that the option was written to the workspace.
    int32_t value = 0;
    EXPECT_TRUE(frame->GetWorkspaceManager().ReadInt("Main View Options\\Large Images", value, 0));
    EXPECT_EQ(value, 1);
}

TEST_F(ConsoleLookWx, PrintingTheTreePrintsTheRowsTheViewShowsPageByPage)
{
    ASSERT_NO_FATAL_FAILURE(StartConsole());
    wxDataViewCtrl* ctrl = tree->GetControl();
    CTreeItem* root = tree->GetTree().GetRoots().at(0);
    // Only the root is opened; this fixes which rows the printout must contain.
    ctrl->Expand(CMainViewModel::WxItem(root));
    ASSERT_TRUE(WaitFor([&] { return ctrl->IsExpanded(CMainViewModel::WxItem(root)); }));
    CommandState state;
    ASSERT_TRUE(tree->OnUpdateCommand(ID_FILE_PRINT_PREVIEW, state));
    EXPECT_TRUE(state.enabled);

    CMainViewPrintout printout(*tree, "demo");
    // Kept low on purpose, so that the rows spill over more than one page.
    wxBitmap page(600, 200);
    wxMemoryDC dc(page);
    printout.SetDC(&dc);
    // The pages are laid out here from the size of the DC, so the DC is set before this call and
    // Pages() is read after it.
    printout.OnPreparePrinting();
    std::vector<CMainViewPrintout::Row> printed;
    for (const auto& p : printout.Pages())
        printed.insert(printed.end(), p.begin(), p.end());
    EXPECT_GT(printout.Pages().size(), 1u) << "a low page holds fewer rows";
    // The root, then its children open one level deeper; what is closed keeps its rows.
    const auto& children = root->GetChildren();
    // With eight children, for example, nine rows are expected: the root and one for each child,
    // with nothing from below the closed children.
    ASSERT_EQ(printed.size(), 1 + children.size());
    EXPECT_EQ(printed[0].depth, 0);
    EXPECT_EQ(printed[0].texts[0], root->GetText());
    EXPECT_EQ(printed[0].texts[2], tree->GetTree().GetColumnText(root, 2));
    // Each row with its picture, as the view draws it.
    for (const CMainViewPrintout::Row& row : printed)
        EXPECT_TRUE(row.image.IsOk()) << row.texts[0];
    size_t i = 1;
    for (CTreeItem* child : children) {
        EXPECT_EQ(printed[i].depth, 1);
        EXPECT_EQ(printed[i].texts[0], child->GetText());
        ++i;
    }
    // Printout pages count from 1: with three pages, 1 to 3 print and 4 is refused.
    for (int p = 1; p <= int(printout.Pages().size()); ++p)
        EXPECT_TRUE(printout.OnPrintPage(p));
    EXPECT_FALSE(printout.OnPrintPage(int(printout.Pages().size()) + 1));

    // Print Preview opens the pages in a window of their own.
    ScriptedMessageBox boxes;
    // A message box raised by the preview is recorded instead of waiting for an answer. The host
    // is reset right after the command because the recorder is a local.
    SetMessageBoxHost(&boxes);
    ASSERT_TRUE(RunFrameCommand(*frame, ID_FILE_PRINT_PREVIEW));
    SetMessageBoxHost(nullptr);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text;
    wxPreviewFrame* preview = nullptr;
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* p = dynamic_cast<wxPreviewFrame*>(w))
            preview = p;
    ASSERT_NE(preview, nullptr);
    preview->Close(true);
}

// The ids a tool bar shows, in order (0 a separator).
std::vector<uint32_t> ToolsOf(wxAuiToolBar* tb)
{
    std::vector<uint32_t> ids;
    for (size_t i = 0; i < tb->GetToolCount(); ++i) {
        wxAuiToolBarItem* item = tb->FindToolByIndex(int(i));
        // Toolkit ids are turned back into command ids, so the result compares directly with a
        // tool bar's button list.
        ids.push_back(item->GetKind() == wxITEM_SEPARATOR ? 0 : FromToolkitId(item->GetId()));
    }
    return ids;
}

TEST_F(ConsoleLookWx, CustomizedToolBarsShowTheirButtonsInTheChosenOrderAndTravelWithTheWorkspace)
{
    ASSERT_NO_FATAL_FAILURE(StartConsole());
    wxAuiToolBar* file = frame->GetToolbar(ID_TOOLBAR_FILE);
    wxAuiToolBar* help = frame->GetToolbar(ID_TOOLBAR_HELP);
    ASSERT_TRUE(file && help);
    // The positions chosen in the sheet below count on the File bar starting with its default
    // buttons.
    ASSERT_EQ(ToolsOf(file), FindToolbar(ID_TOOLBAR_FILE)->buttons);
    WxDialogHost& host = app.GetDialogHost();
    host.onModalShown = [&](CDialog& d, wxDialog&) {
        auto* sheet = dynamic_cast<CPropertySheet*>(&d);
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(sheet->SetActivePage(1));
        auto* page = dynamic_cast<CToolbarCommandsPage*>(sheet->GetActivePage());
        ASSERT_NE(page, nullptr);
        DialogUser user(*page);
        // The File bar: Save first; the View bar's combo goes to the File bar's end.
        ASSERT_TRUE(user.Select(CToolbarCommandsPage::IDC_BUTTONS, 2));
        // Save starts at position 2, after New and Open. One step up gives New, Save, Open and the
        // next gives Save, New, Open; the second click relies on the selection moving along with
        // the button.
        ASSERT_TRUE(user.Click(CToolbarCommandsPage::IDC_UP));
        ASSERT_TRUE(user.Click(CToolbarCommandsPage::IDC_UP));
        ASSERT_TRUE(user.Select(CToolbarCommandsPage::IDC_BAR, 2)); // View
        ASSERT_TRUE(user.Select(CToolbarCommandsPage::IDC_BUTTONS, 0));
        ASSERT_TRUE(user.Click(CToolbarCommandsPage::IDC_REMOVE));
        ASSERT_TRUE(user.Select(CToolbarCommandsPage::IDC_BAR, 0)); // File
        auto* offered = page->GetDlgItemAs<CListBox>(CToolbarCommandsPage::IDC_COMMANDS);
        // The combo's row in the list of commands is found by its command id, so the test does not
        // depend on the list's order.
        ASSERT_TRUE(user.Select(CToolbarCommandsPage::IDC_COMMANDS, offered->FindItemData(ID_VIEW_FILTER_COMBO)));
        ASSERT_TRUE(user.Click(CToolbarCommandsPage::IDC_ADD));
        Press(host.SheetButton(*sheet, PSBTN_OK));
    };
    ASSERT_TRUE(RunFrameCommand(*frame, ID_VIEW_CUSTOMIZE));
    host.onModalShown = nullptr;
    const std::vector<uint32_t> customized = {ID_FILE_SAVE, ID_FILE_NEW, ID_FILE_OPEN, 0,
                                              ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_VIEW_FILTER_COMBO};
    EXPECT_EQ(ToolsOf(file), customized);
    EXPECT_NE(ToolsOf(frame->GetToolbar(ID_TOOLBAR_VIEW)).front(), uint32_t(ID_VIEW_FILTER_COMBO));
    // The combo on its new bar still chooses the filter.
    wxChoice* combo = frame->GetViewFilterChoice();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetParent(), file);
    ASSERT_TRUE(WaitLong([&] { return combo->GetCount() == 6; }, std::chrono::seconds(5)));
    ASSERT_NO_FATAL_FAILURE(ChooseFilter(combo, "Systems Logged In"));
    EXPECT_EQ(doc->GetCore().GetViewFilterId(), VIEW_FILTER_LOGGED_ON);

    // Saved with the workspace; a workspace's lists come back onto the bars.
    frame->NotifyWorkspaceSaving();
    CToolbarButtons saved;
    // A fresh object reads the lists from the workspace, so the check covers what was stored and
    // not what the bars hold.
    saved.Load(frame->GetWorkspaceManager());
    EXPECT_EQ(saved.Buttons(ID_TOOLBAR_FILE), customized);
    // A bar's list is stored under its id as decimal command ids joined by commas, with 0 for a
    // separator. Only the Help entry is replaced; the File entry is still the one saved above,
    // which is why that bar must come back unchanged.
    frame->GetWorkspaceManager().WriteString("Toolbars\\" + std::to_string(ID_TOOLBAR_HELP),
                                             std::to_string(ID_APP_ABOUT) + ",0," + std::to_string(ID_EDIT_FIND));
    frame->NotifyWorkspaceLoaded();
    EXPECT_EQ(ToolsOf(help), (std::vector<uint32_t>{ID_APP_ABOUT, 0, ID_EDIT_FIND}));
    EXPECT_EQ(ToolsOf(file), customized);
}

} // namespace
