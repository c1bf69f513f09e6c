// Hands work to the UI thread. The program binds it to the GUI toolkit's CallAfter;
// tests use ManualExecutor and pump it themselves, so the kernel link runs headless.
#pragma once

#include <deque>
#include <functional>
#include <mutex>

class UiExecutor {
public:
    virtual ~UiExecutor() = default;
    // Runs task later on the UI thread. Safe to call from any thread.
    virtual void Post(std::function<void()> task) = 0;
};

class ManualExecutor : public UiExecutor {
public:
    void Post(std::function<void()> task) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    // Runs what is queued now (and what those tasks queue); returns how many ran.
    int Pump()
    {
        int ran = 0;
        for (;;) {
            std::function<void()> task;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_tasks.empty())
                    return ran;
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            task();
            ++ran;
        }
    }
    size_t Pending() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_tasks.size();
    }

private:
    mutable std::mutex m_mutex;
    std::deque<std::function<void()>> m_tasks;
};
