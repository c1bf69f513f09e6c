// CAdminKernelConnection: the console's connection to a kernel. While a modal window is
// open, received messages are held back, so nothing changes the data under a dialog
// that works on it; they are let through, in arrival order and server by server, when
// the last modal window closes or when a sheet or wizard has applied its changes.
//
// The modal depth is kept by the dialog layer, which reports every change through
// OnModalDepthChanged (on the UI thread); the program wires that once at start-up.
#pragma once

#include "kernel/link/ServerConnection.h"

#include <cstdint>
#include <vector>

class CAdminKernelConnection : public CKernelConnection {
public:
    explicit CAdminKernelConnection(std::string address = {}, CKQSockMgr* manager = nullptr);
    ~CAdminKernelConnection() override;

    // Stops as the base does and drops this connection's held messages.
    void Stop(int lingerSeconds = 0) override;

    // Lets every held message of every connection through (UI thread).
    static void ReplayQueuedMessages();
    // Lets this connection's held messages through.
    void ReplayOwnMessages();
    size_t GetHeldCount() const;

    // The dialog layer's modal depth: messages are held while it is above zero, and
    // replayed when it falls to zero.
    static void OnModalDepthChanged(int32_t depth);
    static int32_t GetModalDepth();

protected:
    void Dispatch(const ServerMsgPtr& message) override;

private:
    void ReplayLocked();

    std::vector<ServerMsgPtr> m_held; // guarded by the hold lock
};
