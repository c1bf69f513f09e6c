// What the per-server data shows the user: message boxes with texts of the string
// table. The kernel layer does not know the dialog layer; the program installs a
// prompt that shows real boxes, tests install one that records and answers.
// Flags and answers keep the classic message-box values, so a prompt can pass them on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum : uint32_t {
    PROMPT_OK = 0x0,            // MB_OK
    PROMPT_YESNO = 0x4,         // MB_YESNO
    PROMPT_DEFBUTTON2 = 0x100,  // MB_DEFBUTTON2
};
enum : int32_t {
    PROMPT_IDOK = 1,
    PROMPT_IDCANCEL = 2,
    PROMPT_IDYES = 6,
    PROMPT_IDNO = 7,
};

class CKernelPrompt {
public:
    virtual ~CKernelPrompt() = default;
    // Shows the text with the flags' buttons; returns the button pressed.
    virtual int32_t Show(const std::string& text, uint32_t flags) = 0;
};

// The prompt in use (null: none; boxes are then traced and answered with OK or No).
void SetKernelPrompt(CKernelPrompt* prompt);
CKernelPrompt* GetKernelPrompt();
int32_t KernelMessageBox(const std::string& text, uint32_t flags);

// Texts of the string table that the kernel layer shows, by id (empty when unknown),
// and the same with "%1".."%9" replaced by the arguments.
std::string KernelString(uint32_t id);
std::string FormatKernelString(uint32_t id, const std::vector<std::string>& args);
