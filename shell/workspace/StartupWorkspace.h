// Which workspace the console opens at start-up: the .crw file named on the command
// line (in file mode, switching from registry mode for it), or else the last used one
// when "LoadOnStart" is set. A named file that cannot be opened does not end the
// program: the registry mode is put back and the reason comes back for the caller to
// show before it starts with an empty document.
#pragma once

#include <string>

class CAdminWorkspaceManager;

struct StartupWorkspace {
    enum class Outcome {
        Opened,      // a workspace was opened: no document needs making
        NotOpened,   // none: the command line (a document, or a new one) goes on as usual
        Failed,      // the named workspace file failed: show error, start with an empty document
    };
    Outcome outcome = Outcome::NotOpened;
    std::string error; // the message for the user when Failed
};

// True for a name whose extension is .crw, in any case.
bool IsWorkspaceFileName(const std::string& name);

// Writes "RegistryMode" and switches the manager, when there is one, to that mode.
void SetWorkspaceRegistryMode(CAdminWorkspaceManager* manager, bool registry);

// file: the command line's file argument, empty when none.
StartupWorkspace OpenStartupWorkspace(CAdminWorkspaceManager& manager, const std::string& file);
