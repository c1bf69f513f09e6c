// The utility's built-in configuration, as data: the windows that always receive the
// level notice besides those the registry names, the one library that is notified only
// while one of its host programs runs, and those host programs.
#pragma once

#include <string>
#include <vector>

// A window that receives the level notice; "NONE" in a part leaves that part out of the
// lookup.
struct DbgWindowEntry {
    std::string className;
    std::string windowName;
};

struct VerbosaConfig {
    // Appended to the window list before the user-mode tree is read.
    std::vector<DbgWindowEntry> builtInWindows;
    // Library container notified only while a special host runs; empty: none is special.
    std::string specialLibrary;
    // Windows of the special hosts; a host is present when any of them exists.
    std::vector<DbgWindowEntry> specialHosts;
};

// What the program uses: the console's main window is the one built-in entry, and no
// library is special.
const VerbosaConfig& DefaultVerbosaConfig();
