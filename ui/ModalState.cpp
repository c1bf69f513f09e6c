/*
 * Keeps a process-wide count of modal scopes and passes each new depth to the registered
 * listeners, in the order they were added.
 */
#include "ui/ModalState.h"

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace {

std::atomic<int32_t> g_depth{0};

struct Listeners {
    std::mutex mutex;
    int32_t next = 1;
    std::vector<std::pair<int32_t, std::function<void(int32_t)>>> list;
};

Listeners& GetListeners()
{
    static Listeners listeners;
    return listeners;
}

void Announce(int32_t depth)
{
    // Listeners are copied under the lock and called after it is released, so one may add or
    // remove listeners without deadlocking on the mutex. A listener removed during the round is
    // still called from the copy.
    std::vector<std::function<void(int32_t)>> copy;
    {
        Listeners& l = GetListeners();
        std::lock_guard<std::mutex> lock(l.mutex);
        for (auto& e : l.list)
            copy.push_back(e.second);
    }
    for (auto& f : copy)
        f(depth);
}

} // namespace

int32_t GetModalDepth()
{
    return g_depth.load();
}

int32_t AddModalDepthListener(std::function<void(int32_t)> listener)
{
    Listeners& l = GetListeners();
    std::lock_guard<std::mutex> lock(l.mutex);
    // Tokens count up from 1 and are not handed out again after a removal.
    const int32_t token = l.next++;
    l.list.emplace_back(token, std::move(listener));
    return token;
}

void RemoveModalDepthListener(int32_t token)
{
    Listeners& l = GetListeners();
    std::lock_guard<std::mutex> lock(l.mutex);
    for (auto it = l.list.begin(); it != l.list.end(); ++it)
        if (it->first == token) {
            l.list.erase(it);
            return;
        }
}

ModalScope::ModalScope()
{
    Announce(++g_depth);
}

ModalScope::~ModalScope()
{
    Announce(--g_depth);
}
