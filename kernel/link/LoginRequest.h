// The login request the console sends to a kernel: a CTARNRegisterMsg of the
// administrator's node type with the user name, the password in scrambled form, the
// console's build number and version from the machine registry, the RPXVersion the
// kernel expects, the console's local address and the force flag (end a login of the
// same administrator elsewhere). Built with the schema and compressed; it goes without
// awaiting a reply, since the kernel answers with a register message of its own.
#pragma once

#include "infra/EncryptedString.h"

#include <cstdint>
#include <string>
#include <vector>

// Where the console's build number and version are read.
inline constexpr const char* kConsoleVersionKey = "SOFTWARE\\TARN\\Administrator\\1.0";

// What a login request says but the console's local address: taken where the registry
// may be read (the UI thread), sent from the link's own thread once it is up.
struct LoginRequestFields {
    std::string userName;
    CEncryptedString password;
    bool force = false;
    uint32_t appVersion = 0;
    std::string buildNumber;
};
// The fields with the console's version read from the registry.
LoginRequestFields ReadLoginFields(const std::string& userName, const CEncryptedString& password, bool force);

// Empty when there is no password to send or the message cannot be built.
std::vector<uint8_t> BuildLoginRequest(const LoginRequestFields& fields, const std::string& localAddress);
std::vector<uint8_t> BuildLoginRequest(const std::string& userName, const CEncryptedString& password, bool force,
                                       const std::string& localAddress);
