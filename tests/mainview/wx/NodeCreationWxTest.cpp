// Creating an endpoint in the running console: the console logged in to the simulated
// kernel on 127.0.0.2, its main view a real widget, the new-item wizard a real window
// finished by pressing its buttons; the node appears in the tree once the kernel has
// pushed it back.
#include "kernel/ScriptServer.h"
#include "shell/DocTestSupport.h"
#include "support/TestEnv.h"

#include "document/wx/AdminDocument.h"
#include "kernel/link/AdminKernelConnection.h"
#include "kernel/tables/RecordFields.h"
#include "mainview/MainViewOptions.h"
#include "mainview/wx/MainView.h"
#include "mainview/wx/MainViewModel.h"
#include "pages/node/NodePages.h"
#include "res/dialogs/GeneralPageIds.h"
#include "shell/commands/nodes/NodeCreation.h"
#include "simkernel/SimKernel.h"
#include "ui/PropertySheet.h"
#include "ui/UserInput.h"
#include "ui/wx/WxDialogFixture.h"
#include "ui/wx/WxTestSupport.h"

#include "MainViewInFrame.h"
#include "support/wx/ConsoleDocuments.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/docview.h>
#include <wx/frame.h>
#include <wx/sizer.h>

using namespace corvane::test;

namespace {

class NodeCreationWx : public WxDialogFixture<IsolatedTest> {};

TEST_F(NodeCreationWx, AnEndpointMadeInTheWizardJoinsTheTreeAfterTheKernelsPush)
{
    SimKernel kernel(8);
    ASSERT_TRUE(kernel.Start("127.0.0.2", 0));
    ConsoleDocuments docs;
    CWxAdminDocument* doc = docs.OpenNew(m_dir.file("network.crv"));
    ASSERT_NE(doc, nullptr);
    CAdminDoc& core = doc->GetCore();

    ManualExecutor ui;
    KernelLoginResults login;
    login.address = "127.0.0.2";
    login.port = kernel.Port();
    login.userName = "admin";
    login.password.SetPlainText("admin");
    CKernelData* server = core.AddServer(std::make_unique<CKernelData>());
    server->SetOwner(&core);
    server->TakeLoginResults(login);
    ASSERT_TRUE(server->Connect(&ui));
    ASSERT_TRUE(conntest::PumpUntil(ui, [&] {
        return server->GetCache() && !server->IsInitialLoadPending() && server->GetTable(tables::NodeBase::kId);
    }, std::chrono::seconds(10)));

    wxFrame* frame = nullptr;
    CMainViewOptions options;
    CMainView* view = ShowMainViewInFrame(*doc, &options, frame, "console");

    std::string number;
    ASSERT_TRUE(server->GetDefaultNodeNumber(0x1000000, 0, number, false));
    ASSERT_TRUE(view->GetTree().FindItemsOfKey(server, number).empty());
    SelectionInfo zone;
    zone.Add(NODE_KIND_ZONE, "9001", server);
    bool shown = false;
    host.onModalShown = [&](CDialog& sheet, wxDialog&) {
        shown = true;
        for (int i = 0; i < 40; ++i) {
            wxButton* finish = host.SheetButton(sheet, PSBTN_FINISH);
            if (finish && finish->IsShown()) {
                Press(finish);
                return;
            }
            // The General page will not let a new endpoint go without a description and an
            // alias: the user gives its number as its E.164 alias.
            if (auto* pages = dynamic_cast<CPropertySheet*>(&sheet))
                if (auto* general = dynamic_cast<CGeneralPage*>(pages->GetActivePage())) {
                    DialogUser user(*general);
                    if (general->GetDlgItemText(GeneralPageIds::IDC_DESCRIPTION).empty())
                        user.Type(GeneralPageIds::IDC_DESCRIPTION, "New endpoint");
                    user.Select(GeneralPageIds::IDC_ALIAS_TYPE, 0);
                    if (general->GetDlgItemText(GeneralPageIds::IDC_ALIAS).empty())
                        user.Type(GeneralPageIds::IDC_ALIAS, number);
                }
            wxButton* next = host.SheetButton(sheet, PSBTN_NEXT);
            ASSERT_NE(next, nullptr);
            Press(next);
        }
        ADD_FAILURE() << "the wizard never offered Finish";
    };
    ASSERT_TRUE(nodes::NewNode(core, nodes::TYPE_H323_END_POINT, &zone));
    EXPECT_TRUE(shown);

    // The kernel's push was merged before the command returned; the tree follows its hints.
    std::vector<CTreeItem*> items;
    ASSERT_TRUE(WaitFor([&] {
        ui.Pump();
        items = view->GetTree().FindItemsOfKey(server, number);
        return !items.empty();
    }));
    wxDataViewCtrl* ctrl = view->GetControl();
    ctrl->EnsureVisible(CMainViewModel::WxItem(items.front()));
    EXPECT_TRUE(WaitFor([&] { return !ctrl->GetItemRect(CMainViewModel::WxItem(items.front())).IsEmpty(); }));
    EXPECT_TRUE(boxes.shown.empty());

    docs.Close();
    frame->Destroy();
    wxTheApp->ProcessIdle();
}

} // namespace
