// The background task: work on a worker thread, its reports on the UI thread in order,
// cancel, and nothing delivered to an owner that is gone.
#include "infra/BackgroundTask.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using corvane::test::PumpUntil;
using corvane::test::WaitUntil;
using namespace std::chrono_literals;

namespace {

// What the UI thread saw, in order: "p<percent>:<text>", "done:<n>", "cancelled", "failed:<text>".
struct Seen {
    std::vector<std::string> events;
    std::thread::id handlerThread;

    // The handlers keep a pointer to this object, so it must stay in place and outlive the task;
    // the tests declare it before the task for that reason.
    BackgroundTask<int>::Handlers Handlers()
    {
        BackgroundTask<int>::Handlers h;
        h.progress = [this](const TaskProgress& p) {
            Note(std::string("p").append(std::to_string(p.percent)).append(":").append(p.text));
        };
        h.done = [this](int n) { Note("done:" + std::to_string(n)); };
        h.cancelled = [this] { Note("cancelled"); };
        h.failed = [this](const std::string& text) { Note("failed:" + text); };
        return h;
    }
    // Looks only at the last event, since an ending is expected to be the final one. Tests pump
    // until this holds.
    bool Ended() const
    {
        if (events.empty())
            return false;
        const std::string& last = events.back();
        return last.rfind("done:", 0) == 0 || last == "cancelled" || last.rfind("failed:", 0) == 0;
    }
    void Note(std::string event)
    {
        // Overwritten by each event, so it names the thread of the latest handler.
        handlerThread = std::this_thread::get_id();
        events.push_back(std::move(event));
    }
};

TEST(BackgroundTask, ReportsReachTheUiThreadInOrderAndTheResultLast)
{
    // Posted tasks run only while the test pumps, which makes the test's own thread the UI thread.
    ManualExecutor ui;
    Seen seen;
    BackgroundTask<int> task(ui);
    std::thread::id workerThread;
    ASSERT_TRUE(task.Start(
        [&](TaskContext& context) {
            workerThread = std::this_thread::get_id();
            for (int step = 1; step <= 5; ++step)
                context.Progress(step * 20, "step " + std::to_string(step));
            // Percentages are clamped to 0 to 100, so 150 arrives as 100 and -5 as 0. A report may
            // also go below an earlier one.
            context.Progress(150, "over");
            context.Progress(-5, "under");
            return 42;
        },
        seen.Handlers()));
    // Nothing has been pumped yet, so the task still counts as running even if the worker has
    // already returned.
    EXPECT_TRUE(task.IsRunning());

    ASSERT_TRUE(PumpUntil(ui, [&] { return seen.Ended(); }));
    EXPECT_EQ(seen.events, (std::vector<std::string>{"p20:step 1", "p40:step 2", "p60:step 3", "p80:step 4",
                                                     "p100:step 5", "p100:over", "p0:under", "done:42"}));
    EXPECT_EQ(seen.handlerThread, std::this_thread::get_id());
    // The worker wrote this plain variable before its result was delivered, so it can be read here
    // without a lock.
    EXPECT_NE(workerThread, std::this_thread::get_id());
    EXPECT_FALSE(task.IsRunning());
}

TEST(BackgroundTask, ManyReportsWakeTheUiThreadOnceAndAllArrive)
{
    ManualExecutor ui;
    Seen seen;
    BackgroundTask<int> task(ui);
    std::atomic<bool> returned{false};
    ASSERT_TRUE(task.Start(
        [&](TaskContext& context) {
            for (int i = 0; i < 1000; ++i)
                context.Progress(i % 101);
            returned = true;
            return 1;
        },
        seen.Handlers()));
    ASSERT_TRUE(WaitUntil([&] { return returned.load(); }));
    // The reports share one queued wake-up instead of posting 1000 tasks, so a busy worker cannot
    // flood the UI queue.
    EXPECT_EQ(ui.Pending(), 1u);

    ASSERT_TRUE(PumpUntil(ui, [&] { return seen.Ended(); }));
    // The 1000 reports and the final result.
    ASSERT_EQ(seen.events.size(), 1001u);
    // Report 500 carries 500 % 101, which is 96, and no text follows the colon because none was
    // given.
    EXPECT_EQ(seen.events[500], "p96:");
    EXPECT_EQ(seen.events.back(), "done:1");
}

// Cancel stops the work through its token, and from then on only the cancelled handler
// runs: no later progress, no result, whenever the cancel comes.
TEST(BackgroundTask, AfterCancelOnlyTheCancelledHandlerRuns)
{
    enum class When { WhileWorking, AfterTheWorkReturned };
    for (When when : {When::WhileWorking, When::AfterTheWorkReturned}) {
        SCOPED_TRACE(when == When::WhileWorking ? "while working" : "after the work returned");
        ManualExecutor ui;
        Seen seen;
        BackgroundTask<int> task(ui);
        std::atomic<bool> go{false}, sawCancel{false}, returned{false};
        ASSERT_TRUE(task.Start(
            [&](TaskContext& context) {
                context.Progress(10, "begun");
                // Holds the worker until the test has seen the first report, so that "p10:begun"
                // is delivered before the cancel in both cases.
                WaitUntil([&] { return go.load(); });
                if (when == When::WhileWorking) {
                    // A step that waits on the token instead of sleeping ends at once.
                    sawCancel = context.Token().WaitFor(60s);
                    context.Progress(50, "after cancel");
                }
                returned = true;
                return 7;
            },
            seen.Handlers()));
        ASSERT_TRUE(PumpUntil(ui, [&] { return !seen.events.empty(); }));
        EXPECT_EQ(seen.events.front(), "p10:begun");

        // In the first case the cancel may come before or after the worker starts to wait on its
        // token; WaitFor must return true either way.
        go = true;
        if (when == When::AfterTheWorkReturned) {
            ASSERT_TRUE(WaitUntil([&] { return returned.load(); }));
            ASSERT_TRUE(WaitUntil([&] { return ui.Pending() > 0; })); // the result is posted, not yet run
        }
        // In the second case the result is already in the UI queue, and the cancel must still
        // replace it.
        task.Cancel();
        ASSERT_TRUE(PumpUntil(ui, [&] { return seen.Ended(); }));
        // Neither the report made after the cancel nor the result 7 gets through.
        EXPECT_EQ(seen.events, (std::vector<std::string>{"p10:begun", "cancelled"}));
        if (when == When::WhileWorking) {
            EXPECT_TRUE(sawCancel);
        }
        EXPECT_FALSE(task.IsRunning());
    }
}

TEST(BackgroundTask, CancelTokenWaitsUntilCancelledOrTheLimit)
{
    CancelToken token;
    // False means that the time ran out without a cancel.
    EXPECT_FALSE(token.WaitFor(1ms));
    const CancelToken copy = token; // copies share the one state
    std::thread canceller([copy] { copy.Cancel(); });
    // The limit is far longer than the cancel needs, so a true answer comes from the other
    // thread's copy.
    EXPECT_TRUE(token.WaitFor(60s));
    canceller.join();
    EXPECT_TRUE(token.IsCancelled());
}

// An owner (a window) that holds its task and whose handlers write into it: under the
// sanitizers a handler that ran after the owner was destroyed is a use after free.
struct Owner {
    explicit Owner(UiExecutor& ui) : task(ui) {}
    // Declared before the task and so destroyed after it: the list still exists while the task's
    // destructor waits for the worker.
    std::vector<std::string> events;
    BackgroundTask<std::string> task;

    // The counter lives outside the owner, so it can still be read once the owner is gone.
    BackgroundTask<std::string>::Handlers Handlers(std::atomic<int>& calls)
    {
        BackgroundTask<std::string>::Handlers h;
        h.progress = [this, &calls](const TaskProgress& p) { ++calls, events.push_back(p.text); };
        h.done = [this, &calls](std::string s) { ++calls, events.push_back(std::move(s)); };
        h.cancelled = [this, &calls] { ++calls, events.push_back("cancelled"); };
        h.failed = [this, &calls](const std::string& s) { ++calls, events.push_back(s); };
        return h;
    }
};

TEST(BackgroundTask, NothingReachesAnOwnerThatIsGone)
{
    enum class Gone { WithTheResultPosted, WhileTheWorkRuns };
    for (Gone gone : {Gone::WithTheResultPosted, Gone::WhileTheWorkRuns}) {
        SCOPED_TRACE(gone == Gone::WithTheResultPosted ? "result posted" : "work running");
        ManualExecutor ui;
        std::atomic<int> calls{0};
        std::atomic<bool> started{false}, returned{false};
        auto owner = std::make_unique<Owner>(ui);
        ASSERT_TRUE(owner->task.Start(
            [&](TaskContext& context) {
                started = true;
                if (gone == Gone::WhileTheWorkRuns) {
                    // Puts a delivery in the UI queue while the work goes on, so the owner dies
                    // with both outstanding.
                    context.Progress(50, "half");
                    // Ends early only when the owner's destruction cancels the token.
                    context.Token().WaitFor(60s);
                }
                returned = true;
                return std::string("result");
            },
            owner->Handlers(calls)));
        ASSERT_TRUE(WaitUntil([&] { return started.load(); }));
        // Either the result's delivery or the progress's is queued on the UI thread.
        ASSERT_TRUE(WaitUntil([&] { return ui.Pending() > 0; }));

        // The owner's destruction cancels the work and waits for the worker to return.
        owner.reset();
        // Being true right after the reset proves that the destructor waited for the work to
        // finish.
        EXPECT_TRUE(returned);
        // Runs the delivery that was queued for the dead owner; it must do nothing, and must not
        // queue anything more.
        ui.Pump();
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(ui.Pending(), 0u);
    }
}

TEST(BackgroundTask, AHandlerMayDestroyItsOwner)
{
    ManualExecutor ui;
    std::atomic<int> calls{0};
    auto owner = std::make_unique<Owner>(ui);
    auto handlers = owner->Handlers(calls);
    // Replaced before Start. The progress handler still writes into the owner, which is alive
    // until this one runs.
    handlers.done = [&](std::string) {
        ++calls;
        // This destroys the task from inside its own delivery, so the task must not touch its
        // members once the handler returns.
        owner.reset(); // the window closes itself when its copy is done
    };
    ASSERT_TRUE(owner->task.Start(
        [](TaskContext& context) {
            context.Progress(100, "copied");
            return std::string("ok");
        },
        handlers));
    ASSERT_TRUE(PumpUntil(ui, [&] { return owner == nullptr; }));
    // One call for the progress report and one for the result.
    EXPECT_EQ(calls, 2);
}

TEST(BackgroundTask, AThrowingWorkEndsInFailedAndTheTaskCanRunAgain)
{
    ManualExecutor ui;
    Seen seen;
    BackgroundTask<int> task(ui);
    std::atomic<bool> release{false};
    ASSERT_TRUE(task.Start(
        [&](TaskContext&) -> int {
            WaitUntil([&] { return release.load(); });
            throw std::runtime_error("disk full");
        },
        seen.Handlers()));
    // The worker is held until release is set, so this Start surely meets a running task. It is
    // refused, and its handlers must not run: the only event below is the first run's failure.
    EXPECT_FALSE(task.Start([](TaskContext&) { return 0; }, seen.Handlers())) << "one run at a time";
    release = true;
    ASSERT_TRUE(PumpUntil(ui, [&] { return seen.Ended(); }));
    EXPECT_EQ(seen.events, std::vector<std::string>{"failed:disk full"});

    // Without this the old failure would satisfy Ended at once, before the second run had
    // delivered anything.
    seen.events.clear();
    ASSERT_TRUE(task.Start([](TaskContext&) { return 5; }, seen.Handlers()));
    ASSERT_TRUE(PumpUntil(ui, [&] { return seen.Ended(); }));
    EXPECT_EQ(seen.events, std::vector<std::string>{"done:5"});
}

} // namespace
