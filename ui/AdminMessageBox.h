// The application's message box, behind an interface: wx dialogs in the program,
// scripted answers in tests. Button sets and return codes are those of the original
// message box types; see MessageBoxButtons.
#pragma once

#include "ui/WinDefs.h"

#include <cstdint>
#include <string>
#include <vector>

struct MessageBoxRequest {
    std::string text;
    std::string title;
    uint32_t flags = MB_OK;      // type, icon, default button, MB_HELP
    uint32_t helpId = 0;
    std::vector<int32_t> buttons; // ids left to right
    int32_t defaultButton = 0;    // 0 when none
    // The "do not show again" check box: shown when a registry path was given.
    bool showCheckBox = false;
    std::string checkBoxText;
    std::string registryPath;
};

class MessageBoxHost {
public:
    virtual ~MessageBoxHost() = default;
    // Shows the box and returns the id of the button pressed (IDCANCEL when closed);
    // checkBoxChecked receives the check box state.
    virtual int32_t Show(const MessageBoxRequest& request, bool& checkBoxChecked) = 0;
};

MessageBoxHost* GetMessageBoxHost();
void SetMessageBoxHost(MessageBoxHost* host);

// Button ids, left to right, for the flags' type (low four bits) plus Help under
// MB_HELP; empty for an unknown type (then no box is shown and the result is 0).
std::vector<int32_t> MessageBoxButtons(uint32_t flags);
// The text of a button id from the string table ("OK", "&Yes", ...).
std::string MessageBoxButtonText(int32_t buttonId);
// Builds the request as the application does: default icon, default button, title.
MessageBoxRequest MakeMessageBoxRequest(const std::string& text, uint32_t flags, uint32_t helpId = 0);

// A box with a string-table text; the registry path names a "do not show again" value.
// Remembering the answer is the shell's; this shows the box through the host.
int32_t AdminMessageBox(uint32_t textId, uint32_t flags, const char* registryPath = nullptr,
                        uint32_t checkTextId = 0, int32_t helpId = -1);
// The framework's message box with a text or a string id.
int32_t AfxMessageBox(const std::string& text, uint32_t flags = MB_OK, uint32_t helpId = 0);
int32_t AfxMessageBox(uint32_t textId, uint32_t flags = MB_OK, int32_t helpId = -1);

// Answers from a list, in order, and records every box asked for.
class ScriptedMessageBox : public MessageBoxHost {
public:
    int32_t Show(const MessageBoxRequest& request, bool& checkBoxChecked) override;
    // Queue the answer to the next box (a button id), and the check box state.
    void Answer(int32_t button, bool checked = false) { m_answers.push_back({button, checked}); }

    std::vector<MessageBoxRequest> shown;
    // Boxes that found no queued answer (they got Cancel if offered, else their first button).
    int32_t unexpected = 0;

private:
    struct Reply {
        int32_t button;
        bool checked;
    };
    std::vector<Reply> m_answers;
    size_t m_next = 0;
};
