/*
 * Asks the kernel's prompts through AfxMessageBox and turns the pressed button into a
 * PromptAnswer.
 */
#include "ui/KernelPromptBox.h"

#include "ui/AdminMessageBox.h"

PromptAnswer MessageBoxPrompter::Ask(const KernelPrompt& prompt)
{
    if (prompt.buttons == PromptButtons::Ok) {
        AfxMessageBox(prompt.Text(), MB_OK);
        return PromptAnswer::Ok;
    }
    // Any default answer other than No puts the default on the first button, Yes.
    const uint32_t defaultButton = prompt.defaultAnswer == PromptAnswer::No ? MB_DEFBUTTON2 : MB_DEFBUTTON1;
    switch (AfxMessageBox(prompt.Text(), MB_YESNO | defaultButton)) {
    case IDYES:
        return PromptAnswer::Yes;
    case IDNO:
        return PromptAnswer::No;
    default: // no box could be shown
        return prompt.defaultAnswer;
    }
}
