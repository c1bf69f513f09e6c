// CAdminDoc: the console's document, a set of management servers administered together.
// It owns their per-server data (CKernelData), the selection of the last Copy or Cut,
// the grid layouts the table views saved, the view filters with the current one, and
// the one modeless property sheet; it is saved as a configuration document (.crv).
// Views, frames and the sheet hear of changes through typed update hints, always sent
// through UpdateAllViewsAndFrames: the sheet first, then the views, then the frames of
// every server in server order.
//
// The document is a thin owner: commands live in their own files and use its members.
// It is a receiver of every server link's messages (CServerDispInterface, registered
// from construction); the kernel message handlers join its dispatch map. Only the UI
// thread touches it. The wx document (document/wx/AdminDocument) wraps it for the framework.
//
// Files: AdminDoc.cpp (servers, hints, filters, sheet, copied nodes), AdminDocFile.cpp
// (the configuration document), AdminDocLogins.cpp (logins with change permission,
// logout, backup), AdminDocHandlers.cpp (the kernel messages and what the servers'
// sessions need of the user: the login dialog, the questions, the console's upgrade).
#pragma once

#include "document/DocHint.h"
#include "document/GridParamList.h"
#include "document/SelectionInfo.h"
#include "document/SelfUpgrade.h"
#include "document/ViewFilters.h"
#include "kernel/data/GridLayout.h"
#include "kernel/data/KernelData.h"
#include "kernel/link/ServerDispInterface.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CArchive;
class CMultiPropertySheet;
class CServerConnection;
struct PageClass;
class CKQSockMgr;
class UiExecutor;

class CAdminDoc : public CServerDispInterface, public CKernelDataOwner {
public:
    // What the links of the document's servers need of the application.
    struct LinkServices {
        CKQSockMgr* manager = nullptr; // the socket manager (null: sockets of their own)
        UiExecutor* executor = nullptr;  // the way to the UI thread
    };

    CAdminDoc();
    ~CAdminDoc() override;
    CAdminDoc(const CAdminDoc&) = delete;
    CAdminDoc& operator=(const CAdminDoc&) = delete;

    void SetLinkServices(const LinkServices& services) { m_links = services; }
    const LinkServices& GetLinkServices() const { return m_links; }

    // ---- servers, in the order they were added or loaded
    size_t GetServerCount() const { return m_servers.size(); }
    CKernelData* GetServer(size_t index) const { return index < m_servers.size() ? m_servers[index].get() : nullptr; }
    std::vector<CKernelData*> GetServers() const;
    CKernelData* AddServer(std::unique_ptr<CKernelData> server);
    // Deletes the server (its link stops) and drops it from the copied nodes. A server
    // removed while a hint goes out is deleted once the hint is through.
    void RemoveServer(CKernelData* server);
    int GetServerIndex(const CKernelData* server) const;
    CKernelData* FindKernelDataByName(const std::string& name) const;
    CKernelData* FindKernelDataByAddress(const std::string& address) const;
    CKernelData* FindKernelDataByConnection(const CServerConnection* connection) const;
    // Starts the server's link with the application's socket manager; false when the
    // server has no connection or it cannot start.
    bool StartServerLink(CKernelData& server);

    // ---- the selection of the last Copy or Cut
    SelectionInfo* GetCopiedNodes() const { return m_copiedNodes.get(); }
    void SetCopiedNodes(std::unique_ptr<SelectionInfo> nodes) { m_copiedNodes = std::move(nodes); }
    // Drops the copied items whose server is gone, has no node table or no longer has
    // the node; the selection goes when no item is left.
    void ValidateCopiedNodes();
    // The name of the document's private clipboard format (PrivateClipboardFormatName),
    // made on first use; the Copy, Cut and Paste commands and the drags of its views
    // carry their transfer flags under it.
    const std::string& RegisterClipboardFormat();
    // Empty until the format is made.
    const std::string& GetClipboardFormatName() const { return m_clipboardFormat; }

    // ---- the document's own grid layouts: the node-status sheets', in tab order
    CGridParamList& GridParams() { return m_gridParams; }
    const CGridParamList& GridParams() const { return m_gridParams; }
    // The shared layout of a view title for a server: the server's own; else a copy of
    // the one of the first other server (in document order) that has one, which the
    // server keeps from then on; null without a server or when no server has one.
    CGridLayout* LookupViewParam(CKernelData* server, const std::string& title);

    // ---- view filters
    uint32_t GetViewFilterId() const { return m_viewFilter; }
    CViewFilterBase* GetViewFilter(uint32_t id) const;
    // The current filter's answer; true when the current id names no filter.
    bool FilterMatch(const SelectionInfo& item);
    void FilterCollect(CKernelData* server, std::vector<FILTER_RESULT>& results, int hint);
    // The current filter's name, or null.
    const char* GetFilterName() const;
    // The user chose a filter: it becomes current, the document is modified and the
    // views hear it. Choosing the current one, or an id of no filter, changes nothing.
    bool ChooseViewFilter(uint32_t id);
    // Sets the current id without telling anyone (the filter combo keeping in step).
    void SetViewFilterId(uint32_t id) { m_viewFilter = id; }
    const ViewFilterMap& GetViewFilters() const { return m_viewFilters; }

    // ---- the modeless property sheet
    CDocumentSheet* GetPropertySheet() const { return m_sheet.get(); }
    void SetPropertySheet(std::unique_ptr<CDocumentSheet> sheet);
    // Closes it; a sheet closed while it hears a hint goes once the hint is through.
    void DestroyPropertySheet();

    // ---- property sheets shown for selections: the sheet layer's CDocumentSheets
    //      (sheet/DocumentSheets.h), as the document core knows sheets only as CDocumentSheet
    static bool HasSelection(const SelectionInfo* selection) { return selection && !selection->IsEmpty(); }
    // The file the document was last opened from or saved to (the sheet's position is
    // kept under it); empty for a new document.
    const std::string& GetPathName() const { return m_pathName; }
    void SetPathName(const std::string& path) { m_pathName = path; }

    // ---- views and hints
    void AddView(CDocView* view);
    void RemoveView(CDocView* view);
    size_t GetViewCount() const { return m_views.size(); }
    // In the order they were added.
    const std::vector<CDocView*>& GetViews() const { return m_views; }
    void UpdateAllViews(CDocView* sender, const DocHint& hint);
    // The one way hints go out: the sheet, the views (but the sender), the frames of
    // every server.
    void UpdateAllViewsAndFrames(CDocView* sender, const DocHint& hint);
    void UpdateAllViewsAndFrames(const KernelHint& hint) override;
    // A server's data changed as a whole (hint 9), the document modified when asked.
    void OnNodeDataChanged(CKernelData* server, bool markModified);

    bool IsModified() const { return m_modified; }
    void SetModifiedFlag() override { m_modified = true; }
    void SetModifiedFlag(bool modified) { m_modified = modified; }

    // ---- logins (AdminDocLogins.cpp)
    // Some server has its tables and a login with change permission (level 3).
    bool HasChangeLogin();
    // Logs out every server whose login has change permission.
    void DisconnectChangeLogins();
    // Logs a server out: its link stops, its data and login state go, the password
    // unless saved, and everyone hears hint 4.
    void LogoutServer(CKernelData& server);
    // Asks each server of the selection (one item per server) for a backup of its database.
    void BackupDatabase(const SelectionInfo& servers, int32_t value);
    // Some server holds its tables and the selection may be viewed (level 2).
    bool CanShowMitelPbxView(const SelectionInfo* selection) const;

    // ---- server commands (AdminDocServerCommands.cpp)
    // Login To New OVX: a new server entry, the login dialog, on OK the entry joins the
    // document with the dialog's results and its link starts (it logs in once up), hint 1.
    void OnLoginToNewServer();
    // Connect, disconnect, refresh and remove the servers of a selection (each distinct
    // server once, in item order), each with its update check; the commands ask their
    // check again and do nothing when it fails. Remove asks the user first.
    bool CanConnectServers(const SelectionInfo& selection);
    void ConnectServers(const SelectionInfo& selection);
    bool CanDisconnectServers(const SelectionInfo& selection);
    void DisconnectServers(const SelectionInfo& selection);
    bool CanRefreshServers(const SelectionInfo& selection);
    void RefreshServers(const SelectionInfo& selection);
    bool CanRemoveServers(const SelectionInfo& selection);
    void RemoveServers(const SelectionInfo& selection);

    // ---- the configuration document (AdminDocFile.cpp)
    // Stores the document, or loads one into this (empty) document. A load that fails
    // leaves the document as it was; a refused version was shown to the user.
    bool Serialize(CArchive& ar);
    // Empties the document and loads the file; on success the auto-connect servers'
    // links start. A failure is shown and leaves the document empty.
    bool OnOpenDocument(const std::string& path);
    // Tells the grid views to store their layouts (hint 0), then writes the file (owner
    // only, replacing the old one whole). A failure is shown.
    bool OnSaveDocument(const std::string& path);
    // Deletes the servers (their links stop), the copied nodes, the grid layouts and the sheet.
    void DeleteContents();
    void OnCloseDocument();
    // May the document close? Unmodified: yes. Otherwise the user is asked whether to
    // save under the title: Yes saves (and closes when that worked), No closes, Cancel stays.
    bool SaveModified(const std::string& title, const std::function<bool()>& save);

    // ---- kernel messages (AdminDocHandlers.cpp)
    // The link status, the login reply and the database messages of a server's link are
    // the server's own (CKernelData); the document reacts to its hints and session
    // events. Node status (24) and status messages (76) come here.
    void OnNodeStatusMsg(CServerConnection* connection, const ServerMsgPtr& message);
    void OnStatusMsg(CServerConnection* connection, const ServerMsgPtr& message);
    // The link came up without a password: the login dialog. A login reply: the question,
    // the dialog again or the message its result asks for. A refused load: its message.
    void OnSessionEvent(CKernelData& server, SessionEvent event) override;
    bool OnDatabaseParsed(CKernelData& server) override { return CheckSelfUpgrade(server); }
    // The database message just parsed for the server orders this console to upgrade:
    // the server is logged out, the user is asked and the installation may start. True
    // when that happened; the message is then not merged.
    bool CheckSelfUpgrade(CKernelData& server);
    // How the upgrade starts programs, opens pages and closes the console.
    void SetSelfUpgradeServices(SelfUpgradeServices services) { m_upgrade = std::move(services); }

    // The login dialog when asked (showDialog: a retry after a refused user or password)
    // or when no password is held, then the login request when the link is up; force
    // ends a login of the same administrator elsewhere. Cancel logs the server out.
    // True when the request went out.
    bool Login(CKernelData& server, bool showDialog, bool force);

    const SERVER_DISP_MAP* GetDispatchMap() const override { return &kDispatchMap; }
    static const SERVER_DISP_MAP kDispatchMap;

private:
    void OnLoginReply(CKernelData& server);
    bool Load(CArchive& ar);
    void Store(CArchive& ar);
    void StartAutoConnectLinks();

    std::vector<std::unique_ptr<CKernelData>> m_servers;
    std::unique_ptr<SelectionInfo> m_copiedNodes;
    std::string m_clipboardFormat;
    CGridParamList m_gridParams{[this] { SetModifiedFlag(); }};
    std::unique_ptr<CDocumentSheet> m_sheet;
    // Sheets closed while a hint was going out; freed when it is through.
    std::vector<std::unique_ptr<CDocumentSheet>> m_closedSheets;
    std::vector<std::unique_ptr<CKernelData>> m_removedServers;
    // The servers whose login dialog is open: where the link's reports are run inside the
    // dialog's modal loop, a link back meanwhile asks nothing more.
    std::vector<const CKernelData*> m_askingLogin;
    int m_broadcasting = 0;
    uint32_t m_viewFilter = VIEW_FILTER_ENTIRE_SYSTEM;
    ViewFilterMap m_viewFilters;
    std::vector<CDocView*> m_views;
    // The copies of m_views that hints go out from, one per level of hints sent while
    // one goes out, kept so that a hint allocates nothing (status pushes come by the
    // thousand).
    std::vector<std::unique_ptr<std::vector<CDocView*>>> m_viewCopies;
    size_t m_viewCopyDepth = 0;
    uint64_t m_viewRemovals = 0;
    bool m_modified = false;
    LinkServices m_links;
    std::string m_pathName;
    SelfUpgradeServices m_upgrade = PlatformSelfUpgradeServices();
};
