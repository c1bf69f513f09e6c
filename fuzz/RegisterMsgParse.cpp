// Fuzz target of the login messages and the refusal text: any input is refused or gives
// a request and a reply whose fields can all be read, and a text within the message.
#include "kernel/link/RegisterMsg.h"
#include "kernel/link/ServerMsg.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CTARNRegisterMsg request;
    if (request.Parse(data, size)) {
        std::string text;
        int32_t value = 0;
        bool flag = false;
        request.GetLoginName(text);
        request.GetPassword(text);
        request.GetIPAddress(text);
        request.GetRPXVersion(value);
        request.GetAppVersion(value);
        request.GetForce(flag);
        char buffer[40];
        request.GetBuildNumber(buffer, sizeof buffer);
        request.Build(true, true);
    }
    CRegisterReplyMsg reply;
    if (reply.Parse(data, size)) {
        std::string ip;
        reply.GetCurrentlyLoggedIP(ip);
        reply.Build(true, false);
    }
    std::string error;
    ReadDbErrorText(data, size, error);
    return 0;
}
