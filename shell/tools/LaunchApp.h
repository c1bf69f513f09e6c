// CLaunchApp: starts a program of the user's choice on a device's address. The command
// line starts as the quoted address; "..." picks the program, and the check box puts
// quotation marks around the address or takes them away (rebuilding the line from the
// program and the address). "Run" starts what the line says: its first word is the
// program, the rest its arguments; double quotes keep blanks inside one word and are
// not passed on. The program starts with that argument vector, never through a shell.
#pragma once

#include "res/dialogs/LaunchAppIds.h"
#include "ui/Dialog.h"

#include <functional>
#include <string>
#include <vector>

namespace tools {

// Asks the user for a file to open (the title, a filter "Name|pattern|..."); false when
// the user cancelled. Set by the program; without one "..." does nothing.
using ProgramChooser = std::function<bool(const std::string& title, const std::string& filter, std::string& path)>;
void SetProgramChooser(ProgramChooser chooser);

// The words of a command line: split at blanks, a double-quoted part kept as one word
// without its quotes.
std::vector<std::string> SplitCommandLine(const std::string& line);

class CLaunchApp : public CDialog, public LaunchAppIds {
public:
    explicit CLaunchApp(const std::string& address);

    BOOL OnInitDialog() override;
    BOOL OnCmdMsg(int32_t id, int32_t code) override;
    void OnOK() override;

    const std::string& GetCommandLine() const { return m_commandLine; }

private:
    void OnBrowse();
    void OnQuoteAddress();
    void Rebuild();

    static const MsgEntry<CLaunchApp> kMessageMap[2];

    std::string m_commandLine;
    std::string m_address;
    std::string m_quotedAddress;
    std::string m_program; // as the line shows it: quoted when it holds a blank
    int32_t m_quote = 1;
};

} // namespace tools
