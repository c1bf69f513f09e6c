// The console's main view and its property sheet as real windows under Xvfb, logged in to
// the simulated kernel: an edit not applied yet survives a click on another tree item or
// another category when the user cancels the question, and goes when the user says No; an
// entry only a zone's popup menu offers creates its node through the wizard.
#include "kernel/ScriptServer.h"
#include "sheet/DocumentSheets.h"
#include "shell/DocTestSupport.h"
#include "shell/LoggedInConsole.h"
#include "support/TestEnv.h"

#include "document/NodeLifecycle.h"
#include "document/wx/AdminDocument.h"
#include "kernel/link/AdminKernelConnection.h"
#include "mainview/MainViewOptions.h"
#include "mainview/wx/MainView.h"
#include "mainview/wx/MainViewModel.h"
#include "pages/node/NodePages.h"
#include "res/CommandIds.h"
#include "res/StringTable.h"
#include "res/dialogs/CategoryBarIds.h"
#include "res/dialogs/GeneralPageIds.h"
#include "sheet/MultiPropertySheet.h"
#include "shell/commands/nodes/DocumentNodeLifecycle.h"
#include "simkernel/RowImage.h"
#include "simkernel/SimKernel.h"
#include "ui/PropertySheet.h"
#include "ui/UserInput.h"
#include "ui/wx/ShortcutList.h"
#include "ui/wx/WxDialogFixture.h"
#include "ui/wx/WxTestSupport.h"

#include "MainViewInFrame.h"
#include "support/wx/ConsoleDocuments.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/docview.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

using namespace corvane::test;

namespace {

using G = GeneralPageIds;

// Each test gets its own simulated kernel, a console logged in to it and a shown main view whose
// selection drives the property sheet. Nothing is shared between tests.
class PendingChangesWx : public WxDialogFixture<IsolatedTest> {
protected:
    // The steps build on each other: the login needs a listening kernel and an open document, and
    // the view is made after the login, when the server is already in the document.
    void SetUp() override
    {
        WxDialogFixture::SetUp();
        nodes::InstallDocumentNodeLifecycle();
        ASSERT_TRUE(kernel.Start("127.0.0.2", 0));
        doc = docs.OpenNew(m_dir.file("network.crv"));
        ASSERT_NE(doc, nullptr);
        server = LogInTo(core(), ui, kernel, "admin", "admin");
        ASSERT_NE(server, nullptr);
        view = ShowMainViewInFrame(*doc, &options, frame, "console");
        ctrl = view->GetControl();
        // As the console's main window does: the sheet follows the selection.
        view->SetSelectionListener([this](const SelectionInfo& s) {
            // The selection is copied into a member because FollowSelection() takes a pointer to
            // one it may change, while the listener's argument is const.
            followed = s;
            CDocumentSheets(core()).FollowSelection(&followed);
        });
    }
    void TearDown() override
    {
        // The sheet goes first, while the document that core() reaches through is still open. The
        // frame goes after the document is closed.
        core().DestroyPropertySheet();
        docs.Close();
        // The frame is still null when SetUp stopped at a failed login.
        if (frame)
            frame->Destroy();
        // Destroy() on a top-level window only marks it for deletion. The idle pass deletes it
        // now, before the next test opens its own windows.
        wxTheApp->ProcessIdle();
        // Clears the node lifecycle that SetUp installed, so that it does not outlast this test's
        // document.
        SetNodeLifecycle(nullptr);
        WxDialogFixture::TearDown();
    }

    CAdminDoc& core() { return doc->GetCore(); }
    // Gives the first tree item with this key on the logged-in server, or null when there is none
    // yet, which lets a wait poll it until a new node arrives.
    CTreeItem* ItemOf(const std::string& key)
    {
        auto items = view->GetTree().FindItemsOfKey(server, key);
        return items.empty() ? nullptr : items.front();
    }
    template <class Cond> bool Until(Cond cond)
    {
        // Work posted to the manual executor runs only when it is pumped, so each try pumps before
        // it tests the condition. A plain wait would never see the kernel's changes.
        return WaitLong([&] {
            ui.Pump();
            return cond();
        });
    }
    // The user selects the item in the tree: the widget changes its selection and says so.
    void UserSelects(CTreeItem* item)
    {
        const wxDataViewItem wx = CMainViewModel::WxItem(item);
        ctrl->EnsureVisible(wx);
        // Selecting from code sends no selection event, so the event is sent by hand afterwards,
        // when the control already holds the new selection that listeners will read.
        ctrl->UnselectAll();
        ctrl->Select(wx);
        wxDataViewEvent event(wxEVT_DATAVIEW_SELECTION_CHANGED, ctrl, wx);
        ctrl->ProcessWindowEvent(event);
    }
    std::vector<std::string> SelectedKeys()
    {
        std::vector<std::string> keys;
        for (CTreeItem* item : view->GetSelectedItems())
            keys.push_back(item->GetKey());
        return keys;
    }
    // The sheet's General page with a new description typed and not applied.
    CGeneralPage* EditDescription(const std::string& text)
    {
        // Returns null if there is no sheet, if another page is active, if the typing fails, or if
        // Apply stays disabled. A page returned from here therefore has an edit that the sheet
        // itself counts as pending.
        CMultiPropertySheet* sheet = CDocumentSheets(core()).GetMultiSheet();
        auto* page = sheet ? dynamic_cast<CGeneralPage*>(sheet->GetActivePage()) : nullptr;
        if (!page || !DialogUser(*page).Retype(G::IDC_DESCRIPTION, text))
            return nullptr;
        return sheet->IsApplyEnabled() ? page : nullptr;
    }

    // The kernel and the executor are declared before the documents. Members are destroyed in
    // reverse order, so both outlive the documents whose server was logged in through them.
    SimKernel kernel{8};
    ManualExecutor ui;
    ConsoleDocuments docs;
    CWxAdminDocument* doc = nullptr;
    CKernelData* server = nullptr;
    wxFrame* frame = nullptr;
    CMainViewOptions options;
    CMainView* view = nullptr;
    wxDataViewCtrl* ctrl = nullptr;
    // The last selection the listener reported. Every further selection overwrites it, so tests
    // that open a sheet copy it first.
    SelectionInfo followed;
};

TEST_F(PendingChangesWx, AnotherTreeItemAsksAndCancelKeepsTheItemAndTheEdit)
{
    CTreeItem* first = ItemOf("10001");
    CTreeItem* second = ItemOf("10002");
    ASSERT_TRUE(first && second);
    UserSelects(first);
    ASSERT_EQ(SelectedKeys(), std::vector<std::string>{"10001"});
    SelectionInfo selection = followed;
    // The sheet is opened on the General page because EditDescription() works only when that page
    // is the active one.
    CDocumentSheets(core()).ShowProperties(&selection, true, 21, &CGeneralPage::kClass, true);
    ASSERT_NE(CDocumentSheets(core()).GetMultiSheet(), nullptr);
    ASSERT_NE(EditDescription("Edited desk"), nullptr);

    // Cancel: the question, then the first item selected again, its sheet and edit kept.
    boxes.Answer(IDCANCEL);
    UserSelects(second);
    ASSERT_TRUE(Until([&] { return !boxes.shown.empty(); })) << "no question";
    EXPECT_EQ(boxes.shown.back().text, LoadResString(1042));
    // The second item was really selected in the control, so Cancel has to move the selection
    // back. That may happen after the question closes, hence the wait.
    ASSERT_TRUE(Until([&] { return SelectedKeys() == std::vector<std::string>{"10001"}; }));
    CMultiPropertySheet* sheet = CDocumentSheets(core()).GetMultiSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->GetSelection().GetItem(0).key, "10001");
    // Apply still enabled, together with the text below, shows that the edit is still pending and
    // not merely left standing in the field.
    EXPECT_TRUE(sheet->IsApplyEnabled());
    auto* page = dynamic_cast<CGeneralPage*>(sheet->GetActivePage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetDlgItemText(G::IDC_DESCRIPTION), "Edited desk");

    // No: the edit goes and the sheet follows the new item.
    boxes.Answer(IDNO);
    UserSelects(second);
    // The list of shown boxes keeps growing: the cancelled question is the first entry, so the new
    // one makes two.
    ASSERT_TRUE(Until([&] { return boxes.shown.size() == 2; }));
    ASSERT_TRUE(Until([&] {
        // The sheet is looked up again on each try and checked for null and for an empty
        // selection, so the wait does not depend on the earlier pointer while the sheet changes
        // over.
        CMultiPropertySheet* s = CDocumentSheets(core()).GetMultiSheet();
        return s && !s->GetSelection().IsEmpty() && s->GetSelection().GetItem(0).key == "10002";
    }));
    EXPECT_EQ(SelectedKeys(), std::vector<std::string>{"10002"});
    EXPECT_FALSE(CDocumentSheets(core()).GetMultiSheet()->IsApplyEnabled());
    // Reads the server's record, not the page: after No, the old description must still be there,
    // which tells a dropped edit from one that was quietly applied.
    EXPECT_EQ(simrow::GetText(server->FindRecord("10001", tables::NodeBase::kId), tables::NodeBase::Description),
              "Desktop 2")
        << "nothing was applied";
    EXPECT_EQ(boxes.unexpected, 0);
}

TEST_F(PendingChangesWx, AnotherCategoryAsksAndCancelKeepsTheCategoryAndTheEdit)
{
    CTreeItem* desk = ItemOf("10001");
    ASSERT_NE(desk, nullptr);
    UserSelects(desk);
    SelectionInfo selection = followed;
    CDocumentSheets(core()).ShowProperties(&selection, true, 21, &CGeneralPage::kClass, true);
    CMultiPropertySheet* sheet = CDocumentSheets(core()).GetMultiSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->IsCategoryBarShown()) << "a desktop's pages come in categories";
    const int category = sheet->GetCategory();
    ASSERT_NE(EditDescription("Edited desk"), nullptr);

    // A click on another category of the bar, as the user's mouse makes it.
    DialogMirror* bar = host.MirrorOf(sheet->GetCategoryBar());
    ASSERT_NE(bar, nullptr);
    auto* list = dynamic_cast<ShortcutList*>(bar->FindWidget(CategoryBarIds::IDC_CATEGORIES));
    ASSERT_NE(list, nullptr);
    // The bar's rows are the sheet's categories, in order.
    long other = -1;
    // Takes the first row whose category is not the current one. With a single category the loop
    // ends with -1, and the assertion below stops the test.
    for (int row = 0; row < sheet->GetCategoryCount() && other < 0; ++row)
        if (sheet->GetCategoryAt(row) != category)
            other = row;
    ASSERT_GE(other, 0);
    // The row number stands for the category number only while both counts agree; otherwise the
    // click could land on a different category than intended.
    ASSERT_EQ(int(list->GetItemCount()), sheet->GetCategoryCount());
    const wxRect rect = list->GetItemRect(size_t(other));
    // An empty rectangle would mean that the row is not laid out, and its centre would be no place
    // to click.
    ASSERT_FALSE(rect.IsEmpty());
    boxes.Answer(IDCANCEL);
    wxUIActionSimulator mouse;
    // The simulator moves the real pointer and wants screen coordinates, so the row's centre is
    // converted from the list's own. A row of 100 by 20 at (0, 40) is clicked at (50, 50) inside
    // the list.
    mouse.MouseMove(list->ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2)));
    mouse.MouseClick();
    ASSERT_TRUE(Until([&] { return !boxes.shown.empty(); })) << "no question";
    EXPECT_EQ(boxes.shown.back().text, LoadResString(1042));
    // Lets work put off until idle time run first, so that a late change of category or a second
    // question would show in the checks below.
    wxTheApp->ProcessIdle();
    sheet = CDocumentSheets(core()).GetMultiSheet();
    ASSERT_NE(sheet, nullptr);
    // Cancel must leave the sheet on the category it had before the click, with the edit still in
    // its page.
    EXPECT_EQ(sheet->GetCategory(), category);
    EXPECT_TRUE(sheet->IsApplyEnabled()) << "the edit went";
    auto* page = dynamic_cast<CGeneralPage*>(sheet->GetActivePage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetDlgItemText(G::IDC_DESCRIPTION), "Edited desk");
    // Going back to the old category must not count as another change that raises the question
    // anew.
    EXPECT_EQ(boxes.shown.size(), 1u) << "asked again";
}

TEST_F(PendingChangesWx, AddEndPointOfAZonesPopupMenuOpensTheWizardAndCreatesTheNode)
{
    CTreeItem* zone = ItemOf("9001");
    ASSERT_NE(zone, nullptr);
    UserSelects(zone);
    std::string number;
    // The number is asked for before the wizard opens, so that the new node can be recognised
    // later. This relies on the wizard offering the same default number.
    ASSERT_TRUE(server->GetDefaultNodeNumber(0x1000000, 0, number, false));
    bool shown = false;
    host.onModalShown = [&](CDialog& dialog, wxDialog&) {
        shown = true;
        auto* sheet = dynamic_cast<CPropertySheet*>(&dialog);
        ASSERT_NE(sheet, nullptr);
        // The limit turns a wizard that never reaches its last page into a failure instead of an
        // endless loop.
        for (int i = 0; i < 40; ++i) {
            wxButton* finish = host.SheetButton(dialog, PSBTN_FINISH);
            // The button may exist while it is hidden, so being found is not enough: it is pressed
            // only once it is shown.
            if (finish && finish->IsShown()) {
                Press(finish);
                return;
            }
            if (auto* general = dynamic_cast<CGeneralPage*>(sheet->GetActivePage())) {
                DialogUser user(*general);
                // Only an empty description is filled in, so coming to the same page again does
                // not type the text twice.
                if (general->GetDlgItemText(G::IDC_DESCRIPTION).empty())
                    user.Type(G::IDC_DESCRIPTION, "Zone end point");
                user.Select(G::IDC_ALIAS_TYPE, 0);
            }
            Press(host.SheetButton(dialog, PSBTN_NEXT));
        }
        ADD_FAILURE() << "the wizard never offered Finish";
    };
    SelectionInfo selection;
    view->GetSelection(selection, false, false);
    // The wizard runs modally inside this call, which is why shown can be checked right after it.
    view->RunPopupCommand(selection, ID_ADD_END_POINT);
    EXPECT_TRUE(shown) << "no wizard";
    // The node joins the tree through the kernel's push, not through the wizard itself, so the
    // item has to be waited for.
    ASSERT_TRUE(Until([&] { return ItemOf(number) != nullptr; }));
    bool underZone = false;
    // Climbs from the new item to the root; once the zone has been met the flag stays set, so the
    // item may lie at any depth below it.
    for (const CTreeItem* p = ItemOf(number); p; p = p->GetParent())
        underZone = underZone || p == zone;
    EXPECT_TRUE(underZone) << "not under the zone";
    EXPECT_TRUE(boxes.shown.empty());
}

} // namespace
