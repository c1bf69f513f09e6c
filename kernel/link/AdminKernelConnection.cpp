#include "kernel/link/AdminKernelConnection.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace {

// The connections holding messages, each once, in the order they first held one; the
// lock also guards every connection's held list. Lock order: this lock, then the
// connection's own locks; nothing takes them the other way round.
struct HoldState {
    std::mutex lock;
    std::vector<CAdminKernelConnection*> holding;
};

HoldState& Hold()
{
    static HoldState* state = new HoldState; // outlives connections destroyed at exit
    return *state;
}

std::atomic<int32_t> g_modalDepth{0};

} // namespace

CAdminKernelConnection::CAdminKernelConnection(std::string address, CKQSockMgr* manager)
    : CKernelConnection(std::move(address), manager)
{
}

CAdminKernelConnection::~CAdminKernelConnection()
{
    // The receive thread calls Dispatch: it must end before this part of the object does.
    Stop(0);
}

void CAdminKernelConnection::Stop(int lingerSeconds)
{
    CKernelConnection::Stop(lingerSeconds);
    // The thread has ended: nothing is added to the held list any more.
    HoldState& hold = Hold();
    std::lock_guard<std::mutex> lock(hold.lock);
    m_held.clear();
    hold.holding.erase(std::remove(hold.holding.begin(), hold.holding.end(), this), hold.holding.end());
}

void CAdminKernelConnection::Dispatch(const ServerMsgPtr& message)
{
    HoldState& hold = Hold();
    std::lock_guard<std::mutex> lock(hold.lock);
    // Once holding, keep holding until the replay: a message let through at once must
    // not overtake the ones held before it.
    if (g_modalDepth.load() > 0 || !m_held.empty()) {
        if (m_held.empty() && std::find(hold.holding.begin(), hold.holding.end(), this) == hold.holding.end())
            hold.holding.push_back(this);
        m_held.push_back(message);
        return;
    }
    CKernelConnection::Dispatch(message);
}

void CAdminKernelConnection::ReplayLocked()
{
    std::vector<ServerMsgPtr> held;
    held.swap(m_held);
    // A stopped connection has no way to the UI thread: the base drops them.
    for (const ServerMsgPtr& message : held)
        CKernelConnection::Dispatch(message);
}

void CAdminKernelConnection::ReplayQueuedMessages()
{
    HoldState& hold = Hold();
    std::lock_guard<std::mutex> lock(hold.lock);
    for (CAdminKernelConnection* connection : hold.holding)
        connection->ReplayLocked();
    hold.holding.clear();
}

void CAdminKernelConnection::ReplayOwnMessages()
{
    HoldState& hold = Hold();
    std::lock_guard<std::mutex> lock(hold.lock);
    ReplayLocked();
}

size_t CAdminKernelConnection::GetHeldCount() const
{
    HoldState& hold = Hold();
    std::lock_guard<std::mutex> lock(hold.lock);
    return m_held.size();
}

void CAdminKernelConnection::OnModalDepthChanged(int32_t depth)
{
    const int32_t before = g_modalDepth.exchange(std::max(depth, 0));
    if (before > 0 && depth <= 0)
        ReplayQueuedMessages();
}

int32_t CAdminKernelConnection::GetModalDepth()
{
    return g_modalDepth.load();
}
