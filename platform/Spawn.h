// Starting other programs. Always with an argument vector and never through a shell, so
// no text given to a program can change what runs.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace platform {

// Starts argv[0] (looked up in PATH when it holds no '/') with argv. With pid given, the
// caller waits for the child (WaitProcess); without, it is reaped in the background.
// Returns 0 or an errno value.
int Spawn(const std::vector<std::string>& argv, pid_t* pid = nullptr);

// Waits for a child started with a pid; exitCode is -1 when it was killed by a signal.
// Returns 0 or an errno value.
int WaitProcess(pid_t pid, int* exitCode);

// Opens a web page or a local document with the desktop's handler: opener (xdg-open)
// gets it as its one argument. Only http and https addresses and existing local paths are
// opened (a path is passed absolute, so it cannot pass for an option); anything else is
// refused with a reason in error.
bool ShellOpen(const std::string& target, std::string* error = nullptr, const std::string& opener = "xdg-open");

} // namespace platform
