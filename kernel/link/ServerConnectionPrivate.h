// What the connection's own files share: the way to the UI thread.
#pragma once

#include "kernel/link/ServerConnection.h"
#include "kernel/link/ServerMsg.h"

#include <atomic>
#include <deque>
#include <mutex>

// One per started connection: the messages on their way to the UI thread. Posted tasks
// hold it, not the connection, so a task that runs after Stop (or after the connection
// is gone) finds no owner and delivers nothing.
struct CServerConnection::Mailbox {
    std::mutex lock;
    std::deque<ServerMsgPtr> queue;
    bool posted = false; // a drain task is on its way to the UI thread
    std::atomic<CServerConnection*> owner{nullptr};
    UiExecutor* executor = nullptr;
};
