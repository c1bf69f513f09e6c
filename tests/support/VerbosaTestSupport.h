// Shared pieces of the level utility's tests: seeding the debug tree of a temp registry,
// and the stand-in console (tests/helpers/verbosa_console) run as a child process.
#pragma once

#include "platform/Registry.h"
#include "support/TestEnv.h"

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

namespace corvane::test {

// Values of one module key; what is unset is not written.
struct ModuleSeed {
    std::optional<uint32_t> type;
    std::optional<uint32_t> level;
    std::optional<std::string> mon;
};

// "SOFTWARE\ZWQ\debug\<tree>\<container>\<module>" with the given values.
void SeedModule(const std::string& tree, const std::string& container, const std::string& module, const ModuleSeed& seed);
void SeedContainer(const std::string& tree, const std::string& container, const std::string& className,
                   const std::string& windowName);
// A DWORD or string value of a key below HKEY_LOCAL_MACHINE (nullopt when missing).
std::optional<uint32_t> ReadDword(const std::string& path, const std::string& name);
std::optional<std::string> ReadString(const std::string& path, const std::string& name);
void WriteDword(const std::string& path, const std::string& name, uint32_t value);
void WriteString(const std::string& path, const std::string& name, const std::string& value);

// The stand-in console: its stdin and stdout are pipes, its stderr (the trace lines) a file.
class ConsoleChild {
public:
    explicit ConsoleChild(const std::string& traceFile);
    ~ConsoleChild();
    ConsoleChild(const ConsoleChild&) = delete;
    ConsoleChild& operator=(const ConsoleChild&) = delete;

    bool Started() const { return m_pid > 0; }
    void Send(const std::string& line);
    // Waits for the next stdout line (up to timeoutMs); nullopt on time-out or end.
    std::optional<std::string> NextLine(int timeoutMs = 20000);
    // Waits until a line equal to expected comes (earlier lines are dropped).
    bool WaitFor(const std::string& expected, int timeoutMs = 20000);
    // Emits probe n and waits for its "done"; true when the trace file got "probe <n>".
    bool Emit(int n);
    // TRUE when the child reported a re-read within timeoutMs.
    bool Updated(int timeoutMs = 20000) { return WaitFor("updated", timeoutMs); }

private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    std::string m_buffer;
    std::string m_traceFile;
};

} // namespace corvane::test
