/*
 * Owns the application's CKQSocket objects until they are deleted and passes socket events to a
 * callback function or a receiver. A socket enters the by-object group when allocated and the
 * by-handle group once it has a valid handle; ownership follows the first, while positions, counts
 * and lookups by handle use the second. m_lock guards both groups and the firewall object, and
 * removal calls nest inside it. AddressLock is taken after m_lock where both are needed, so code
 * holding AddressLock must not take m_lock. A watcher thread only posts address changes;
 * OnKqSocketNotify rebuilds the list.
 */
#include "infra/KQSockMgr.h"

#include "infra/Trace.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {
// Key below the hive root from which InitIPAddress reads its setting until Init supplies another
// path.
constexpr const char* kSharedKeys = "SOFTWARE\\TARN\\SharedKeys";
} // namespace

// Name, id and trace module have to be in place before StoreFirewallKey, because CFireWallAccess
// is built from them once and then kept. The address list is not built here; Init does that.
CKQSockMgr::CKQSockMgr(int traceModule, const char* appName, E_APP_ID appId, FirewallKeyWrite keyWrite)
    : m_traceModule(traceModule), m_appId(appId)
{
    if (appName)
        m_strAppName = appName;
    InternalInit();
    if (keyWrite == FirewallKeyWrite::AtConstruction)
        StoreFirewallKey();
}

CKQSockMgr::CKQSockMgr(KQSockCallBackFn callback, void* param, int traceModule, const char* appName, E_APP_ID appId)
    : CKQSockMgr(traceModule, appName, appId)
{
    // Set only after the delegated constructor has run, because its InternalInit nulls the
    // callback fields.
    m_callback = callback;
    m_callbackParam = param;
}

CKQSockMgr::CKQSockMgr(CKQSockCallBack* receiver, int traceModule, const char* appName, E_APP_ID appId)
    : CKQSockMgr(traceModule, appName, appId)
{
    m_receiver = receiver;
}

void CKQSockMgr::InternalInit()
{
    m_callback = nullptr;
    m_receiver = nullptr;
    m_callbackParam = nullptr;
    m_fireWallTrace = m_traceModule;
    m_strKeyPath = kSharedKeys;
    InitializeAdapterInfo();
    m_bSendEnabled = true;
}

CKQSockMgr::~CKQSockMgr()
{
    // Joined before m_lock is taken: the watcher may be inside the window callback, and if that
    // waited for the lock, a join under it would never end.
    StopChangeWatcher();
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        // Each socket closes its handle through us while the groups still exist.
        std::vector<CKQSocket*> sockets;
        // Copied first, so that the deleting loop does not walk a group while socket destructors
        // call back into the manager.
        for (int i = 0; i < m_byObject.GetSize(); ++i)
            sockets.push_back(m_byObject.At(i));
        for (CKQSocket* socket : sockets)
            delete socket;
        m_byHandle.RemoveAll();
        m_byObject.RemoveAll();
        // A key never written is written now, so that the end leaves what it always did:
        // an old run's rules cleared, and no key.
        FireWall();
        m_fireWall.reset();  // removes the application's rules
    }
    m_adapterInfo.clear();
    // These lists belong to the process, so they are now empty for any other manager too until
    // they are filled again.
    ResetAddressLists();
}

void CKQSockMgr::Init(int, int, const char* keyPath)
{
    // The path is replaced first, since InitIPAddress reads the address to bind from it.
    if (keyPath)
        m_strKeyPath = keyPath;
    InitIPAddress();
}

// An override chooses the socket object that AllocNewSocket hands out. It has to come from plain
// new, because the manager deletes it; null makes AllocNewSocket return null.
CKQSocket* CKQSockMgr::MakeAllocation(int headerSize, int lengthOffset, bool compress)
{
    return new (std::nothrow) CKQSocket(headerSize, lengthOffset, compress);
}

CKQSocket* CKQSockMgr::AllocNewSocket(int headerSize, int lengthOffset, Index* position, bool compress)
{
    CKQSocket* socket = MakeAllocation(headerSize, lengthOffset, compress);
    if (!socket)
        return nullptr;
    socket->SetSocketsMgr(this);
    socket->SetDbgId(m_traceModule);
    if (position)
        *position = Index(0);
    // Owned from the start, so a socket whose Create failed is still freed by RemoveSocket
    // and at exit; its handle is indexed once Create registers it.
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_byObject.Add(socket, socket);
    return socket;
}

// May be called for a socket already held, as SetChangesSocket does after AllocNewSocket: the
// by-object Add then changes nothing and only the handle is new. A handle still in the group keeps
// its old entry, because Add refuses a present key.
void CKQSockMgr::AddNewSocket(CKQSocket* socket)
{
    if (!socket)
        return;
    socket->SetSocketsMgr(this);
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (socket->IsValid())
        m_byHandle.Add(KQSOCKET(socket->GetSocket()), socket);
    m_byObject.Add(socket, socket);
}

// Callers hold m_lock. The entry leaves the group before the close, since the system may give the
// number to a new socket right afterwards and a stale entry would block its registration.
void CKQSockMgr::CloseHandle(KQSOCKET handle)
{
    m_byHandle.Remove(handle);
    if (close(int(handle)) != 0) {
        // Saved because the trace call may change errno; the caller finds the close error there
        // again.
        int error = errno;
        dbg_Message(m_traceModule, 1, "Error closing socket %d Error : %d\n", int(handle), error);
        errno = error;
    } else {
        dbg_Message(m_traceModule, 5, "Socket %d closed sucessfully.\n", int(handle));
    }
}

// Closes the handle first, then deletes the object only if the by-object group held it. The
// caller's pointer becomes null in either case.
void CKQSockMgr::RemoveSocket(CKQSocket*& socket)
{
    if (!socket)
        return;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (socket->IsValid()) {
        CloseHandle(KQSOCKET(socket->GetSocket()));
        socket->SetSocket(INVALID_SOCKET);  // its destruction must not close the number again
    }
    if (m_byObject.Remove(socket))
        delete socket;
    socket = nullptr;
}

// Closes the number but keeps the object: it stays in the by-object group until it is removed by
// pointer or the manager ends.
void CKQSockMgr::RemoveSocket(KQSOCKET handle)
{
    if (handle == INVALID_SOCKET)
        return;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    CloseHandle(handle);
}

// Positions count the by-handle group, so a socket without a registered handle cannot be reached
// this way. The nested call takes m_lock a second time, which needs the recursive mutex.
void CKQSockMgr::RemoveSocket(Index position)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    CKQSocket* socket = m_byHandle.At(position);
    if (socket)
        RemoveSocket(socket);
}

CKQSocket* CKQSockMgr::GetSocketBySocketVal(KQSOCKET handle)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_byHandle.Lookup(handle);
}

CKQSocket* CKQSockMgr::GetSocketBySocketPtr(CKQSocket* socket)
{
    // Only a registered object is looked at: a pointer we do not hold may be gone already.
    if (!socket)
        return nullptr;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_byObject.Lookup(socket);
}

// Null when out of range. A position holds only until an earlier socket leaves: with handles 5, 7
// and 9, position 1 is 7, but after 5 is removed it is 9.
CKQSocket* CKQSockMgr::GetSocketByIndex(Index position) const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_byHandle.At(position);
}

// Counts registered handles, so a socket fresh from AllocNewSocket is not included until
// AddNewSocket sees it with a valid handle.
int CKQSockMgr::GetSocketsArraySize() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_byHandle.GetSize();
}

// Returns the result of Send on success, otherwise the socket's error code, or 0xFFFFFFFF for a
// null socket or a failure that left no code.
uint32_t CKQSockMgr::SendNetworkMessage(CKQSocket* socket, const char* message, long length)
{
    if (!socket) {
        dbg_Message(m_traceModule, 1, "Socket is NULL\n");
        return 0xFFFFFFFF;
    }
    int result = socket->Send(message, int(length));
    if (result == -1) {
        int error = socket->GetLastError();
        // After a reset by the peer the connection is of no further use, so it is closed here;
        // after other errors the socket stays open.
        if (error == WSAECONNRESET)
            socket->Close();
        if (m_traceModule != 0)
            dbg_Message(m_traceModule, 1, "Error in send net %d\n", error);
        return error ? uint32_t(error) : 0xFFFFFFFF;
    }
    if (m_traceModule != 0)
        dbg_Message(m_traceModule, 8, "Send Success\n");
    return uint32_t(result);
}

void CKQSockMgr::OnKqSocketNotify(KQSOCKET socket, intptr_t eventAndError)
{
    // Undoes KQMakeSelectParam: 0x00680001 gives event 1 and error 0x68, which is 104.
    int event = int(eventAndError & 0xFFFF);
    int error = int((uintptr_t(eventAndError) >> 16) & 0xFFFF);
    // A callback function takes every event and ends the dispatch, so the receiver gets nothing
    // and the address list is not rebuilt here.
    if (m_callback) {
        m_callback(event, socket, error, m_callbackParam);
        return;
    }
    CKQSocket* object = GetSocketBySocketVal(socket);
    CKQSockCallBack* receiver = m_receiver;
    if (!object) {
        dbg_Message(m_traceModule, 1, "OnKqSocketNotify socket %d not found\n", int(socket));
        if (socket == INVALID_SOCKET) {
            dbg_Message(m_traceModule, 8, "Recieved an INVALID_SOCKET sock value with error: %d event %d\n", error,
                        event);
            if (receiver)
                receiver->OnInvalidSocket(socket, error);
        }
        // An unknown number is left alone: descriptors are reused at once here, so it may
        // already belong to another part of the program.
        return;
    }
    dbg_Message(m_traceModule, 8, "OnKqSocketNotify socket %d %d\n", int(socket), event);
    switch (event) {
    case FD_READ:
        if (receiver)
            receiver->OnReceive(socket, error, object);
        break;
    case FD_WRITE:
        if (receiver)
            receiver->OnSend(socket, error, object);
        break;
    case FD_ACCEPT:
        if (receiver)
            receiver->OnAccept(socket, error, object);
        break;
    case FD_CONNECT:
        if (receiver)
            receiver->OnConnect(socket, error, object);
        break;
    // The manager keeps the socket after a close event; removing it is up to the receiver.
    case FD_CLOSE:
        if (receiver)
            receiver->OnClose(socket, error, object);
        break;
    case FD_ADDRESS_LIST_CHANGE:
        // The route socket stays subscribed, so nothing needs arming again.
        if (receiver)
            receiver->OnAddressListChanging(socket, error);
        // Rebuilt between the two calls, so OnAddressListChanging still sees the old list and
        // OnAddressListChanged the new one.
        InitIPAddress();
        if (receiver)
            receiver->OnAddressListChanged(socket, error);
        break;
    default:
        dbg_Message(m_traceModule, 8, "Unknown event???\n");
        break;
    }
}

void CKQSockMgr::StopChangeWatcher()
{
    // The byte stays in the pipe, so the wake-up is not lost when the thread has not reached poll
    // yet. A write broken off by a signal is repeated, as the join would otherwise wait forever.
    if (m_changeWatcher.joinable()) {
        char stop = 1;
        while (write(m_changeWake[1], &stop, 1) < 0 && errno == EINTR) {
        }
        m_changeWatcher.join();
    }
    // Closed only after the join, because the thread polls the read end. The -1 makes a second
    // call do nothing.
    for (int& fd : m_changeWake)
        if (fd >= 0) {
            close(fd);
            fd = -1;
        }
}

void CKQSockMgr::WatchChanges(int fd, KQNotifyWindow window, uint32_t message)
{
    pollfd fds[2] = {{fd, POLLIN, 0}, {m_changeWake[0], POLLIN, 0}};
    for (;;) {
        // Waits without a time limit; a change or the wake-up pipe ends the wait.
        int n = poll(fds, 2, -1);
        if (n < 0 && errno == EINTR)
            continue;
        // Anything on the pipe means stop, and it is tested before a change is reported. An error
        // on the change socket ends the thread too, since poll would keep returning at once.
        if (n < 0 || fds[1].revents || (fds[0].revents & (POLLERR | POLLNVAL)))
            return;
        // The drain comes before the window test, so the socket is read even when there is no
        // window to tell; unread data would make poll return immediately each time.
        if ((fds[0].revents & POLLIN) && DrainAddressChangeSocket(fd) && window &&
            !window(message, uintptr_t(fd), KQMakeSelectParam(FD_ADDRESS_LIST_CHANGE, 0)))
            dbg_Message(m_traceModule, 1, "CKQSockMgr::SetChangesSocket can not post the change of socket %d\n", fd);
    }
}

void CKQSockMgr::SetChangesSocket(const KQNotifyWindow& window, uint32_t message)
{
    // The watcher has to be gone before its socket is closed, or it could poll a number that has
    // been given to something else.
    StopChangeWatcher();
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        CKQSocket* old = GetChangesSocket();
        // The pointer is shared by the process, so it is removed here only if this manager holds
        // the object.
        if (old && m_byObject.Lookup(old))
            RemoveSocket(old);
    }
    ResetChangesSocket(nullptr);

    CKQSocket* socket = AllocNewSocket(30, 5, nullptr, false);
    if (!socket)
        return;
    int fd = OpenAddressChangeSocket();
    // The pipe is made only if the socket opened. On failure the descriptor is closed directly,
    // because the CKQSocket has not received it yet, and no changes socket is left set.
    if (fd < 0 || pipe2(m_changeWake, O_CLOEXEC) != 0) {
        dbg_Message(m_traceModule, 1, "CKQSockMgr::SetChangesSocket route socket error %d\n", errno);
        if (fd >= 0)
            close(fd);
        RemoveSocket(socket);
        return;
    }
    socket->SetSocket(fd);
    // Second registration of the same object; now that it has a handle, OnKqSocketNotify can find
    // it by number.
    AddNewSocket(socket);
    ResetChangesSocket(socket);
    m_changeWatcher = std::thread(&CKQSockMgr::WatchChanges, this, fd, window, message);
}

// Callers hold m_lock, so two threads cannot both find the pointer empty and build the rules
// twice.
CFireWallAccess& CKQSockMgr::FireWall()
{
    if (!m_fireWall)
        m_fireWall = std::make_unique<CFireWallAccess>(m_strAppName, m_appId, m_fireWallTrace, true, true);
    return *m_fireWall;
}

// The manager keeps ownership; the pointer holds until the manager is destroyed.
CFireWallAccess* CKQSockMgr::GetFireWallAccess()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return &FireWall();
}

void CKQSockMgr::StoreFirewallKey()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    FireWall();
}

void CKQSockMgr::AddFWRule(int port, int protocol)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // The rule gets the address to bind as it stands at this call, read under AddressLock while
    // m_lock is held.
    FireWall().AddRule(GetAddressToBind(), port, protocol);
}

void CKQSockMgr::RemoveFWRule(int port, int protocol)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    FireWall().RemoveRule(GetAddressToBind(), port, protocol);
}

void CKQSockMgr::GetAllSocketsValues()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (int i = 0; i < m_byHandle.GetSize(); ++i) {
        CKQSocket* socket = m_byHandle.At(i);
        // Bytes waiting to be read; starts at 0 because the ioctl result is not checked.
        int waiting = 0;
        ioctl(int(*m_byHandle.KeyAt(i)), FIONREAD, &waiting);
        std::string peer, local;
        unsigned peerPort = 0, localPort = 0;
        socket->GetPeerName(peer, peerPort);
        socket->GetSockName(local, localPort);
        dbg_Message(m_traceModule, 8, "Socket params : %d %s %d\n", waiting, peer.c_str(), int(peerPort));
        dbg_Message(m_traceModule, 8, "Socket local : %s %d\n", local.c_str(), int(localPort));
    }
}
