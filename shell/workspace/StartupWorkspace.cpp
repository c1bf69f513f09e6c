/*
 * Opens the workspace the program starts with: the given file, or the last one used when no file
 * is given and the settings ask for it. A given file needs file mode, so the mode is switched
 * before opening and put back if that fails.
 */
#include "shell/workspace/StartupWorkspace.h"

#include "document/ConsoleSettings.h"
#include "res/StringTable.h"
#include "shell/workspace/AdminWorkspaceManager.h"
#include "shell/workspace/WorkspaceStore.h"

#include <strings.h>

namespace {

} // namespace

bool IsWorkspaceFileName(const std::string& name)
{
    const std::string ext = workspace::kFileExtension;
    // The length test comes first, because a shorter name would put the compared pointer before
    // the start of the text.
    return name.size() >= ext.size() && strcasecmp(name.c_str() + name.size() - ext.size(), ext.c_str()) == 0;
}

void SetWorkspaceRegistryMode(CAdminWorkspaceManager* manager, bool registry)
{
    ConsoleSettings::SetRegistryMode(registry);
    if (manager)
        manager->SetRegistryMode(registry);
}

StartupWorkspace OpenStartupWorkspace(CAdminWorkspaceManager& manager, const std::string& file)
{
    StartupWorkspace result;
    std::string error;
    if (file.empty()) {
        // The last workspace that is gone or broken is simply not reopened.
        if (ConsoleSettings::LoadOnStart() && manager.OpenLastWorkspace(error))
            result.outcome = StartupWorkspace::Outcome::Opened;
        return result;
    }
    if (!IsWorkspaceFileName(file))
        return result;
    const bool wasRegistry = ConsoleSettings::RegistryMode();
    // Must precede OpenWorkspace, which chooses the loader and the recent list by the mode.
    if (wasRegistry)
        SetWorkspaceRegistryMode(&manager, false);
    else
        manager.SetRegistryMode(false);
    if (manager.OpenWorkspace(file, error)) {
        result.outcome = StartupWorkspace::Outcome::Opened;
        return result;
    }
    // Restores the setting and the manager together.
    if (wasRegistry)
        SetWorkspaceRegistryMode(&manager, true);
    result.outcome = StartupWorkspace::Outcome::Failed;
    result.error = FormatResString(IDS_WORKSPACE_NOT_OPENED, {file, error});
    return result;
}
