// The main frame's closing sequence and what it does with dropped files, headless: the
// wx frame supplies the toolkit's parts.
//
// Closing: every document must agree; then, with "SaveOnExit", the workspace is saved
// under its name (or the default one: "My Workspace", or the file of that name in the
// user's data folder); a failed or cancelled save keeps the frame open, a failure with
// its reason shown. The documents are not asked again whether to save while the frame
// closes after a workspace save (the application's flag). The idle timer stops.
#pragma once

#include <functional>
#include <string>
#include <vector>

class CAdminWorkspaceManager;
class CIdleDisconnection;

struct FrameClosing {
    // Every document of every template lets this frame close.
    std::function<bool()> documentsAllowClose;
    CAdminWorkspaceManager* workspaces = nullptr;
    CIdleDisconnection* idle = nullptr;
    // Shows a failure to the user.
    std::function<void(const std::string& message)> report;
    // The toolkit's own closing of the frame.
    std::function<void()> closeFrame;
    // The application's closing-after-workspace-save flag.
    bool* closingAfterWorkspaceSave = nullptr;
};

// False when the frame stays open.
bool CloseMainFrame(const FrameClosing& closing);

// Dropped files: a workspace file (.crw) switches the manager to file mode and opens it
// (a failure is reported); anything else opens as a document.
struct DroppedFiles {
    CAdminWorkspaceManager* workspaces = nullptr;
    std::function<void(const std::string& path)> openDocument;
    std::function<void(const std::string& message)> report;
};
void OpenDroppedFiles(const DroppedFiles& target, const std::vector<std::string>& paths);
