// CKQSocket: creating, connecting, listening, closing, options and the notices of the
// asynchronous path. Message assembly and the send queue live in KQSocket.cpp.
#include "infra/KQSocket.h"

#include "infra/MsgHeader.h"
#include "infra/Trace.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

bool IsLocalAlias(const std::string& text)
{
    return strcasecmp(text.c_str(), "localhost") == 0 || text == "127.0.0.1" || text == "0.0.0.0";
}

// query is getsockname or getpeername, which share a signature. On failure, or for an address that
// is not IPv4, both outputs are cleared, so a caller that ignores the result sees no stale values.
// The port comes back in host order.
bool NameOf(int (*query)(int, sockaddr*, socklen_t*), KQSOCKET socket, std::string& address, unsigned& port)
{
    sockaddr_in sa{};
    socklen_t length = sizeof sa;
    char text[INET_ADDRSTRLEN] = "";
    if (query(socket, reinterpret_cast<sockaddr*>(&sa), &length) != 0 || sa.sin_family != AF_INET ||
        !inet_ntop(AF_INET, &sa.sin_addr, text, sizeof text)) {
        address.clear();
        port = 0;
        return false;
    }
    address = text;
    port = ntohs(sa.sin_port);
    return true;
}

} // namespace

// Registers the socket with the manager only once it is open and bound. A failed socket() or
// bind() returns INVALID_SOCKET with m_lastError set; a failed option is only traced and the
// socket is used without it. type may carry SOCK_NONBLOCK beside the socket kind.
KQSOCKET CKQSocket::Create(unsigned port, uint32_t /*address: the manager decides*/, int type, bool reuse)
{
    m_lastError = 0;
    if (IsValid()) {
        dbg_Message(m_dbgId, 8, "Warnning: trying to create socket before closing old one\n");
        Close();
    }
    KQSOCKET handle = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (handle < 0) {
        m_lastError = WsaGetLastError();
        dbg_Message(m_dbgId, 1, "Error creating socket, ERROR = %d\n", m_lastError);
        dbg_Message(m_dbgId, 8, "Socket create error\n");
        return INVALID_SOCKET;
    }
    m_socket = handle;
    const int one = 1;
    // Has to precede bind, which is where the kernel consults it.
    if (reuse && setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0)
        dbg_Message(m_dbgId, 8, "Set Socket Option SO_REUSEADDR, ERROR = %d\n", WsaGetLastError());

    m_listenPort = int(port);
    // The wildcard address stands unless the manager's text parses as a dotted address.
    in_addr bindTo{};
    bindTo.s_addr = htonl(INADDR_ANY);
    if (m_mgr) {
        const std::string text = m_mgr->GetAddressToBind();
        in_addr parsed{};
        if (inet_pton(AF_INET, text.c_str(), &parsed) == 1)
            bindTo = parsed;
    }
    dbg_Message(m_dbgId, 8, "Trying to bind to address %x\n", unsigned(bindTo.s_addr));
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(uint16_t(port));
    sa.sin_addr = bindTo;
    // The manager has not been told of this handle yet, so a failed bind closes it directly
    // instead of through CloseHandle, which would ask the manager to remove it.
    if (bind(handle, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0) {
        m_lastError = WsaGetLastError();
        dbg_Message(m_dbgId, 8, "Socket Bind error = %d\n", m_lastError);
        ::close(handle);
        m_socket = INVALID_SOCKET;
        return INVALID_SOCKET;
    }
    if (setsockopt(handle, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof one) != 0)
        dbg_Message(m_dbgId, 8, "Set Socket Option SO_KEEPALIVE, ERROR = %d\n", WsaGetLastError());
    // Messages are written whole and answered at once: waiting to coalesce a small second
    // message with the peer's delayed acknowledgement costs every exchange tens of ms.
    if ((type & ~(SOCK_NONBLOCK | SOCK_CLOEXEC)) == SOCK_STREAM && setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one) != 0)
        dbg_Message(m_dbgId, 8, "Set Socket Option TCP_NODELAY, ERROR = %d\n", WsaGetLastError());
    // A close resets the connection at once rather than lingering.
    const linger noLinger{1, 0};
    if (setsockopt(handle, SOL_SOCKET, SO_LINGER, &noLinger, sizeof noLinger) != 0)
        dbg_Message(m_dbgId, 8, "Set Socket Option SO_LINGER, ERROR = %d\n", WsaGetLastError());
    // SO_DEBUG needs privileges here and changes nothing the program sees: not asked for.
    if (m_mgr)
        m_mgr->AddNewSocket(this);
    return m_socket;
}

// Every failure gives SOCKET_ERROR here, WSAEWOULDBLOCK included, whereas the overload that takes
// text returns 0 for that one.
int CKQSocket::Connect(const sockaddr_in* address)
{
    int rc = ::connect(m_socket, reinterpret_cast<const sockaddr*>(address), sizeof *address);
    m_lastError = rc == 0 ? 0 : WsaGetLastError();
    return rc == 0 ? 0 : SOCKET_ERROR;
}

// Local aliases are replaced first, then dotted text is parsed, and only what is left goes to the
// resolver. That lookup blocks the caller even when the socket is non-blocking.
int CKQSocket::Connect(const char* address, unsigned port)
{
    std::string text(address ? address : "", address ? strnlen(address, 255) : 0);
    // The console never talks to the loopback address: names of this host mean the
    // manager's local address.
    if (m_mgr && IsLocalAlias(text)) {
        // The manager may itself answer with an alias; it is then asked once more with the other
        // argument, and that second answer is used whatever it is.
        text = m_mgr->GetLocalIPAddress(false);
        if (IsLocalAlias(text))
            text = m_mgr->GetLocalIPAddress(1);
    }
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(uint16_t(port));
    int err = 0;
    if (inet_pton(AF_INET, text.c_str(), &sa.sin_addr) != 1) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (getaddrinfo(text.c_str(), nullptr, &hints, &found) == 0 && found) {
            sa.sin_addr = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
        } else {
            err = WSAHOST_NOT_FOUND;
            dbg_Message(m_dbgId, 8, "gethostbyname failed: %d\n", err);
        }
        if (found)
            freeaddrinfo(found);
    }
    // An unresolved name fails here, where a connect to an unset address would have.
    if (err == 0 && ::connect(m_socket, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0)
        err = WsaGetLastError();
    // WSAEWOULDBLOCK stays in m_lastError although 0 is returned, so a caller can still tell a
    // connect under way from a finished one.
    m_lastError = err;
    if (err == 0 || err == WSAEWOULDBLOCK)
        return 0;
    dbg_Message(m_dbgId, 8, "Connect error ip : %s port %d error %d\n", text.c_str(), int(port), err);
    return SOCKET_ERROR;
}

// The except set comes before the write set, the reverse of ::select. With seconds at -1 the wait
// has no limit, 0 polls, and a result of 0 means the time ran out. The sets are overwritten with
// the ready sockets, so they must be filled again before each call.
int CKQSocket::Select(fd_set* readSet, fd_set* exceptSet, fd_set* writeSet, long seconds)
{
    timeval limit{seconds, 0};
    int rc = ::select(FD_SETSIZE, readSet, writeSet, exceptSet, seconds == -1 ? nullptr : &limit);
    if (rc < 0)
        m_lastError = WsaGetLastError();
    return rc;
}

int CKQSocket::Listen(int backlog)
{
    // Uses the port kept by Create, so Create has to run first; Close takes the rule away again.
    if (m_mgr)
        m_mgr->AddFWRule(m_listenPort, IPPROTO_TCP);
    if (::listen(m_socket, backlog) != 0) {
        m_lastError = WsaGetLastError();
        return SOCKET_ERROR;
    }
    return 0;
}

bool CKQSocket::Accept(CKQSocket* newSocket, sockaddr* address, socklen_t* addressLength)
{
    KQSOCKET handle;
    // A signal that interrupts the wait is not a failure, so the call is repeated. On Linux the
    // new descriptor inherits neither close-on-exec nor the listener's O_NONBLOCK, hence the flag
    // here.
    do
        handle = ::accept4(m_socket, address, addressLength, SOCK_CLOEXEC);
    while (handle < 0 && errno == EINTR);
    if (handle < 0) {
        m_lastError = WsaGetLastError();
        handle = INVALID_SOCKET;
    }
    newSocket->SetSocket(handle);
    if (IsValid() && m_mgr)
        m_mgr->AddNewSocket(newSocket);
    return handle != INVALID_SOCKET;
}

// With a manager the descriptor is handed to RemoveSocket instead of being closed here, and that
// must happen before m_socket is overwritten. The send queue and receive state are cleared even
// when the handle was already invalid.
void CKQSocket::CloseHandle()
{
    if (IsValid()) {
        if (m_mgr)
            m_mgr->RemoveSocket(m_socket);
        else
            ::close(m_socket);
    }
    m_socket = INVALID_SOCKET;
    ClearSendQueue();
    ResetReceive();
}

// A result of 0 does not prove that the socket is closed: while the manager has sending disabled,
// the handle, send queue and receive state stay as they are, though the firewall rule is already
// removed.
int CKQSocket::Close()
{
    if (m_mgr) {
        m_mgr->RemoveFWRule(m_listenPort, IPPROTO_TCP);
        if (!m_mgr->GetSendEnabled()) {
            dbg_Message(m_dbgId, 3, "Close Disabled. Socket %d.\n", m_socket);
            return 0;
        }
    }
    CloseHandle();
    return 0;
}

void CKQSocket::GetSockName(std::string& address, unsigned& port)
{
    NameOf(::getsockname, m_socket, address, port);
}

bool CKQSocket::GetPeerName(std::string& address, unsigned& port)
{
    return NameOf(::getpeername, m_socket, address, port);
}

bool CKQSocket::IOCtl(long command, unsigned long* argument)
{
    // FIONBIO and FIONREAD take an int here where Winsock takes a u_long.
    int value = argument ? int(*argument) : 0;
    // The same int carries the argument in and the answer out: FIONREAD with 37 bytes waiting
    // leaves 37 in *argument. On failure *argument keeps its old value.
    if (::ioctl(m_socket, static_cast<unsigned long>(command), &value) != 0) {
        m_lastError = WsaGetLastError();
        return false;
    }
    if (argument)
        *argument = static_cast<unsigned long>(value);
    return true;
}

int CKQSocket::SetSockOption(int option, const char* value, int length, int level)
{
    if (level == SOL_SOCKET && option == SO_DEBUG)
        return 0; // needs privileges here; it never changed what the program sees
    if (setsockopt(m_socket, level, option, value, socklen_t(length)) != 0) {
        m_lastError = WsaGetLastError();
        return SOCKET_ERROR;
    }
    return 0;
}

// ---- the asynchronous path -------------------------------------------------------

int CKQSocket::AsyncSelect(const KQNotifyWindow& window, uint32_t message, long events)
{
    // F_SETFL replaces the whole set of status flags, so the present ones are read first and kept.
    // If either call fails, the earlier window, message and event mask remain in force.
    const int flags = fcntl(m_socket, F_GETFL);
    if (flags < 0 || fcntl(m_socket, F_SETFL, flags | O_NONBLOCK) != 0) {
        m_lastError = WsaGetLastError();
        return SOCKET_ERROR;
    }
    // GenerateReadEvent posts nothing while this is set.
    m_blocking = 0;
    m_notifyWindow = window;
    m_notifyMessage = message;
    m_events = events;
    if (m_mgr && !m_mgr->GetChangesSocket())
        m_mgr->SetChangesSocket(window, message);
    return 0;
}

namespace {
bool PostNotice(const KQNotifyWindow& window, uint32_t message, KQSOCKET socket, uint32_t event, int error)
{
    if (!window)
        return false;
    // Low half the event, high half the error, as in a Winsock notice: event 1 with error 10054
    // (0x2746) gives 0x27460001. An error above 65535 would lose its upper bits.
    const uint32_t packed = (uint32_t(error) << 16) | (event & 0xFFFF);
    return window(message, uintptr_t(socket), intptr_t(packed));
}
} // namespace

// A set m_inReceive swallows one notice and is cleared by it, so the next call can post again
// unless the socket is blocking. An event mask without FD_READ drops the notice without a trace.
void CKQSocket::GenerateReadEvent(int error)
{
    if (m_inReceive || m_blocking) {
        m_inReceive = false;
        return;
    }
    if ((m_events & FD_READ) && !PostNotice(m_notifyWindow, m_notifyMessage, m_socket, FD_READ, error))
        dbg_Message(m_dbgId, 1, "Error Generating FD_READ.\n");
}

// Posts whatever m_events holds. If the notice is delivered, the socket stays open and closing it
// is left to the receiver; only an undelivered notice closes it here.
void CKQSocket::AsyncClose(int error)
{
    dbg_Message(m_dbgId, 8, "Async Close %d\n", error);
    if (!PostNotice(m_notifyWindow, m_notifyMessage, m_socket, FD_CLOSE, error))
        Close();
}

// ---- header traces ---------------------------------------------------------------

void CKQSocket::TraceMsgHeader(const char* header, const char* direction)
{
    // No length is passed in, so header must point to at least MSG_HEADER_SIZE readable bytes.
    TraceHeaderBytes(header, MSG_HEADER_SIZE, direction);
}

void CKQSocket::TraceHeaderBytes(const char* bytes, size_t size, const char* direction)
{
    MSG_HEADER h;
    // The fields sit at MSG_HEADER's offsets whatever this socket's header size;
    // a shorter message has no such fields to show.
    if (dbg_GetModuleLevel(m_dbgId) < 8 || !DecodeMsgHeader(bytes, size, h))
        return;
    dbg_Message(m_dbgId, 8, "%s MSG_HEADER in socket %d:\n", direction, m_socket);
    dbg_Message(m_dbgId, 8, "    msg_id\t= %d\n", h.msg_id);
    dbg_Message(m_dbgId, 8, "    code\t= %d\n", h.code);
    dbg_Message(m_dbgId, 8, "    MoreInfo\t= %d\n", h.MoreInfo);
    dbg_Message(m_dbgId, 8, "    AckNumber = %d\n", h.AckNumber);
    dbg_Message(m_dbgId, 8, "    Length = %d\n", h.Length);
    dbg_Message(m_dbgId, 8, "    lOriginUnCompressedSize = %d\n", h.lOriginUnCompressedSize);
    dbg_Message(m_dbgId, 8, "    lRemoteUniqueID = %d\n", h.lRemoteUniqueID);
    dbg_Message(m_dbgId, 8, "    lOldCallID\t= %d\n", h.lOldCallID);
    dbg_Message(m_dbgId, 8, "    lCallID = %d\n", h.lCallID);
}
