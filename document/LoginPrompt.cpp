#include "document/LoginPrompt.h"

namespace {

// Constant-initialised, so that a prompter installing itself while the program starts
// finds it ready.
LoginPrompter* g_prompter = nullptr;

} // namespace

LoginPrompter* GetLoginPrompter() { return g_prompter; }

void SetLoginPrompter(LoginPrompter* prompter) { g_prompter = prompter; }

std::optional<KernelLoginResults> AskLogin(const LoginRequest& request)
{
    if (!g_prompter)
        return std::nullopt;
    return g_prompter->Ask(request);
}
