// The login request as a console sends it to the simulated kernel, for the test consoles
// (the wire-level one and the one on the real connection).
#pragma once

#include "infra/EncryptedString.h"
#include "kernel/link/RegisterMsg.h"

#include <string>
#include <vector>

namespace corvane::test {

// Empty when the message could not be built.
inline std::vector<uint8_t> LoginRequest(const std::string& user, const std::string& password, bool force,
                                         char letter = 'T', int32_t rpx = CTARNRegisterMsg::kConsoleRPXVersion,
                                         int32_t appVersion = 300)
{
    CTARNRegisterMsg request(CTARNRegisterMsg::kAdministratorNodeType, 0);
    CEncryptedString scrambled;
    scrambled.SetPlainText(password.c_str(), letter);
    request.SetLoginName(user);
    request.SetPassword(scrambled);
    request.SetAppVersion(appVersion);
    request.SetBuildNumber("00300.00001");
    request.SetRPXVersion(rpx);
    request.SetIPAddress("127.0.0.2");
    request.SetForce(force);
    std::vector<uint8_t>* message = request.Build(true, true);
    return message ? *message : std::vector<uint8_t>{};
}

} // namespace corvane::test
