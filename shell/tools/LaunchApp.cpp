/*
 * Keeps three pieces, the program, the address and the quoting choice, and joins them into one
 * editable command line. Browsing or toggling the check box changes a piece and calls Rebuild;
 * OnOK goes the other way, reading the edited text and splitting it into the argument vector for
 * the program starter.
 */
#include "shell/tools/LaunchApp.h"

#include "infra/Trace.h"
#include "res/StringTable.h"
#include "shell/tools/DeviceTools.h"
#include "ui/AdminMessageBox.h"

#include <cstring>

namespace tools {

namespace {

constexpr const char* kAllFiles = "All Files (*.*)|*.*|";

ProgramChooser& Chooser()
{
    static ProgramChooser chooser;
    return chooser;
}

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

} // namespace

void SetProgramChooser(ProgramChooser chooser)
{
    Chooser() = std::move(chooser);
}

std::vector<std::string> SplitCommandLine(const std::string& line)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (c == ' ' && !quoted) {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

const MsgEntry<CLaunchApp> CLaunchApp::kMessageMap[2] = {
    OnNotify(BN_CLICKED, IDC_BROWSE, &CLaunchApp::OnBrowse),
    OnNotify(BN_CLICKED, IDC_QUOTE_ADDRESS, &CLaunchApp::OnQuoteAddress),
};

CLaunchApp::CLaunchApp(const std::string& address)
    : CDialog(IDD), m_commandLine(Quoted(address)), m_address(address), m_quotedAddress(Quoted(address))
{
}

BOOL CLaunchApp::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_COMMAND_LINE, m_commandLine);
    CheckDlgButton(IDC_QUOTE_ADDRESS, m_quote);
    return TRUE;
}

BOOL CLaunchApp::OnCmdMsg(int32_t id, int32_t code)
{
    return RouteMessage(*this, kMessageMap, id, code) || CDialog::OnCmdMsg(id, code);
}

void CLaunchApp::Rebuild()
{
    // The line is composed afresh, so text the user typed into it by hand is lost here.
    m_commandLine = m_program + " " + (m_quote ? m_quotedAddress : m_address);
    SetDlgItemText(IDC_COMMAND_LINE, m_commandLine);
}

void CLaunchApp::OnBrowse()
{
    std::string path;
    if (!Chooser() || !Chooser()(LoadResString(IDS_CHOOSE_APPLICATION), kAllFiles, path) || path.empty())
        return;
    // A path with blanks stays one word of the line.
    m_program = path.find(' ') != std::string::npos ? Quoted(path) : path;
    Rebuild();
}

void CLaunchApp::OnQuoteAddress()
{
    m_quote = IsDlgButtonChecked(IDC_QUOTE_ADDRESS) ? 1 : 0;
    Rebuild();
}

void CLaunchApp::OnOK()
{
    // The control is read back because the user may have edited the line since the last Rebuild.
    m_commandLine = GetDlgItemText(IDC_COMMAND_LINE);
    const std::vector<std::string> argv = SplitCommandLine(m_commandLine);
    if (!argv.empty() && GetProgramStarter().Start(argv) != 0) {
        dbg_Message(DBG_MAIN, 1, "Could not launch %s\n", argv.front().c_str());
        AfxMessageBox(IDS_LAUNCH_FAILED, MB_OK | MB_ICONEXCLAMATION);
    }
    EndDialog(IDOK);
}

} // namespace tools
