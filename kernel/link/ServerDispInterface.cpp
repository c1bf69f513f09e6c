#include "kernel/link/ServerDispInterface.h"

#include "kernel/link/ServerConnection.h"
#include "kernel/link/ServerConnectionPrivate.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

// One list for the program. Its lock is held while handlers run, and handlers may
// register, unregister or dispatch again, so it is recursive.
struct ReceiverList {
    std::recursive_mutex lock;
    std::vector<CServerDispInterface*> entries; // null: removed, not yet taken out
    int passes = 0;                             // dispatch passes walking the list now
};

ReceiverList& Receivers()
{
    // Never destroyed: receivers that are static objects may unregister at exit.
    static ReceiverList* list = new ReceiverList;
    return *list;
}

const SERVER_DISP_MAP_ENTRY kNoEntries[] = {{0, nullptr}};

} // namespace

const SERVER_DISP_MAP CServerDispInterface::kDispatchMap = {nullptr, kNoEntries};

void AddDispatchSink(CServerDispInterface* receiver)
{
    ReceiverList& list = Receivers();
    std::lock_guard<std::recursive_mutex> lock(list.lock);
    list.entries.push_back(receiver);
}

void RemoveDispatchSink(CServerDispInterface* receiver)
{
    ReceiverList& list = Receivers();
    std::lock_guard<std::recursive_mutex> lock(list.lock);
    for (auto& entry : list.entries)
        if (entry == receiver)
            entry = nullptr;
}

int GetDispatchSinkCount()
{
    ReceiverList& list = Receivers();
    std::lock_guard<std::recursive_mutex> lock(list.lock);
    return int(std::count_if(list.entries.begin(), list.entries.end(), [](auto* r) { return r != nullptr; }));
}

CServerDispInterface::CServerDispInterface(bool registerNow)
{
    if (registerNow)
        Register();
}

CServerDispInterface::~CServerDispInterface()
{
    Unregister();
}

void CServerDispInterface::Register()
{
    if (m_registered)
        return;
    AddDispatchSink(this);
    m_registered = true;
}

void CServerDispInterface::Unregister()
{
    if (!m_registered)
        return;
    RemoveDispatchSink(this);
    m_registered = false;
}

const SERVER_DISP_MAP* CServerDispInterface::GetDispatchMap() const
{
    return &kDispatchMap;
}

SERVER_DISP_HANDLER CServerDispInterface::FindDispatchEntry(uint8_t msgId) const
{
    for (const SERVER_DISP_MAP* map = GetDispatchMap(); map; map = map->baseMap)
        for (const SERVER_DISP_MAP_ENTRY* e = map->entries; e && e->handler; ++e)
            if (e->msgId == msgId)
                return e->handler;
    return nullptr;
}

int CServerDispInterface::Dispatch(CServerConnection* connection, const ServerMsgPtr& message)
{
    const SERVER_DISP_HANDLER handler = FindDispatchEntry(message->GetMsgId());
    if (!handler)
        return 0;
    (this->*handler)(connection, message);
    return 1;
}

void CServerConnection::DispatchNow(CServerConnection* connection, const ServerMsgPtr& message)
{
    if (!connection || !message)
        return;
    if (std::shared_ptr<Mailbox> box = connection->CurrentMailbox())
        DeliverToReceivers(box, message);
}

void CServerConnection::DeliverToReceivers(const std::shared_ptr<Mailbox>& box, const ServerMsgPtr& message)
{
    ReceiverList& list = Receivers();
    std::lock_guard<std::recursive_mutex> lock(list.lock);
    if (list.passes == 0)
        list.entries.erase(std::remove(list.entries.begin(), list.entries.end(), nullptr), list.entries.end());
    ++list.passes;
    // By index: a handler may append receivers (they get this message too) or clear
    // entries, but nothing is taken out of the list while a pass walks it.
    for (size_t i = 0; i < list.entries.size(); ++i) {
        // A connection stopped (or destroyed) by a handler delivers to nobody further.
        CServerConnection* connection = box->owner.load();
        if (!connection)
            break;
        if (CServerDispInterface* receiver = list.entries[i])
            receiver->Dispatch(connection, message);
    }
    --list.passes;
}
