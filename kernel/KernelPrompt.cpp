#include "kernel/KernelPrompt.h"

#include "infra/Trace.h"

#include <atomic>

namespace {

struct KernelText {
    uint32_t id;
    const char* text;
};

// One line per text in the resource file, sorted by id.
const KernelText kTexts[] = {
#include "res/strings/KernelData.inc"
};

std::atomic<CKernelPrompt*> g_prompt{nullptr};

} // namespace

void SetKernelPrompt(CKernelPrompt* prompt)
{
    g_prompt = prompt;
}

CKernelPrompt* GetKernelPrompt()
{
    return g_prompt;
}

int32_t KernelMessageBox(const std::string& text, uint32_t flags)
{
    if (CKernelPrompt* prompt = g_prompt)
        return prompt->Show(text, flags);
    dbg_Message(DBG_CORVANE, 1, "Message box without a prompt: %s\n", text.c_str());
    return (flags & 0xF) == PROMPT_YESNO ? PROMPT_IDNO : PROMPT_IDOK;
}

std::string KernelString(uint32_t id)
{
    for (const KernelText& t : kTexts)
        if (t.id == id)
            return t.text;
    return {};
}

std::string FormatKernelString(uint32_t id, const std::vector<std::string>& args)
{
    std::string text = KernelString(id);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            size_t n = size_t(text[i + 1] - '1');
            if (n < args.size())
                out += args[n];
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}
