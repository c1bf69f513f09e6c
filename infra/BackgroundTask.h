// Runs one long piece of work (a copy, a transfer) on a worker thread, so the UI thread
// never waits on it. The worker reports progress; progress and the end reach the owner's
// handlers on the UI thread through the UiExecutor, in the order the worker made them.
//
// The owner (a window, a wizard page) holds the task. Destroying the task, or the owner
// with it, cancels the work, waits for the worker to return and drops whatever it had
// posted that has not run yet: no handler runs for an owner that is gone. Like the
// connection's receive mailbox, one wake-up is posted per batch of reports, so a worker
// that reports often does not flood the executor.
//
// Cancel() asks the work to stop; the work checks its token between steps (and may wait
// on it instead of sleeping). From Cancel() on, only the cancelled handler runs.
#pragma once

#include "infra/UiExecutor.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class CancelToken {
public:
    CancelToken();
    void Cancel() const;
    bool IsCancelled() const;
    // Waits for up to `limit`, returning early when cancelled; true when cancelled.
    bool WaitFor(std::chrono::milliseconds limit) const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

struct TaskProgress {
    int percent = 0; // 0..100
    std::string text;
};

// What the work gets on the worker thread.
class TaskContext {
public:
    virtual ~TaskContext() = default;
    virtual const CancelToken& Token() const = 0;
    bool IsCancelled() const { return Token().IsCancelled(); }
    // Posts a report for the owner's progress handler; percent is clamped to 0..100.
    virtual void Progress(int percent, std::string text = {}) = 0;
};

// The untyped machinery of BackgroundTask<Result>: the worker thread and the mailbox.
class BackgroundTaskCore {
public:
    struct Handlers {
        std::function<void(const TaskProgress&)> progress;
        // Runs with the worker's outcome; not after Cancel().
        std::function<void()> done;
        std::function<void()> cancelled;
        // The work threw: the exception's text.
        std::function<void(const std::string&)> failed;
    };

    explicit BackgroundTaskCore(UiExecutor& executor);
    ~BackgroundTaskCore();
    BackgroundTaskCore(const BackgroundTaskCore&) = delete;
    BackgroundTaskCore& operator=(const BackgroundTaskCore&) = delete;

    // False while an earlier run has not ended (its last handler not yet run).
    bool Start(std::function<void(TaskContext&)> work, Handlers handlers);
    void Cancel();
    // True from Start until the run's last handler has run on the UI thread.
    bool IsRunning() const;

private:
    struct Mailbox;
    class Context;
    void Detach();

    UiExecutor& m_executor;
    std::shared_ptr<Mailbox> m_mailbox;
    std::thread m_worker;
};

template <class Result>
class BackgroundTask {
public:
    struct Handlers {
        std::function<void(const TaskProgress&)> progress;
        std::function<void(Result)> done;
        std::function<void()> cancelled;
        std::function<void(const std::string&)> failed;
    };

    explicit BackgroundTask(UiExecutor& executor) : m_core(executor) {}

    bool Start(std::function<Result(TaskContext&)> work, Handlers handlers)
    {
        // The worker writes the result before it posts the end; the UI thread reads it
        // only when the end is delivered, after the mailbox lock ordered the two.
        auto result = std::make_shared<std::optional<Result>>();
        BackgroundTaskCore::Handlers core;
        core.progress = std::move(handlers.progress);
        core.cancelled = std::move(handlers.cancelled);
        core.failed = std::move(handlers.failed);
        core.done = [result, done = std::move(handlers.done)] {
            if (done && result->has_value())
                done(std::move(**result));
        };
        return m_core.Start([result, work = std::move(work)](TaskContext& context) { result->emplace(work(context)); },
                            std::move(core));
    }
    void Cancel() { m_core.Cancel(); }
    bool IsRunning() const { return m_core.IsRunning(); }

private:
    BackgroundTaskCore m_core;
};
