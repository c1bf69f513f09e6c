// The utility's sheet and pages on the headless dialog layer: which pages a page set
// gives, the developer tree with its check boxes and levels, the tech-support page and
// the customize dialog, the placement kept in the registry and the mode switch.
#include "support/VerbosaTestSupport.h"
#include "ui/AdminMessageBox.h"
#include "ui/ScriptedDialogHost.h"
#include "ui/UserInput.h"
#include "verbosa/DbgCustomizeDlg.h"
#include "verbosa/VerbosaApp.h"
#include "verbosa/VerbosaPropSheet.h"
#include "verbosa/VerbosaResources.h"

#include <gtest/gtest.h>

using namespace corvane::test;

namespace {

// Runs the whole program against a seeded registry, with a scripted sheet in place of windows and
// a recorder in place of message boxes. The constructor installs both hosts and seeds three user
// modules and one kernel module, so a test adds just its settings before it calls RunProgram. The
// script then acts as the user while the sheet is open, and the results are read from the
// registry, the controls and m_boxes.
class VerbosaPagesTest : public IsolatedTest {
protected:
    VerbosaPagesTest() : m_scope(&m_host)
    {
        SetMessageBoxHost(&m_boxes);
        // Type 4 modules are only written to the registry: no notices to wait for.
        SeedModule("user", "App", "Main", {4, 1, "0 1 2 3"});
        SeedModule("user", "App", "Net", {4, 3, "1 2 4 8"});
        SeedModule("user", "Svc", "Core", {4, 5, "0 0 5 6"});
        SeedModule("krnl", "Kdrv", "Io", {4, 0, "1 1 7 7"});
    }
    // Runs before the members are destroyed, so the installed host pointer does not outlive
    // m_boxes.
    ~VerbosaPagesTest() override { SetMessageBoxHost(nullptr); }

    static std::string Path(const char* tree, const char* container, const char* module)
    {
        return std::string("SOFTWARE\\ZWQ\\debug\\") + tree + "\\" + container + "\\" + module;
    }
    // Reads the registry and not the model, so it shows what was really stored. The result is
    // empty when the value or its key is missing.
    static std::optional<uint32_t> Level(const char* container, const char* module)
    {
        return ReadDword(Path("user", container, module), "DebugLevel");
    }

    // Runs the program's sheet with the script; the box texts shown are in m_boxes.
    void RunProgram(ScriptedDialogHost::SheetScript script)
    {
        // The script has to be queued first, because the sheet opens and closes inside
        // InitInstance.
        m_host.ExpectSheet(std::move(script));
        CVerbosaApp app;
        app.InitInstance();
        // The streamed part is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(m_host.errors.empty()) << m_host.errors.front();
    }

    ScriptedDialogHost m_host;
    ScriptedMessageBox m_boxes;
    // Declared after m_host because it takes its address. Members are destroyed in reverse order,
    // so the scope ends while the host still exists.
    ScopedDialogHost m_scope;
};

std::vector<std::string> Titles(CPropertySheet& sheet)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < sheet.GetPageCount(); ++i)
        out.push_back(sheet.GetPage(i)->GetTitle());
    return out;
}

// Without a child name the root itself is returned. A result of 0 means that no item matched.
HTREEITEM FindItem(CTreeCtrl& tree, const std::string& root, const std::string& child = {})
{
    for (HTREEITEM r = tree.GetRootItem(); r; r = tree.GetNextSiblingItem(r)) {
        if (tree.GetItemText(r) != root)
            continue;
        if (child.empty())
            return r;
        for (HTREEITEM c = tree.GetChildItem(r); c; c = tree.GetNextSiblingItem(c))
            if (tree.GetItemText(c) == child)
                return c;
    }
    return 0;
}

} // namespace

// Sets 6 and 7 contain both 2 and 4 and give the developer pages; with 7 these win over the
// tech-support page. Sets 1 and 3 contain 1 but not 4 and give the tech-support page. Neither 2
// nor 4 alone is enough for a page.
TEST_F(VerbosaPagesTest, PageSetChoosesThePages)
{
    struct Case {
        uint32_t pageSet;
        std::vector<std::string> titles; // empty: the "no pages" box
    } cases[] = {
        {7, {"User mode", "Kernel mode"}}, {6, {"User mode", "Kernel mode"}}, {3, {"Tech Suport"}},
        {1, {"Tech Suport"}},              {0, {}},                           {2, {}},
        {4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("page set " + std::to_string(c.pageSet));
        WriteDword(kVerbosaKey, "param_pages", c.pageSet);
        // The recorder is shared by the cases, so the box of an earlier case would spoil the
        // counts of this one.
        m_boxes.shown.clear();
        // No sheet opens in these cases, so the program is started without queuing a script that
        // nothing would play.
        if (c.titles.empty()) {
            CVerbosaApp app;
            app.InitInstance();
            ASSERT_EQ(m_boxes.shown.size(), 1u);
            EXPECT_EQ(m_boxes.shown[0].text, "Registry does not contain any info about DErod!");
            continue;
        }
        RunProgram([&](CPropertySheet& sheet) {
            EXPECT_EQ(Titles(sheet), c.titles);
            EXPECT_EQ(sheet.GetActiveIndex(), 0);
            EXPECT_EQ(sheet.GetCaption(), "Verbosa   Set Monitor Parameters");
            EXPECT_TRUE(sheet.HasNoApplyButton());
            // The script has to end the sheet itself; RunProgram does not press a button for it.
            sheet.PressButton(PSBTN_OK);
        });
        EXPECT_TRUE(m_boxes.shown.empty());
    }
}

TEST_F(VerbosaPagesTest, DeveloperTreeChecksAndLevels)
{
    WriteDword(kVerbosaKey, "param_pages", 6);
    RunProgram([&](CPropertySheet& s) {
        auto& sheet = static_cast<CVerbosaPropSheet&>(s);
        CDbgCtrl_Detailed& page = *sheet.GetUserPage();
        EXPECT_TRUE(sheet.IsCancelToClose());
        EXPECT_EQ(page.GetDlgItemText(IDC_DESCRIPTION), "Sets debug level of modules that run in user mode.");
        ControlState& treeState = *page.FindState(IDC_MODULE_TREE);
        auto& tree = *page.GetDlgItemAs<CTreeCtrl>(IDC_MODULE_TREE);
        auto& combo = *page.GetDlgItemAs<CComboBox>(IDC_LEVEL_COMBO);
        // Two containers and their three modules make five items. The kernel module belongs to the
        // other page.
        ASSERT_EQ(tree.GetCount(), 5u);
        EXPECT_EQ(tree.GetItemText(tree.GetRootItem()), "App");
        EXPECT_EQ(tree.GetSelectedItem(), tree.GetRootItem());
        EXPECT_EQ(combo.GetCount(), 9);
        // The first root is selected at the start. It is a container and has no level of its own,
        // so the combo shows no choice.
        EXPECT_EQ(combo.GetCurSel(), -1);

        // Selecting a module shows its level; a level with nothing checked goes to it.
        ASSERT_TRUE(UserInput::SelectTreeItem(treeState, FindItem(tree, "App", "Net")));
        // The combo index is the level number itself: Net was seeded with level 3.
        EXPECT_EQ(combo.GetCurSel(), 3);
        DialogUser user(page);
        ASSERT_TRUE(user.Select(IDC_LEVEL_COMBO, 6));
        EXPECT_EQ(Level("App", "Net"), 6u);
        EXPECT_EQ(Level("App", "Main"), 1u);

        // A root's check goes to its modules; a module's check decides its root.
        const HTREEITEM app = FindItem(tree, "App"), main = FindItem(tree, "App", "Main");
        ASSERT_TRUE(UserInput::ToggleTreeCheck(treeState, app));
        EXPECT_TRUE(tree.GetCheck(main));
        EXPECT_TRUE(tree.GetCheck(FindItem(tree, "App", "Net")));
        // Net stays checked here, yet one unchecked module is enough to clear the root. Checking
        // Main again completes the set, and the root follows.
        ASSERT_TRUE(UserInput::ToggleTreeCheck(treeState, main));
        EXPECT_FALSE(tree.GetCheck(app));
        ASSERT_TRUE(UserInput::ToggleTreeCheck(treeState, main));
        EXPECT_TRUE(tree.GetCheck(app));

        // Two modules checked: the level goes to both and not to the current module.
        ASSERT_TRUE(UserInput::SelectTreeItem(treeState, FindItem(tree, "Svc", "Core")));
        ASSERT_TRUE(user.Select(IDC_LEVEL_COMBO, 2));
        EXPECT_EQ(Level("App", "Main"), 2u);
        EXPECT_EQ(Level("App", "Net"), 2u);
        EXPECT_EQ(Level("Svc", "Core"), 5u);

        // "Set All" changes every module of the page's mode only.
        ASSERT_TRUE(user.Click(IDC_SET_ALL));
        EXPECT_EQ(Level("Svc", "Core"), 2u);
        EXPECT_EQ(ReadDword(Path("krnl", "Kdrv", "Io"), "DebugLevel"), 0u);
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_TRUE(m_boxes.shown.empty());
}

TEST_F(VerbosaPagesTest, EmptyModeAndFailedWrites)
{
    WriteDword(kVerbosaKey, "param_pages", 6);
    // The kernel page is the second tab, index 1, and must open first although its tree is deleted
    // below.
    WriteDword(kVerbosaKey, "PageID", 1);
    platform::RegistryKey debug;
    ASSERT_EQ(platform::RegistryKey::Open(platform::Hive::LocalMachine, "SOFTWARE\\ZWQ\\debug",
                                          platform::RegAccess::ReadWrite, debug),
              platform::REG_OK);
    // Removes what the fixture seeded. This has to happen before the program starts and loads its
    // modules.
    ASSERT_EQ(debug.DeleteSubKeyTree("krnl"), platform::REG_OK);
    RunProgram([&](CPropertySheet& s) {
        auto& sheet = static_cast<CVerbosaPropSheet&>(s);
        EXPECT_EQ(sheet.GetActivePage(), sheet.GetKernelPage()) << "PageID 1";
        CDbgCtrl_Detailed& kernel = *sheet.GetKernelPage();
        EXPECT_EQ(kernel.GetDlgItemAs<CTreeCtrl>(IDC_MODULE_TREE)->GetCount(), 0u);
        DialogUser user(kernel);
        ASSERT_TRUE(user.Click(IDC_SET_ALL)); // no level chosen: nothing
        ASSERT_TRUE(user.Select(IDC_LEVEL_COMBO, 4));
        ASSERT_TRUE(user.Click(IDC_SET_ALL));
        EXPECT_TRUE(m_boxes.shown.empty());
        // Setting a level on an empty page passes without a box, but asking for the status of no
        // modules is reported as a failure.
        ASSERT_TRUE(user.Click(IDC_GET_STATUS));
        ASSERT_EQ(m_boxes.shown.size(), 1u);
        EXPECT_EQ(m_boxes.shown[0].text, "Getting the Status had Failed");

        // A module whose key went away: the failure is shown and its old level stays.
        ASSERT_TRUE(sheet.SetActivePage(sheet.GetUserPage()));
        CDbgCtrl_Detailed& page = *sheet.GetUserPage();
        auto& tree = *page.GetDlgItemAs<CTreeCtrl>(IDC_MODULE_TREE);
        ASSERT_TRUE(UserInput::SelectTreeItem(*page.FindState(IDC_MODULE_TREE), FindItem(tree, "Svc", "Core")));
        // The key is deleted while the sheet is open, so Core is still in the tree and selected
        // when its level is written.
        platform::RegistryKey svc;
        ASSERT_EQ(platform::RegistryKey::Open(platform::Hive::LocalMachine, "SOFTWARE\\ZWQ\\debug\\user\\Svc",
                                              platform::RegAccess::ReadWrite, svc),
                  platform::REG_OK);
        ASSERT_EQ(svc.DeleteSubKeyTree("Core"), platform::REG_OK);
        ASSERT_TRUE(DialogUser(page).Select(IDC_LEVEL_COMBO, 8));
        // The box from the status button is still in the list, so the failed write is the second
        // one.
        ASSERT_EQ(m_boxes.shown.size(), 2u);
        EXPECT_EQ(m_boxes.shown[1].text, kTextLevelNotStored);
        // Core was loaded with level 5. The choice of 8 was not stored, so the combo goes back to
        // 5.
        EXPECT_EQ(page.GetDlgItemAs<CComboBox>(IDC_LEVEL_COMBO)->GetCurSel(), 5);
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(ReadDword(kVerbosaKey, "PageID"), 0u) << "the active page is kept";
}

TEST_F(VerbosaPagesTest, TechSupportLevelsAndCustomize)
{
    WriteString(kVerbosaTechKey, "Last", "1");
    // Queued before the program runs, but played when the Customize button is clicked in the
    // sheet's script further down. By then level 3 is in force, hence EXTENSIVE in the
    // description.
    m_host.Expect(IDD_DBG_CUSTOMIZE, [&](CDialog& dlg) {
        auto& dialog = static_cast<CDbgCustomizeDlg&>(dlg);
        EXPECT_EQ(dialog.GetDlgItemText(IDC_DESCRIPTION),
                  "Customize debug level of modules for EXTENSIVE monitoring level.");
        auto& list = *dialog.GetDlgItemAs<CListBox>(IDC_MODULE_LIST);
        // The list covers both trees: three user modules and one kernel module.
        ASSERT_EQ(list.GetCount(), 4);
        EXPECT_EQ(list.GetItemText(0), "DRV: App - Main") << "sorted";
        EXPECT_EQ(dialog.GetDlgItemAs<CComboBox>(IDC_MUTE_COMBO)->GetCount(), 0) << "nothing selected yet";
        DialogUser user(dialog);
        // Looks the row up by its text, since the sorted list gives no fixed link between a row
        // and the seeding order.
        ASSERT_TRUE(user.Select(IDC_MODULE_LIST, list.FindStringExact(-1, "DRV: App - Net")));
        // Net has MonLevel "1 2 4 8", so its first column, MUTE, shows 1 and its last, EXTENSIVE,
        // shows 8.
        EXPECT_EQ(dialog.GetDlgItemAs<CComboBox>(IDC_MUTE_COMBO)->GetCurSel(), 1);
        EXPECT_EQ(dialog.GetDlgItemAs<CComboBox>(IDC_EXTENSIVE_COMBO)->GetCurSel(), 8);
        // Changing MUTE while the level is EXTENSIVE still sets the debug level to it.
        ASSERT_TRUE(user.Select(IDC_MUTE_COMBO, 5));
        EXPECT_EQ(Level("App", "Net"), 5u);
        // Just the first column is rewritten; the other three keep their values.
        EXPECT_EQ(ReadString(Path("user", "App", "Net"), "MonLevel"), "5 2 4 8");
        ASSERT_TRUE(user.Click(IDOK));
    });
    RunProgram([&](CPropertySheet& s) {
        auto& sheet = static_cast<CVerbosaPropSheet&>(s);
        CDbgCtrl_TechSupp& page = *sheet.GetTechPage();
        // The radio id is 3001 plus the stored level, so level 1 checks 3002.
        EXPECT_EQ(page.GetCheckedRadioButton(IDC_TECH_LEVEL_FIRST, IDC_TECH_LEVEL_LAST), 3002);
        EXPECT_EQ(page.GetDlgItemText(IDC_DESCRIPTION),
                  "Monitoring level is BASIC.\nOnly major monitoring notifications will be displayed.");
        DialogUser user(page);
        // Radio 3003 is level 2, and each module takes column 2 of its MonLevel as debug level,
        // counted from 0: "0 1 2 3" gives Main 2, "0 0 5 6" gives Core 5 and "1 1 7 7" gives Io 7.
        ASSERT_TRUE(user.Click(3003));
        EXPECT_EQ(ReadString(kVerbosaTechKey, "Last"), "2");
        EXPECT_EQ(Level("App", "Main"), 2u);
        EXPECT_EQ(Level("Svc", "Core"), 5u);
        EXPECT_EQ(ReadDword(Path("krnl", "Kdrv", "Io"), "DebugLevel"), 7u);
        ASSERT_TRUE(user.Click(3004));
        ASSERT_TRUE(user.Click(IDC_CUSTOMIZE));
        sheet.PressButton(PSBTN_OK);
    });
    // The checks inside the customize script count only if that dialog was really opened, so an
    // unplayed script must fail the test.
    EXPECT_TRUE(m_host.AllPlayed());
    EXPECT_TRUE(m_boxes.shown.empty());
}

// The test writes no setting at all, so the default page set opens the tech-support page and there
// is no key to take the new level.
TEST_F(VerbosaPagesTest, TechSupportLevelThatCannotBeStoredChangesNothing)
{
    RunProgram([&](CPropertySheet& s) {
        CDbgCtrl_TechSupp& page = *static_cast<CVerbosaPropSheet&>(s).GetTechPage();
        ASSERT_TRUE(DialogUser(page).Click(3004));
        ASSERT_EQ(m_boxes.shown.size(), 1u);
        EXPECT_EQ(m_boxes.shown[0].text, kTextMonLevelNotStored);
        // The radio returns to level 0, and Net keeps its seeded 3 instead of the 8 from its last
        // column.
        EXPECT_EQ(page.GetCheckedRadioButton(IDC_TECH_LEVEL_FIRST, IDC_TECH_LEVEL_LAST), 3001);
        EXPECT_EQ(Level("App", "Net"), 3u);
        s.PressButton(PSBTN_OK);
    });
    EXPECT_FALSE(ReadDword(kVerbosaKey, "pos_x").has_value()) << "no settings key: nothing stored";
}

TEST_F(VerbosaPagesTest, TechSupportLevelStoredWithAModuleThatCannotFollowSaysWhichAndKeepsIt)
{
    // Besides choosing the level, this creates the key that the new level is stored in. The test
    // needs that store to succeed so that the module alone fails.
    WriteString(kVerbosaTechKey, "Last", "1");
    RunProgram([&](CPropertySheet& s) {
        CDbgCtrl_TechSupp& page = *static_cast<CVerbosaPropSheet&>(s).GetTechPage();
        platform::RegistryKey app;
        ASSERT_EQ(platform::RegistryKey::Open(platform::Hive::LocalMachine, "SOFTWARE\\ZWQ\\debug\\user\\App",
                                              platform::RegAccess::ReadWrite, app),
                  platform::REG_OK);
        // Deleted after the load, so the program still tries to set Net and has to name it.
        ASSERT_EQ(app.DeleteSubKeyTree("Net"), platform::REG_OK);
        ASSERT_TRUE(DialogUser(page).Click(3004));
        ASSERT_EQ(m_boxes.shown.size(), 1u);
        // The box lists the failed module by its display text on a line of its own.
        EXPECT_EQ(m_boxes.shown[0].text, kTextModulesNotSet + "\nDRV: App - Net");
        // What was stored stays: the level, its radio, and the modules that followed.
        EXPECT_EQ(ReadString(kVerbosaTechKey, "Last"), "3");
        EXPECT_EQ(page.GetCheckedRadioButton(IDC_TECH_LEVEL_FIRST, IDC_TECH_LEVEL_LAST), 3004);
        // Main and Core take their last columns, 3 and 6: one failed module neither stops the
        // others nor undoes them.
        EXPECT_EQ(Level("App", "Main"), 3u);
        EXPECT_EQ(Level("Svc", "Core"), 6u);
        s.PressButton(PSBTN_OK);
    });
}

TEST_F(VerbosaPagesTest, PlacementIsKept)
{
    WriteDword(kVerbosaKey, "pos_x", 120);
    WriteDword(kVerbosaKey, "pos_y", 80);
    // The stored index is out of range for a sheet with one page, so page 0 opens, and 0 replaces
    // the stored value on closing.
    WriteDword(kVerbosaKey, "PageID", 1); // beyond the one tech-support page
    RunProgram([&](CPropertySheet& sheet) {
        int32_t x = 0, y = 0;
        ASSERT_TRUE(sheet.GetWindowPos(x, y));
        EXPECT_EQ(x, 120);
        EXPECT_EQ(y, 80);
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        // The position is read back from the sheet when it closes, so these numbers must replace
        // 120 and 80.
        sheet.SetWindowPos(33, 44); // the user moved it
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(ReadDword(kVerbosaKey, "pos_x"), 33u);
    EXPECT_EQ(ReadDword(kVerbosaKey, "pos_y"), 44u);
    EXPECT_EQ(ReadDword(kVerbosaKey, "PageID"), 0u);
}

TEST_F(VerbosaPagesTest, HiddenGestureSwitchesTheModeAfterTheQuestion)
{
    WriteString(kVerbosaTechKey, "Last", "3");
    RunProgram([&](CPropertySheet& s) {
        auto& sheet = static_cast<CVerbosaPropSheet&>(s);
        sheet.OnRButtonDblClk(false);
        EXPECT_TRUE(m_boxes.shown.empty()) << "without Ctrl nothing happens";
        // The answer has to be waiting before the gesture, because the question is asked and
        // answered inside the call.
        m_boxes.Answer(IDNO);
        sheet.OnRButtonDblClk(true);
        EXPECT_EQ(Titles(sheet), std::vector<std::string>{"Tech Suport"});

        m_boxes.Answer(IDYES);
        sheet.OnRButtonDblClk(true);
        EXPECT_EQ(Titles(sheet), (std::vector<std::string>{"User mode", "Kernel mode"}));
        EXPECT_EQ(sheet.GetActivePage(), sheet.GetUserPage());
        // The switch replaces the page objects. Pointers fetched before it must not be used
        // afterwards; ask the sheet for the page again.
        EXPECT_EQ(sheet.GetTechPage(), nullptr);
        EXPECT_EQ(ReadDword(kVerbosaKey, "param_pages"), 6u);
        EXPECT_EQ(Level("App", "Net"), 3u) << "entering developer mode sets nothing";

        m_boxes.Answer(IDYES);
        sheet.OnRButtonDblClk(true);
        EXPECT_EQ(Titles(sheet), std::vector<std::string>{"Tech Suport"});
        EXPECT_EQ(ReadDword(kVerbosaKey, "param_pages"), 1u);
        EXPECT_EQ(Level("App", "Net"), 8u) << "back in tech-support mode: EXTENSIVE for every module";
        // The refused question counts as well: one No and two Yes. The gesture without Ctrl added
        // none.
        ASSERT_EQ(m_boxes.shown.size(), 3u);
        // Searching backwards from position 0 can match just at the start, so this tests how the
        // text begins.
        EXPECT_EQ(m_boxes.shown[2].text.rfind("You have reqursted to toggle to TECH SUPPORT", 0), 0u);
        sheet.PressButton(PSBTN_OK);
    });
}
