// CKernelData: everything the console knows about one management server of a
// document: the link's settings and the link, the login made on it, the cached copy of
// its tables with the indexes that keep lookups off whole-table scans, the live node
// status, the grid layouts saved for it and the frames opened on it.
// Only the UI thread touches it.
//
// It holds its own side of the conversation with the server: when the link comes up it
// logs in with the user name and scrambled password it holds, after a good reply it asks
// for the session's database, and every database message of its link is parsed and
// merged in one call. What happened reaches the owning document as typed hints
// (KernelHint.h); what needs the user (a message, a question, the login dialog) is left
// to the document, told by a session event once these steps are done, which reads the
// result here.
//
// Files: KernelData.cpp (object, cache, frames, document form), KernelDataSession.cpp
// (link status, login, initial load), KernelDataLink.cpp (the connection and database
// requests), KernelDataMerge.cpp (pushed changes and node status), KernelDataLookup.cpp
// (record lookups), KernelDataRules.cpp (dial strings, numbers, aliases, call
// destinations).
#pragma once

#include "infra/EncryptedString.h"
#include "kernel/data/CacheIndex.h"
#include "kernel/data/KernelHint.h"
#include "kernel/link/ConnectionArchive.h"
#include "kernel/link/ServerDispInterface.h"
#include "kernel/tables/DataSet.h"
#include "kernel/tables/TableCatalogue.h"
#include "kernel/data/GridLayout.h"
#include "platform/Archive.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

class CAdminKernelConnection;
class CKQSockMgr;
class CLinkOpening;
class CNodeStatus;
class CStatusNetMsg;
class UiExecutor;

// What the login dialog gives for a server: where it is, who logs in, the password in
// scrambled form only, and whether the password is kept in the document.
struct KernelLoginResults {
    std::string address;
    uint16_t port = 26505;
    std::string userName;
    CEncryptedString password;
    bool savePassword = false;
};

// A child frame bound to one server.
class CKernelFrame {
public:
    virtual ~CKernelFrame() = default;
    virtual int OnKernelUpdate(int hint, void* hintObject) = 0;
};

// Named node types (NodeTypeMask) the rules test.
inline constexpr uint64_t NODE_TYPE_ADMINISTRATOR = 0x1;
inline constexpr uint64_t NODE_TYPE_ZONE = 0x4;
inline constexpr uint64_t NODE_TYPE_SHORT_DIAL = 0x10;
inline constexpr uint64_t NODE_TYPE_NON_REGISTERED = 0x20;
inline constexpr uint64_t NODE_TYPE_PERMANENT_NON_REGISTERED = 0x40;
inline constexpr uint64_t NODE_TYPE_HUNTING_GROUP = 0x20000;
inline constexpr uint64_t NODE_TYPE_GATEKEEPER = 0x8000000;
inline constexpr uint64_t NODE_TYPE_EXTERNAL_NUMBER = 0x10000000;
inline constexpr uint64_t NODE_TYPE_BANDWIDTH_GROUP = uint64_t(0x200000) << 32;
inline constexpr uint64_t NODE_TYPES_NON_PARTY = (uint64_t(0x36559E) << 32) | 0xC0048881;
// The types whose nodes carry a status (sizing of the status map).
inline constexpr uint64_t NODE_TYPES_WITH_STATUS = (uint64_t(0x1A9D4D) << 32) | 0xE901BFC5;

// How a dial string was resolved (FindNodeForDialString); other values are alias types.
enum : int { MATCH_BY_NUMBER = 0, MATCH_BY_ADDRESS = 2 };

class CKernelData : public CObject {
public:
    static const CRuntimeClass kClass;
    static constexpr uint16_t kSchema = 258;
    static constexpr int32_t kNoLoginResult = 13;
    // Texts of the failures this entry reports itself: a request too large to build,
    // and a session whose database the server refused to send.
    static constexpr uint32_t kStringRequestNotBuilt = 41001;
    static constexpr uint32_t kStringLoadRefused = 41002;
    // The server item's text while the server is in trouble for not answering in time.
    static constexpr uint32_t kStringNoAnswer = 41003;
    // How many ack time-outs the server has to start sending the session's database.
    static constexpr int kLoadAckTimeouts = 4;
    // Chains of follow-on, forward and parent links are cut after this many steps.
    static constexpr int kMaxChain = 64;

    CKernelData();
    ~CKernelData() override;
    CKernelData(const CKernelData&) = delete;
    CKernelData& operator=(const CKernelData&) = delete;

    const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }
    // The server entry of a configuration document.
    bool Serialize(CArchive& ar) override;
    // The classes a document's server entries are made of (for the loading archive); the
    // grid layouts' classes come from the grid views and are added by the document.
    static std::span<const CRuntimeClass* const> ArchiveClasses();

    // ---- the conversation with the server (KernelDataSession.cpp) ----
    // The document that hears this server's hints (null: nobody).
    void SetOwner(CKernelDataOwner* owner) { m_owner = owner; }
    CKernelDataOwner* GetOwner() const { return m_owner; }
    // Takes the login dialog's results: the address and port of the link, the user name,
    // the scrambled password and the save choice.
    void TakeLoginResults(const KernelLoginResults& results);
    // Starts the link (a connection is made when there is none). Once it is up the server
    // is logged in by itself while a password is held; without one the owner is told
    // (SessionEvent::PasswordNeeded), shows the login dialog and calls Login. The manager
    // may be null (the link then owns its socket); the executor carries messages to the
    // UI thread.
    bool Connect(UiExecutor* executor, CKQSockMgr* manager = nullptr);
    // Sends the login request with the user name and scrambled password held; force ends
    // a login of the same administrator elsewhere. False when it could not be sent.
    bool Login(bool force = false);
    // The failure steps of a login or load: the link is stopped, the data dropped, the
    // password forgotten unless saved, hint 4.
    void FailLogin();
    // Sends the session message, which the server answers with the whole database (or a
    // refusal); the initial load is then pending. False when it could not be sent.
    bool RequestDatabase();
    // The server left a login unanswered for the ack time-out, or its database for
    // kLoadAckTimeouts of them, so the link was dropped and reconnects; true until a load
    // or another login result comes.
    bool DidNotAnswer() const { return m_noAnswer; }
    // Of the last login reply: the address the same administrator is logged in from
    // (results 3 and 4), and whether a newer console version is available (result 1).
    const std::string& GetLoggedElsewhereAddress() const { return m_loggedElsewhere; }
    bool IsNewerVersionAvailable() const { return m_newerVersion; }
    // Why the server sent no database for the session (empty while none was refused),
    // formatted for the user with the server's address and its own text.
    const std::string& GetLoadError() const { return m_loadError; }

    // ---- link (KernelDataLink.cpp) ----
    // The connection, owned; its settings go into the document. Without one the entry
    // keeps the settings read from a document until a connection is made for it. While
    // it has one, the entry receives that connection's messages itself.
    CAdminKernelConnection* GetConnection() const { return m_connection.get(); }
    void SetConnection(std::unique_ptr<CAdminKernelConnection> connection);
    // The settings in use: the connection's when there is one.
    ConnectionSettings GetConnectionSettings() const;
    void SetConnectionSettings(const ConnectionSettings& settings);
    std::string GetAddress() const;
    // Sends the set as one database message with the action and waits for the answer;
    // TRUE only when the server accepted, and then what the server pushed meanwhile is
    // merged before this returns. A refusal or silence is shown (errorText null) or
    // handed back, formatted with the string errorStringId (1030 for silence).
    bool SendDBMessage(CDataSet& set, int16_t action, uint32_t errorStringId, std::string* errorText = nullptr);
    bool CreateNodes(CDataSet& set);
    int32_t GetLastLoginResult() const { return m_lastLoginResult; }
    void SetLastLoginResult(int32_t r) { m_lastLoginResult = r; }
    bool IsLoggingIn() const { return m_loggingIn; }
    void SetLoggingIn(bool on) { m_loggingIn = on; }
    const std::string& GetServerName() const { return m_serverName; }
    void SetServerName(std::string name) { m_serverName = std::move(name); }
    const std::string& GetUserName() const { return m_userName; }
    void SetUserName(std::string name);
    // The password in scrambled form only.
    const CEncryptedString& GetPassword() const { return m_password; }
    void SetPassword(const CEncryptedString& scrambled);
    bool GetSavePassword() const { return m_savePassword; }
    void SetSavePassword(bool on) { m_savePassword = on; }
    // Empties the password unless the user chose to save it (logout, a link drop after
    // the password went out in a login).
    void ForgetPasswordUnlessSaved();
    uint32_t GetAutoConnect() const { return m_autoConnect; }
    void SetAutoConnect(uint32_t on) { m_autoConnect = on; }
    int32_t GetSessionId() const { return m_sessionId; }
    void SetSessionId(int32_t id) { m_sessionId = id; }
    const std::string& GetAdminKey() const { return m_adminKey; }
    bool IsInitialLoadPending() const { return m_initialLoadPending; }
    void SetInitialLoadPending(bool on) { m_initialLoadPending = on; }
    const std::string& GetLastStatusNode() const { return m_lastStatusNode; }
    // The status entry of that node, so that the views told of a push read it without a
    // search; null once an entry was stored, moved or dropped since.
    CNodeStatus* GetLastStatus() const { return m_lastStatus; }

    // ---- cache ----
    CDataSet* GetCache() const { return m_cache.get(); }
    // The database message last received, parsed; the merges read it. Tables the cache
    // took over (an initial load) are no longer in it.
    const CDataSet& GetReceivedSet() const { return m_received; }
    // The message just merged was the session's load, whose tables the cache took over
    // (they are no longer in the received set): a receiver of hint 7 reads them in the
    // cache.
    bool WasSessionLoad() const { return m_sessionLoad; }
    void ClearDatabase();
    void InitDatabase();
    CBaseData* GetTable(int16_t id) const;
    const uint8_t* GetSystemRecord() const;
    const uint8_t* GetHardwareInfoRecord() const;
    // The cached routing location of that id; null when there is none or no table of them.
    const uint8_t* GetRoutingLocation(int32_t locationId) const;
    uint8_t GetAdminLevel();
    bool GetLoginAdminRecord(const uint8_t** record = nullptr);
    CCacheIndex& GetIndex() { return m_index; }

    // ---- frames and grid layouts ----
    void AddFrame(CKernelFrame* frame);
    void RemoveFrame(CKernelFrame* frame);
    int NotifyFrames(int hint, void* hintObject);
    const std::vector<CKernelFrame*>& GetFrames() const { return m_frames; }
    std::map<std::string, std::unique_ptr<CGridLayout>>& GetGridLayouts() { return m_gridLayouts; }

    // ---- merges of pushed changes (KernelDataMerge.cpp) ----
    // A received database message, parsed and merged in one call: ignored (false) unless
    // its MoreInfo is 65, a cache is held and it parses; else MergeSet.
    bool OnDatabaseMessage(const CReceivedMsg& message);
    // Merges a parsed set by its action, between hint 6 and hints 9 (after an add-new)
    // and 7 (while the link is up), unless the owner stops it first (OnDatabaseParsed).
    // While the initial load is pending only an add-new message of this session
    // (remoteUniqueId == session id) is merged, and that ends the initial load; the cache
    // takes its tables over and indexes them. The cache takes the relation records when
    // it has none yet. Returns whether anything was merged.
    bool MergeSet(CDataSet set, int32_t remoteUniqueId);
    void ForEachReceivedTable(const std::function<void(CBaseData* received, CBaseData* cached)>& fn);
    void ApplyAddNew();
    void ApplyUpdate();
    void ApplyDelete();
    void ApplyDestroy();
    void ApplyRefresh();
    void InitNodeStatusMap(const CBaseData& nodes);

    // ---- node status (KernelDataStatus.cpp) ----
    // Applies a node-status message (24) to its node's entry and the status totals.
    void UpdateNodeStatus(const uint8_t* message, size_t size, bool countCalls);
    // Stores a parsed status message (76) in its node's entry.
    void SetNodeStatus(const CStatusNetMsg& message);
    CNodeStatus* GetNodeStatus(const std::string& number) const;
    size_t GetNodeStatusCount() const { return m_nodeStatus.size(); }
    // Buckets of the status table as sized by InitNodeStatusMap (0 while freed).
    uint32_t GetNodeStatusHashSize() const;
    // Stores an entry (tests, and the status handlers).
    void SetNodeStatusEntry(const std::string& number, std::shared_ptr<CNodeStatus> status);
    uint16_t GetCallCount() const { return m_callCount; }
    uint16_t GetMulticastCount() const { return m_multicastCount; }
    uint16_t GetIsdnCallCount() const { return m_isdnCallCount; }
    int32_t GetCallBandwidth() const { return m_callBandwidth; }
    int32_t GetMulticastBandwidth() const { return m_multicastBandwidth; }

    // ---- lookups (KernelDataLookup.cpp); records point into the cache ----
    uint8_t* FindRecord(const char* key, int16_t tableId);
    void GetRecords(const std::vector<std::string>& keys, int16_t tableId, std::vector<uint8_t*>& out);
    void GetNodeRecords(const std::vector<std::string>& keys, std::vector<uint8_t*>& out);
    bool GetGroupNumber(const char* name, std::string& number);
    std::string GetNodeMACAddress(const char* key);
    void GetNodeMACAddresses(const std::vector<std::string>& keys, std::vector<std::string>& out);
    uint8_t* FindHardwareRecord(const char* key, int16_t tableId);
    void GetHardwareRecords(const std::vector<std::string>& keys, std::vector<uint8_t*>& out, int16_t tableId);
    int CountNodesWithMACAddress(const char* mac);
    uint8_t* FindNodeByMACAddress(const char* mac);
    // The template record of a single type; with a scratch table of the node layout the
    // record is also copied into it as its only row.
    uint8_t* GetTemplateNode(uint32_t low, uint32_t high, CBaseData* scratch = nullptr);
    uint8_t* GetParentNode(const uint8_t* node);
    uint8_t* GetBWGroupNode(const char* key);
    uint8_t* GetZoneNode(const uint8_t* node);
    // The system's country (a country id in decimal) and area code, as the H.323 End Point
    // template node holds them; both left as they are when there is no such node.
    void GetSystemDialCodes(std::string* country, std::string* area);
    std::string GetGatekeeperNumber();
    std::string GetPresidioURL();

    // ---- rules (KernelDataRules.cpp) ----
    void NormalizeDialString(std::string& dial);
    bool FindNodeForDialString(std::string dial, std::string& realNode, std::string* fullNumber = nullptr,
                               int* matchKind = nullptr);
    bool IsExternalNumber(const std::string& number);
    bool IsInterZoneNumber(const std::string& number);
    bool IsDialableNumber(const std::string& number, uint32_t* errorId, uint32_t excludeLow, uint32_t excludeHigh,
                          uint32_t requireLow, uint32_t requireHigh, bool prefix);
    void GetDialableNodes(const std::vector<std::string>& exclude, std::vector<uint8_t*>& out, uint32_t requireLow,
                          uint32_t requireHigh, std::vector<std::string>* numbers = nullptr);
    bool IsValidCallParty(const std::string& party, bool dialMode);
    bool GetDestForCallInitiation(const std::string& party, std::string& destination, bool ask);
    bool IsForwardTarget(const std::string& number);
    bool CheckE164Number(const std::string& number, const std::string& current, bool show);
    bool CheckAlias(const std::string& alias, const std::string& current, int aliasType, bool clearCurrent,
                    bool show);
    bool CheckE164Alias(const std::string& number, const std::string& current, bool show)
    {
        return CheckAlias(number, current, 0, false, show);
    }
    bool GetDefaultNodeNumber(uint32_t low, uint32_t high, std::string& number, bool byName);

private:
    // The few nodes other numbers are dialed through (external numbers, zones, the
    // gatekeeper), read once while a whole table of numbers is checked: each check would
    // otherwise walk every node again.
    struct PrefixNodes;
    const PrefixNodes* m_prefixNodes = nullptr;
    // The receiver that brings the own link's messages here (KernelDataSession.cpp).
    class LinkReceiver;
    void Listen(bool on);
    // loginSent: the link's own thread sent the login as it came up.
    void OnLinkStatus(bool up, bool loginSent);
    void OnLoginReply(const CReceivedMsg& message);
    void OnRefusal(const CReceivedMsg& message);
    void OnSessionRefused(const std::string& text);
    void Notify(int code, std::vector<int16_t> tables = {});

    CNodeStatus& StatusEntry(const std::string& number);
    void NodeRenumbered(const std::string& oldNumber, const std::string& newNumber);
    void NodeDeleted(const std::string& number);
    void ClearNodeStatus();
    // Replaces a cached row found by saved key, keeping the indexes; false when none.
    bool UpdateCachedRow(CBaseData& table, const uint8_t* row, const uint8_t* keyRow);
    void AppendCachedRow(CBaseData& table, const uint8_t* row);
    bool DeleteCachedRow(CBaseData& table, const uint8_t* keyRow);
    uint8_t* NodeByNumber(const std::string& number);
    uint8_t* NodeByUniqueId(int32_t id);

    std::unique_ptr<CAdminKernelConnection> m_connection;
    std::unique_ptr<LinkReceiver> m_receiver;
    // The steps the link's thread takes itself (LinkOpening.h); shared with that thread.
    std::shared_ptr<CLinkOpening> m_opening;
    CKernelDataOwner* m_owner = nullptr;
    std::string m_loggedElsewhere;
    bool m_newerVersion = false;
    std::string m_loadError;
    ConnectionSettings m_settings;
    // The connection object written with the entry, kept while the document is stored.
    std::unique_ptr<CConnectionArchive> m_archivedConnection;
    int32_t m_lastLoginResult = kNoLoginResult;
    bool m_loggingIn = false;
    bool m_noAnswer = false;
    std::string m_serverName;
    std::string m_userName;
    CEncryptedString m_password;
    // Given (typed, read, set) and not yet sent in a login: a link drop keeps it.
    bool m_passwordUnsent = false;
    bool m_savePassword = false;
    std::unique_ptr<CDataSet> m_cache;
    CDataSet m_received;
    CCacheIndex m_index;
    std::string m_lastStatusNode;
    CNodeStatus* m_lastStatus = nullptr;
    std::vector<CKernelFrame*> m_frames;
    std::map<std::string, std::unique_ptr<CGridLayout>> m_gridLayouts;
    uint32_t m_autoConnect = 1;
    int32_t m_sessionId = 0;
    std::string m_adminKey;
    bool m_initialLoadPending = false;
    bool m_sessionLoad = false;
    uint16_t m_callCount = 0;
    uint16_t m_multicastCount = 0;
    uint16_t m_isdnCallCount = 0;
    int32_t m_callBandwidth = 0;
    int32_t m_multicastBandwidth = 0;
    // Entries are shared so that a node's status moves with a renumbering without a copy.
    std::unordered_map<std::string, std::shared_ptr<CNodeStatus>> m_nodeStatus;
    uint32_t m_statusHashSize = 17;
    bool m_statusHashAllocated = false;
};
