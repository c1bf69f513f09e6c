// The kernel's prompts shown as message boxes: the kernel's text, the buttons and the
// default button of the prompt, and the answer read back from the button pressed.
#include "UiTestSupport.h"

#include "res/StringTable.h"
#include "ui/KernelPromptBox.h"

#include <optional>

namespace {

class KernelPromptBox : public ScriptedUiTest {
protected:
    KernelPromptBox() { SetKernelPrompter(&prompter); }
    ~KernelPromptBox() override { SetKernelPrompter(nullptr); }
    MessageBoxPrompter prompter;
};

TEST_F(KernelPromptBox, ReportsAndQuestionsBecomeBoxes)
{
    struct Case {
        KernelPrompt prompt;
        std::optional<int32_t> press;
        uint32_t flags; // type and default button of the box
        PromptAnswer answer;
    } cases[] = {
        {{1030, {"10.0.0.1"}}, {}, MB_OK, PromptAnswer::Ok},
        {{1592, {"Desk", "100"}, PromptButtons::YesNo, PromptAnswer::No}, IDYES, MB_YESNO | MB_DEFBUTTON2,
         PromptAnswer::Yes},
        {{1593, {"Desk", "100"}, PromptButtons::YesNo, PromptAnswer::No}, IDNO, MB_YESNO | MB_DEFBUTTON2,
         PromptAnswer::No},
        {{1593, {"Desk", "100"}, PromptButtons::YesNo, PromptAnswer::Yes}, IDNO, MB_YESNO | MB_DEFBUTTON1,
         PromptAnswer::No},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prompt.messageId);
        if (c.press)
            boxes.Answer(*c.press);
        EXPECT_EQ(KernelAsk(c.prompt), c.answer);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, FormatResString(c.prompt.messageId, c.prompt.args));
        EXPECT_EQ(boxes.shown[0].flags & (MB_TYPEMASK | MB_DEFMASK), c.flags);
        boxes.shown.clear();
    }
    EXPECT_EQ(boxes.unexpected, 0);
}

TEST_F(KernelPromptBox, WithoutABoxAQuestionGetsItsDefault)
{
    SetMessageBoxHost(nullptr);
    EXPECT_FALSE(KernelAskYesNo(1592, {"Desk", "100"}));
    EXPECT_EQ(KernelAsk({1592, {}, PromptButtons::YesNo, PromptAnswer::Yes}), PromptAnswer::Yes);
}

} // namespace
