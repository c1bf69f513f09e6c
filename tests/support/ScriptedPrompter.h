// Plays the user for the kernel's prompts: installed for its lifetime, it records every
// prompt and answers questions from a queue.
#pragma once

#include "kernel/KernelPrompt.h"

#include <string>
#include <vector>

namespace corvane::test {

class ScriptedPrompter : public KernelPrompter {
public:
    ScriptedPrompter() : m_previous(GetKernelPrompter()) { SetKernelPrompter(this); }
    ~ScriptedPrompter() override { SetKernelPrompter(m_previous); }
    ScriptedPrompter(const ScriptedPrompter&) = delete;
    ScriptedPrompter& operator=(const ScriptedPrompter&) = delete;

    PromptAnswer Ask(const KernelPrompt& prompt) override
    {
        shown.push_back(prompt);
        if (m_next < m_answers.size())
            return m_answers[m_next++];
        if (prompt.buttons != PromptButtons::Ok) // a question nobody expected
            ++unexpected;
        return prompt.defaultAnswer;
    }
    // Queues the answer to the next prompt.
    void Answer(PromptAnswer answer) { m_answers.push_back(answer); }
    // The texts shown since the last call, oldest first.
    std::vector<std::string> Texts()
    {
        std::vector<std::string> texts;
        for (const auto& p : shown)
            texts.push_back(p.Text());
        shown.clear();
        return texts;
    }

    std::vector<KernelPrompt> shown;
    int unexpected = 0;

private:
    KernelPrompter* m_previous;
    std::vector<PromptAnswer> m_answers;
    size_t m_next = 0;
};

} // namespace corvane::test
