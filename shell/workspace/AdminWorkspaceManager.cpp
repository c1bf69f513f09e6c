/*
 * Turns the state of the console's windows into a tree of nodes and back, and stores the tree in
 * the registry or in a file according to the mode. Saving lets the windows save their documents
 * and put their settings into the value map before the map is written. Opening reads the whole
 * tree first, then restores the main window, the child frames and the custom data in that order,
 * and finally tells the windows to read their settings again. A name becomes the current workspace
 * and enters the recent list only after its open or save succeeded.
 */
#include "shell/workspace/AdminWorkspaceManager.h"

#include "document/ConsoleSettings.h"
#include "res/StringTable.h"
#include "sheet/SheetPositions.h"
#include "shell/workspace/RecentList.h"
#include "shell/workspace/WorkspaceStore.h"
#include "ui/AdminMessageBox.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Paths the missing-documents box lists before it only counts the rest.
constexpr size_t kListedMissing = 10;
// These names are part of the stored format: loading finds nodes by them and passes over what it
// does not find, so renaming one drops that part of workspaces saved earlier.
constexpr const char* kMainWindow = "Main Window";
constexpr const char* kChildFrames = "Child Frames";
constexpr const char* kWdiSettings = "WDI Settings";
constexpr const char* kPropertySheets = "Property Sheets";
constexpr const char* kWindowPositions = "Window Positions";
constexpr const char* kScreenMode = "Screen Mode Settings";
constexpr const char* kCustomize = "Customize Properties";

// Each mode has its own section, so OpenLastWorkspace does not get a file path in registry mode or
// a registry name in file mode.
std::string RecentSection(bool registryMode)
{
    return registryMode ? "Workspaces\\Recent Names" : "Workspaces\\Recent Files";
}

CRecentList RecentList(bool registryMode)
{
    return CRecentList(RecentSection(registryMode), "Workspace", CAdminWorkspaceManager::kRecentCount);
}

void WritePlacement(WorkspaceNode& node, const WindowPlacement& p)
{
    workspace::WriteBytes(node, "Placement", p.Encode());
}

// False when the value is missing or its bytes do not decode; LoadLayout then leaves the main
// window where it is.
bool ReadPlacement(const WorkspaceNode& node, WindowPlacement& p)
{
    std::vector<uint8_t> bytes;
    return workspace::ReadBytes(node, "Placement", bytes) && p.Decode(bytes);
}

} // namespace

CAdminWorkspaceManager::CAdminWorkspaceManager(WorkspaceWindows& windows, bool registryMode)
    : m_windows(windows), m_registryMode(registryMode)
{
}

void CAdminWorkspaceManager::WriteInt(const std::string& key, int32_t value)
{
    m_values[key] = std::to_string(value);
}

void CAdminWorkspaceManager::WriteString(const std::string& key, const std::string& value)
{
    m_values[key] = value;
}

// The default stands in for a missing key only. A stored text that is not a number still gives
// true: "abc" reads as 0 and "12px" as 12.
bool CAdminWorkspaceManager::ReadInt(const std::string& key, int32_t& value, int32_t defaultValue) const
{
    auto it = m_values.find(key);
    if (it == m_values.end()) {
        value = defaultValue;
        return false;
    }
    value = std::atoi(it->second.c_str());
    return true;
}

bool CAdminWorkspaceManager::ReadString(const std::string& key, std::string& text, const std::string& defaultValue) const
{
    auto it = m_values.find(key);
    text = it == m_values.end() ? defaultValue : it->second;
    return it != m_values.end();
}

std::string CAdminWorkspaceManager::DefaultWorkspace(std::string* error) const
{
    if (m_registryMode)
        return kDefaultName;
    // Never the current directory: the program may run from anywhere.
    std::string folder;
    if (!ConsoleSettings::UserDataFolder(folder, error))
        return std::string();
    return folder + "/" + kDefaultName + workspace::kFileExtension;
}

std::vector<std::string> CAdminWorkspaceManager::RecentWorkspaces() const
{
    return RecentList(m_registryMode).Items();
}

std::vector<std::string> CAdminWorkspaceManager::SavedWorkspaces() const
{
    return workspace::SavedRegistryWorkspaces();
}

void CAdminWorkspaceManager::Remember(const std::string& name)
{
    m_current = name;
    RecentList(m_registryMode).Add(name);
}

bool CAdminWorkspaceManager::OpenWorkspace(const std::string& name, std::string& error)
{
    WorkspaceNode root;
    const bool read = m_registryMode ? workspace::LoadFromRegistry(name, root, error)
                                     : workspace::LoadFile(name, root, error);
    // Up to here only the local tree was filled, so returning now leaves the windows, the value
    // map and the current name untouched.
    if (!read)
        return false;
    LoadLayout(root);
    m_pendingAddress.clear();
    Remember(name);
    m_windows.AfterWorkspaceOpened();
    return true;
}

bool CAdminWorkspaceManager::SaveWorkspace(const std::string& name, std::string& error)
{
    // A cancelled SaveAllModified sets no text, so a message left from an earlier call would make
    // the cancel look like a failure.
    error.clear();
    // Checked before the documents are saved, so the user is not taken through that step for a
    // name that cannot be used.
    if (m_registryMode && !workspace::IsValidRegistryName(name)) {
        error = FormatResString(IDS_BAD_NAME, {name});
        return false;
    }
    // Comes before SaveLayout, so the tree records the document paths as they are after saving.
    if (!m_windows.SaveAllModified())
        return false;
    WorkspaceNode root;
    SaveLayout(root);
    const bool written = m_registryMode ? workspace::SaveToRegistry(name, root, error)
                                        : workspace::SaveFile(name, root, error);
    if (!written)
        return false;
    Remember(name);
    return true;
}

// Saves nothing, and leaves the value map and the recent list as they are.
void CAdminWorkspaceManager::CloseWorkspace()
{
    m_windows.CloseChildFrames();
    m_current.clear();
}

// Tries the newest entry only and does not fall back to older ones. With an empty list the error
// text is left untouched.
bool CAdminWorkspaceManager::OpenLastWorkspace(std::string& error)
{
    const std::vector<std::string> recent = RecentWorkspaces();
    if (recent.empty())
        return false;
    return OpenWorkspace(recent.front(), error);
}

void CAdminWorkspaceManager::SaveLayout(WorkspaceNode& root)
{
    if (m_windows.HasMainWindow())
        if (WorkspaceNode* main = workspace::Child(root, kMainWindow)) {
            WritePlacement(*main, m_windows.GetPlacement());
            workspace::WriteText(*main, "Bar Layout", m_windows.GetBarLayout());
        }
    SaveFrames(root);
    SaveCustomData(root);
}

void CAdminWorkspaceManager::LoadLayout(const WorkspaceNode& root)
{
    if (const WorkspaceNode* main = workspace::Find(root, kMainWindow); main && m_windows.HasMainWindow()) {
        WindowPlacement placement;
        if (ReadPlacement(*main, placement))
            m_windows.SetPlacement(placement);
        std::string layout;
        if (workspace::ReadText(*main, "Bar Layout", layout))
            m_windows.SetBarLayout(layout);
    }
    // The frames come before the custom data, so that the frames just opened are there when
    // LoadCustomData fills the value map and sends its notification.
    LoadFrames(root);
    LoadCustomData(root);
}

void CAdminWorkspaceManager::SaveFrames(WorkspaceNode& root)
{
    WorkspaceNode* frames = workspace::Child(root, kChildFrames);
    int32_t n = 0;
    for (const ChildFrameRecord& f : m_windows.GetChildFrames()) {
        // A per-server frame that lost its server has nothing to come back to.
        if (f.perServer && f.serverAddress.empty())
            continue;
        // The number grows only for frames that are written. With three frames of which the second
        // is skipped, the others become "Frame 1" and "Frame 2"; LoadFrames stops at the first
        // missing number, so a gap would lose every frame after it.
        WorkspaceNode* node = workspace::Child(*frames, "Frame " + std::to_string(++n));
        workspace::WriteText(*node, "View", f.view);
        workspace::WriteText(*node, "Document", f.documentPath);
        workspace::WriteInt(*node, "Per Server", f.perServer ? 1 : 0);
        if (f.perServer)
            workspace::WriteText(*node, "Server Address", f.serverAddress);
        WritePlacement(*node, f.placement);
        workspace::WriteInt(*node, "Active", f.active ? 1 : 0);
    }
}

void CAdminWorkspaceManager::LoadFrames(const WorkspaceNode& root)
{
    const WorkspaceNode* frames = workspace::Find(root, kChildFrames);
    // Without the node the open frames stay. A node that holds no frames still closes them all.
    if (!frames)
        return;
    m_windows.CloseChildFrames();
    std::vector<std::string> missing;
    for (int32_t n = 1;; ++n) {
        const WorkspaceNode* node = workspace::Find(*frames, "Frame " + std::to_string(n));
        if (!node)
            break;
        ChildFrameRecord f;
        int32_t flag = 0;
        // A record without a view is passed over, but the count goes on, so the frames after it
        // are still opened.
        if (!workspace::ReadText(*node, "View", f.view) || f.view.empty())
            continue;
        workspace::ReadText(*node, "Document", f.documentPath);
        // A missing value counts as false. Testing the result of ReadInt first also keeps a flag
        // read earlier from being taken for this one.
        f.perServer = workspace::ReadInt(*node, "Per Server", flag) && flag != 0;
        workspace::ReadText(*node, "Server Address", f.serverAddress);
        ReadPlacement(*node, f.placement);
        f.active = workspace::ReadInt(*node, "Active", flag) && flag != 0;
        // Each further window of a document found missing would only miss it again.
        if (std::find(missing.begin(), missing.end(), f.documentPath) != missing.end())
            continue;
        // Set before the frame is opened, so that code running during the opening can ask
        // PendingServerAddress for its server, and cleared right after so that the next frame does
        // not inherit it.
        m_pendingAddress = f.perServer ? f.serverAddress : std::string();
        if (!m_windows.OpenChildFrame(f))
            missing.push_back(f.documentPath);
        m_pendingAddress.clear();
    }
    ReportMissingDocuments(missing);
}

// Lists up to kListedMissing paths, one to a line, and then the number left over: 13 missing
// documents give 10 paths and a line counting 3, while exactly 10 give no such line.
void CAdminWorkspaceManager::ReportMissingDocuments(const std::vector<std::string>& paths)
{
    if (paths.empty())
        return;
    std::string list;
    for (size_t i = 0; i < paths.size() && i < kListedMissing; ++i) {
        list += '\n';
        list += paths[i];
    }
    // Appended apart: `"\n" + std::string&&` draws a false -Wrestrict from GCC 12 at -O3.
    if (paths.size() > kListedMissing) {
        list += '\n';
        list += FormatResString(IDS_MORE_MISSING, {std::to_string(paths.size() - kListedMissing)});
    }
    AfxMessageBox(FormatResString(IDS_MISSING_DOCUMENTS, {list}), MB_OK | MB_ICONEXCLAMATION);
}

void CAdminWorkspaceManager::SaveCustomData(WorkspaceNode& root)
{
    if (m_windows.IsWorkbookFrame())
        if (WorkspaceNode* wdi = workspace::Child(root, kWdiSettings)) {
            workspace::WriteInt(*wdi, "Workbook Mode", m_windows.GetWorkbookMode() ? 1 : 0);
            workspace::WriteInt(*wdi, "Show Icons", m_windows.GetShowTabIcons() ? 1 : 0);
        }
    // The open sheets must store their corners first, because the loop below writes what
    // SheetPositions holds at that moment.
    m_windows.StoreSheetPositions();
    if (WorkspaceNode* positions = workspace::Child(*workspace::Child(root, kPropertySheets), kWindowPositions))
        for (const auto& [path, corner] : SheetPositions())
            workspace::WriteText(*positions, path, std::to_string(PackSheetPosition(corner)));
    if (m_windows.HasMainWindow())
        if (WorkspaceNode* screen = workspace::Child(root, kScreenMode))
            m_windows.SaveScreenMode(*screen);
    // Must come before WriteValueMap: the windows put their settings into the map here, and later
    // changes would miss this save.
    m_windows.NotifyWorkspaceSaving();
    if (WorkspaceNode* customize = workspace::Child(root, kCustomize))
        WriteValueMap(*customize);
}

void CAdminWorkspaceManager::LoadCustomData(const WorkspaceNode& root)
{
    if (const WorkspaceNode* wdi = workspace::Find(root, kWdiSettings); wdi && m_windows.IsWorkbookFrame()) {
        int32_t v = 0;
        if (workspace::ReadInt(*wdi, "Workbook Mode", v))
            m_windows.SetWorkbookMode(v != 0);
        if (workspace::ReadInt(*wdi, "Show Icons", v))
            m_windows.SetShowTabIcons(v != 0);
    }
    const WorkspaceNode* sheets = workspace::Find(root, kPropertySheets);
    if (const WorkspaceNode* positions = sheets ? workspace::Find(*sheets, kWindowPositions) : nullptr) {
        for (const platform::RegValue& v : positions->values) {
            std::string text;
            // An empty text is skipped, so that path keeps the corner it already has, if any.
            // Paths the workspace does not name are not touched either.
            if (!workspace::ReadText(*positions, v.name, text) || text.empty())
                continue;
            SheetPositions()[v.name] = UnpackSheetPosition(static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10)));
        }
        m_windows.MoveSheetsToStoredPositions();
    }
    if (const WorkspaceNode* screen = workspace::Find(root, kScreenMode); screen && m_windows.HasMainWindow())
        m_windows.LoadScreenMode(*screen);
    if (const WorkspaceNode* customize = workspace::Find(root, kCustomize))
        ReadValueMap(*customize, std::string());
    // Comes last, because the windows read their settings from the value map, which is complete
    // only now.
    m_windows.NotifyWorkspaceLoaded();
}

// Splits each key at its backslashes. For A\B\C the loop makes node A, then node B under it, and
// leaves start at C, which names the value; a key without a backslash is written straight into the
// given node.
void CAdminWorkspaceManager::WriteValueMap(WorkspaceNode& node)
{
    for (const auto& [key, value] : m_values) {
        // The parts before the last backslash name nodes, the last one the value; a key
        // with an empty part cannot be stored as nodes and stays out of the workspace.
        WorkspaceNode* at = &node;
        size_t start = 0;
        for (size_t bs = key.find('\\'); at && bs != std::string::npos; bs = key.find('\\', start)) {
            // Two backslashes in a row, or one at the very front, put bs at start; the null then
            // ends the loop and skips the write.
            at = bs > start ? workspace::Child(*at, std::string_view(key).substr(start, bs - start)) : nullptr;
            start = bs + 1;
        }
        if (at)
            workspace::WriteText(*at, key.substr(start), value);
    }
}

// The reverse of WriteValueMap: each level adds its node name and a backslash to the prefix, so
// value C in node B of node A comes back as A\B\C. Values that cannot be read as text are skipped,
// and keys not in the tree keep what they had.
void CAdminWorkspaceManager::ReadValueMap(const WorkspaceNode& node, const std::string& prefix)
{
    for (const platform::RegValue& v : node.values) {
        std::string text;
        if (workspace::ReadText(node, v.name, text))
            m_values[prefix + v.name] = text;
    }
    for (const auto& sub : node.subkeys)
        ReadValueMap(*sub, prefix + sub->name + "\\");
}
