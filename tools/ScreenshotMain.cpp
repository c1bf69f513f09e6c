// Takes the README's picture of the console: the demo network of the simulated kernel (in
// this process, on 127.0.0.2), the main view open on its kinds and a Desktop's property
// sheet beside it, written as a PNG. tools/screenshot runs it under Xvfb in a profile of
// its own; run by hand it needs a display and leaves the user's settings alone only when
// TARN_REGISTRY and the XDG folders point elsewhere.
#include "document/wx/AdminDocument.h"
#include "document/wx/DocTemplates.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/TableCatalogue.h"
#include "mainview/TreeItem.h"
#include "mainview/wx/MainViewWindow.h"
#include "res/CommandIds.h"
#include "shell/app/DemoDocument.h"
#include "shell/commands/OpenViews.h"
#include "shell/frame/FrameCommands.h"
#include "shell/wx/AgentTargets.h"
#include "shell/wx/CorvaneApp.h"
#include "shell/wx/MainFrame.h"
#include "simkernel/SimKernel.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dataview.h>
#include <wx/dcscreen.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/splash.h>
#include <wx/utils.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// The space between the windows and around them, in pixels.
constexpr int kGap = 12;

// Runs the event loop until the condition holds or the time is up.
bool RunUntil(const std::function<bool()>& done, std::chrono::seconds limit)
{
    const auto deadline = Clock::now() + limit;
    while (!done() && Clock::now() < deadline) {
        wxTheApp->Yield(true);
        wxTheApp->ProcessPendingEvents();
        wxMilliSleep(5);
    }
    return done();
}

// Lets painting settle: the loop runs until it has had nothing to do for a while.
void Settle()
{
    const auto quietFor = std::chrono::milliseconds(500);
    auto quietSince = Clock::now();
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() - quietSince < quietFor && Clock::now() < deadline) {
        const bool busy = wxTheApp->Pending() || wxTheApp->HasPendingEvents();
        wxTheApp->Yield(true);
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        if (busy)
            quietSince = Clock::now();
        wxMilliSleep(10);
    }
}

bool SplashShown()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (dynamic_cast<wxSplashScreen*>(w) && w->IsShown())
            return true;
    return false;
}

wxDialog* ShownSheet()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(w); dialog && dialog->IsShown() && !dynamic_cast<wxSplashScreen*>(w))
            return dialog;
    return nullptr;
}

// Opens the folders below an item that hold a handful of items, so the picture shows the
// network's kinds without a zone's long list of endpoints.
void ExpandFolders(CWxAgentTree& items, CTreeItem* item, int depth)
{
    for (CTreeItem* child : item->GetChildren())
        if (child->IsFolder() && depth > 0) {
            items.Expand(items.HandleOf(child));
            if (child->GetChildren().size() > 8)
                items.Collapse(items.HandleOf(child));
            else
                ExpandFolders(items, child, depth - 1);
        }
}

// The first item below from whose kind is the Desktop's.
CTreeItem* FindDesktop(const CTreeItem* from)
{
    for (CTreeItem* child : from->GetChildren()) {
        if (child->GetKind() == NODE_KIND_DESKTOP)
            return child;
        if (CTreeItem* found = FindDesktop(child))
            return found;
    }
    return nullptr;
}

int Fail(const char* what)
{
    std::fprintf(stderr, "screenshot: %s\n", what);
    return 1;
}

int Run(const std::string& out)
{
    SimKernel kernel;
    const char* password = std::getenv("SIMKERNEL_ADMIN_PASSWORD");
    kernel.SetAdmin("admin", password && *password ? password : "admin", 3);
    if (!kernel.Start("127.0.0.2", 0))
        return Fail("the simulated kernel did not start on 127.0.0.2");
    const std::string document = out.substr(0, out.find_last_of('/') + 1) + "demo.crv";
    std::string error;
    if (!WriteDemoDocument(document, {"127.0.0.2", kernel.Port(), "admin", password && *password ? password : "admin"},
                           error))
        return Fail(error.c_str());

    CCorvaneApp app;
    const bool started = app.InitInstance({document});
    std::remove(document.c_str());
    if (!started || !app.GetMainFrame() || app.GetDocuments().empty())
        return Fail("the console did not start");
    CMainFrame* frame = app.GetMainFrame();
    frame->SetSize(0, 0, 1010, 900);
    CKernelData* server = app.GetDocuments()[0]->GetCore().GetServer(0);
    if (!RunUntil([&] { return server->GetTable(tables::NodeBase::kId) && !server->IsInitialLoadPending(); },
                  std::chrono::seconds(60)))
        return Fail("the console did not log in to the simulated kernel");
    auto* tree = dynamic_cast<CMainViewWindow*>(OpenViewFrame(*app.GetDocuments()[0], kMainViewName, true));
    if (!tree || !RunUntil([&] { return tree->GetTree().GetItemCount() > 10; }, std::chrono::seconds(30)))
        return Fail("the main view did not fill");

    // Some endpoints log in, call and hang up, as make demo's churn has them do.
    for (int step = 0; step < 12; ++step)
        kernel.ChurnStep();
    Settle();

    // The server's folders open: the network's kinds show.
    CWxAgentTree items(*tree);
    for (CTreeItem* root : tree->GetTree().GetRoots()) {
        items.Expand(items.HandleOf(root));
        ExpandFolders(items, root, 3);
    }
    if (wxDataViewCtrl* control = tree->GetControl())
        for (unsigned column = 0; column < control->GetColumnCount() && column < 3; ++column)
            control->GetColumn(column)->SetWidth(std::array{360, 200, 380}[column]);
    CTreeItem* desktop = nullptr;
    for (CTreeItem* root : tree->GetTree().GetRoots())
        if (!desktop)
            desktop = FindDesktop(root);
    if (!desktop || !items.Select(items.HandleOf(desktop)))
        return Fail("the demo network shows no Desktop");
    if (!RunFrameCommand(*frame, ID_DISPLAY_PROPERTIES) || !RunUntil([] { return ShownSheet() != nullptr; }, std::chrono::seconds(20)))
        return Fail("the Desktop's property sheet did not open");
    wxDialog* sheet = ShownSheet();
    sheet->Move(frame->GetRect().GetRight() + 1 + kGap, frame->GetRect().y);
    RunUntil([] { return !SplashShown(); }, std::chrono::seconds(10));
    items.EnsureVisible(items.HandleOf(desktop));
    Settle();

    // Both windows as the screen shows them, side by side on a quiet ground (there is no
    // desktop behind them, nor a window manager to draw their frames).
    const wxRect main = frame->GetScreenRect(), side = sheet->GetScreenRect();
    const wxRect area = wxRect(main).Union(side).Inflate(kGap);
    wxBitmap shot(area.GetSize(), 24);
    {
        wxScreenDC screen;
        wxMemoryDC dc(shot);
        dc.SetBackground(wxBrush(wxColour(0xd5, 0xda, 0xe0)));
        dc.Clear();
        for (const wxRect& window : {main, side})
            dc.Blit(window.x - area.x, window.y - area.y, window.width, window.height, &screen, window.x, window.y);
    }
    wxInitAllImageHandlers();
    const bool saved = shot.ConvertToImage().SaveFile(wxString::FromUTF8(out), wxBITMAP_TYPE_PNG);
    sheet->Close(true);
    app.GetDocuments()[0]->GetCore().SetModifiedFlag(false);
    frame->Close(true);
    RunUntil([] { return wxTopLevelWindows.empty(); }, std::chrono::seconds(10));
    app.ExitInstance();
    return saved ? 0 : Fail("the picture could not be written");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(wxArgc, wxArgv) || !wxTheApp->CallOnInit())
        return Fail("no display");
    const int result = Run(out);
    wxEntryCleanup();
    return result;
}
