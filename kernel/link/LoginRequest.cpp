/*
 * Turns a user name, a scrambled password and the console's registry version into the bytes of a
 * login request. ReadLoginFields gathers what needs the registry, and BuildLoginRequest later adds
 * the local address and builds the message, so the two steps can run on different threads. An
 * empty vector means that there is nothing to send.
 */
#include "kernel/link/LoginRequest.h"

#include "infra/Trace.h"
#include "kernel/link/RegisterMsg.h"
#include "kernel/link/VersionNumber.h"

LoginRequestFields ReadLoginFields(const std::string& userName, const CEncryptedString& password, bool force)
{
    const CVersionNumber version(kConsoleVersionKey);
    return {userName, password, force, version.GetApplicationVersion(), version.GetBuildNumber()};
}

std::vector<uint8_t> BuildLoginRequest(const LoginRequestFields& fields, const std::string& localAddress)
{
    if (fields.password.empty())
        return {};
    // The arguments are the low and high halves of the node type, so NodeType becomes 1.
    CTARNRegisterMsg request(CTARNRegisterMsg::kAdministratorNodeType, 0);
    // Each setter fails only for a table the message lacks, and these all have theirs.
    request.SetLoginName(fields.userName);
    request.SetPassword(fields.password);
    request.SetAppVersion(int32_t(fields.appVersion));
    request.SetBuildNumber(fields.buildNumber);
    request.SetRPXVersion(CTARNRegisterMsg::kConsoleRPXVersion);
    // Two levels of the message have an IPAddress field; the qualified name shows that the one in
    // the H323 table is meant.
    request.CH323RegisterMsg::SetIPAddress(localAddress);
    request.SetForce(fields.force);
    const std::vector<uint8_t>* message = request.Build(true, true);
    if (!message) {
        dbg_Message(DBG_NETWORK, 1, "BuildLoginRequest: the login request could not be built\n");
        return {};
    }
    // Returned as a copy, since the built message belongs to the request's table set and goes away
    // with the local object.
    return *message;
}

std::vector<uint8_t> BuildLoginRequest(const std::string& userName, const CEncryptedString& password, bool force,
                                       const std::string& localAddress)
{
    // Tested here as well, so that the registry is not read for a request that cannot be sent.
    if (password.empty())
        return {};
    return BuildLoginRequest(ReadLoginFields(userName, password, force), localAddress);
}
