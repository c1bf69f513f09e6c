// Message receivers: an object that wants server messages derives from
// CServerDispInterface, registers in the one program-wide receiver list and declares a
// dispatch map from message ids to its handlers. On the UI thread every received
// message goes to every registered receiver, in registration order; each map picks the
// handler, searching the most derived class first.
//
// A receiver that unregisters during a dispatch pass (also a nested one) only clears
// its entry; entries leave the list only when no pass is walking it.
#pragma once

#include "kernel/link/ReceivedMsg.h"

#include <cstdint>
#include <type_traits>

class CServerConnection;
class CServerDispInterface;

using SERVER_DISP_HANDLER = void (CServerDispInterface::*)(CServerConnection* connection, const ServerMsgPtr& message);

struct SERVER_DISP_MAP_ENTRY {
    uint8_t msgId;
    SERVER_DISP_HANDLER handler; // null ends the entry array
};

struct SERVER_DISP_MAP {
    const SERVER_DISP_MAP* baseMap; // null for CServerDispInterface itself
    const SERVER_DISP_MAP_ENTRY* entries;
};

// A receiver class's handler as a map entry's handler.
template <class T>
constexpr SERVER_DISP_HANDLER ServerDispHandler(void (T::*handler)(CServerConnection*, const ServerMsgPtr&))
{
    static_assert(std::is_base_of_v<CServerDispInterface, T>, "handlers belong to receivers");
    return static_cast<SERVER_DISP_HANDLER>(handler);
}

class CServerDispInterface {
public:
    explicit CServerDispInterface(bool registerNow = false);
    virtual ~CServerDispInterface();
    CServerDispInterface(const CServerDispInterface&) = delete;
    CServerDispInterface& operator=(const CServerDispInterface&) = delete;

    void Register();
    void Unregister();
    bool IsRegistered() const { return m_registered; }

    // Runs the handler of the message's id, if any; 1 when one ran, else 0.
    virtual int Dispatch(CServerConnection* connection, const ServerMsgPtr& message);
    virtual const SERVER_DISP_MAP* GetDispatchMap() const;
    SERVER_DISP_HANDLER FindDispatchEntry(uint8_t msgId) const;

    static const SERVER_DISP_MAP kDispatchMap;

private:
    bool m_registered = false;
};

// The receiver list itself (any thread). RemoveDispatchSink only clears the entry.
void AddDispatchSink(CServerDispInterface* receiver);
void RemoveDispatchSink(CServerDispInterface* receiver);
// Registered receivers (tests and traces).
int GetDispatchSinkCount();
