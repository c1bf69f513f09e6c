#include "shell/frame/IdleDisconnection.h"

#include "document/AdminDoc.h"
#include "infra/Trace.h"
#include "infra/UiExecutor.h"
#include "ui/ModalState.h"
#include "ui/UiServices.h"
#include "ui/WinDefs.h"

#include <algorithm>

namespace {

struct Range {
    uint32_t first;
    uint32_t last;
};
constexpr Range kUserInput[] = {
    {0x200, 0x209}, // mouse moves and buttons in the client area
    {0xA0, 0xA9},   // the same in the non-client area
    {0x100, 0x108}, // keys and characters
};

// A timer period in milliseconds; a limit too long for the timer is its longest period.
uint32_t PeriodOf(uint32_t minutes)
{
    const uint64_t ms = static_cast<uint64_t>(minutes) * CIdleDisconnection::kMsPerMinute;
    return static_cast<uint32_t>(std::min<uint64_t>(ms, INT32_MAX));
}

} // namespace

bool IsIdleUserInput(uint32_t message)
{
    for (const Range& r : kUserInput)
        if (message >= r.first && message <= r.last)
            return true;
    return false;
}

CIdleDisconnection::CIdleDisconnection(Services services)
    : m_services(std::move(services)), m_self(std::make_shared<CIdleDisconnection*>(this))
{
    m_modalListener = AddModalDepthListener([this](int32_t depth) { OnModalDepth(depth); });
}

CIdleDisconnection::~CIdleDisconnection()
{
    RemoveModalDepthListener(m_modalListener);
    Stop();
}

void CIdleDisconnection::OnMessage(uint32_t message)
{
    const uint32_t limit = m_services.idleLimit ? m_services.idleLimit() : 0;
    if (limit == 0) {
        Disarm();
        m_waiting = false;
        return;
    }
    const bool input = IsIdleUserInput(message);
    if (input)
        m_waiting = false;
    if (input || limit != m_lastLimit) {
        m_lastLimit = limit;
        Rearm(limit);
    }
}

void CIdleDisconnection::Stop()
{
    Disarm();
    m_waiting = false;
}

void CIdleDisconnection::Disarm()
{
    if (m_timer != 0)
        GetUiServices().StopTimer(m_timer);
    m_timer = 0;
}

void CIdleDisconnection::Rearm(uint32_t limit)
{
    Disarm();
    if (limit == 0)
        return;
    m_timer = GetUiServices().StartTimer(PeriodOf(limit), [this] { OnTimer(); });
    if (m_timer == 0)
        dbg_Message(DBG_MAIN, 1, "Failed to set idle disconnection timer %d\n", static_cast<int>(kTimerId));
}

void CIdleDisconnection::OnTimer()
{
    if (m_checking)
        return;
    if (GetModalDepth() > 0) {
        // Another command is asking the user something; disconnecting its servers now
        // would pull them from under it.
        Disarm();
        m_waiting = true;
        return;
    }
    Check();
}

void CIdleDisconnection::OnModalDepth(int32_t depth)
{
    if (depth != 0 || !m_waiting || !m_services.executor)
        return;
    // Not from here: the modal window that just closed still has its command to finish.
    std::weak_ptr<CIdleDisconnection*> self = m_self;
    m_services.executor->Post([self] {
        auto alive = self.lock();
        if (!alive)
            return;
        CIdleDisconnection& me = **alive;
        if (!me.m_waiting || GetModalDepth() > 0)
            return;
        me.m_waiting = false;
        me.Check();
    });
}

void CIdleDisconnection::Check()
{
    m_checking = true;
    const uint32_t limit = m_services.idleLimit ? m_services.idleLimit() : 0;
    auto documents = [this] { return m_services.documents ? m_services.documents() : std::vector<CAdminDoc*>{}; };
    for (CAdminDoc* doc : documents()) {
        if (!doc->HasChangeLogin())
            continue;
        // The dialog runs for a while; the documents are walked again afterwards.
        if (m_services.askDisconnect && m_services.askDisconnect(limit) == IDOK)
            for (CAdminDoc* d : documents())
                d->DisconnectChangeLogins();
        break;
    }
    m_checking = false;
    Rearm(limit);
}
