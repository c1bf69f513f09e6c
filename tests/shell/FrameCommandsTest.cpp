// The main frame's command table: every entry of its menu and toolbars has a row, texts
// from the string table and a toolkit id below 0x7FFF; the rows enable and carry out
// what they say; the view-filter combo follows the document's filters.
#include "shell/frame/FrameCommands.h"
#include "document/AdminDoc.h"
#include "document/ViewFilterCombo.h"
#include "res/CommandIds.h"
#include "res/MenuTemplate.h"
#include "res/StringTable.h"
#include "shell/frame/FrameToolbars.h"
#include "ui/CommandIdMap.h"

#include "DocTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Plays the frame: records what was carried out; the states are set by the test.
class RecordingTarget : public FrameCommandTarget {
public:
    bool IsFullScreen() const override { return fullScreen; }
    void ToggleFullScreen() override { Did("full screen"); }
    bool IsStatusBarShown() const override { return statusBar; }
    void ToggleStatusBar() override { Did("status bar"); }
    // This answer and that of IsShowingTabIcons are fixed, so a test that needs the other state
    // has to add a field, as fullScreen does.
    bool IsWorkbookMode() const override { return false; }
    void ToggleWorkbookMode() override { Did("workbook"); }
    bool IsShowingTabIcons() const override { return true; }
    void ToggleTabIcons() override { Did("icons"); }
    void Customize() override { Did("customize"); }
    void ShowOptions() override { Did("options"); }
    void ShowHelpContents() override { Did("help contents"); }
    void ShowHelpIndex() override { Did("help index"); }
    // Arranging needs at least two windows; with the default of 0, and with 1, the Window entries
    // stay disabled.
    bool CanArrangeWindows() const override { return windows > 1; }
    void ArrangeWindows(bool tile) override { Did(tile ? "tile" : "cascade"); }
    // The result stands for whether the active view keeps the combo in step, and it decides if the
    // combo's row is enabled. The call is recorded even when it is a mere update, so asking for a
    // state can leave entries in done.
    bool UpdateViewFilterCombo(bool userChoice) override
    {
        Did(userChoice ? "combo chosen" : "combo update");
        return comboActive;
    }
    void NewDocument() override { Did("new"); }
    void OpenDocument() override { Did("open"); }
    void OpenRecentDocument(uint32_t index) override { Did("recent document " + std::to_string(index)); }
    // Indexes count from 0: with recentDocuments at 2 the entries 0 and 1 exist and 2 does not; at
    // 0 the list is empty.
    bool HasRecentDocument(uint32_t index) const override { return index < recentDocuments; }
    void PrintSetup() override { Did("print setup"); }
    void About() override { Did("about"); }
    void OpenWebPage() override { Did("web"); }
    void ShowTipOfDay() override { Did("tip"); }
    void Exit() override { Did("exit"); }
    void OpenWorkspace() override { Did("open workspace"); }
    void SaveWorkspaceNow() override { Did("save workspace"); }
    void SaveWorkspaceAs() override { Did("save workspace as"); }
    void CloseWorkspace() override { Did("close workspace"); }
    void OpenRecentWorkspace(uint32_t index) override { Did("recent workspace " + std::to_string(index)); }
    bool HasRecentWorkspace(uint32_t index) const override { return index < recentWorkspaces; }
    // False means that no view knows the command, and state is left as the caller passed it. The
    // lookup by count comes first because operator[] would insert a default entry, and the next
    // query for that id would then find an answer nobody had set.
    bool RouteUpdate(uint32_t id, CommandState& state) override
    {
        if (!viewAnswers.count(id))
            return false;
        state = viewAnswers[id];
        return true;
    }
    // It accepts whatever reaches it, so when RunFrameCommand returns false for a routed id, the
    // refusal comes from the state asked for beforehand and not from here.
    bool RouteCommand(uint32_t id) override
    {
        Did("routed " + std::to_string(id));
        return true;
    }

    void Did(const std::string& what) { done.push_back(what); }

    bool fullScreen = false;
    bool statusBar = true;
    bool comboActive = false;
    uint32_t recentDocuments = 0;
    uint32_t recentWorkspaces = 0;
    int windows = 0;
    // An id missing here has no view to answer for it; an id present with {false, false} is
    // answered, but disabled. The tests use both cases, and both must keep the command from
    // running.
    std::map<uint32_t, CommandState> viewAnswers;
    // Kept in call order, so a comparison with a whole vector also checks the sequence and that
    // nothing else was carried out.
    std::vector<std::string> done;
};

// Every id the frame shows: menu 401 with the whole recent lists, and every toolbar button.
std::vector<uint32_t> ShownIds()
{
    std::vector<uint32_t> ids;
    const MenuTemplate* menu = FindMenuTemplate(401);
    // An ASSERT would not compile here, as it returns without a value from a function that has
    // one. The check is therefore followed by a plain test of the pointer, and the other ids are
    // still collected when the menu is missing.
    EXPECT_NE(menu, nullptr);
    if (menu)
        ids = MenuCommandIds(*menu);
    // The menu holds one place for a recent list, not an entry per file, so the full id range is
    // added here. Both ends are inclusive. An id may end up in the result more than once, also
    // because a menu and a toolbar can share a command; callers that count must remove duplicates.
    for (uint32_t id = ID_FILE_MRU_FIRST; id <= ID_FILE_MRU_LAST; ++id)
        ids.push_back(id);
    for (uint32_t id = ID_WORKSPACE_MRU_FIRST; id <= ID_WORKSPACE_MRU_LAST; ++id)
        ids.push_back(id);
    for (const ToolbarTemplate& bar : DefaultToolbars())
        for (uint32_t id : bar.buttons)
            if (id != 0)
                ids.push_back(id);
    return ids;
}

TEST(FrameCommands, EveryShownCommandHasARowAPromptAndAToolkitId)
{
    // Collects the mapped ids to prove that no two commands share one. Both sides of the final
    // comparison are sets, so a command found on the menu and on a toolbar counts once on each
    // side, and a smaller count here means a collision.
    std::set<int32_t> toolkitIds;
    const std::vector<uint32_t> ids = ShownIds();
    for (uint32_t id : ids) {
        EXPECT_NE(FindFrameCommand(id), nullptr) << id;
        EXPECT_FALSE(CommandPrompt(id).empty()) << id;
        // The accepted range is 6000 to 0x7FFE. An id that the map refuses comes back as -1 and
        // fails the lower bound, so a command outside the mapped blocks shows up here with its
        // number.
        const int32_t wx = ToToolkitId(id);
        EXPECT_GT(wx, 5999) << id << ": clear of the toolkit's stock ids";
        EXPECT_LT(wx, 0x7FFF) << id;
        EXPECT_EQ(FromToolkitId(wx), id);
        toolkitIds.insert(wx);
    }
    EXPECT_EQ(toolkitIds.size(), std::set<uint32_t>(ids.begin(), ids.end()).size()) << "two commands on one toolkit id";
    // A toolbar button shows a tooltip; bars have their titles.
    for (const ToolbarTemplate& bar : DefaultToolbars()) {
        EXPECT_FALSE(LoadResString(bar.titleId).empty()) << bar.id;
        // A bar's own id goes through the same map as the commands; a positive result shows that
        // it was not refused with -1.
        EXPECT_GT(ToToolkitId(bar.id), 0) << bar.id;
        for (uint32_t id : bar.buttons)
            if (id != 0) {
                EXPECT_FALSE(CommandTooltip(id).empty()) << id;
            }
    }
    // The texts are compared to the character, so the space at the end of one tooltip and at the
    // start of another belongs to the expected value. Trimming in the loader would break these
    // lines.
    EXPECT_EQ(CommandPrompt(ID_CONNECT_SERVER), "Connect and login to OVX");
    EXPECT_EQ(CommandTooltip(ID_CONNECT_SERVER), "Connect OVX ");
    EXPECT_EQ(CommandTooltip(ID_REMOVE_GROUP_NODE), " Remove group node");
    EXPECT_EQ(CommandPrompt(ID_FILE_MRU_FIRST + 1), "Open this document");
    // A string may have a prompt and no tooltip: the recent documents give the first and an empty
    // second. An id without any string gives an empty prompt rather than an error.
    EXPECT_EQ(CommandTooltip(ID_FILE_MRU_FIRST + 1), "");
    EXPECT_EQ(CommandPrompt(12345), "");
}

// A block keeps the offset of each id within it: 0x8FFF is 0xFFF above 0x8000 and so becomes
// 0x2000 + 0xFFF = 0x2FFF. The cases take first and last ids of the blocks and neighbours just
// outside, where a wrong bound would show.
TEST(FrameCommands, IdMapMovesWholeBlocksAndRefusesTheRest)
{
    const struct {
        uint32_t system;
        int32_t toolkit;
    } cases[] = {
        {0x8000, 0x2000}, {ID_LOGIN_NEW_SERVER, 0x2013}, {0x8FFF, 0x2FFF}, {ID_WORKSPACE_OPEN, 0x3000},
        {ID_WORKSPACE_MRU_LAST, 0x301A}, {0xE000, 0x4000}, {ID_FILE_NEW, 0x4100}, {ID_VIEW_STATUS_BAR, 0x4801},
        {0xEFFF, 0x4FFF}, {0x7FFF, -1}, {0x9000, -1}, {0xF000, -1}, {0, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToToolkitId(c.system), c.toolkit) << c.system;
        // The way back is checked just for mapped ids. The refused ones all share -1, which cannot
        // lead back to any one of them.
        if (c.toolkit >= 0) {
            EXPECT_EQ(FromToolkitId(c.toolkit), c.system);
        }
    }
    // Toolkit ids outside the blocks give 0, which is no command. 0x1FFF and 0x5000 lie right
    // beside a block's edge; 0x3100 shows that the block starting at 0x3000 is much shorter than
    // the 0x1000 ids of its neighbours.
    for (int32_t wx : {-1, 0, 5100, 0x1FFF, 0x3100, 0x5000, 0x7FFF})
        EXPECT_EQ(FromToolkitId(wx), 0u) << wx;
}

TEST(FrameCommands, RowsEnableAndCarryOutWhatTheySay)
{
    RecordingTarget t;
    // The frame's own rules.
    EXPECT_EQ(UpdateFrameCommand(t, ID_SELECT_ADAPTER), (CommandState{false, false}));
    EXPECT_FALSE(RunFrameCommand(t, ID_SELECT_ADAPTER));
    EXPECT_EQ(UpdateFrameCommand(t, ID_VIEW_FULL_SCREEN), (CommandState{true, false}));
    t.fullScreen = true;
    EXPECT_EQ(UpdateFrameCommand(t, ID_VIEW_FULL_SCREEN), (CommandState{true, true}));
    EXPECT_EQ(UpdateFrameCommand(t, ID_VIEW_STATUS_BAR), (CommandState{true, true}));
    EXPECT_EQ(UpdateFrameCommand(t, ID_WORKBOOK_SHOW_ICONS), (CommandState{true, true}));
    // Recent lists: only the entries that exist.
    t.recentWorkspaces = 2;
    // With two recent workspaces the indexes 0 and 1 exist, so the first id plus 1 is enabled and
    // plus 2 is not. The document list is still empty, which makes even its first entry refuse to
    // run.
    EXPECT_TRUE(UpdateFrameCommand(t, ID_WORKSPACE_MRU_FIRST + 1).enabled);
    EXPECT_FALSE(UpdateFrameCommand(t, ID_WORKSPACE_MRU_FIRST + 2).enabled);
    EXPECT_FALSE(RunFrameCommand(t, ID_FILE_MRU_FIRST));
    // Routed commands: disabled until the active view answers for them.
    EXPECT_FALSE(UpdateFrameCommand(t, ID_CONNECT_SERVER).enabled);
    EXPECT_FALSE(RunFrameCommand(t, ID_CONNECT_SERVER));
    // From here a view answers for both ids, with opposite states. RunFrameCommand has to ask for
    // the state itself before it routes, or the disabled delete would be carried out.
    t.viewAnswers[ID_CONNECT_SERVER] = {true, false};
    t.viewAnswers[ID_DELETE_NODES] = {false, false};
    EXPECT_TRUE(RunFrameCommand(t, ID_CONNECT_SERVER));
    EXPECT_FALSE(RunFrameCommand(t, ID_DELETE_NODES));
    // The combo is enabled while the active view keeps it in step.
    EXPECT_FALSE(UpdateFrameCommand(t, ID_VIEW_FILTER_COMBO).enabled);
    t.comboActive = true;
    EXPECT_TRUE(UpdateFrameCommand(t, ID_VIEW_FILTER_COMBO).enabled);
    // An id without a row gives a disabled state instead of failing, so a caller need not look the
    // row up first.
    EXPECT_FALSE(UpdateFrameCommand(t, 12345).enabled);

    // The calls above have already left entries, such as the routed connect and the combo's
    // updates. Without clearing them the comparison of the whole list below would fail.
    t.done.clear();
    const uint32_t run[] = {ID_FILE_NEW, ID_WORKSPACE_MRU_FIRST + 1, ID_HELP_FINDER, ID_VIEW_OPTIONS,
                            ID_WORKSPACE_SAVE, ID_APP_EXIT, ID_TIP_OF_THE_DAY, ID_APP_WEB};
    for (uint32_t id : run)
        EXPECT_TRUE(RunFrameCommand(t, id)) << id;
    // One entry per command, in the order of the array. The recent workspace gets its index in the
    // list and not its id: the first id plus 1 arrives as 1.
    EXPECT_EQ(t.done, (std::vector<std::string>{"new", "recent workspace 1", "help contents", "options",
                                                "save workspace", "exit", "tip", "web"}));
}

TEST(FrameCommands, MenusAndToolbarsAreThoseOfTheFrame)
{
    const MenuTemplate* menu = FindMenuTemplate(401);
    // ASSERT and not EXPECT, since the following lines dereference the pointer and index the
    // popups; the test must stop here if either is missing.
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->popups.size(), 3u);
    EXPECT_EQ(menu->popups[0].text, "&File");
    EXPECT_EQ(menu->popups[0].items[0].text, "&New\tCtrl+N");
    EXPECT_EQ(menu->popups[2].items.back().id, ID_APP_ABOUT);
    EXPECT_EQ(FindMenuTemplate(1), nullptr);

    ASSERT_EQ(DefaultToolbars().size(), 7u);
    const ToolbarTemplate* view = FindToolbar(ID_TOOLBAR_VIEW);
    ASSERT_NE(view, nullptr);
    // The filter combo takes a place among the buttons under its own command id, so it needs a
    // row, a prompt and a tooltip like a plain button.
    EXPECT_EQ(view->buttons.front(), ID_VIEW_FILTER_COMBO);
    EXPECT_EQ(view->dockedNextTo, ID_TOOLBAR_EDIT);
    EXPECT_FALSE(FindToolbar(ID_TOOLBAR_FULL_SCREEN)->shown);
    EXPECT_EQ(ViewFilterComboButton().width, 200);
    EXPECT_EQ(LoadResString(FindToolbar(CustomizableToolbars()[3])->titleId), "OVX ");
}

// A menu as lines: each entry with the popups above it, "-" for a separator, "[recent]"
// for the place of a recent list, and its id.
void Flatten(const std::vector<MenuItemTemplate>& items, const std::string& path, std::vector<std::string>& lines)
{
    // The path arrives with its " > " already at the end, so an entry just appends its text. For
    // "&Workspaces" under "&File > " the line is "&File > &Workspaces >", and its entries get the
    // path "&File > &Workspaces > ". A popup's own line is added before the recursion, which keeps
    // the lines in the order a reader sees them.
    for (const MenuItemTemplate& item : items) {
        switch (item.kind) {
        case MenuItemTemplate::Kind::Popup:
            lines.push_back(path + item.text + " >");
            Flatten(item.items, path + item.text + " > ", lines);
            break;
        case MenuItemTemplate::Kind::Separator: lines.push_back(path + "-"); break;
        // A recent list makes one line however many files it can show, with the id stored in the
        // template for its place.
        case MenuItemTemplate::Kind::RecentList: lines.push_back(path + "[recent] " + std::to_string(item.id)); break;
        case MenuItemTemplate::Kind::Command: lines.push_back(path + item.text + " " + std::to_string(item.id)); break;
        }
    }
}

TEST(FrameCommands, TheMainViewsMenuHoldsItsPopupsInOrder)
{
    const MenuTemplate* menu = FindMenuTemplate(402);
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> lines;
    // The top popups are handled here and not by one call of Flatten, so their lines are the bare
    // text without the " >" that nested popups get. An entry at this level that is no popup stops
    // the test.
    for (const MenuItemTemplate& popup : menu->popups) {
        ASSERT_EQ(popup.kind, MenuItemTemplate::Kind::Popup);
        lines.push_back(popup.text);
        Flatten(popup.items, popup.text + " > ", lines);
    }
    // Labels keep their "&" and the tab before the shortcut, and ids are in decimal: 32787 is
    // 0x8013, the login command mapped to 0x2013 above. A changed label, order, separator or id
    // therefore fails the comparison, and an intended menu change has to be made here too.
    const std::vector<std::string> expected = {
        "&File", "&File > &New\tCtrl+N 57600", "&File > &Open...\tCtrl+O 57601", "&File > &Close 57602",
        "&File > &Save\tCtrl+S 57603", "&File > Save &As... 57604", "&File > -", "&File > &Print...\tCtrl+P 57607",
        "&File > Print Pre&view 57609", "&File > P&rint Setup... 57606", "&File > -", "&File > &Workspaces >",
        "&File > &Workspaces > &Open Workspace... 43008", "&File > &Workspaces > &Save Workspace Now 43009",
        "&File > &Workspaces > Save Workspace &As... 43013", "&File > &Workspaces > &Close Workspace 43012",
        "&File > &Workspaces > &Recent Workspaces >", "&File > &Workspaces > &Recent Workspaces > [recent] 43031",
        "&File > -", "&File > Selec&t Network Adapter... 33015", "&File > -", "&File > [recent] 57616", "&File > -",
        "&File > E&xit 57665",
        "&View", "&View > &Status Bar 59393", "&View > &Workbook >", "&View > &Workbook > &Workbook Mode 33008",
        "&View > &Workbook > Show &Icons 33009", "&View > -", "&View > &Customize... 33006",
        "&View > &Options... 33012", "&View > &Views >", "&View > &Views > Mitel &PBX 33126", "&View > &Views > -",
        "&View > &Views > Sonara &PBX 33148", "&View > &Views > -", "&View > &Views > &Main 32859",
        "&View > &Views > &Node Status 32860", "&View > &Views > -", "&View > &Views > &Login Status 32844",
        "&View > &Views > Event Lo&g 32845", "&View > &Views > L&DAP Servers 33069",
        "&View > &Views > &Bastia Servers 33070", "&View > -", "&View > Item &Properties\tAlt+Enter 32792",
        "&View > -", "&View > F&ind...\tCtrl+F 57636", "&View > Find A&gain\tF3 57640", "&View > -",
        "&View > E&xpand All\t* 33135", "&View > Collapse All\t/ 33136", "&View > -",
        "&View > W&eb Management... 33074", "&View > Open Web &Browser 33077", "&View > -",
        "&View > &Full Screen 32850",
        "O&VX", "O&VX > Login To &New OVX... 32787", "O&VX > -", "O&VX > &Disconnect 32789", "O&VX > &Connect 32790",
        "O&VX > -", "O&VX > &Remove\tDel 32793", "O&VX > Re&fresh\tF5 32791", "O&VX > -",
        "O&VX > &Import Users File 33154", "O&VX > -", "O&VX > &Update Software... 33123",
        "&Nodes", "&Nodes > &Delete\tDel 32798", "&Nodes > &Remove Group Node 33045", "&Nodes > &Add >",
        "&Nodes > &Add > N&ew Mitel Phone 33094", "&Nodes > &Add > -", "&Nodes > &Add > New &Administrator 32807",
        "&Nodes > &Add > New Administrative &Group 33042", "&Nodes > &Add > New &Group 32799",
        "&Nodes > &Add > New &Hunting Group 32804", "&Nodes > &Add > New Gateway &Service Hunting Group 33062",
        "&Nodes > &Add > New MCU &Permission Group 33080", "&Nodes > &Add > New &Zone 33081",
        "&Nodes > &Add > New Short &Dial 33084", "&Nodes > &Add > New Permanent &Non-Registered Device 33088",
        "&Nodes > &Add > New Rurare &Meeting Room 33091", "&Nodes > &Add > New Rurare Gate&way 33130",
        "&Nodes > &Add > &New Ad-Hoc Permission Group 33134", "&Nodes > &Add > -",
        "&Nodes > &Add > New Ga&teway Service 33043", "&Nodes > -", "&Nodes > Change &Numbers... 32811", "&Nodes > -",
        "&Nodes > &Initiate Point-to-Point Call... 33085", "&Nodes > Initiate I&SDN Call... 33095",
        "&Nodes > &Test least cost routing rules... 33125", "&Nodes > Show in Node Status View 33155", "&Nodes > -",
        "&Nodes > &Hang all calls 33082", "&Nodes > -", "&Nodes > &Copy\tCtrl+C 57634",
        "&Nodes > &Paste\tCtrl+V 57637",
        "&Window", "&Window > &Cascade 57650", "&Window > &Tile 57651",
        "&Help", "&Help > &Contents 57667", "&Help > &Index... 57666", "&Help > Quorvel-TARN on the &Web... 33005",
        "&Help > Ti&p of the Day... 33076", "&Help > -", "&Help > &About Administrator... 57664",
    };
    EXPECT_EQ(lines, expected);

    // Every entry has its row and a toolkit id; those the frame's menu shows too keep its
    // row's owner, and the view's and document's are routed to the active view.
    for (uint32_t id : MenuCommandIds(*menu)) {
        // Rows are found by id alone, so a command on both menus has one row and one owner;
        // changing it for this menu changes the frame's menu as well.
        const FrameCommand* row = FindFrameCommand(id);
        ASSERT_NE(row, nullptr) << id;
        EXPECT_GT(ToToolkitId(id), 5999) << id;
    }
    for (uint32_t id : {ID_FILE_CLOSE, ID_FILE_SAVE_AS, ID_EXPAND_ALL, ID_WEB_MANAGEMENT, ID_IMPORT_USERS,
                        ID_NEW_BW_GROUP, ID_TEST_LCR_RULES, ID_SOFTWARE_UPDATE_WIZARD})
        EXPECT_EQ(FindFrameCommand(id)->owner, CommandOwner::Routed) << id;
    EXPECT_EQ(FindFrameCommand(ID_WINDOW_TILE_HORZ)->owner, CommandOwner::Frame);
    EXPECT_EQ(CommandPrompt(ID_WEB_MANAGEMENT), "Go to the device Web site");
    EXPECT_EQ(CommandTooltip(ID_NEW_MITEL_PHONE), "New Mitel Phone");

    // The Window entries arrange the workbook's windows when there are two or more.
    RecordingTarget t;
    // With no windows the command is refused and must leave nothing in done, which is why the list
    // at the end has two entries for three calls.
    EXPECT_FALSE(RunFrameCommand(t, ID_WINDOW_CASCADE));
    t.windows = 2;
    EXPECT_TRUE(RunFrameCommand(t, ID_WINDOW_TILE_HORZ));
    EXPECT_TRUE(RunFrameCommand(t, ID_WINDOW_CASCADE));
    EXPECT_EQ(t.done, (std::vector<std::string>{"tile", "cascade"}));
}

TEST(ViewFilterComboTest, FollowsTheDocumentAndTakesTheUsersChoice)
{
    CAdminDoc doc;
    // Declared before the view, which writes its hints into it, so that the log outlives the view.
    corvane::test::HintLog log;
    corvane::test::RecordingView view{log, "view"};
    doc.AddView(&view);
    CViewFilterCombo combo;

    // Of the two flags, the first says whether the view sits in the main child frame, and the
    // second whether the user has just chosen in the combo. A missing combo gives false before
    // either matters.
    EXPECT_FALSE(UpdateFilterCombo(doc, nullptr, true, false)) << "no combo window";
    ASSERT_TRUE(UpdateFilterCombo(doc, &combo, true, false));
    ASSERT_EQ(combo.GetCount(), 6);
    // In the filters' order, "Entire System" first.
    std::vector<std::string> texts;
    for (const CViewFilterCombo::Entry& e : combo.Entries())
        texts.push_back(e.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Entire System", "Systems In Call", "Systems Logged In",
                                               "Systems Not Logged In", "Systems with an outdated version",
                                               "Systems without Bandwidth group"}));
    // The item data holds the filter's id. Code must read that and not the position, which merely
    // follows the order of the list.
    EXPECT_EQ(combo.GetItemData(combo.GetCurSel()), VIEW_FILTER_ENTIRE_SYSTEM);

    // The user picks "Systems In Call": the document takes it and tells its views once.
    combo.SetCurSel(combo.FindString("systems in"));
    EXPECT_TRUE(UpdateFilterCombo(doc, &combo, true, true));
    EXPECT_EQ(doc.GetViewFilterId(), VIEW_FILTER_IN_CALL);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(log.codes, std::vector<int>{HINT_VIEW_FILTER});
    EXPECT_TRUE(UpdateFilterCombo(doc, &combo, true, true)) << "the current one again";
    // Still one hint: choosing the filter that is already set must not make the views refresh
    // again.
    EXPECT_EQ(log.codes.size(), 1u);

    // While the list is dropped down nothing is read from it.
    combo.SetDroppedState(true);
    // The selection moves to "Entire System" while the list is open, as it does when a user
    // browses it. The document must keep its filter although the call below reports a user choice.
    combo.SetCurSel(0);
    UpdateFilterCombo(doc, &combo, true, true);
    EXPECT_EQ(doc.GetViewFilterId(), VIEW_FILTER_IN_CALL);
    combo.SetDroppedState(false);
    // Without the user's choice the combo follows the document.
    UpdateFilterCombo(doc, &combo, true, false);
    // The combo was left on position 0 above, so finding "Systems In Call" selected shows that the
    // update wrote the document's filter into the combo and did not read from it.
    EXPECT_EQ(combo.Entries()[static_cast<size_t>(combo.GetCurSel())].text, "Systems In Call");

    // A view outside the main child frame empties it; an unknown current id is replaced
    // by the first entry, without a hint.
    EXPECT_FALSE(UpdateFilterCombo(doc, &combo, false, false));
    EXPECT_EQ(combo.GetCount(), 0);
    // No filter has the id 99. The next update fills the emptied combo again, finds no entry for
    // 99, and sets both the selection and the document to the first one. The log stays at one
    // hint, so this correction is silent.
    doc.SetViewFilterId(99);
    EXPECT_TRUE(UpdateFilterCombo(doc, &combo, true, false));
    EXPECT_EQ(doc.GetViewFilterId(), VIEW_FILTER_ENTIRE_SYSTEM);
    EXPECT_EQ(log.codes.size(), 1u);
    // Locals are destroyed in reverse order, so the view goes before the document; without this
    // call the document would still hold a pointer to it.
    doc.RemoveView(&view);
}

} // namespace
