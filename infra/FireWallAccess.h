// The firewall rules an application needs for its listening sockets: kept in the
// registry under "SOFTWARE\TARN\FW\Rules\<application>" and sent as text commands to
// the firewall program through a FirewallTransport. Used only through CKQSockMgr.
#pragma once

#include "infra/FirewallTransport.h"
#include "infra/KQRegistry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Identifies the application that owns a socket manager and its firewall rules.
enum E_APP_ID : int32_t {
    E_APP_CORVANE = 7,
};

struct RulesInfo {
    std::string strRule;
    int nRuleId = 0;
};

class CFireWallAccess {
public:
    enum { FW_ADD = 1, FW_REMOVE = 2 };
    static constexpr size_t kCommandBlockSize = 260;
    static constexpr size_t kCommandTextSize = 256;

    // transport: null means the program's own (which finds no firewall program).
    CFireWallAccess(const std::string& appName, E_APP_ID appId, int traceModule, bool clearAtStart,
                    bool removeAtExit, std::shared_ptr<FirewallTransport> transport = nullptr);
    ~CFireWallAccess();
    CFireWallAccess(const CFireWallAccess&) = delete;
    CFireWallAccess& operator=(const CFireWallAccess&) = delete;

    void AddRule(const std::string& address, int port, int protocol);
    void RemoveRule(const std::string& address, int port, int protocol);
    void BuildRule(const std::string& address, int port, int protocol, std::string& out) const;
    bool WriteRuleIntoDriver(int command, const std::string& rule);
    void RemoveAllRules();
    void WriteRule(int ruleId, const std::string& rule);
    void WriteRules();

    // The copy-data payload: 260 as 32 bits little-endian, then the text in 256 bytes, NUL-terminated.
    static std::vector<uint8_t> BuildCommandBlock(const std::string& command);

    const std::string& GetAppKey() const { return m_strAppKey; }
    size_t GetRuleCount() const { return m_rules.size(); }
    void SetDbgId(int traceModule) { m_traceModule = traceModule; }
    // The id handed out last; the next rule gets the next free id after it.
    void SetRuleCounter(int counter) { m_nRuleCounter = counter; }

private:
    bool SendCommand(const std::string& command);
    int NextRuleId();
    void DeleteRuleValue(int ruleId);

    std::string m_strAppName;
    std::string m_strBaseKey = "SOFTWARE\\TARN\\FW\\Rules\\";
    std::string m_strAppKey;
    CKQRegistry m_registry;
    bool m_bRemoveAtExit = false;
    int m_traceModule = 0;
    bool m_bFlushed = false;
    E_APP_ID m_appId;
    int m_nRuleCounter = 0;
    std::vector<std::unique_ptr<RulesInfo>> m_rules;
    std::shared_ptr<FirewallTransport> m_transport;
};
