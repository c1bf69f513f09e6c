// How kernel/ tells the user of a failure or asks a question without showing anything
// itself: it hands a prompt (a string-table message, its arguments, the buttons and the
// default answer) to the prompter the program installed and gets the answer back. The
// dialog layer installs one that shows a message box; tests install a script.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class PromptButtons : uint8_t { Ok, YesNo };
enum class PromptAnswer : uint8_t { Ok, Yes, No };

struct KernelPrompt {
    uint32_t messageId = 0;
    std::vector<std::string> args; // fill "%1".."%9" of the message
    PromptButtons buttons = PromptButtons::Ok;
    PromptAnswer defaultAnswer = PromptAnswer::Ok;

    // The message with its arguments, as the user reads it.
    std::string Text() const;
};

class KernelPrompter {
public:
    virtual ~KernelPrompter() = default;
    // Shows the prompt and returns the user's answer.
    virtual PromptAnswer Ask(const KernelPrompt& prompt) = 0;
};

// The prompter in use; null while none is installed, and then every prompt gets its
// default answer unseen.
KernelPrompter* GetKernelPrompter();
void SetKernelPrompter(KernelPrompter* prompter);

PromptAnswer KernelAsk(const KernelPrompt& prompt);
// A failure the user is told of (an OK box).
void KernelReport(uint32_t messageId, std::vector<std::string> args = {});
// A Yes/No question whose default is No; true when the user answers Yes.
bool KernelAskYesNo(uint32_t messageId, std::vector<std::string> args);
