/*
 * Turns a host name into one echo request and sorts the outcome into either a filled reply or an
 * error code with a text id. Failures pass through Fail, which keeps code, text id and errno in
 * thread-local variables, so the error must be fetched on the thread that pinged. The socket
 * operations pointer is shared by the threads instead, hence atomic, and a ping loads it once at
 * its start.
 */
#include "mainview/calls/Ping.h"

#include "infra/IcmpEcho.h"
#include "infra/Trace.h"
#include "res/StringTable.h"

#include <arpa/inet.h>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

thread_local uint32_t t_lastError = CPing::kNoError;
thread_local uint32_t t_lastText = 0;
thread_local int t_lastErrno = 0;
std::atomic<IcmpSocketOps*> g_ops{nullptr};

// Returns FALSE so that Ping can record and leave in one statement. The default errnoValue of 0
// wipes the errno of an earlier failure.
BOOL Fail(uint32_t error, uint32_t text, int errnoValue = 0)
{
    t_lastError = error;
    t_lastText = text;
    t_lastErrno = errnoValue;
    return FALSE;
}

// A dotted address as the classic parser takes it, else the first IPv4 address of the name.
bool Resolve(const char* host, uint32_t& address)
{
    // Short forms count as addresses too and need no lookup: "10.1" becomes 10.0.0.1.
    in_addr parsed{};
    if (inet_aton(host, &parsed)) {
        address = parsed.s_addr;
        return true;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found)
        return false;
    bool ok = false;
    for (addrinfo* a = found; a && !ok; a = a->ai_next) {
        if (a->ai_family == AF_INET && a->ai_addrlen >= sizeof(sockaddr_in)) {
            address = reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr.s_addr;
            ok = true;
        }
    }
    freeaddrinfo(found);
    return ok;
}

} // namespace

BOOL CPing::Ping(const char* host, PingReply& reply, uint8_t ttl, uint32_t timeoutMs, uint16_t dataSize, uint8_t tos,
                 BOOL dontFragment)
{
    uint32_t address = 0;
    if (!host || !*host || !Resolve(host, address)) {
        dbg_Message(DBG_MAINVIEW, 3, "CPing::Ping: %s does not resolve\n", host ? host : "");
        return Fail(kErrorHostNotFound, IDS_PING_HOST_NOT_FOUND);
    }
    CIcmpEcho echo(g_ops.load());
    const std::vector<uint8_t> data(dataSize, kDataByte);
    IcmpEchoOptions options;
    options.ttl = ttl;
    options.tos = tos;
    options.dontFragment = dontFragment != FALSE;
    IcmpEchoReply answer;
    // Echo takes an int, so 0xFFFFFFFF is cut to INT32_MAX here rather than turning negative in
    // the cast.
    const uint32_t timeout = std::min<uint32_t>(timeoutMs, INT32_MAX);
    switch (echo.Echo(address, data, options, int(timeout), answer)) {
    case IcmpEchoResult::Answered:
        break;
    case IcmpEchoResult::NotAllowed:
        return Fail(kErrorNoIcmp, IDS_PING_NOT_ALLOWED);
    case IcmpEchoResult::NoSocket:
        return Fail(kErrorNoIcmp, IDS_PING_NO_SOCKET, echo.GetErrno());
    case IcmpEchoResult::SendFailed:
        return Fail(kErrorSendFailed, IDS_PING_SEND_FAILED, echo.GetErrno());
    case IcmpEchoResult::TimedOut:
        return Fail(kErrorTimedOut, IDS_PING_TIMED_OUT);
    }
    for (uint8_t byte : answer.data)
        if (byte != kDataByte)
            return Fail(kErrorUnexpectedReply, IDS_PING_UNEXPECTED_REPLY);
    reply.address = answer.address;
    reply.roundTrip = answer.roundTripMs;
    reply.status = answer.status;
    // t_lastErrno may keep an old value: GetLastErrorText returns before reading it while the text
    // id is 0, and Fail overwrites it.
    t_lastError = kNoError;
    t_lastText = 0;
    return TRUE;
}

uint32_t CPing::GetLastError()
{
    return t_lastError;
}

std::string CPing::GetLastErrorText()
{
    if (!t_lastText)
        return std::string();
    return FormatResString(t_lastText, {t_lastErrno ? std::strerror(t_lastErrno) : ""});
}

void CPing::SetSocketOps(IcmpSocketOps* ops)
{
    g_ops = ops;
}
