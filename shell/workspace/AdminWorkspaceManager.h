// CAdminWorkspaceManager: saves the arrangement of the console's windows as a named
// workspace and brings it back, in the registry or in a .crw file (WorkspaceStore), and
// keeps the settings store that views, pages and dialogs share with the workspace (the
// value map: keys are backslash paths, values texts, integers as their decimal text).
//
// The nodes of a saved workspace (under its root):
//   "Main Window"          "Placement" (44-byte placement), "Bar Layout" (text)
//   "Child Frames"\"Frame N" (N from 1, in tab order) "View" (template name),
//                          "Document" (path of its configuration document, empty when
//                          untitled), "Per Server" (0/1), "Server Address" (per-server
//                          frames), "Placement", "Active" (0/1)
//   "WDI Settings"         "Workbook Mode", "Show Icons" (when the frame is a workbook)
//   "Property Sheets"\"Window Positions"  one text per document path: the packed corner
//   "Screen Mode Settings" the main frame's full-screen state (CFullScreenState)
//   "Customize Properties" the value map: key A\B\C is the text value C of node B of node A
// The windows themselves belong to the program's main frame, reached through
// WorkspaceWindows; a per-server frame whose server is gone is not saved.
#pragma once

#include "document/WorkspaceValues.h"
#include "shell/workspace/WorkspaceTree.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct ChildFrameRecord {
    std::string view;          // the document template's name: "Main View", "Login Status"...
    std::string documentPath;  // the configuration document it shows; empty when untitled
    bool perServer = false;    // a frame bound to one server (the table views)
    std::string serverAddress; // that server's address
    WindowPlacement placement;
    bool active = false;
    bool operator==(const ChildFrameRecord&) const = default;
};

// What the manager asks of the program's windows.
class WorkspaceWindows {
public:
    virtual ~WorkspaceWindows() = default;

    virtual bool HasMainWindow() const = 0;
    virtual bool IsWorkbookFrame() const = 0;
    virtual bool GetWorkbookMode() const = 0;
    virtual void SetWorkbookMode(bool on) = 0;
    virtual bool GetShowTabIcons() const = 0;
    virtual void SetShowTabIcons(bool on) = 0;
    virtual WindowPlacement GetPlacement() const = 0;
    virtual void SetPlacement(const WindowPlacement& placement) = 0;
    virtual std::string GetBarLayout() const = 0;
    virtual void SetBarLayout(const std::string& layout) = 0;
    // The full-screen state (see CFullScreenState) in its node.
    virtual void SaveScreenMode(WorkspaceNode& node) = 0;
    virtual void LoadScreenMode(const WorkspaceNode& node) = 0;

    // The open child frames in tab order; closing them all; opening one again (a
    // per-server frame binds to the server of its address, or to none when the
    // document has no such server). Opening returns false, having said nothing and
    // opened nothing, when the frame's document is not there (no such file, or not a
    // regular file): the manager reports the workspace's missing documents in one box.
    virtual std::vector<ChildFrameRecord> GetChildFrames() const = 0;
    virtual void CloseChildFrames() = 0;
    virtual bool OpenChildFrame(const ChildFrameRecord& record) = 0;

    // Every open property sheet stores its corner in SheetPositions / moves to it.
    virtual void StoreSheetPositions() = 0;
    virtual void MoveSheetsToStoredPositions() = 0;

    // The application's saving of every modified document; false when the user
    // cancelled there.
    virtual bool SaveAllModified() = 0;
    // Every window re-reads its settings from the value map (after a load) or puts them
    // in (before a save).
    virtual void NotifyWorkspaceLoaded() = 0;
    virtual void NotifyWorkspaceSaving() = 0;
    // After a workspace was opened: a minimised main window is restored and the tip of
    // the day is shown as at start-up.
    virtual void AfterWorkspaceOpened() = 0;
};

// The value map is the store the views read their settings from (CWorkspaceValues).
class CAdminWorkspaceManager : public CWorkspaceValues {
public:
    static constexpr const char* kDefaultName = "My Workspace";
    static constexpr uint32_t kRecentCount = 4;

    CAdminWorkspaceManager(WorkspaceWindows& windows, bool registryMode);

    // ---- the value map
    void WriteInt(const std::string& key, int32_t value) override;
    void WriteString(const std::string& key, const std::string& value) override;
    // FALSE and the default when the key was never written.
    bool ReadInt(const std::string& key, int32_t& value, int32_t defaultValue) const override;
    bool ReadString(const std::string& key, std::string& text, const std::string& defaultValue) const override;
    const std::map<std::string, std::string>& ValueMap() const { return m_values; }

    // ---- mode, names and the recent list
    bool IsRegistryMode() const { return m_registryMode; }
    void SetRegistryMode(bool registry) { m_registryMode = registry; }
    // The name (registry mode) or path (file mode) of the workspace last opened or
    // saved; empty when none.
    const std::string& CurrentWorkspace() const { return m_current; }
    // Where the workspace goes when none was named: "My Workspace", or "My Workspace.crw"
    // in the user's data folder (made when missing). Empty with a reason when there is
    // no such folder.
    std::string DefaultWorkspace(std::string* error = nullptr) const;
    // The mode's recent workspaces, newest first.
    std::vector<std::string> RecentWorkspaces() const;
    // The names saved in the registry.
    std::vector<std::string> SavedWorkspaces() const;

    // ---- open, save, close
    // Closes the child frames and brings the workspace's windows and settings back. A
    // failure (with a reason for the user) leaves everything as it was.
    bool OpenWorkspace(const std::string& name, std::string& error);
    // The application first saves modified documents: when the user cancels there,
    // nothing is saved and the result is false with an empty error.
    bool SaveWorkspace(const std::string& name, std::string& error);
    void CloseWorkspace();
    // The newest recent workspace of the mode; false when there is none or it fails.
    bool OpenLastWorkspace(std::string& error);
    // The server address of the child frame being opened; empty otherwise.
    const std::string& PendingServerAddress() const { return m_pendingAddress; }

    // The workspace tree of the windows as they are, and the restoring of one.
    void SaveLayout(WorkspaceNode& root);
    void LoadLayout(const WorkspaceNode& root);

private:
    void SaveCustomData(WorkspaceNode& root);
    void LoadCustomData(const WorkspaceNode& root);
    void SaveFrames(WorkspaceNode& root);
    void LoadFrames(const WorkspaceNode& root);
    // One box for all the documents a workspace names that are not there.
    void ReportMissingDocuments(const std::vector<std::string>& paths);
    void WriteValueMap(WorkspaceNode& node);
    void ReadValueMap(const WorkspaceNode& node, const std::string& prefix);
    void Remember(const std::string& name);

    WorkspaceWindows& m_windows;
    bool m_registryMode;
    std::string m_current;
    std::string m_pendingAddress;
    std::map<std::string, std::string> m_values;
};
