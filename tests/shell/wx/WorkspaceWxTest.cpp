// The main frame taking a workspace from elsewhere, damaged or hostile: an extreme
// placement and a bar layout the docking toolkit cannot read leave the window and its
// default bars as they are, without an assert; the frame's own layout still goes back
// in; the documents a workspace names that are gone are named in one box.
#include "support/TestEnv.h"

#include "document/AdminDoc.h"
#include "shell/workspace/AdminWorkspaceManager.h"
#include "shell/wx/CorvaneApp.h"
#include "shell/wx/MainFrame.h"
#include "ui/AdminMessageBox.h"
#include "ui/wx/WxTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <sys/stat.h>

namespace {

std::vector<std::string> g_asserts;

class WorkspaceWx : public corvane::test::IsolatedTest {
protected:
    WorkspaceWx()
    {
        EXPECT_TRUE(StartWx());
        g_asserts.clear();
        wxSetAssertHandler([](const wxString& file, int line, const wxString&, const wxString& cond,
                              const wxString& msg) {
            g_asserts.push_back((file + wxString::Format(":%d ", line) + cond + " " + msg).ToStdString());
        });
        // A document without servers: the console comes up without logging in anywhere.
        const std::string path = m_dir.file("empty.crv");
        EXPECT_TRUE(CAdminDoc().OnSaveDocument(path));
        EXPECT_TRUE(app.InitInstance({path}));
        frame = app.GetMainFrame();
        SetMessageBoxHost(&boxes);
    }
    ~WorkspaceWx() override
    {
        SetMessageBoxHost(nullptr);
        app.ExitInstance();
        wxSetDefaultAssertHandler();
    }

    // Delivers what the frame has pending (layout and size events), with a deadline.
    static void Settle()
    {
        WaitFor([] {
            wxTheApp->ProcessPendingEvents();
            return !wxTheApp->HasPendingEvents();
        });
    }

    // Which bars show, by pane name.
    std::map<std::string, bool> Bars()
    {
        std::map<std::string, bool> shown;
        const wxAuiPaneInfoArray& all = frame->GetAuiManager().GetAllPanes();
        for (size_t i = 0; i < all.GetCount(); ++i)
            shown[std::string(all.Item(i).name.utf8_str())] = all.Item(i).IsShown();
        return shown;
    }

    CCorvaneApp app;
    CMainFrame* frame = nullptr;
    ScriptedMessageBox boxes;
};

TEST_F(WorkspaceWx, AnExtremePlacementAndADamagedBarLayoutKeepTheDefaultsWithoutAnAssert)
{
    ASSERT_NE(frame, nullptr);
    CAdminWorkspaceManager& workspaces = frame->GetWorkspaceManager();
    Settle();
    const std::map<std::string, bool> defaults = Bars();
    ASSERT_GE(defaults.size(), 7u);
    const std::string own = frame->GetBarLayout();

    // The frame's own layout goes back in: a bar hidden since shows again.
    const auto shownBar = std::find_if(defaults.begin(), defaults.end(), [](const auto& b) { return b.second; });
    ASSERT_NE(shownBar, defaults.end());
    frame->GetAuiManager().GetPane(wxString::FromUTF8(shownBar->first)).Hide();
    frame->GetAuiManager().Update();
    frame->SetBarLayout(own);
    EXPECT_EQ(Bars(), defaults);

    const wxRect before = frame->GetRect();
    WorkspaceNode saved;
    workspaces.SaveLayout(saved);
    WorkspaceNode* main = workspace::Child(saved, "Main Window");
    ASSERT_NE(main, nullptr);
    WindowPlacement extreme;
    extreme.showCmd = 1;
    extreme.left = INT32_MIN;
    extreme.top = INT32_MIN;
    extreme.right = INT32_MAX;
    extreme.bottom = INT32_MAX;
    workspace::WriteBytes(*main, "Placement", extreme.Encode());
    for (const std::string& damaged :
         {own + "name=bar1;colour=red|", std::string("layout2|name=nothing;state=2|"),
          own.substr(0, own.size() / 2) + ";dir=99|", std::string("layout2|") + std::string(5000, ';')}) {
        SCOPED_TRACE(damaged.substr(0, 80));
        workspace::WriteText(*main, "Bar Layout", damaged);
        workspaces.LoadLayout(saved);
        Settle();
        EXPECT_EQ(Bars(), defaults);
        EXPECT_EQ(frame->GetRect(), before);
    }
    EXPECT_TRUE(g_asserts.empty()) << g_asserts.front();
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(WorkspaceWx, TheDocumentsAWorkspaceNamesThatAreGoneAreNamedInOneBox)
{
    ASSERT_NE(frame, nullptr);
    CAdminWorkspaceManager& workspaces = frame->GetWorkspaceManager();
    WorkspaceNode saved;
    workspaces.SaveLayout(saved);
    WorkspaceNode* frames = workspace::Child(saved, "Child Frames");
    ASSERT_NE(frames, nullptr);
    for (int i = 1; i <= 30; ++i) {
        WorkspaceNode* node = workspace::Child(*frames, "Frame " + std::to_string(i));
        workspace::WriteText(*node, "View", "Main View");
        // Ten documents that are not there, each named by three windows; one a FIFO.
        workspace::WriteText(*node, "Document", m_dir.file("gone" + std::to_string(i % 10) + ".crv"));
    }
    ASSERT_EQ(mkfifo(m_dir.file("gone0.crv").c_str(), 0600), 0);
    workspaces.LoadLayout(saved);
    ASSERT_EQ(boxes.shown.size(), 1u);
    for (int i = 0; i < 10; ++i)
        EXPECT_NE(boxes.shown[0].text.find("gone" + std::to_string(i) + ".crv"), std::string::npos);
    EXPECT_EQ(app.GetDocuments().size(), 1u) << "nothing else opened";
    EXPECT_TRUE(g_asserts.empty()) << g_asserts.front();
}

} // namespace
