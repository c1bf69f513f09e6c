/*
 * Keeps one application's packet filter rules in three places at once: a list in memory, one
 * registry value per rule, and the firewall program reached through the transport. The rule text
 * built from address, port and protocol is what identifies a rule, so adding and removing must
 * build it the same way to meet again. Adding checks the list, picks a free id, sends the command
 * and then stores the value; removing runs the same path with the opposite command. Commands are
 * sent only while the transport finds a firewall program, and a flush precedes the first of them.
 * The destructor undoes all of it when removal at exit was asked for.
 */
#include "infra/FireWallAccess.h"

#include "platform/ByteIO.h"
#include "infra/Trace.h"

#include <algorithm>
#include <cstdio>

namespace {
// Takes IP protocol numbers, 6 for TCP and 17 for UDP. Other numbers share the word "all", so
// protocols 1 and 50 on the same address and port give the same rule text and count as one rule.
const char* ProtocolName(int protocol)
{
    return protocol == 6 ? "tcp" : protocol == 17 ? "udp" : "all";
}

// Adding and deleting both take the value name from here, so id 12 is stored and later found as
// "Rule12".
std::string RuleValueName(int ruleId)
{
    char name[32];
    std::snprintf(name, sizeof name, "Rule%d", ruleId);
    return name;
}

// Ids run 1 to 65534, then 0 and on again.
constexpr int kRuleIdModulus = 65535;
} // namespace

CFireWallAccess::CFireWallAccess(const std::string& appName, E_APP_ID appId, int traceModule, bool clearAtStart,
                                 bool removeAtExit, std::shared_ptr<FirewallTransport> transport)
    : m_strAppName(appName), m_bRemoveAtExit(removeAtExit), m_traceModule(traceModule), m_appId(appId),
      m_transport(transport ? std::move(transport) : std::make_shared<NoFirewallTransport>())
{
    m_strAppKey = m_strBaseKey + m_strAppName;
    dbg_Message(m_traceModule, 5, "CFireWallAccess::CFireWallAccess %s %d %d \n", m_strAppName.c_str(),
                int(clearAtStart), int(removeAtExit));
    if (!m_registry.Connect(platform::Hive::LocalMachine))
        dbg_Message(m_traceModule, 1, "CFireWallAccess::CFireWallAccess Can't connect to registry local machine\n");
    // With an empty name the key would be the bare base key, the parent of the other applications'
    // keys. Skipping it here and in the destructor keeps one object from deleting them all.
    if (!m_strAppName.empty()) {
        // Clearing must come before Create, otherwise the fresh key and its AppID would go with
        // the old rules.
        if (clearAtStart)
            m_registry.DeleteKey(m_strAppKey);
        if (m_registry.Create(m_strAppKey))
            m_registry.SetDWordValue("AppID", uint32_t(m_appId));
        else
            dbg_Message(m_traceModule, 1,
                        "CFireWallAccess::CFireWallAccess Can't create Application rules registry\n");
    }
}

CFireWallAccess::~CFireWallAccess()
{
    if (m_bRemoveAtExit) {
        dbg_Message(m_traceModule, 8, "CFireWallAccess::~CFireWallAccess removing application entries\n");
        // Runs while the registry is still open, because each rule's value is deleted through it.
        RemoveAllRules();
        m_registry.Close();
        if (!m_strAppName.empty())
            m_registry.DeleteKey(m_strAppKey);
    }
}

// The text must stay identical for equal arguments, since AddRule and RemoveRule compare it whole
// to find a stored rule.
void CFireWallAccess::BuildRule(const std::string& address, int port, int protocol, std::string& out) const
{
    char rule[320];
    std::snprintf(rule, sizeof rule, "pass in on eth0 proto %s from %s port = %d to %s port = %d;",
                  ProtocolName(protocol), address.c_str(), port, address.c_str(), port);
    out = rule;
    dbg_Message(m_traceModule, 5, "CFireWallAccess::BuildRule %s\n", out.c_str());
}

// Starts after the id handed out last and skips ids in use: with the counter at 4 and rule 5 still
// stored, it returns 6. From 65534 the remainder gives 0. It returns -1 once a full round finds
// every id taken.
int CFireWallAccess::NextRuleId()
{
    // A wrapped counter must not hand out the id of a rule still stored: its value would be overwritten.
    for (int tries = 0; tries < kRuleIdModulus; ++tries) {
        m_nRuleCounter = (m_nRuleCounter + 1) % kRuleIdModulus;
        int id = m_nRuleCounter;
        if (std::none_of(m_rules.begin(), m_rules.end(), [id](const auto& r) { return r->nRuleId == id; }))
            return id;
    }
    return -1;
}

void CFireWallAccess::AddRule(const std::string& address, int port, int protocol)
{
    std::string rule;
    BuildRule(address, port, protocol, rule);
    // A rule already listed is neither sent nor stored again. Additions are not counted, so a
    // single RemoveRule takes the rule away however often it was added.
    if (std::any_of(m_rules.begin(), m_rules.end(), [&](const auto& r) { return r->strRule == rule; }))
        return;
    int id = NextRuleId();
    if (id < 0) {
        dbg_Message(m_traceModule, 1, "CFireWallAccess::AddRule no free rule id for %s\n", rule.c_str());
        return;
    }
    auto info = std::make_unique<RulesInfo>();
    info->strRule = rule;
    info->nRuleId = id;
    m_rules.push_back(std::move(info));
    dbg_Message(m_traceModule, 5, "CFireWallAccess::AddRule %d %s\n", id, rule.c_str());

    // The result is not used: the rule stays in the list and the registry even when the command
    // was not delivered.
    WriteRuleIntoDriver(FW_ADD, rule);
    dbg_Message(m_traceModule, 5, "CFireWallAccess::WriteRule %s\n", rule.c_str());
    m_registry.SetStringValue(RuleValueName(id), rule);
    m_registry.Flush();
}

void CFireWallAccess::RemoveRule(const std::string& address, int port, int protocol)
{
    std::string rule;
    BuildRule(address, port, protocol, rule);
    // The command goes out before the list is searched, so a rule this object never added is still
    // sent for removal.
    WriteRuleIntoDriver(FW_REMOVE, rule);
    dbg_Message(m_traceModule, 5, "CFireWallAccess::RemoveRule %s\n", rule.c_str());
    auto it = std::find_if(m_rules.begin(), m_rules.end(), [&](const auto& r) { return r->strRule == rule; });
    if (it == m_rules.end())
        return;
    // The id has to be read before the erase, which destroys the entry holding it.
    DeleteRuleValue((*it)->nRuleId);
    m_rules.erase(it);
}

void CFireWallAccess::DeleteRuleValue(int ruleId)
{
    m_registry.DeleteValue(RuleValueName(ruleId));
    m_registry.Flush();
}

std::vector<uint8_t> CFireWallAccess::BuildCommandBlock(const std::string& command)
{
    ByteWriter w;
    // The leading number counts itself as well: 4 bytes of length plus 256 of text make 260.
    w.U32(uint32_t(kCommandBlockSize));
    w.FixedText(command, kCommandTextSize);
    return std::move(w.bytes());
}

bool CFireWallAccess::SendCommand(const std::string& command)
{
    std::vector<uint8_t> block = BuildCommandBlock(command);
    // A failed delivery is tried once more with the same block, and only the error of the last
    // attempt is traced.
    for (int attempt = 0; attempt < 2; ++attempt)
        if (m_transport->Deliver(block))
            return true;
    if (int error = m_transport->LastError())
        dbg_Message(m_traceModule, 8, "CFireWallAccess::WriteRuleIntoDriver error is %d\n", error);
    else
        dbg_Message(m_traceModule, 8, "CFireWallAccess::WriteRuleIntoDriver timeout\n");
    return false;
}

// Returns true when no firewall program is found, so true does not prove delivery. The flush flag
// is untouched in that case, which leaves the flush for the first call that does find one.
bool CFireWallAccess::WriteRuleIntoDriver(int command, const std::string& rule)
{
    if (!m_transport->FindFirewall()) {
        dbg_Message(m_traceModule, 1, "CFireWallAccess::WriteRuleIntoDriver can not find FW\n");
        return true;
    }
    char text[kCommandTextSize + 64];
    // The flush is sent once per object and must precede the first ADD, or it would sweep away the
    // rule just added. For application id 7 the text is "FLUSH;7;none".
    if (!m_bFlushed) {
        dbg_Message(m_traceModule, 8, "CFireWallAccess::WriteRuleIntoDriver flush rules\n");
        std::snprintf(text, sizeof text, "FLUSH;%d;none", int(m_appId));
        SendCommand(text);
        m_bFlushed = true;
    }
    if (command != FW_ADD && command != FW_REMOVE)
        return false;
    std::snprintf(text, sizeof text, command == FW_ADD ? "ADD;%d;%s" : "REMOVE;%d;%s", int(m_appId), rule.c_str());
    bool delivered = SendCommand(text);
    dbg_Message(m_traceModule, 8, "CFireWallAccess::WriteRuleIntoDriver %d %d\n", int(delivered),
                delivered ? 0 : m_transport->LastError());
    return delivered;
}

void CFireWallAccess::RemoveAllRules()
{
    dbg_Message(m_traceModule, 5, "CFireWallAccess::RemoveAllRules\n");
    // The list is only read here and emptied after the loop; calling RemoveRule instead would
    // erase entries under the iteration.
    for (const auto& rule : m_rules) {
        WriteRuleIntoDriver(FW_REMOVE, rule->strRule);
        DeleteRuleValue(rule->nRuleId);
    }
    m_rules.clear();
    dbg_Message(m_traceModule, 5, "CFireWallAccess::WriteRules\n");
    m_registry.SetStringValue("Rules", "");
    m_registry.Flush();
}

void CFireWallAccess::WriteRule(int ruleId, const std::string& rule)
{
    dbg_Message(m_traceModule, 5, "CFireWallAccess::WriteRule %s\n", rule.c_str());
    m_registry.SetStringValue(RuleValueName(ruleId), rule);
    m_registry.Flush();
}

// Joins the rules newest first into one value. No separator is added because each rule text ends
// with its own semicolon.
void CFireWallAccess::WriteRules()
{
    dbg_Message(m_traceModule, 5, "CFireWallAccess::WriteRules\n");
    std::string all;
    for (auto it = m_rules.rbegin(); it != m_rules.rend(); ++it)
        all += (*it)->strRule;
    m_registry.SetStringValue("Rules", all);
    m_registry.Flush();
}
