// The utility under a real display: the program's sheet in each mode, its pages showing
// the modules of a temp registry, choices made on the widgets writing the levels, and
// the hidden gesture replacing the pages of the open sheet.
#include "support/VerbosaTestSupport.h"
#include "ui/AdminMessageBox.h"
#include "ui/wx/WxDialogHost.h"
#include "ui/wx/WxTestSupport.h"
#include "verbosa/VerbosaApp.h"
#include "verbosa/VerbosaPropSheet.h"
#include "verbosa/VerbosaResources.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/treectrl.h>

using namespace corvane::test;

namespace {

// Drives the program through real wx widgets and checks that the widgets, the sheet's pages and
// the registry agree. SetUp starts wx, installs the dialog and message-box hosts and seeds the
// modules. Run then starts the program and calls the test's script while the sheet is open. The
// helpers find widgets and send them the events a user would cause, and a page's mirror leads from
// its control ids to the widgets.
class VerbosaWxTest : public IsolatedTest {
protected:
    void SetUp() override
    {
        // A fatal check: without a started wx the rest of SetUp and the test body are skipped.
        // TearDown still runs, and clearing the hosts does no harm if they were not set.
        ASSERT_TRUE(StartWx());
        SetDialogHost(&m_host);
        SetMessageBoxHost(&m_boxes);
        SeedModule("user", "App", "Main", {4, 1, "0 1 2 3"});
        SeedModule("user", "App", "Net", {4, 3, "1 2 4 8"});
        SeedModule("user", "Svc", "Core", {4, 5, "0 0 5 6"});
        SeedModule("krnl", "Kdrv", "Io", {4, 0, "1 1 7 7"});
    }
    void TearDown() override
    {
        SetDialogHost(nullptr);
        SetMessageBoxHost(nullptr);
    }

    // Runs the program; script runs once the sheet window is up and must close it.
    bool Run(std::function<void(CVerbosaPropSheet&, wxDialog&)> script)
    {
        // Stays false when the program ends without opening a sheet, which is how a caller tells
        // that case apart.
        bool shown = false;
        m_host.onModalShown = [&](CDialog& d, wxDialog& window) {
            shown = true;
            // The cast is to a reference, so a dialog of another type throws instead of going on
            // with a null pointer.
            auto& sheet = dynamic_cast<CVerbosaPropSheet&>(d);
            script(sheet, window);
            // A script may close the sheet itself, and a failed ASSERT inside it returns from the
            // script alone. Pressing OK here ends a sheet that is still open, as InitInstance does
            // not return before that.
            if (!sheet.IsEnded())
                sheet.PressButton(PSBTN_OK);
        };
        CVerbosaApp app;
        app.InitInstance();
        // The callback refers to the local variables of this call, so it must not stay installed
        // after the return.
        m_host.onModalShown = nullptr;
        return shown;
    }

    static wxNotebook* Book(wxDialog& window)
    {
        for (wxWindow* child : window.GetChildren())
            if (auto* book = dynamic_cast<wxNotebook*>(child))
                return book;
        return nullptr;
    }
    // A window without a notebook gives an empty list, so a missing book shows up as a failed
    // comparison.
    static std::vector<wxString> Tabs(wxDialog& window)
    {
        std::vector<wxString> out;
        if (wxNotebook* book = Book(window))
            for (size_t i = 0; i < book->GetPageCount(); ++i)
                out.push_back(book->GetPageText(i));
        return out;
    }
    // The label is compared with its mnemonic mark, so "&Apply" has to be written with the
    // ampersand.
    static wxButton* ButtonLabelled(wxDialog& window, const wxString& label)
    {
        for (wxWindow* child : window.GetChildren())
            if (auto* b = dynamic_cast<wxButton*>(child); b && b->GetLabel() == label)
                return b;
        return nullptr;
    }
    // The containers are children of the control's root, whose own text is left out. Module lines
    // start with two spaces, so a flat list still shows the nesting.
    static std::vector<wxString> TreeLines(wxTreeCtrl* tree)
    {
        std::vector<wxString> out;
        // The nested loops need a cookie each; sharing one would make the inner loop lose the
        // outer loop's place.
        wxTreeItemIdValue cookie, inner;
        for (wxTreeItemId r = tree->GetFirstChild(tree->GetRootItem(), cookie); r.IsOk();
             r = tree->GetNextChild(tree->GetRootItem(), cookie)) {
            out.push_back(tree->GetItemText(r));
            for (wxTreeItemId c = tree->GetFirstChild(r, inner); c.IsOk(); c = tree->GetNextChild(r, inner))
                out.push_back("  " + tree->GetItemText(c));
        }
        return out;
    }
    // Follows the same two levels as TreeLines. If nothing matches, the returned id is invalid and
    // its IsOk() is false.
    static wxTreeItemId Item(wxTreeCtrl* tree, const wxString& root, const wxString& child = wxString())
    {
        wxTreeItemIdValue cookie, inner;
        for (wxTreeItemId r = tree->GetFirstChild(tree->GetRootItem(), cookie); r.IsOk();
             r = tree->GetNextChild(tree->GetRootItem(), cookie)) {
            if (tree->GetItemText(r) != root)
                continue;
            if (child.empty())
                return r;
            for (wxTreeItemId c = tree->GetFirstChild(r, inner); c.IsOk(); c = tree->GetNextChild(r, inner))
                if (tree->GetItemText(c) == child)
                    return c;
        }
        return wxTreeItemId();
    }
    static void ChooseInCombo(wxChoice* combo, int index)
    {
        // SetSelection changes the widget without sending an event, so the choice event is built
        // and sent by hand. ProcessEvent handles it before it returns, and the registry can be
        // read straight after the call.
        combo->SetSelection(index);
        wxCommandEvent e(wxEVT_CHOICE, combo->GetId());
        e.SetInt(index);
        e.SetEventObject(combo);
        combo->GetEventHandler()->ProcessEvent(e);
    }
    static void ClickCheck(wxTreeCtrl* tree, const wxTreeItemId& item)
    {
        // Sends the click on the check box image directly, without needing the item's position on
        // screen. Changing the state is left to the program's handler, and that is what the test
        // checks.
        wxTreeEvent e(wxEVT_TREE_STATE_IMAGE_CLICK, tree, item);
        tree->GetEventHandler()->ProcessEvent(e);
    }

    WxDialogHost m_host;
    ScriptedMessageBox m_boxes;
};

} // namespace

TEST_F(VerbosaWxTest, ProgramStartsInEachMode)
{
    WriteDword(kVerbosaKey, "param_pages", 6);
    EXPECT_TRUE(Run([&](CVerbosaPropSheet&, wxDialog& window) {
        EXPECT_EQ(window.GetTitle(), "Verbosa   Set Monitor Parameters");
        EXPECT_EQ(Tabs(window), (std::vector<wxString>{"User mode", "Kernel mode"}));
        wxButton* close = ButtonLabelled(window, "Close");
        ASSERT_NE(close, nullptr) << "OK turned into Close";
        EXPECT_EQ(ButtonLabelled(window, "&Apply"), nullptr);
        wxButton* cancel = ButtonLabelled(window, "Cancel");
        ASSERT_NE(cancel, nullptr);
        EXPECT_FALSE(cancel->IsEnabled());
        // Closes the sheet through the widget. Run then finds it ended and does not press OK a
        // second time.
        Press(close);
    }));

    WriteDword(kVerbosaKey, "param_pages", 1);
    EXPECT_TRUE(Run([&](CVerbosaPropSheet& sheet, wxDialog& window) {
        EXPECT_EQ(Tabs(window), std::vector<wxString>{"Tech Suport"});
        // The page keeps its template's margins on every side.
        DialogMirror* mirror = m_host.MirrorOf(*sheet.GetTechPage());
        ASSERT_NE(mirror, nullptr);
        wxWindow* page = mirror->Parent();
        // The template size is in dialog units, which depend on the font, so it is converted with
        // the page itself before it is compared with pixels.
        const wxSize client = page->GetClientSize();
        EXPECT_GE(client.x, page->ConvertDialogToPixels(wxSize(216, 0)).x);
        EXPECT_GE(client.y, page->ConvertDialogToPixels(wxSize(0, 194)).y);
        const wxRect description = mirror->FindWidget(IDC_DESCRIPTION_GROUP)->GetRect();
        // The distance from the group's edge to the page's edge may be one pixel less than seven
        // converted dialog units.
        EXPECT_GE(client.x - description.GetRight(), page->ConvertDialogToPixels(wxSize(7, 0)).x - 1);
        EXPECT_GE(client.y - description.GetBottom(), page->ConvertDialogToPixels(wxSize(0, 7)).y - 1);
    }));

    WriteDword(kVerbosaKey, "param_pages", 0);
    // The script is empty because no sheet opens to call it; the result false is the point of the
    // check.
    EXPECT_FALSE(Run([](CVerbosaPropSheet&, wxDialog&) {}));
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_EQ(m_boxes.shown[0].text, kTextNoPages);
}

TEST_F(VerbosaWxTest, DeveloperPagesShowTheModulesAndChoosingALevelWritesIt)
{
    WriteDword(kVerbosaKey, "param_pages", 6);
    EXPECT_TRUE(Run([&](CVerbosaPropSheet& sheet, wxDialog& window) {
        DialogMirror* mirror = m_host.MirrorOf(*sheet.GetUserPage());
        ASSERT_NE(mirror, nullptr);
        auto* tree = dynamic_cast<wxTreeCtrl*>(mirror->FindWidget(IDC_MODULE_TREE));
        // The levels are a choice: no text of the user's own can be typed into the list.
        auto* combo = dynamic_cast<wxChoice*>(mirror->FindWidget(IDC_LEVEL_COMBO));
        ASSERT_TRUE(tree && combo);
        EXPECT_EQ(TreeLines(tree), (std::vector<wxString>{"App", "  Main", "  Net", "Svc", "  Core"}));
        EXPECT_EQ(combo->GetCount(), 9u);
        EXPECT_EQ(combo->GetString(8), "TRACE6");

        // The user picks a module and a level.
        tree->SelectItem(Item(tree, "Svc", "Core"));
        EXPECT_EQ(combo->GetSelection(), 5);
        // No module is checked yet, so the level goes to the selected Core.
        ChooseInCombo(combo, 7);
        EXPECT_EQ(ReadDword("SOFTWARE\\ZWQ\\debug\\user\\Svc\\Core", "DebugLevel"), 7u);

        // A check box click on a container checks its modules on screen too.
        const wxTreeItemId app = Item(tree, "App");
        ClickCheck(tree, app);
        // State 1 is the checked image and state 0 the unchecked one.
        EXPECT_EQ(tree->GetItemState(app), 1);
        EXPECT_EQ(tree->GetItemState(Item(tree, "App", "Main")), 1);
        EXPECT_EQ(tree->GetItemState(Item(tree, "Svc", "Core")), 0);
        // Core is still the selected item, but with App's modules checked the level goes to those
        // two and Core keeps 7.
        ChooseInCombo(combo, 2);
        EXPECT_EQ(ReadDword("SOFTWARE\\ZWQ\\debug\\user\\App\\Main", "DebugLevel"), 2u);
        EXPECT_EQ(ReadDword("SOFTWARE\\ZWQ\\debug\\user\\App\\Net", "DebugLevel"), 2u);
        EXPECT_EQ(ReadDword("SOFTWARE\\ZWQ\\debug\\user\\Svc\\Core", "DebugLevel"), 7u);

        // The kernel page shows the kernel tree when its tab is picked.
        Book(window)->SetSelection(1);
        DialogMirror* kernel = m_host.MirrorOf(*sheet.GetKernelPage());
        ASSERT_NE(kernel, nullptr);
        EXPECT_EQ(TreeLines(dynamic_cast<wxTreeCtrl*>(kernel->FindWidget(IDC_MODULE_TREE))),
                  (std::vector<wxString>{"Kdrv", "  Io"}));
    }));
    EXPECT_EQ(ReadDword(kVerbosaKey, "PageID"), 1u);
}

TEST_F(VerbosaWxTest, TechSupportRadioSetsEveryModuleAndTheGestureReplacesThePages)
{
    // Checks the first radio, 3001, at the start and creates the key in which the new level is
    // stored.
    WriteString(kVerbosaTechKey, "Last", "0");
    EXPECT_TRUE(Run([&](CVerbosaPropSheet& sheet, wxDialog& window) {
        DialogMirror* mirror = m_host.MirrorOf(*sheet.GetTechPage());
        ASSERT_NE(mirror, nullptr);
        auto* detailed = dynamic_cast<wxRadioButton*>(mirror->FindWidget(3003));
        ASSERT_NE(detailed, nullptr);
        EXPECT_TRUE(dynamic_cast<wxRadioButton*>(mirror->FindWidget(3001))->GetValue());
        // Setting the value moves the mark but sends no event, so the click event follows
        // separately.
        detailed->SetValue(true);
        wxCommandEvent click(wxEVT_RADIOBUTTON, detailed->GetId());
        click.SetEventObject(detailed);
        detailed->GetEventHandler()->ProcessEvent(click);
        EXPECT_EQ(ReadString(kVerbosaTechKey, "Last"), "2");
        // Level 2 takes the third number of each MonLevel: "1 2 4 8" gives 4 for Net and "1 1 7 7"
        // gives 7 for Io.
        EXPECT_EQ(ReadDword("SOFTWARE\\ZWQ\\debug\\user\\App\\Net", "DebugLevel"), 4u);
        EXPECT_EQ(ReadDword("SOFTWARE\\ZWQ\\debug\\krnl\\Kdrv\\Io", "DebugLevel"), 7u);

        // Ctrl + right double-click on the sheet, confirmed: developer pages in place.
        m_boxes.Answer(IDYES);
        wxMouseEvent dclick(wxEVT_RIGHT_DCLICK);
        dclick.SetControlDown(true);
        dclick.SetEventObject(&window);
        window.GetEventHandler()->ProcessEvent(dclick);
        EXPECT_EQ(Tabs(window), (std::vector<wxString>{"User mode", "Kernel mode"}));
        ASSERT_NE(sheet.GetUserPage(), nullptr);
        // The user page was created by the switch, so its mirror has to be looked up now; the one
        // fetched above belongs to the replaced page.
        DialogMirror* user = m_host.MirrorOf(*sheet.GetUserPage());
        ASSERT_NE(user, nullptr);
        EXPECT_EQ(TreeLines(dynamic_cast<wxTreeCtrl*>(user->FindWidget(IDC_MODULE_TREE))).size(), 5u);
    }));
    EXPECT_EQ(ReadDword(kVerbosaKey, "param_pages"), 6u);
}
