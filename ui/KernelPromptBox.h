// The kernel's prompts as the application's message boxes: a report is an OK box, a
// question a Yes/No box with its default button, both with the message's text as the
// kernel formats it. The program installs one with SetKernelPrompter at start.
#pragma once

#include "kernel/KernelPrompt.h"

class MessageBoxPrompter : public KernelPrompter {
public:
    PromptAnswer Ask(const KernelPrompt& prompt) override;
};
