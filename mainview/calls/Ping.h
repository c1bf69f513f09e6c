// The console's ping: one ICMP echo request to a device, answered or not. The echo goes
// through the ICMP socket of infra/ (an unprivileged datagram socket, a raw one as the
// fallback); this part resolves the host, sends the data of 'E' bytes and checks that
// the reply carries them back. A failure leaves the calling thread's last error, and its
// text says what went wrong, above all when the system allows no ICMP socket at all.
//
// It blocks the calling thread for at most the time-out.
#pragma once

#include "ui/WinDefs.h"

#include <cstdint>
#include <string>

class IcmpSocketOps;

struct PingReply {
    uint32_t address = 0; // network byte order
    uint32_t roundTrip = 0; // ms
    uint32_t status = 0;
};

class CPing {
public:
    // The last errors a ping leaves, with the meanings of the system they come from.
    enum : uint32_t {
        kNoError = 0,
        kErrorNoIcmp = 2,          // no ICMP socket may be opened
        kErrorUnexpectedReply = 59, // the reply did not carry the data back
        kErrorSendFailed = 1231,
        kErrorHostNotFound = 11001,
        kErrorTimedOut = 11010,
    };
    static constexpr uint8_t kDataByte = 'E';

    // TRUE when the host answered correctly; then reply holds the answer. Otherwise the
    // reply is left as it was and GetLastError says why. The console pings with time to
    // live 30, 10000 ms, 32 bytes, type of service 0 and fragmentation allowed.
    static BOOL Ping(const char* host, PingReply& reply, uint8_t ttl = 30, uint32_t timeoutMs = 10000,
                     uint16_t dataSize = 32, uint8_t tos = 0, BOOL dontFragment = FALSE);

    // The calling thread's last error and its text for the user (empty for none).
    static uint32_t GetLastError();
    static std::string GetLastErrorText();
    // The socket calls pings use from now on (null: the system's); for tests.
    static void SetSocketOps(IcmpSocketOps* ops);
};
