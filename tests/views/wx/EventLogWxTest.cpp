// The Event Log window in the running console, against the simulated kernel: it opens
// from the console's view command as a tab of the main frame, shows the newest page,
// shows each event's severity as a picture and its name, pages back with the toolbar,
// filters by severity through the frame's combo, and a tick in the "Handled" column
// reaches the kernel's log.
#include "support/TestEnv.h"

#include "document/AdminDoc.h"
#include "document/archive/TraceLogFilter.h"
#include "document/wx/AdminDocument.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/TableCatalogue.h"
#include "res/CommandIds.h"
#include "res/Icons.h"
#include "shell/app/DemoDocument.h"
#include "shell/commands/OpenViews.h"
#include "shell/wx/CorvaneApp.h"
#include "shell/wx/MainFrame.h"
#include "simkernel/SimKernel.h"
#include "ui/wx/WxTestSupport.h"
#include "views/eventlog/wx/WxSystemLoggingFrame.h"
#include "views/grid/wx/WxGridView.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/toolbar.h>
#include <wx/weakref.h>

#include <functional>

namespace {

WxSystemLoggingFrame* FindEventLog(wxWindow* w)
{
    if (auto* frame = dynamic_cast<WxSystemLoggingFrame*>(w); frame && !w->IsBeingDeleted())
        return frame;
    for (wxWindow* child : w->GetChildren())
        if (WxSystemLoggingFrame* found = FindEventLog(child))
            return found;
    return nullptr;
}

class EventLogWx : public corvane::test::IsolatedTest {
protected:
    EventLogWx()
    {
        EXPECT_TRUE(StartWx());
        kernel.SetAdmin("admin", "demo-pass", 3);
        // A day from now, so these are the newest events; event i has severity bit i % 4.
        const int32_t start = int32_t(std::time(nullptr)) + 86400;
        std::vector<SimEvent> events;
        for (int i = 0; i < 60; ++i) {
            SimEvent e;
            e.time = start + i;
            e.severity = uint16_t(1u << (i % 4));
            e.description = "event " + std::to_string(i);
            events.push_back(e);
        }
        EXPECT_TRUE(kernel.AddEvents(events));
        EXPECT_TRUE(kernel.Start("127.0.0.2", 0));
    }

    SimKernel kernel;
};

TEST_F(EventLogWx, OpensFromTheConsolePagesFiltersBySeverityAndMarksAnEventHandled)
{
    std::string error;
    const std::string path = m_dir.file("demo.crv");
    ASSERT_TRUE(WriteDemoDocument(path, {"127.0.0.2", kernel.Port(), "admin", "demo-pass"}, error)) << error;
    CCorvaneApp app;
    ASSERT_TRUE(app.InitInstance({path}));
    CMainFrame* main = app.GetMainFrame();
    ASSERT_NE(main, nullptr);
    CKernelData* server = app.GetDocuments()[0]->GetCore().GetServer(0);
    ASSERT_TRUE(WaitLong([&] { return server->GetTable(tables::NodeBase::kId) && !server->IsInitialLoadPending(); }));

    // The console opens the window as a tab bound to the server; a second time finds it.
    ASSERT_TRUE(OpenServerView(server, "System Logging"));
    WxSystemLoggingFrame* frame = FindEventLog(main);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(OpenServerView(server, "System Logging"));
    EXPECT_EQ(FindEventLog(main), frame);
    // The document's title first, as every window of the document has it.
    EXPECT_EQ(frame->GetTitle(), app.GetDocuments()[0]->GetUserReadableName() + " - " +
                                     wxString(server->GetServerName()) + " (127.0.0.2) - Event Log");

    WxGridView& grid = frame->Grid();
    const auto top = [&] { return grid.GetNumberRows() > 0 ? grid.GetCellValue(0, 1) : wxString(); };
    ASSERT_TRUE(WaitLong([&] { return top() == "event 59"; })) << top();
    EXPECT_EQ(grid.GetNumberRows(), 50);
    EXPECT_EQ(grid.GetColLabelValue(0), "Handled");
    EXPECT_EQ(grid.GetCellValue(0, 2), "Alarm");
    // The severity's picture stands before its name; other cells have none.
    EXPECT_EQ(grid.View().GetCellIcon(1, 3), uint32_t(IDI_SEVERITY_FIRST + 3));
    EXPECT_EQ(grid.View().GetCellIcon(2, 3), uint32_t(IDI_SEVERITY_FIRST + 2));
    EXPECT_EQ(grid.View().GetCellIcon(1, 2), 0u);
    EXPECT_TRUE(frame->FilterCombo().IsEnabled());
    EXPECT_EQ(frame->FilterCombo().GetStringSelection(), "Default Filter");

    // Prior Events from the toolbar: the ten older ones of ours, then the console's own.
    const auto command = [&](uint32_t id) {
        wxCommandEvent click(wxEVT_TOOL, int(id));
        click.SetEventObject(&frame->ToolBar());
        frame->ToolBar().GetEventHandler()->ProcessEvent(click);
    };
    main->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(frame->ToolBar().GetToolEnabled(ID_EVENTLOG_PRIOR));
    EXPECT_FALSE(frame->ToolBar().GetToolEnabled(ID_EVENTLOG_NEXT));
    command(ID_EVENTLOG_PRIOR);
    ASSERT_TRUE(WaitLong([&] { return top() == "event 9"; })) << top();
    // The page's place among the newer ones may come a turn after its rows.
    EXPECT_TRUE(WaitLong([&] {
        main->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        return frame->ToolBar().GetToolEnabled(ID_EVENTLOG_NEXT);
    }));

    // A filter of alarms chosen in the combo: a fresh page of alarms, newest first.
    CTraceLogFilterArr& filters = *frame->LoggingView().GetFilters();
    auto alarms = std::make_unique<CTraceLogFilter>();
    alarms->name = "Alarms";
    alarms->severityMask = 8;
    filters.AddFilter(std::move(alarms));
    frame->UpdateFilterCombo(true, &filters);
    ASSERT_TRUE(frame->FilterCombo().SetStringSelection("Alarms"));
    wxCommandEvent choice(wxEVT_CHOICE, frame->FilterCombo().GetId());
    choice.SetEventObject(&frame->FilterCombo());
    choice.SetString("Alarms");
    frame->FilterCombo().GetEventHandler()->ProcessEvent(choice);
    ASSERT_TRUE(WaitLong([&] { return top() == "event 59" && grid.GetNumberRows() >= 15; }));
    for (int r = 0; r < 15; ++r)
        EXPECT_EQ(grid.GetCellValue(r, 1), "event " + std::to_string(59 - 4 * r));
    for (int r = 0; r < grid.GetNumberRows(); ++r)
        EXPECT_EQ(grid.GetCellValue(r, 2), "Alarm") << r;

    // A tick in "Handled" of the top row, stored by leaving the row, reaches the kernel.
    grid.SetGridCursor(0, 0);
    grid.SetCellValue(0, 0, "1");
    grid.SetGridCursor(1, 1);
    const auto handledInKernel = [&] {
        bool handled = false;
        kernel.WithEventStore([&](CEventStore& store) {
            for (const SimEvent& e : store.All())
                if (e.description == "event 59")
                    handled = e.handled;
        });
        return handled;
    };
    ASSERT_TRUE(WaitLong(handledInKernel));
    EXPECT_EQ(grid.GetCellValue(0, 0), "1");

    // Choosing a filter changed the document; closing without saving it.
    app.GetDocuments()[0]->GetCore().SetModifiedFlag(false);
    wxWeakRef<CMainFrame> alive(main);
    main->Close();
    EXPECT_TRUE(WaitLong([&] { return !alive; }));
    app.ExitInstance();
}

} // namespace
