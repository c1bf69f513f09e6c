// The settings of a server connection and their form in the configuration document:
// the connection object of each server entry (class "CAdminKernelConnection"), that is
// the kernel connection's version byte 1, the base connection's version byte 1, the
// address, SendKeepAlive as a 32-bit value, then KeepAliveInterval, AckTimeout and Port
// as 16-bit values. A version byte above 1 is refused with message 1078.
#pragma once

#include "platform/Archive.h"

#include <cstdint>
#include <string>

struct ConnectionSettings {
    static constexpr uint16_t kKernelPort = 26505;
    std::string address;
    bool sendKeepAlive = true;
    uint16_t keepAliveInterval = 150; // seconds
    uint16_t ackTimeout = 15;         // seconds
    uint16_t port = kKernelPort;
};

// The connection object as the document holds it: written and read in the
// connection's own archive form, then handed to (or taken from) the live connection.
class CConnectionArchive : public CObject {
public:
    static const CRuntimeClass kClass;
    static constexpr uint8_t kVersion = 1;

    CConnectionArchive() = default;
    explicit CConnectionArchive(ConnectionSettings s) : settings(std::move(s)) {}
    const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }
    bool Serialize(CArchive& ar) override;

    ConnectionSettings settings;
};
