// The running console in the test's process: the application started on a demo document
// whose server is a simulated kernel on 127.0.0.2, logged in, with its main view's tree
// loaded.
#pragma once

#include "support/TestEnv.h"

#include "document/wx/AdminDocument.h"
#include "document/wx/DocTemplates.h"
#include "kernel/tables/TableClasses.h"
#include "mainview/wx/MainViewWindow.h"
#include "shell/app/DemoDocument.h"
#include "shell/commands/OpenViews.h"
#include "shell/wx/CorvaneApp.h"
#include "shell/wx/MainFrame.h"
#include "simkernel/SimKernel.h"
#include "ui/wx/WxTestSupport.h"
#include "views/tables/wx/WxTableViewFrame.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

class ConsoleFixture : public corvane::test::IsolatedTest {
protected:
    ConsoleFixture()
    {
        EXPECT_TRUE(StartWx());
        kernel.SetAdmin("admin", "demo-pass", 3);
        EXPECT_TRUE(kernel.Start("127.0.0.2", 0));
    }
    ~ConsoleFixture() override
    {
        if (started)
            app.ExitInstance();
    }

    // The console on the demo document, logged in with its tree loaded.
    void StartConsole()
    {
        const std::string path = m_dir.file("demo.crv");
        std::string error;
        ASSERT_TRUE(WriteDemoDocument(path, {"127.0.0.2", kernel.Port(), "admin", "demo-pass"}, error)) << error;
        ASSERT_TRUE(app.InitInstance({path}));
        started = true;
        frame = app.GetMainFrame();
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(app.GetDocuments().size(), 1u);
        doc = app.GetDocuments()[0];
        server = doc->GetCore().GetServer(0);
        ASSERT_TRUE(WaitLong([&] { return server->GetTable(tables::NodeBase::kId) && !server->IsInitialLoadPending(); }))
            << "never logged in";
        tree = dynamic_cast<CMainViewWindow*>(OpenViewFrame(*doc, kMainViewName, true));
        ASSERT_NE(tree, nullptr);
        ASSERT_TRUE(WaitLong([&] { return tree->GetTree().GetItemCount() > 10; }));
    }

    // The first item of that kind at or below item, depth first.
    static CTreeItem* FirstOfKind(CTreeItem* item, uint64_t kind)
    {
        if (item->GetKind() == kind)
            return item;
        for (CTreeItem* child : item->GetChildren())
            if (CTreeItem* found = FirstOfKind(child, kind))
                return found;
        return nullptr;
    }

    // The server table views the frame holds now.
    std::vector<WxTableViewFrame*> TableViews()
    {
        std::vector<WxTableViewFrame*> found;
        std::function<void(wxWindow*)> walk = [&](wxWindow* w) {
            if (auto* t = dynamic_cast<WxTableViewFrame*>(w); t && !w->IsBeingDeleted())
                found.push_back(t);
            for (wxWindow* child : w->GetChildren())
                walk(child);
        };
        walk(frame);
        return found;
    }

    SimKernel kernel;
    CCorvaneApp app;
    bool started = false;
    CMainFrame* frame = nullptr;
    CWxAdminDocument* doc = nullptr;
    CKernelData* server = nullptr;
    CMainViewWindow* tree = nullptr;
};
