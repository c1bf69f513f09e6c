/*
 * Passes every prompt to the one installed prompter, on the caller's thread, and returns its
 * answer.
 */
#include "kernel/KernelPrompt.h"

#include "res/StringTable.h"

namespace {
KernelPrompter* g_prompter = nullptr;
} // namespace

std::string KernelPrompt::Text() const
{
    return FormatResString(messageId, args);
}

KernelPrompter* GetKernelPrompter()
{
    return g_prompter;
}

void SetKernelPrompter(KernelPrompter* prompter)
{
    // The pointer is borrowed: the prompter must stay alive until another one, or null, is set.
    g_prompter = prompter;
}

PromptAnswer KernelAsk(const KernelPrompt& prompt)
{
    return g_prompter ? g_prompter->Ask(prompt) : prompt.defaultAnswer;
}

void KernelReport(uint32_t messageId, std::vector<std::string> args)
{
    KernelAsk({messageId, std::move(args), PromptButtons::Ok, PromptAnswer::Ok});
}

bool KernelAskYesNo(uint32_t messageId, std::vector<std::string> args)
{
    // With no prompter installed this is false.
    return KernelAsk({messageId, std::move(args), PromptButtons::YesNo, PromptAnswer::No}) == PromptAnswer::Yes;
}
