// The application's message box, behind an interface: wx dialogs in the program,
// scripted answers in tests. Button sets and return codes are those of the original
// message box types; see MessageBoxButtons.
//
// A box may carry a "do not show this message next time" check box tied to a registry
// value: ticking it and pressing a button remembers that button, and the next request
// for the same box returns it at once without showing anything. Everything a box on
// screen keeps (its path, its check box) lives in its own MessageBoxSession, so a box
// opened while another one is up never writes the other's answer.
#pragma once

#include "platform/Registry.h"
#include "ui/WinDefs.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct MessageBoxRequest {
    std::string text;
    std::string title;
    uint32_t flags = MB_OK;      // type, icon, default button, MB_HELP and the window flags
    uint32_t helpId = 0;
    std::vector<int32_t> buttons; // ids left to right
    int32_t defaultButton = 0;    // 0 when none
    // The "do not show again" check box: shown when a usable registry path was given.
    bool showCheckBox = false;
    std::string checkBoxText;
    std::string registryPath;     // "<key path>\<value name>"
    platform::Hive root = platform::Hive::CurrentUser;
};

// Where a remembered answer lives: the path split at its last backslash. Usable only
// when the path has at least three characters, its first backslash is neither its first
// nor its last character, it does not end in a backslash, and neither part is longer
// than 259 characters.
struct RememberedAnswerPath {
    std::string keyPath;
    std::string valueName;
    static bool Split(const std::string& path, RememberedAnswerPath& out);
};

// One box on screen: the request and what the user did to it. The host reports the
// user's acts here; the session decides what they mean.
class MessageBoxSession {
public:
    explicit MessageBoxSession(MessageBoxRequest request);

    const MessageBoxRequest& Request() const { return m_request; }
    // The remembered answer, read when the box is asked for; 0 when there is none (then
    // the box is shown).
    int32_t RememberedAnswer() const;
    // The beep the box sounds when it opens: its icon bits, 0 without an icon.
    uint32_t BeepType() const;
    // Escape and the window's Close act only when the box has a Cancel or an OK button.
    bool CanCancel() const;

    // The user ticked or cleared the check box.
    void ClickCheckBox(bool checked);
    bool CheckBoxTouched() const { return m_touched; }
    bool CheckBoxChecked() const { return m_checked; }
    // A button of the box was pressed; true when that ended the box. Help asks for help
    // and leaves the box open; an id the box does not have does nothing.
    bool PressButton(int32_t id);
    // Escape or Close: Cancel when the box has one, else OK when it has one, else nothing.
    bool PressCancel();

    bool Ended() const { return m_ended; }
    int32_t Result() const { return m_result; }

private:
    void End(int32_t id);

    MessageBoxRequest m_request;
    RememberedAnswerPath m_path;
    bool m_usablePath = false;
    bool m_touched = false;
    bool m_checked = false;
    bool m_ended = false;
    int32_t m_result = 0;
};

class MessageBoxHost {
public:
    virtual ~MessageBoxHost() = default;
    // Shows the box and passes the user's acts to it until it has ended (a host that
    // cannot go on leaves it open; the box then counts as cancelled).
    virtual void Run(MessageBoxSession& box) = 0;
};

MessageBoxHost* GetMessageBoxHost();
void SetMessageBoxHost(MessageBoxHost* host);

// What the Help button of a box does (the shell shows the help contents); none: nothing.
void SetMessageBoxHelpHandler(std::function<void(const MessageBoxRequest&)> handler);

// Button ids, left to right, for the flags' type (low four bits) plus Help under
// MB_HELP; empty for an unknown type (then no box is shown and the result is 0).
std::vector<int32_t> MessageBoxButtons(uint32_t flags);
// The text of a button id from the string table ("OK", "&Yes", ...).
std::string MessageBoxButtonText(int32_t buttonId);
// Builds the request as the application does: default icon, default button, title.
MessageBoxRequest MakeMessageBoxRequest(const std::string& text, uint32_t flags, uint32_t helpId = 0);
// Runs a box: its remembered answer when it has one, else the button the user pressed;
// 0 for a type without buttons or when no host is set.
int32_t ShowMessageBox(const MessageBoxRequest& request);

// A box with a string-table text; the registry path (under HKEY_CURRENT_USER) names the
// value that remembers the answer of its "do not show again" check box.
int32_t AdminMessageBox(uint32_t textId, uint32_t flags, const char* registryPath = nullptr,
                        uint32_t checkTextId = 0, int32_t helpId = -1);
// The framework's message box with a text or a string id.
int32_t AfxMessageBox(const std::string& text, uint32_t flags = MB_OK, uint32_t helpId = 0);
int32_t AfxMessageBox(uint32_t textId, uint32_t flags = MB_OK, int32_t helpId = -1);

// Answers from a list, in order, and records every box shown.
class ScriptedMessageBox : public MessageBoxHost {
public:
    using Script = std::function<void(MessageBoxSession&)>;

    void Run(MessageBoxSession& box) override;
    // Queue the answer to the next box (a button id), ticking the check box first when asked.
    void Answer(int32_t button, bool checked = false);
    // Queue a script that plays the next box (ticks, Help, Escape...).
    void Play(Script script) { m_scripts.push_back(std::move(script)); }

    std::vector<MessageBoxRequest> shown;
    // Boxes that found no queued answer, or that their answer left open (they got Cancel
    // if offered, else their first button).
    int32_t unexpected = 0;

private:
    std::vector<Script> m_scripts;
    size_t m_next = 0;
};
