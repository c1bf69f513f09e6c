/*
 * Closes the main frame once the steps that may refuse have passed, and opens files dropped on it.
 * Documents are asked first, so a refusal there leaves the workspace unsaved. Null members of the
 * two structures switch off the step they serve.
 */
#include "shell/frame/FrameClosing.h"

#include "document/ConsoleSettings.h"
#include "res/StringTable.h"
#include "shell/frame/IdleDisconnection.h"
#include "shell/workspace/AdminWorkspaceManager.h"
#include "shell/workspace/StartupWorkspace.h"

namespace {

void Report(const std::function<void(const std::string&)>& report, const std::string& message)
{
    if (report)
        report(message);
}

// False when the frame must stay open.
bool SaveWorkspaceOnExit(const FrameClosing& c, bool& setFlag)
{
    setFlag = false;
    if (!c.workspaces || !ConsoleSettings::SaveOnExit())
        return true;
    std::string name = c.workspaces->CurrentWorkspace();
    std::string error;
    if (name.empty())
        name = c.workspaces->DefaultWorkspace(&error);
    if (name.empty()) {
        Report(c.report, FormatResString(IDS_WORKSPACE_NOT_SAVED, {CAdminWorkspaceManager::kDefaultName,
                                                                   LoadResString(IDS_NO_FOLDER) + "\n" + error}));
        return false;
    }
    if (!c.workspaces->SaveWorkspace(name, error)) {
        if (!error.empty()) // empty: the user cancelled the saving of a document
            Report(c.report, FormatResString(IDS_WORKSPACE_NOT_SAVED, {name, error}));
        return false;
    }
    // A flag already set belongs to another caller: setFlag stays false, so CloseMainFrame does
    // not clear it.
    if (c.closingAfterWorkspaceSave && !*c.closingAfterWorkspaceSave) {
        *c.closingAfterWorkspaceSave = true;
        setFlag = true;
    }
    return true;
}

} // namespace

bool CloseMainFrame(const FrameClosing& c)
{
    if (c.documentsAllowClose && !c.documentsAllowClose())
        return false;
    bool setFlag = false;
    if (!SaveWorkspaceOnExit(c, setFlag))
        return false;
    // Stopped only now, since a refusal above leaves the frame open with its timer still needed.
    if (c.idle)
        c.idle->Stop();
    if (c.closeFrame)
        c.closeFrame();
    // Cleared after closeFrame, because the flag must hold while the frame closes.
    if (setFlag)
        *c.closingAfterWorkspaceSave = false;
    return true;
}

void OpenDroppedFiles(const DroppedFiles& target, const std::vector<std::string>& paths)
{
    for (const std::string& path : paths) {
        if (!IsWorkspaceFileName(path)) {
            if (target.openDocument)
                target.openDocument(path);
            continue;
        }
        if (!target.workspaces)
            continue;
        // Switched before opening, as the path names a file. A workspace that fails to open is
        // reported and the loop goes on with the next path.
        if (target.workspaces->IsRegistryMode())
            SetWorkspaceRegistryMode(target.workspaces, false);
        std::string error;
        if (!target.workspaces->OpenWorkspace(path, error))
            Report(target.report, FormatResString(IDS_WORKSPACE_NOT_OPENED, {path, error}));
    }
}
