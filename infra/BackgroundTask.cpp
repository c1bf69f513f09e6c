#include "infra/BackgroundTask.h"

#include <algorithm>
#include <atomic>
#include <exception>

// ---- the cancel token ------------------------------------------------------------

struct CancelToken::State {
    std::atomic<bool> cancelled{false};
    std::mutex lock;
    std::condition_variable changed;
};

CancelToken::CancelToken() : m_state(std::make_shared<State>()) {}

void CancelToken::Cancel() const
{
    {
        std::lock_guard<std::mutex> lock(m_state->lock);
        m_state->cancelled = true;
    }
    m_state->changed.notify_all();
}

bool CancelToken::IsCancelled() const
{
    return m_state->cancelled;
}

bool CancelToken::WaitFor(std::chrono::milliseconds limit) const
{
    std::unique_lock<std::mutex> lock(m_state->lock);
    return m_state->changed.wait_for(lock, limit, [this] { return m_state->cancelled.load(); });
}

// ---- the mailbox between the worker and the UI thread ----------------------------

namespace {

struct Report {
    enum Kind { Progress, Done, Failed } kind;
    TaskProgress progress;
    std::string error;
};

} // namespace

struct BackgroundTaskCore::Mailbox {
    UiExecutor* executor = nullptr;
    CancelToken token;
    // Read and written on the UI thread only.
    Handlers handlers;

    std::mutex lock;
    bool attached = true; // false once the owner is gone: nothing more is delivered
    bool posted = false;  // a drain is queued on the executor
    bool running = true;  // until the run's last handler has run
    std::deque<Report> queue;

    void Push(Report report, const std::shared_ptr<Mailbox>& self)
    {
        bool wake;
        {
            std::lock_guard<std::mutex> guard(lock);
            if (!attached)
                return;
            queue.push_back(std::move(report));
            wake = !posted;
            posted = true;
        }
        if (wake)
            executor->Post([self] { Drain(self); });
    }

    static void Drain(const std::shared_ptr<Mailbox>& box)
    {
        {
            // What arrives from now on wakes the UI thread again, also when a handler
            // runs a nested event loop before this drain ends.
            std::lock_guard<std::mutex> guard(box->lock);
            box->posted = false;
        }
        for (;;) {
            Report report;
            {
                std::lock_guard<std::mutex> guard(box->lock);
                if (!box->attached || box->queue.empty())
                    return;
                report = std::move(box->queue.front());
                box->queue.pop_front();
                if (report.kind != Report::Progress)
                    box->running = false;
            }
            Deliver(*box, report);
        }
    }

    // A handler may destroy its owner and so the task: each handler is copied before it
    // runs, and the drain re-checks `attached` before the next report.
    static void Deliver(Mailbox& box, const Report& report)
    {
        const bool cancelled = box.token.IsCancelled();
        if (report.kind == Report::Progress) {
            if (auto handler = box.handlers.progress; handler && !cancelled)
                handler(report.progress);
            return;
        }
        if (cancelled) {
            if (auto handler = box.handlers.cancelled)
                handler();
        } else if (report.kind == Report::Done) {
            if (auto handler = box.handlers.done)
                handler();
        } else if (auto handler = box.handlers.failed) {
            handler(report.error);
        }
    }
};

class BackgroundTaskCore::Context : public TaskContext {
public:
    explicit Context(std::shared_ptr<Mailbox> box) : m_box(std::move(box)) {}
    const CancelToken& Token() const override { return m_box->token; }
    void Progress(int percent, std::string text) override
    {
        Report report{Report::Progress, {std::clamp(percent, 0, 100), std::move(text)}, {}};
        m_box->Push(std::move(report), m_box);
    }

private:
    std::shared_ptr<Mailbox> m_box;
};

// ---- the task --------------------------------------------------------------------

BackgroundTaskCore::BackgroundTaskCore(UiExecutor& executor) : m_executor(executor) {}

BackgroundTaskCore::~BackgroundTaskCore()
{
    Detach();
}

bool BackgroundTaskCore::Start(std::function<void(TaskContext&)> work, Handlers handlers)
{
    if (IsRunning())
        return false;
    Detach(); // the previous run has ended; its worker is returning or gone

    auto box = std::make_shared<Mailbox>();
    box->executor = &m_executor;
    box->handlers = std::move(handlers);
    m_mailbox = box;
    m_worker = std::thread([box, work = std::move(work)] {
        Context context(box);
        Report end{Report::Done, {}, {}};
        try {
            work(context);
        } catch (const std::exception& e) {
            end = Report{Report::Failed, {}, e.what()};
        } catch (...) {
            end = Report{Report::Failed, {}, "unknown error"};
        }
        box->Push(std::move(end), box);
    });
    return true;
}

void BackgroundTaskCore::Cancel()
{
    if (m_mailbox)
        m_mailbox->token.Cancel();
}

bool BackgroundTaskCore::IsRunning() const
{
    if (!m_mailbox)
        return false;
    std::lock_guard<std::mutex> guard(m_mailbox->lock);
    return m_mailbox->attached && m_mailbox->running;
}

void BackgroundTaskCore::Detach()
{
    std::shared_ptr<Mailbox> box = std::move(m_mailbox);
    if (box) {
        box->token.Cancel();
        std::deque<Report> dropped;
        {
            std::lock_guard<std::mutex> guard(box->lock);
            box->attached = false;
            dropped.swap(box->queue);
        }
    }
    if (m_worker.joinable())
        m_worker.join();
    // Only now, with the worker gone and no drain able to reach them, the handlers (and
    // what they captured) are released.
    if (box)
        box->handlers = {};
}
