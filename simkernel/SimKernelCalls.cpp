// The simulated kernel's answers to the consoles' call requests. A remote call
// initiation starts a call between its two parties (known nodes, by number or address,
// neither in a call) and pushes the node status of both; a hang-up ends the calls its
// rows name, on every party of each; an ISDN call command starts a call of its endpoint
// alone; a reboot is only recorded. Requests of a link that is not logged in, or with
// another session, are ignored, and so are hang-ups of a monitor, which may not end calls.
#include "simkernel/SimKernel.h"

#include "infra/Trace.h"
#include "kernel/link/NodeCommand.h"
#include "kernel/link/RemoteCall.h"
#include "kernel/link/ServerMsg.h"
#include "kernel/status/TelState.h"
#include "simkernel/RowImage.h"
#include "simkernel/SimConsole.h"

#include <set>

namespace {

using N = tables::NodeBase;

// The call types of a node status: a call between two parties over the LAN, which the
// console lists among a node's calls, or an endpoint's ISDN call.
constexpr int32_t kLanCall = 0;
constexpr int32_t kIsdnCall = 1;

// The UniqueID of the node a party names: its number, else its address; 0 for none.
int32_t FindParty(CSimDatabase& db, const std::string& party)
{
    const CBaseData* nodes = db.Tables().GetTable(N::kId);
    if (party.empty() || !nodes)
        return 0;
    int32_t byAddress = 0;
    for (uint32_t r = 0; r < nodes->GetRowCount(); ++r) {
        const uint8_t* row = nodes->GetRow(r);
        if (simrow::GetText(row, N::Number) == party)
            return int32_t(simrow::GetInt(row, N::UniqueID));
        if (!byAddress && simrow::GetText(row, N::StrIPAddress) == party)
            byAddress = int32_t(simrow::GetInt(row, N::UniqueID));
    }
    return byAddress;
}

std::string NumberOf(CSimDatabase& db, int32_t uniqueId)
{
    const CBaseData* nodes = db.Tables().GetTable(N::kId);
    for (uint32_t r = 0; nodes && r < nodes->GetRowCount(); ++r)
        if (simrow::GetInt(nodes->GetRow(r), N::UniqueID) == uniqueId)
            return simrow::GetText(nodes->GetRow(r), N::Number);
    return std::string();
}

} // namespace

void SimKernel::HandleCallRequest(Console& c, const uint8_t* message, int32_t length, uint8_t msgId, int32_t code)
{
    if (!c.loggedIn || code != c.session) {
        dbg_Message(DBG_RCI, 2, "simkernel: call request %u of console %d ignored (not logged in)\n", unsigned(msgId),
                    c.id);
        return;
    }
    switch (msgId) {
    case MSG_REMOTE_CALL: {
        CRemoteCallInitiation request;
        if (!request.Parse(message, size_t(length)))
            return;
        for (size_t i = 0; i < request.GetCallCount(); ++i) {
            RemoteCallParties call;
            if (!request.GetCall(i, call))
                continue;
            const int32_t a = FindParty(m_db, call.partyA), b = FindParty(m_db, call.partyB);
            if (!a || !b || a == b) {
                dbg_Message(DBG_RCI, 3, "simkernel: no call between %s and %s: %s\n", call.partyA.c_str(),
                            call.partyB.c_str(), a == b && a ? "the same node" : "a party is unknown");
                continue;
            }
            StartCallLocked({a, b}, call.bandwidth / 1000, kLanCall);
        }
        break;
    }
    case MSG_REMOTE_HANGUP: {
        CRemoteCallOnHook request;
        if (c.level < 3 || !request.Parse(message, size_t(length)))
            return;
        std::set<int32_t> calls;
        for (const auto& [uniqueId, callId] : request.GetCalls()) {
            for (const auto& [id, reg] : m_registered) {
                const bool node = uniqueId == CRemoteCallOnHook::kAll || uniqueId == id;
                const bool call = callId == CRemoteCallOnHook::kAll || callId == reg.call;
                if (reg.call != 0 && node && call)
                    calls.insert(reg.call);
            }
        }
        for (int32_t call : calls)
            EndCallLocked(call);
        break;
    }
    case MSG_NODE_COMMAND: {
        CISDNRCICommand command;
        if (!command.Parse(message, size_t(length)) || command.GetCommandType() != CNodeCommand::kIsdnCall)
            return; // a reboot, or another command: recorded only
        int32_t bandwidth = 0;
        command.GetBandwidth(bandwidth);
        std::string dialled;
        command.GetNumber(0, dialled);
        if (!NumberOf(m_db, command.GetTarget()).empty())
            StartCallLocked({command.GetTarget()}, bandwidth / 1000, kIsdnCall, dialled);
        break;
    }
    default:
        break;
    }
}

bool SimKernel::StartCallLocked(const std::vector<int32_t>& parties, int32_t bandwidthKbps, int32_t callType,
                                const std::string& remote)
{
    for (int32_t id : parties) {
        auto found = m_registered.find(id);
        if (found != m_registered.end() && found->second.call != 0) {
            dbg_Message(DBG_RCI, 3, "simkernel: no call: node %d is in call %d\n", id, found->second.call);
            return false;
        }
    }
    const int32_t callId = m_nextCall++;
    std::vector<std::string> numbers;
    for (int32_t id : parties)
        numbers.push_back(NumberOf(m_db, id));
    for (size_t party = 0; party < parties.size(); ++party) {
        const int32_t id = parties[party];
        auto found = m_registered.find(id);
        if (found == m_registered.end()) {
            // A party that was not registered registers to take the call.
            std::string number;
            if (!TouchNode(id, true, number))
                continue;
            found = m_registered.emplace(id, Registration{number, 0}).first;
            LogNodeEvent(id, 1, "Endpoint registered", "registered");
        }
        found->second.call = callId;
        found->second.callType = callType;
        found->second.bandwidthKbps = bandwidthKbps;
        LogNodeEvent(id, 1, "Call started", "started a call");
        SetUnitInCallLocked(id, true);
        NodeStatusValues status;
        status.node = found->second.number;
        status.callType = callType;
        status.callId = callId;
        status.stateHigh = TEL_NODE_CONNECT_STATE | TEL_CREATE_NEW_CALL;
        status.stateLow = TEL_STATE_TALKING;
        // A LAN call is talking from its start, as the console reads a call's own state.
        if (callType == kLanCall)
            status.valueLow = TEL_STATE_TALKING;
        status.text = found->second.party = parties.size() == 2 ? numbers[1 - party] : remote;
        PushNodeStatusLocked(status);
        NodeStatusValues bandwidth = status;
        bandwidth.stateHigh = bandwidth.stateLow = 0;
        bandwidth.valueLow = TEL_SET_BW_EVENT;
        bandwidth.text = std::to_string(bandwidthKbps);
        PushNodeStatusLocked(bandwidth);
    }
    return true;
}

void SimKernel::EndCallLocked(int32_t callId)
{
    for (auto& [id, reg] : m_registered) {
        if (reg.call != callId)
            continue;
        NodeStatusValues status;
        status.node = reg.number;
        status.callType = reg.callType;
        status.callId = callId;
        status.stateHigh = TEL_NODE_CONNECT_STATE | TEL_DESTROY_CALL;
        status.stateLow = TEL_ONHOOK_STATE;
        reg.call = 0;
        LogNodeEvent(id, 1, "Call ended", "ended a call");
        SetUnitInCallLocked(id, false);
        PushNodeStatusLocked(status);
    }
}

void SimKernel::SetUnitInCallLocked(int32_t uniqueId, bool inCall)
{
    using G = tables::BrisaGeneral;
    CBaseData* nodes = m_db.Tables().GetTable(N::kId);
    CBaseData* units = m_db.Tables().GetTable(G::kId);
    std::string mac;
    for (uint32_t r = 0; nodes && r < nodes->GetRowCount(); ++r)
        if (simrow::GetInt(nodes->GetRow(r), N::UniqueID) == uniqueId)
            mac = simrow::GetText(nodes->GetRow(r), N::MACAddress);
    for (uint32_t r = 0; units && !mac.empty() && r < units->GetRowCount(); ++r) {
        if (simrow::GetText(units->GetRow(r), G::HWUniqueID) != mac ||
            (simrow::GetInt(units->GetRow(r), G::InConversation) != 0) == inCall)
            continue;
        CDataSet request;
        CBaseData* copy = request.AddTableSchema(*units);
        std::vector<uint8_t> row(units->GetRow(r), units->GetRow(r) + units->GetRowLength());
        simrow::PutInt(row.data(), G::InConversation, inCall ? 1 : 0);
        copy->AddRow(row.data(), units->GetKeyRow(r));
        SimChange change;
        std::string error;
        if (m_db.Apply(request, DB_UPDATE, change, error))
            PushChange(change);
        return;
    }
}

int32_t SimKernel::CallOf(const std::string& number) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    for (const auto& [id, reg] : m_registered)
        if (reg.number == number)
            return reg.call;
    return 0;
}

bool SimKernel::HoldCall(const std::string& number, int32_t bandwidthKbps, const std::string& remote)
{
    using N = tables::NodeBase;
    std::lock_guard<std::mutex> lock(m_lock);
    const CBaseData* nodes = m_db.Tables().GetTable(N::kId);
    for (uint32_t r = 0; nodes && r < nodes->GetRowCount(); ++r)
        if (simrow::GetText(nodes->GetRow(r), N::Number) == number) {
            const bool held = StartCallLocked({int32_t(simrow::GetInt(nodes->GetRow(r), N::UniqueID))}, bandwidthKbps,
                                              kLanCall, remote);
            Wake();
            return held;
        }
    return false;
}
