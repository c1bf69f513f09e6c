// The event-log view over a live link to the simulated kernel: it asks for a page as it
// opens, pages back and forth with the newest event on top, filters by severity, shows
// an empty page without asking when the filter matches nothing, marks an event handled
// in the kernel, and takes the filter dialog's schemes on OK only.
#include "views/eventlog/SystemLoggingView.h"
#include "../shell/DocTestSupport.h"
#include "document/archive/TraceLogFilter.h"
#include "kernel/link/ServerMsg.h"
#include "res/CommandIds.h"
#include "simkernel/SimKernel.h"
#include "support/TestEnv.h"
#include "ui/AdminMessageBox.h"
#include "ui/ScriptedDialogHost.h"
#include "ui/UserInput.h"
#include "views/eventlog/SystemLoggingFilterDlg.h"

#include <gtest/gtest.h>

using namespace corvane::test;

namespace {

constexpr int32_t kNode = 555;
constexpr int kEvents = 60;

// Counts the pages the view showed (each answer redraws the whole grid).
struct PageCounter : TableViewObserver {
    void RedrawRows(int32_t, int32_t) override {}
    void RedrawAll() override { ++pages; }
    void LayoutChanged() override {}
    int pages = 0;
};

struct ComboRecorder : SystemLoggingFrameLink {
    void UpdateFilterCombo(bool enable, CTraceLogFilterArr* filters) override
    {
        enabled = enable;
        if (filters) {
            names = filters->GetNames();
            ++refills;
        }
    }
    bool enabled = false;
    int refills = 0;
    std::vector<std::string> names;
};

class EventLogView : public IsolatedTest {
protected:
    void SetUp() override
    {
        SetMessageBoxHost(&boxes);
        // Events of one node in the seconds after a day from now, so that they are the
        // newest; event i has severity bit i % 4.
        const int32_t start = int32_t(std::time(nullptr)) + 86400;
        std::vector<SimEvent> events;
        for (int i = 0; i < kEvents; ++i) {
            SimEvent e;
            e.uniqueId = kNode;
            e.time = start + i;
            e.severity = uint16_t(1u << (i % 4));
            e.description = "event " + std::to_string(i);
            e.code = i;
            events.push_back(e);
        }
        ASSERT_TRUE(kernel.AddEvents(events));
        ASSERT_TRUE(kernel.Start("127.0.0.2", 0));
        kernel.KeepReceived(256, 16 << 20);
        server = StartAdminServer(doc, ui, kernel.Port());
        ASSERT_NE(server, nullptr);
        ASSERT_TRUE(PumpUntil(ui, [&] {
            return server->GetCache() && !server->IsInitialLoadPending() && server->GetAdminLevel() == 3;
        }));
        view.SetFrameLink(&combo);
        view.OnInitialUpdate(&doc, server);
        view.SetTableObserver(&shown);
        ASSERT_TRUE(PumpUntil(ui, [&] { return view.Paging().HasPage(); }));
        // The node's events only, 25 to a page.
        Filter().uniqueId = kNode;
        Filter().maxRows = 25;
        ASSERT_TRUE(Run(ID_VIEW_REFRESH, "event 59"));
    }
    void TearDown() override { SetMessageBoxHost(nullptr); }

    CTraceLogFilter& Filter() { return *view.GetFilters()->GetCurrentFilter(); }
    std::string Cell(int32_t row, int32_t columnId) { return view.GetCellText(row, view.GetColumnIndex(columnId)); }
    // Runs a command and waits for the next page, whose top row is that event.
    bool Run(uint32_t id, const std::string& top)
    {
        const int before = shown.pages;
        EXPECT_TRUE(view.RunCommand(id));
        return PumpUntil(ui, [&] {
            return shown.pages > before && view.GetRecordRowCount() > 0 && Cell(1, CSystemLoggingView::COL_NAME) == top;
        });
    }
    bool Enabled(uint32_t id)
    {
        bool enabled = false;
        EXPECT_TRUE(view.QueryCommand(id, enabled));
        return enabled;
    }
    // The events the page shows, top to bottom, by number.
    std::vector<int> Shown()
    {
        std::vector<int> out;
        for (int32_t r = 1; r <= view.GetRecordRowCount(); ++r)
            out.push_back(std::stoi(Cell(r, CSystemLoggingView::COL_NAME).substr(6)));
        return out;
    }
    static std::vector<int> Down(int from, int to)
    {
        std::vector<int> out;
        for (int i = from; i >= to; --i)
            out.push_back(i);
        return out;
    }

    SimKernel kernel;
    ManualExecutor ui;
    CAdminDoc doc;
    CKernelData* server = nullptr;
    ScriptedMessageBox boxes;
    ComboRecorder combo;
    PageCounter shown;
    CSystemLoggingView view;
};

TEST_F(EventLogView, PagesBackAndForthWithTheNewestOnTop)
{
    // Opening refilled the frame's combo with the names; so did each fresh start.
    EXPECT_TRUE(combo.enabled);
    EXPECT_EQ(combo.refills, 2);
    EXPECT_EQ(combo.names, std::vector<std::string>{"Default Filter"});

    struct Step {
        uint32_t command;
        int top, bottom;
        bool next, prior;
    } steps[] = {
        {ID_EVENTLOG_PRIOR, 34, 10, true, true},
        {ID_EVENTLOG_PRIOR, 9, 0, true, false}, // a short newest-first page is the last
        {ID_EVENTLOG_NEXT, 34, 10, true, true},
        {ID_EVENTLOG_NEXT, 59, 35, false, true},
    };
    EXPECT_EQ(Shown(), Down(59, 35));
    EXPECT_FALSE(Enabled(ID_EVENTLOG_NEXT));
    EXPECT_TRUE(Enabled(ID_EVENTLOG_PRIOR));
    for (const Step& s : steps) {
        SCOPED_TRACE(s.top);
        ASSERT_TRUE(Run(s.command, "event " + std::to_string(s.top)));
        EXPECT_EQ(Shown(), Down(s.top, s.bottom));
        EXPECT_EQ(Enabled(ID_EVENTLOG_NEXT), s.next);
        EXPECT_EQ(Enabled(ID_EVENTLOG_PRIOR), s.prior);
    }
    const int32_t row = 1;
    EXPECT_EQ(Cell(row, CSystemLoggingView::COL_SEVERITY), "Alarm"); // 59 % 4 == 3
    EXPECT_EQ(Cell(row, CSystemLoggingView::COL_CODE), "59");
    EXPECT_EQ(Cell(row, CSystemLoggingView::COL_APP_TYPE), "Administrator");
    EXPECT_EQ(Cell(row, CSystemLoggingView::COL_HANDLED), "0");
}

TEST_F(EventLogView, FiltersBySeverityAndShowsAnEmptyPageWithoutAskingWhenNothingCanMatch)
{
    Filter().severityMask = 8 | 2;
    ASSERT_TRUE(Run(ID_VIEW_REFRESH, "event 59"));
    std::vector<int> expected;
    for (int i = 59; i >= 0; --i)
        if (i % 4 == 3 || i % 4 == 1)
            expected.push_back(i);
    expected.resize(25);
    EXPECT_EQ(Shown(), expected);

    const size_t asked = kernel.ReceivedCount(MSG_DB);
    Filter().severityMask = 0;
    EXPECT_TRUE(view.RunCommand(ID_VIEW_REFRESH));
    EXPECT_EQ(view.GetRecordRowCount(), 0);
    EXPECT_FALSE(Enabled(ID_EVENTLOG_PRIOR));
    EXPECT_FALSE(Enabled(ID_EVENTLOG_NEXT));
    // The next query that can match is the only one sent since.
    Filter().severityMask = 4;
    ASSERT_TRUE(Run(ID_VIEW_REFRESH, "event 58"));
    EXPECT_EQ(kernel.ReceivedCount(MSG_DB), asked + 1);
}

TEST_F(EventLogView, MarkingAnEventHandledReachesTheKernel)
{
    const int32_t handled = view.GetColumnIndex(CSystemLoggingView::COL_HANDLED);
    EXPECT_FALSE(view.CanEditCell(1, view.GetColumnIndex(CSystemLoggingView::COL_NAME)));
    ASSERT_TRUE(view.CanEditCell(1, handled));
    ASSERT_TRUE(view.StoreCell(1, handled, "1"));
    ASSERT_TRUE(view.Update()) << view.GetWarningText();
    // Applied here at once, and in the kernel's log.
    EXPECT_EQ(Cell(1, CSystemLoggingView::COL_HANDLED), "1");
    bool inKernel = false;
    kernel.WithEventStore([&](CEventStore& store) {
        for (const SimEvent& e : store.All())
            if (e.description == "event 59")
                inKernel = e.handled;
    });
    EXPECT_TRUE(inKernel);
    // Only handled events now: the one marked.
    Filter().handledMode = 2;
    ASSERT_TRUE(Run(ID_VIEW_REFRESH, "event 59"));
    EXPECT_EQ(Shown(), std::vector<int>{59});
}

TEST_F(EventLogView, TheFilterDialogChangesTheFiltersOnOkOnly)
{
    ScriptedDialogHost host;
    ScopedDialogHost scope(&host);
    using Ids = SystemLoggingFilterDlgIds;
    // Cancel after changing the rows: nothing changes, nothing is asked.
    host.Expect(Ids::IDD, [](CDialog& dlg) {
        DialogUser(dlg).Retype(Ids::IDC_ROWS, "5");
        DialogUser(dlg).Click(IDCANCEL);
    });
    const size_t asked = kernel.ReceivedCount(MSG_DB);
    EXPECT_TRUE(view.RunCommand(ID_EVENTLOG_FILTER));
    EXPECT_EQ(Filter().maxRows, 25);
    EXPECT_EQ(kernel.ReceivedCount(MSG_DB), asked);

    // OK with "Severe" alone and 5 rows: a fresh newest-first page of severe events.
    host.Expect(Ids::IDD, [](CDialog& dlg) {
        auto& severities = *dlg.GetDlgItemAs<CKQSeverityListCtrl>(Ids::IDC_SEVERITIES);
        ControlState& s = *dlg.FindState(Ids::IDC_SEVERITIES);
        for (int32_t i = 0; i < severities.GetCount(); ++i)
            if ((severities.GetItemData(i) == 4) != (severities.GetCheck(i) == 1))
                UserInput::ToggleListBoxCheck(s, i);
        DialogUser(dlg).Retype(Ids::IDC_ROWS, "5");
        DialogUser(dlg).Click(IDOK);
    });
    EXPECT_TRUE(view.RunCommand(ID_EVENTLOG_FILTER));
    EXPECT_TRUE(host.errors.empty()) << host.errors.front();
    EXPECT_EQ(Filter().severityMask, 4u);
    EXPECT_EQ(Filter().maxRows, 5);
    EXPECT_EQ(Filter().uniqueId, kNode);
    EXPECT_TRUE(doc.IsModified());
    ASSERT_TRUE(PumpUntil(ui, [&] { return Shown() == std::vector<int>{58, 54, 50, 46, 42}; }));
    EXPECT_EQ(kernel.ReceivedCount(MSG_DB), asked + 1);
}

} // namespace
