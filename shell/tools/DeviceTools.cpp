/*
 * Finds the tool programs installed on this machine and starts them, or telnet, with a device's
 * address as the only argument. A start runs from the registry lookup through the address check to
 * an argument list, and its outcome comes back as a StartResult with an optional error text. The
 * program starter and the update wizard are reached through global pointers that can be replaced;
 * while one is null, a built-in default serves.
 */
#include "shell/tools/DeviceTools.h"

#include "infra/KQRegistry.h"
#include "infra/Trace.h"
#include "platform/Spawn.h"
#include "res/StringIds.h"
#include "shell/web/WebAddress.h"

#include <sys/stat.h>

#include <cstring>

namespace tools {

namespace {

// The first row is also what ToolOf returns for a tool that is not listed.
const ToolEntry kTools[] = {
    {DeviceTool::BrisaUpgrade, 33083, "SOFTWARE\\TARN\\BrisaIP Upgrade", "BrisaIP Upgrade", IDS_INSTALL_UPGRADE},
    // The value's name is spelled as the setup writes it.
    {DeviceTool::HdUpgrade, 33146, "SOFTWARE\\TARN\\HD Upgrade Utility", "HD Upgarde Utility", IDS_INSTALL_UPGRADE},
    {DeviceTool::DataUtility, 33150, "SOFTWARE\\TARN\\DataUtility", "DataUtility", IDS_INSTALL_HD_UTILITIES},
    {DeviceTool::QdxUtility, 33152, "SOFTWARE\\TARN\\QDX", "QDX", IDS_INSTALL_HD_UTILITIES_QDX},
};

ProgramStarter g_defaultStarter;
ProgramStarter* g_starter = nullptr;
SoftwareUpdateWizard g_defaultWizard;
SoftwareUpdateWizard* g_wizard = nullptr;

// The starter returns 0 or an error number that strerror can put into words. The name in what
// serves the messages only; argv decides what runs.
StartResult Launch(const std::vector<std::string>& argv, const char* what, std::string* error)
{
    const int rc = GetProgramStarter().Start(argv);
    if (rc == 0)
        return StartResult::Started;
    dbg_Message(DBG_MAIN, 1, "Failed to execute %s file , error #%ld\n", what, long(rc));
    if (error)
        *error = std::string("Could not start ") + what + ": " + std::strerror(rc);
    return StartResult::Failed;
}

// Blank means nothing but spaces and tabs, so " \t" counts as empty.
bool IsEmptyAddress(std::string_view address)
{
    return address.find_first_not_of(" \t") == std::string_view::npos;
}

} // namespace

bool CheckDeviceAddress(std::string_view address, std::string& out, std::string* error)
{
    if (web::ParseIPv4(address, &out))
        return true;
    // The quoted text is cut at 64 characters to keep an overlong record value from swelling the
    // message.
    if (error)
        *error = "The device address \"" + std::string(address.substr(0, 64)) + "\" is not an IPv4 address.";
    return false;
}

std::span<const ToolEntry> ToolTable()
{
    return kTools;
}

const ToolEntry& ToolOf(DeviceTool tool)
{
    for (const ToolEntry& e : kTools)
        if (e.tool == tool)
            return e;
    return kTools[0];
}

// An absent key or value, an empty path and a path that is no regular file all give the empty
// string, which callers take as not installed. stat follows links, so a link to a program passes
// while a directory does not.
std::string FindToolProgram(DeviceTool tool)
{
    const ToolEntry& entry = ToolOf(tool);
    CKQRegistry registry;
    std::string path;
    if (!registry.Connect(platform::Hive::LocalMachine) || !registry.Open(entry.key) ||
        !registry.GetStringValue(std::string(entry.value), path) || path.empty())
        return {};
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return path;
}

int ProgramStarter::Start(const std::vector<std::string>& argv)
{
    return platform::Spawn(argv);
}

// The pointer is not owned: it must stay valid until it is replaced, and null brings the default
// back.
void SetProgramStarter(ProgramStarter* starter)
{
    g_starter = starter;
}

ProgramStarter& GetProgramStarter()
{
    return g_starter ? *g_starter : g_defaultStarter;
}

bool ToolArguments(const std::string& program, std::string_view address, std::vector<std::string>& argv,
                   std::string* error)
{
    // Cleared first, so a refused address leaves no arguments from an earlier use.
    argv.clear();
    std::string checked;
    if (!CheckDeviceAddress(address, checked, error))
        return false;
    argv = {program, checked};
    return true;
}

bool TelnetArguments(std::string_view address, std::vector<std::string>& argv, std::string* error)
{
    return ToolArguments("telnet", address, argv, error);
}

// The order decides the answer: a missing program comes before a blank address, and a blank
// address before a malformed one. Missing and NoAddress leave error untouched.
StartResult StartDeviceTool(DeviceTool tool, std::string_view address, std::string* error)
{
    const std::string program = FindToolProgram(tool);
    if (program.empty())
        return StartResult::Missing;
    if (IsEmptyAddress(address))
        return StartResult::NoAddress;
    std::vector<std::string> argv;
    if (!ToolArguments(program, address, argv, error))
        return StartResult::BadAddress;
    return Launch(argv, program.c_str(), error);
}

// Without a lookup of the program, Missing is not among the results here.
StartResult StartTelnet(std::string_view address, std::string* error)
{
    if (IsEmptyAddress(address))
        return StartResult::NoAddress;
    std::vector<std::string> argv;
    if (!TelnetArguments(address, argv, error))
        return StartResult::BadAddress;
    return Launch(argv, "telnet", error);
}

void SoftwareUpdateWizard::Run(const std::string&, CKernelData&, int)
{
    dbg_Message(DBG_MAIN, 3, "No software-update wizard to run\n");
}

void SetSoftwareUpdateWizard(SoftwareUpdateWizard* wizard)
{
    g_wizard = wizard;
}

// Chosen anew at each call, so a wizard set later is used from the next call on.
SoftwareUpdateWizard& GetSoftwareUpdateWizard()
{
    return g_wizard ? *g_wizard : g_defaultWizard;
}

} // namespace tools
