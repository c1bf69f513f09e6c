// The main view's commands as a user meets them on a real widget logged in to the
// simulated kernel: a drag from the tree onto a group changes the group on the server,
// Copy and Paste carry nodes from one place of the console to another through the
// clipboard, and Find reaches a node deep in a closed folder and selects it.
#include "tests/mainview/TreeTestSupport.h"
#include "tests/shell/LoggedInConsole.h"

#include "kernel/ScriptServer.h"
#include "kernel/link/AdminKernelConnection.h"
#include "kernel/tables/RecordFields.h"
#include "mainview/commands/DragData.h"
#include "mainview/commands/FindSettings.h"
#include "mainview/wx/MainView.h"
#include "mainview/wx/MainViewDialogs.h"
#include "mainview/wx/MainViewModel.h"
#include "mainview/wx/NodeClipboard.h"
#include "res/CommandIds.h"
#include "simkernel/SimKernel.h"
#include "ui/AdminMessageBox.h"
#include "ui/UiServices.h"
#include "ui/wx/WxTestSupport.h"

#include "MainViewInFrame.h"
#include "support/wx/ConsoleDocuments.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/docview.h>
#include <wx/clipbrd.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <set>

using namespace corvane::test;

namespace {

using A = tables::AdministrativeGroups;

class MainViewCommandsWx : public IsolatedTest {
protected:
    MainViewCommandsWx()
    {
        EXPECT_TRUE(StartWx());
        SetMessageBoxHost(&boxes);
        doc = docs.OpenNew(m_dir.file("network.crv"));
        EXPECT_NE(doc, nullptr);
        kernel.WithDatabase([](CSimDatabase& db) { AddTreeExtras(db); });
        EXPECT_TRUE(kernel.Start("127.0.0.2", 0));
        server = LogInTo(doc->GetCore(), ui, kernel, "admin", "admin");
        EXPECT_NE(server, nullptr);
        view = ShowMainViewInFrame(*doc, &options, frame);
        ctrl = view->GetControl();
        EXPECT_TRUE(WaitFor([&] { return !ctrl->GetItemRect(Wx(view->GetTree().GetRoots().at(0))).IsEmpty(); }));
    }
    ~MainViewCommandsWx() override
    {
        docs.Close();
        frame->Destroy();
        wxTheApp->ProcessIdle();
        SetMessageBoxHost(nullptr);
    }

    static wxDataViewItem Wx(const CTreeItem* item) { return CMainViewModel::WxItem(item); }
    CTreeItem* Item(const std::string& key, uint64_t kind = 0)
    {
        for (CTreeItem* item : view->GetTree().FindItemsOfKey(server, key))
            if (!kind || item->GetKind() == kind)
                return item;
        ADD_FAILURE() << "no item " << key;
        return nullptr;
    }
    std::set<std::string> MembersOf(const std::string& group)
    {
        std::set<std::string> out;
        CBaseData* rows = server->GetTable(A::kId);
        RecordField g(rows, A::AdministrativeGroupNumber), m(rows, A::MemberNumber);
        for (uint32_t r = 0; rows && r < rows->GetRowCount(); ++r)
            if (g.Get(rows->GetRow(r)) == group)
                out.insert(m.Get(rows->GetRow(r)));
        return out;
    }
    // A widget event on an item, as the toolkit sends it; false when a handler vetoed it.
    bool Send(wxEventType type, CTreeItem* item)
    {
        wxDataViewEvent event(type, ctrl, Wx(item));
        event.SetDataFormat(PrivateNodeFormat(doc->GetCore()));
        ctrl->GetEventHandler()->ProcessEvent(event);
        delete event.GetDataObject(); // the toolkit's drag would own it
        return event.IsAllowed();
    }

    SimKernel kernel{12};
    ManualExecutor ui;
    ScriptedMessageBox boxes;
    ConsoleDocuments docs;
    CWxAdminDocument* doc = nullptr;
    CKernelData* server = nullptr;
    CMainViewOptions options;
    wxFrame* frame = nullptr;
    CMainView* view = nullptr;
    wxDataViewCtrl* ctrl = nullptr;
};

TEST_F(MainViewCommandsWx, ADragOntoAGroupChangesItsMembersOnTheServer)
{
    view->SelectOnly(Item("10008"));
    ASSERT_TRUE(Send(wxEVT_DATAVIEW_ITEM_BEGIN_DRAG, Item("10008")));
    ASSERT_NE(GetCurrentDrag(), nullptr);
    EXPECT_EQ(GetCurrentDrag()->transfer.flags, uint32_t(TRANSFER_NODE_SET | TRANSFER_GROUP));
    EXPECT_EQ(GetCurrentDrag()->selected.GetCount(), 1u);
    // A desktop takes no drop; a group of the same server does.
    EXPECT_FALSE(Send(wxEVT_DATAVIEW_ITEM_DROP_POSSIBLE, Item("10009")));
    EXPECT_TRUE(Send(wxEVT_DATAVIEW_ITEM_DROP_POSSIBLE, Item("601", NODE_KIND_GROUP)));
    Send(wxEVT_DATAVIEW_ITEM_DROP, Item("601", NODE_KIND_GROUP));
    EXPECT_EQ(GetCurrentDrag(), nullptr);
    EXPECT_EQ(MembersOf("601"), (std::set<std::string>{"10007", "10008"}));
    EXPECT_TRUE(kernel.WaitUntil([&] {
        bool found = false;
        kernel.WithDatabase([&](CSimDatabase& db) {
            CBaseData* rows = db.Tables().GetTable(A::kId);
            for (uint32_t r = 0; r < rows->GetRowCount(); ++r)
                found = found || (simrow::GetText(rows->GetRow(r), A::AdministrativeGroupNumber) == "601" &&
                                  simrow::GetText(rows->GetRow(r), A::MemberNumber) == "10008");
        });
        return found;
    }, std::chrono::milliseconds(5000)));
    // And the tree follows what the server sent back: the node now shows below the group.
    CTreeItem* group = Item("601", NODE_KIND_GROUP);
    bool shown = false;
    for (CTreeItem* child : group->GetChildren())
        shown = shown || child->GetKey() == "10008";
    EXPECT_TRUE(shown);
    // A server root cannot be dragged.
    view->SelectOnly(view->GetTree().GetRoots().at(0));
    EXPECT_FALSE(Send(wxEVT_DATAVIEW_ITEM_BEGIN_DRAG, view->GetTree().GetRoots().at(0)));
}

TEST_F(MainViewCommandsWx, CopyAndPasteWithinOneConsole)
{
    view->SelectOnly(Item("10010"));
    CommandState state;
    ASSERT_TRUE(view->OnUpdateCommand(ID_EDIT_COPY, state));
    EXPECT_TRUE(state.enabled);
    ASSERT_TRUE(view->OnCommand(ID_EDIT_COPY));
    view->SelectOnly(Item("601", NODE_KIND_GROUP));
    ASSERT_TRUE(view->OnUpdateCommand(ID_EDIT_PASTE, state));
    EXPECT_TRUE(state.enabled);
    ASSERT_TRUE(view->OnCommand(ID_EDIT_PASTE));
    EXPECT_EQ(MembersOf("601"), (std::set<std::string>{"10007", "10010"}));
    // Not onto a node.
    view->SelectOnly(Item("10011"));
    ASSERT_TRUE(view->OnUpdateCommand(ID_EDIT_PASTE, state));
    EXPECT_FALSE(state.enabled);

    // The flags are under this document's own format: another document reads nothing,
    // and its closing leaves them; a document that closes takes its own flags away.
    const auto flagsOf = [](CAdminDoc& owner) {
        WxNodeClipboard clipboard(&owner);
        std::optional<uint32_t> flags;
        if (clipboard.Open()) {
            flags = clipboard.GetFlags();
            clipboard.Close();
        }
        return flags;
    };
    ASSERT_TRUE(flagsOf(doc->GetCore()).has_value());
    const auto openOther = [&](const char* name) { return docs.OpenNew(m_dir.file(name)); };
    CWxAdminDocument* other = openOther("other.crv");
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other->GetCore().RegisterClipboardFormat(), doc->GetCore().RegisterClipboardFormat());
    EXPECT_FALSE(flagsOf(other->GetCore()).has_value());
    other->Modify(false);
    ASSERT_TRUE(docs.Manager().CloseDocument(other));
    EXPECT_TRUE(flagsOf(doc->GetCore()).has_value()) << "another document's closing leaves them";

    CWxAdminDocument* copying = openOther("copying.crv");
    ASSERT_NE(copying, nullptr);
    WxNodeClipboard theirs(&copying->GetCore());
    ASSERT_TRUE(theirs.Open());
    ASSERT_TRUE(theirs.SetFlags(TRANSFER_NODE_SET));
    theirs.Close();
    const std::string format = copying->GetCore().RegisterClipboardFormat();
    copying->Modify(false);
    ASSERT_TRUE(docs.Manager().CloseDocument(copying));
    ASSERT_TRUE(wxTheClipboard->Open());
    EXPECT_FALSE(wxTheClipboard->IsSupported(wxDataFormat(wxString::FromUTF8(format))));
    wxTheClipboard->Close();
}

TEST_F(MainViewCommandsWx, FindReachesANodeDeepInAClosedFolderAndSelectsIt)
{
    CTreeItem* target = Item("701");
    ASSERT_NE(target->GetParent(), nullptr);
    EXPECT_FALSE(ctrl->IsExpanded(Wx(target->GetParent())));
    view->SelectOnly(view->GetTree().GetRoots().at(0));
    ASSERT_TRUE(view->OnCommand(ID_EDIT_FIND));
    CMainViewFindDlg* dialog = view->GetFindDialog();
    ASSERT_NE(dialog, nullptr);
    CommandState state;
    ASSERT_TRUE(view->OnUpdateCommand(ID_EDIT_FIND, state));
    EXPECT_FALSE(state.enabled); // while its window is open
    EXPECT_FALSE(dialog->GetFindNextButton()->IsEnabled());
    dialog->GetFindEdit()->SetValue("gateway 2");
    EXPECT_TRUE(dialog->GetFindNextButton()->IsEnabled());
    Press(dialog->GetFindNextButton());
    EXPECT_EQ(view->GetSelectedItems(), std::vector<CTreeItem*>{target});
    EXPECT_TRUE(WaitFor([&] { return !ctrl->GetItemRect(Wx(target)).IsEmpty(); }));
    EXPECT_TRUE(boxes.shown.empty());

    // Its Help button asks for the dialog's help; the dialog stays.
    std::vector<uint32_t> helped;
    GetUiServices().SetHelpHandler([&](uint32_t id) { helped.push_back(id); });
    ASSERT_NE(dialog->GetHelpButton(), nullptr);
    Press(dialog->GetHelpButton());
    GetUiServices().SetHelpHandler(nullptr);
    EXPECT_EQ(helped, std::vector<uint32_t>{98});
    EXPECT_EQ(view->GetFindDialog(), dialog);
}

} // namespace
