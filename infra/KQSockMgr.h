// The per-application manager of the socket library: it allocates, registers and
// destroys CKQSocket objects, dispatches socket notifications, holds the switch that
// allows sending and closing, the application's firewall rules, and the process-wide
// lists of local addresses and adapters.
//
// The socket groups are guarded by a lock (receive threads of several connections add
// and remove sockets while the UI thread reads them), and so are the process-wide
// address lists (rebuilt on an address change while connection threads read the
// address to bind).
#pragma once

#include "infra/FireWallAccess.h"
#include "infra/KQSmartGrp.h"
#include "infra/KQSocket.h"
#include "infra/LocalAddresses.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The notification parameter: event in the low word, error in the high word.
inline intptr_t KQMakeSelectParam(int event, int error)
{
    return intptr_t(uint32_t(event & 0xFFFF) | (uint32_t(error & 0xFFFF) << 16));
}

// The library's position type.
class Index {
public:
    explicit Index(int value = 0) : m_value(value) {}
    operator int() const { return m_value; }

private:
    int m_value;
};

// Receiver of asynchronous notifications, answered by the application.
class CKQSockCallBack {
public:
    virtual ~CKQSockCallBack() = default;
    virtual void OnReceive(KQSOCKET socket, int error, CKQSocket* object) = 0;
    virtual void OnSend(KQSOCKET socket, int error, CKQSocket* object) = 0;
    virtual void OnAccept(KQSOCKET socket, int error, CKQSocket* object) = 0;
    virtual void OnConnect(KQSOCKET socket, int error, CKQSocket* object) = 0;
    virtual void OnClose(KQSOCKET socket, int error, CKQSocket* object) = 0;
    virtual void OnAddressListChanging(KQSOCKET socket, int error) = 0;
    virtual void OnAddressListChanged(KQSOCKET socket, int error) = 0;
    virtual void OnInvalidSocket(KQSOCKET socket, int error) = 0;
};

// The callback function: (event, socket, error, callback parameter).
using KQSockCallBackFn = void (*)(int event, KQSOCKET socket, int error, void* param);

// When the application's firewall rules key is cleared and written: as the manager is
// made, or when asked (StoreFirewallKey), so that a program can show its window before
// the settings file goes to the disk. A rule, or the manager's end, writes it first.
enum class FirewallKeyWrite { AtConstruction, WhenAsked };

class CKQSockMgr : public KQSocketHost {
public:
    CKQSockMgr(int traceModule, const char* appName, E_APP_ID appId,
               FirewallKeyWrite keyWrite = FirewallKeyWrite::AtConstruction);
    CKQSockMgr(KQSockCallBackFn callback, void* param, int traceModule, const char* appName, E_APP_ID appId);
    CKQSockMgr(CKQSockCallBack* receiver, int traceModule, const char* appName, E_APP_ID appId);
    ~CKQSockMgr() override;
    CKQSockMgr(const CKQSockMgr&) = delete;
    CKQSockMgr& operator=(const CKQSockMgr&) = delete;

    // Both integers are ignored; a key path replaces the manager's; then the address list is built.
    void Init(int, int, const char* keyPath);

    virtual CKQSocket* AllocNewSocket(int headerSize, int lengthOffset, Index* position = nullptr,
                                      bool compress = false);
    void AddNewSocket(CKQSocket* socket) override;
    virtual CKQSocket* MakeAllocation(int headerSize, int lengthOffset, bool compress);

    void RemoveSocket(CKQSocket*& socket);
    void RemoveSocket(KQSOCKET handle) override;
    void RemoveSocket(Index position);

    CKQSocket* GetSocketBySocketVal(KQSOCKET handle);
    CKQSocket* GetSocketBySocketPtr(CKQSocket* socket);
    CKQSocket* GetSocketByIndex(Index position) const;
    CKQSocket* operator[](Index position) const { return GetSocketByIndex(position); }
    int GetSocketsArraySize() const;

    uint32_t SendNetworkMessage(CKQSocket* socket, const char* message, long length);
    void OnKqSocketNotify(KQSOCKET socket, intptr_t eventAndError);
    // Makes the one socket of the process that reports changes of the local address list;
    // each change goes to the window as (message, socket, FD_ADDRESS_LIST_CHANGE), from a
    // watcher thread: the window hands it to its owner's thread, which calls OnKqSocketNotify.
    void SetChangesSocket(const KQNotifyWindow& window, uint32_t message) override;

    // Writes the firewall rules key now, when it has not been written yet.
    void StoreFirewallKey();
    void AddFWRule(int port, int protocol) override;
    void RemoveFWRule(int port, int protocol) override;
    void AddSystemFWRule(int, int) {}
    void RemoveSystemFWRule(int, int) {}
    void GetAllSocketsValues();

    // Local addresses and adapters.
    void InitIPAddress();
    void InitializeAdapterInfo();
    std::string GetAddressToBind() override;
    std::string GetLocalIPAddress(int index) override;
    std::string GetLocalIPAddress(bool hexadecimal) override;
    uint32_t GetLocalIPAddressDw() const;
    int GetNumberOfLocalIPAddress() const;
    bool CheckIfAddressIsLocal(const char* dotted) const;
    int GetNumberOfAdapters() const;
    std::string GetAdpterAtIndex(int index) const;
    bool GetAdapterInfo(std::string& out) const;
    bool IsValidAdapter(const char* text) const;
    std::string GetIPByAdapter(const std::string& physicalAddress) const;
    std::string GetIPAndMACByAdapterDescription(const std::string& description, std::string& physicalAddress) const;
    std::string GetIPAndMACByMACPrefix(const std::string& prefix, std::string& physicalAddress) const;
    std::string GetAdapterNameAndDescription() const;
    // The local addresses with their interface, index and mask, in list order.
    static std::vector<LocalAddress> GetLocalAddressEntries();
    // Where InitIPAddress takes the local addresses from; null restores the system's own.
    static void SetLocalAddressSource(std::function<std::vector<LocalAddress>()> source);

    // Trivial accessors.
    void SetDbgId(int traceModule) { m_traceModule = traceModule; }
    int GetDbgId() const { return m_traceModule; }
    void SetAppName(const char* name) { m_strAppName = name ? name : ""; }
    const std::string& GetAppName() const { return m_strAppName; }
    const std::vector<AdapterInfo>* GetAdapterInfo() const { return m_adapterInfo.empty() ? nullptr : &m_adapterInfo; }
    CKQSocket* GetChangesSocket() override;
    void SetCallBackParam(void* param) { m_callbackParam = param; }
    void SetCallBack(CKQSockCallBack* receiver) { m_receiver = receiver; }
    void SetCallBack(KQSockCallBackFn callback) { m_callback = callback; }
    bool GetSendEnabled() const override { return m_bSendEnabled.load(); }
    void SetSendEnabled(bool enabled) { m_bSendEnabled.store(enabled); }
    const std::string& GetKeyPath() const { return m_strKeyPath; }
    CFireWallAccess* GetFireWallAccess();

    // Process-wide data.
    static std::vector<uint32_t> m_anLocalIPAddressArray;  // network byte order
    static std::vector<std::string> m_anLocalAdaptersArray;
    static std::string m_strIPToBind;
    static uint32_t m_dwIndexOfIpToBind;
    static CKQSocket* m_pChangesSocket;
    static uint32_t m_dwIndexOfAdapterToUse;
    static int m_offsetOfAdapaterFromIpAddress;

protected:
    void InternalInit();

private:
    // Takes the handle out of the by-handle group and closes it, with the trace lines.
    void CloseHandle(KQSOCKET handle);
    void StopChangeWatcher();
    // The firewall rules, made (and their key written) on first need; m_lock held.
    CFireWallAccess& FireWall();
    // Empties the process-wide address and adapter lists (the manager is gone).
    static void ResetAddressLists();
    static void ResetChangesSocket(CKQSocket* socket);
    void WatchChanges(int fd, KQNotifyWindow window, uint32_t message);

    mutable std::recursive_mutex m_lock;  // the groups; re-entered when a socket closes through us
    CKQSmartGrp<CKQSocket, KQSOCKET> m_byHandle;
    CKQSmartGrp<CKQSocket, const CKQSocket*> m_byObject;
    KQSockCallBackFn m_callback = nullptr;
    CKQSockCallBack* m_receiver = nullptr;
    void* m_callbackParam = nullptr;
    std::vector<AdapterInfo> m_adapterInfo;
    int m_traceModule = 0;
    std::atomic<bool> m_bSendEnabled{true};
    std::string m_strKeyPath;
    std::unique_ptr<CFireWallAccess> m_fireWall;
    int m_fireWallTrace = 0; // the trace module at construction, the rules' for good
    std::string m_strAppName;
    E_APP_ID m_appId;

    // The address-change watcher: a thread that waits on the change socket and a wake-up pipe.
    std::thread m_changeWatcher;
    int m_changeWake[2] = {-1, -1};
};
