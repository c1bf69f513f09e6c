/*
 * Translates help commands and context ids into calls on an IHelpHost; the frame's requests are
 * first turned into commands and then go through the same switch.
 */
#include "shell/app/HelpHost.h"

#include "document/ConsoleSettings.h"
#include "res/StringIds.h"
#include "ui/AdminMessageBox.h"

namespace {

constexpr const char* kHelpBoxValue = "Help Condrol";
constexpr uint32_t kLastContext = 0x27FFE;

} // namespace

void WinHelp(IHelpHost* host, uint32_t data, uint32_t command)
{
    if (!host || !host->IsAvailable())
        return;
    switch (command) {
    case HELP_CONTEXT:
        // The base itself would mean topic 0 and is ignored; 0x20081 shows topic 0x81.
        if (data > kHelpContextBase && data <= kLastContext)
            host->ShowTopic(data - kHelpContextBase);
        break;
    case HELP_QUIT: host->CloseAll(); break;
    case HELP_INDEX: host->ShowIndex(); break;
    case HELP_HELPONHELP:
    case HELP_FINDER: host->ShowContents(); break;
    default: break;
    }
}

void OnFrameHelp(IHelpHost* host, uint32_t contextId)
{
    if (contextId == 0)
        WinHelp(host, 0, HELP_FINDER);
    else
        WinHelp(host, contextId + kHelpContextBase, HELP_CONTEXT);
}

void CheckHelpAvailable(IHelpHost& host)
{
    if (host.IsAvailable())
        return;
    const std::string path = ConsoleSettings::MessageBoxesKey() + "\\" + kHelpBoxValue;
    AdminMessageBox(IDS_NO_HELP, MB_OK, path.c_str());
}

void InstallMessageBoxHelp(IHelpHost* host)
{
    if (!host) {
        SetMessageBoxHelpHandler(nullptr);
        return;
    }
    // The handler keeps the bare pointer, so the host must stay alive until a null host or another
    // handler takes its place.
    SetMessageBoxHelpHandler([host](const MessageBoxRequest&) { OnFrameHelp(host, 0); });
}
