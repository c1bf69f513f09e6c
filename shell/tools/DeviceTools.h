// The maker's tool programs and telnet, started on a device's address. A tool is found
// through the path its setup registered in the local machine's registry and must exist
// there. Programs start with an argument vector only (program, then the address as one
// argument), never through a shell: a path with blanks works, and no text from the
// server's database can change what runs. The address must be a dotted IPv4 address.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CKernelData;

namespace tools {

enum class DeviceTool { BrisaUpgrade, HdUpgrade, DataUtility, QdxUtility };

struct ToolEntry {
    DeviceTool tool;
    uint32_t commandId;
    const char* key;   // below the local machine's root
    const char* value; // string value holding the program's path
    uint32_t missingMessage;
};
std::span<const ToolEntry> ToolTable();
const ToolEntry& ToolOf(DeviceTool tool);

// The registered program; empty when the key, the value or the file is missing.
std::string FindToolProgram(DeviceTool tool);

// Starts programs; the program binds it to platform::Spawn, tests may watch it.
class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    // 0 or an errno value.
    virtual int Start(const std::vector<std::string>& argv);
};
// null restores the default.
void SetProgramStarter(ProgramStarter* starter);
ProgramStarter& GetProgramStarter();

// A device address from the server's database, as the only form any tool takes it: a
// dotted IPv4 address (out gets it without blanks). False with a reason for the user
// otherwise; a text with quotes or blanks inside never reaches a program or a lookup.
bool CheckDeviceAddress(std::string_view address, std::string& out, std::string* error = nullptr);

// The argument vectors: {program, address} and {"telnet", address}; false with a reason
// for an address that is not IPv4 (the vector is then left empty).
bool ToolArguments(const std::string& program, std::string_view address, std::vector<std::string>& argv,
                   std::string* error = nullptr);
bool TelnetArguments(std::string_view address, std::vector<std::string>& argv, std::string* error = nullptr);

enum class StartResult {
    Started,
    NoAddress,  // empty address: nothing to start, as before
    BadAddress, // refused; error says why
    Missing,    // the tool is not installed: show its missingMessage
    Failed,     // the program did not start (traced)
};
StartResult StartDeviceTool(DeviceTool tool, std::string_view address, std::string* error = nullptr);
StartResult StartTelnet(std::string_view address, std::string* error = nullptr);

// SEAM (software-update wizard): the wizard comes with the software-update part of the
// program; until it is set, the command that runs it is off.
class SoftwareUpdateWizard {
public:
    virtual ~SoftwareUpdateWizard() = default;
    virtual bool Available() const { return false; }
    // Runs the wizard modally for the server (caption empty, first page); it writes its
    // update records to the server itself.
    virtual void Run(const std::string& caption, CKernelData& server, int firstPage);
};
void SetSoftwareUpdateWizard(SoftwareUpdateWizard* wizard);
SoftwareUpdateWizard& GetSoftwareUpdateWizard();

} // namespace tools
