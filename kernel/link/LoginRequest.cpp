#include "kernel/link/LoginRequest.h"

#include "infra/Trace.h"
#include "kernel/link/RegisterMsg.h"
#include "kernel/link/VersionNumber.h"

std::vector<uint8_t> BuildLoginRequest(const std::string& userName, const CEncryptedString& password, bool force,
                                       const std::string& localAddress)
{
    if (password.empty())
        return {};
    const CVersionNumber version(kConsoleVersionKey);
    CTARNRegisterMsg request(CTARNRegisterMsg::kAdministratorNodeType, 0);
    // Each setter fails only for a table the message lacks, and these all have theirs.
    request.SetLoginName(userName);
    request.SetPassword(password);
    request.SetAppVersion(int32_t(version.GetApplicationVersion()));
    request.SetBuildNumber(version.GetBuildNumber());
    request.SetRPXVersion(CTARNRegisterMsg::kConsoleRPXVersion);
    request.CH323RegisterMsg::SetIPAddress(localAddress);
    request.SetForce(force);
    const std::vector<uint8_t>* message = request.Build(true, true);
    if (!message) {
        dbg_Message(DBG_NETWORK, 1, "BuildLoginRequest: the login request could not be built\n");
        return {};
    }
    return *message;
}
