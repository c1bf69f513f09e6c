// Runs the platform_probe helper program as a child process and collects its output.
#pragma once

#include <string>
#include <vector>

namespace corvane::test {

struct ProbeRun {
    int exitCode = -1; // -1 when it did not end normally
    std::string out;
};

// Runs platform_probe with args and waits for it.
ProbeRun RunProbe(const std::vector<std::string>& args);

// Starts platform_probe without waiting; returns its pid (or -1).
int StartProbe(const std::vector<std::string>& args);
// Waits for a started probe; returns its exit code, -1 when killed.
int WaitProbe(int pid);

// Waits (up to 20 s) until path exists.
bool WaitForFile(const std::string& path);

std::string ToHex(const std::string& bytes);

} // namespace corvane::test
