// Help, behind a small interface: the program shows an installed help book (one topic
// per context id, an index and contents); without a book it says so once at start-up
// (unless the user ticked "Do not show this message next time") and ignores requests.
// The routing of the framework's help calls, the main frame's help requests and the
// Help button of message boxes lives here, headless.
#pragma once

#include <cstdint>

class IHelpHost {
public:
    virtual ~IHelpHost() = default;
    // False when no help book is installed.
    virtual bool IsAvailable() const = 0;
    // The topic of a dialog or window, by its resource id.
    virtual void ShowTopic(uint32_t contextId) = 0;
    virtual void ShowIndex() = 0;
    virtual void ShowContents() = 0;
    virtual void CloseAll() = 0;
};

// The framework's help commands.
enum HelpCommand : uint32_t {
    HELP_CONTEXT = 1,
    HELP_QUIT = 2,
    HELP_INDEX = 3,
    HELP_HELPONHELP = 4,
    HELP_FINDER = 11,
};
// Context data of windows and dialogs: their resource id + this.
constexpr uint32_t kHelpContextBase = 0x20000;

// The application's help call: a context between 0x20001 and 0x27FFE shows the topic of
// data - 0x20000; quit closes every help window; index shows the index; help on help
// and finder the contents. Anything else, and everything without a help book, is ignored.
void WinHelp(IHelpHost* host, uint32_t data, uint32_t command);
// The main frame's help request: context id 0 shows the contents, another id its topic.
void OnFrameHelp(IHelpHost* host, uint32_t contextId);
// At start-up: without a help book, message 2065 in an OK box with the "do not show
// again" check box, remembered as "Help Condrol" under the message-boxes key.
void CheckHelpAvailable(IHelpHost& host);
// Message boxes' Help buttons ask the frame for help (the contents); null: no help.
void InstallMessageBoxHelp(IHelpHost* host);
