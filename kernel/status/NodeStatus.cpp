/*
 * Applies node status messages to the state, call lists and totals of a node. OnDistributionStatus
 * works in a fixed order: the new state, what that state ends, one call command, new call values,
 * then the multicast totals. Adding, removing and changing a call each leave a flag in
 * m_updateFlags, and the value step reads it to avoid repeating work. Totals and the active call
 * count are adjusted call by call and not summed afresh, so a change to the PBX list must adjust
 * them too.
 */
#include "kernel/status/NodeStatus.h"

#include "infra/Trace.h"
#include "kernel/tables/DataSet.h"
#include "kernel/status/DistributionStatusMessage.h"

#include <algorithm>

namespace {
constexpr unsigned kLevel = 7;
const char* const kRule = "=======================================";

bool Tracing() { return dbg_GetModuleLevel(DBG_MONITORING) >= int(kLevel); }

// Bandwidths come from outside; sums stay within 32 bits instead of overflowing.
void AddBandwidth(int32_t& total, int64_t delta)
{
    // The sum is taken in 64 bits and then clamped: 2147483000 plus 1000 gives 2147483647 instead
    // of wrapping to a negative number.
    const int64_t sum = int64_t(total) + delta;
    total = int32_t(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

template <class List> int FindFromEnd(const List& calls, int32_t id)
{
    for (int i = int(calls.size()) - 1; i >= 0; --i)
        if (calls[size_t(i)].callId == id)
            return i;
    return -1;
}
} // namespace

int CNodeStatus::FindPbxCallIndex(int32_t id) const
{
    int i = FindFromEnd(m_pbxCalls, id);
    if (i < 0)
        dbg_Message(DBG_MONITORING, kLevel, "Call ID %d not found in PBX calls\n", id);
    return i;
}

int CNodeStatus::FindEndpointCallIndex(int32_t id) const
{
    int i = FindFromEnd(m_endpointCalls, id);
    if (i < 0)
        dbg_Message(DBG_MONITORING, kLevel, "Call ID %d not found in endpoint calls\n", id);
    return i;
}

// PBX calls win when both lists hold the id. The pointer leads into a vector, so adding or erasing
// calls may invalidate it.
CallRecord* CNodeStatus::FindCall(int32_t id)
{
    int i = FindPbxCallIndex(id);
    if (i >= 0)
        return &m_pbxCalls[size_t(i)];
    i = FindEndpointCallIndex(id);
    return i >= 0 ? &m_endpointCalls[size_t(i)] : nullptr;
}

// The index does not say which list it belongs to, so it serves as a test for presence, as in
// AddCall; FindCall gives the record itself.
int CNodeStatus::FindCallIndex(int32_t id) const
{
    int i = FindPbxCallIndex(id);
    if (i < 0)
        i = FindEndpointCallIndex(id);
    if (i < 0)
        dbg_Message(DBG_MONITORING, kLevel, "Call ID %d not found\n", id);
    return i;
}

void CNodeStatus::SetState(uint32_t low, uint32_t high)
{
    // Call commands belong to one message and are not kept as state. A message with nothing but
    // commands therefore leaves the old state alone, and OnDistributionStatus must read the
    // commands from its own copy of the high word.
    high &= ~TEL_CALL_COMMANDS;
    if (low == 0 && high == 0)
        return;
    if (Tracing()) {
        const std::string names = GetTelStateText(low, high);
        dbg_Message(DBG_MONITORING, kLevel, "Node status changed to %s\n", names.c_str());
        if (low == m_stateLow && high == m_stateHigh)
            dbg_Message(DBG_MONITORING, kLevel, "Received unnecessary node status message for status %s\n",
                        names.c_str());
    }
    m_stateLow = low;
    m_stateHigh = high;
    // Set even when the same state is reported again.
    m_updateFlags |= kStateChanged;
}

// Defined here, where CDataSet is a complete type: destroying the unique_ptr members needs it, and
// the header only declares it.
CNodeStatus::CNodeStatus() = default;
CNodeStatus::~CNodeStatus() = default;

CNodeStatus::CNodeStatus(const CNodeStatus& other) { *this = other; }

CNodeStatus& CNodeStatus::operator=(const CNodeStatus& other)
{
    if (this == &other)
        return *this;
    m_stateLow = other.m_stateLow;
    m_stateHigh = other.m_stateHigh;
    m_stateText = other.m_stateText;
    m_pbxCalls = other.m_pbxCalls;
    m_updateFlags = other.m_updateFlags;
    m_lastCallId = other.m_lastCallId;
    m_totalBandwidth = other.m_totalBandwidth;
    m_activeBandwidth = other.m_activeBandwidth;
    m_activeCallCount = other.m_activeCallCount;
    m_endpointCalls = other.m_endpointCalls;
    // A change mask cannot be copied as an object, so its bits go into a new mask with an array of
    // its own.
    m_changeMask.reset();
    if (other.m_changeMask) {
        m_changeMask = std::make_unique<CStatusChangeMask>();
        m_changeMask->CopyFrom(*other.m_changeMask->GetBits());
    }
    m_lastRecordSets = other.m_lastRecordSets ? std::make_unique<CDataSet>(*other.m_lastRecordSets) : nullptr;
    m_recordSets = other.m_recordSets ? std::make_unique<CDataSet>(*other.m_recordSets) : nullptr;
    return *this;
}

// With m_recordSets null, the next endpoint report is copied whole as a first one instead of being
// merged into old records.
void CNodeStatus::DropEndpointRecordSets()
{
    m_changeMask.reset();
    m_recordSets.reset();
    m_lastRecordSets.reset();
    m_endpointCalls.clear();
}

void CNodeStatus::OnDistributionStatus(const DISTRIBUTION_STATUS_MESSAGE& m)
{
    m_updateFlags = 0;
    dbg_Message(DBG_MONITORING, kLevel, "%s\n", kRule);
    dbg_Message(DBG_MONITORING, kLevel, "Node %s: DISTRIBUTION_STATUS_MESSAGE\n", m.NodeNumber.c_str());
    const uint32_t high = m.NodeStateHigh;
    if (m.NodeStateLow != 0 || high != 0) {
        SetState(m.NodeStateLow, high);
        m_stateText = (high & TEL_FOLLOWON_STATE) ? m.Text : std::string();
        if (!(high & TEL_DATA_CONNECT_STATE) && m_recordSets)
            DropEndpointRecordSets();
        // The totals go to zero together with the calls behind them; endpoint calls are not
        // touched here.
        if ((high & TEL_NODE_DISCONNECT_STATE) && !m_pbxCalls.empty()) {
            m_pbxCalls.clear();
            m_totalBandwidth = 0;
            m_activeBandwidth = 0;
            m_activeCallCount = 0;
        }
        if (high & TEL_CALL_COMMANDS) {
            if (Tracing())
                dbg_Message(DBG_MONITORING, kLevel, "Call %d: %s\n", m.lCallID,
                            GetTelStateText(0, high & TEL_CALL_COMMANDS).c_str());
            // One command is carried out per message: create wins over set-id, and any other
            // command bit means destroy.
            if (high & TEL_CREATE_NEW_CALL)
                AddCall(m);
            else if (high & TEL_SET_CALL_ID)
                RenumberCall(m);
            else
                DestroyCall(m.lCallID);
        }
    }
    // AddCall has already applied the values to a new call. If the id existed before, kCallAdded
    // is not set and the values go to the existing call.
    if ((m.CallValueLow != 0 || m.CallValueHigh != 0) && !(m_updateFlags & kCallAdded))
        ChangeCall(m);
    // Calls of multicast participants count with bandwidth 0, so a master takes its total from the
    // message text. m_stateHigh is tested, so a master state from an earlier message still counts;
    // a nonzero total is kept.
    if ((m_stateHigh & TEL_MULTICAST_MASTER) && m_totalBandwidth == 0) {
        m_totalBandwidth = m_activeBandwidth = LeadingDecimal(m.Text);
        m_updateFlags |= kTotalsSet;
    }
    if (m_stateHigh & (TEL_MULTICAST_SLAVE | TEL_MULTICAST_END)) {
        m_totalBandwidth = m_activeBandwidth = 0;
        m_updateFlags |= kTotalsSet;
    }
}

void CNodeStatus::AddCall(const DISTRIBUTION_STATUS_MESSAGE& m)
{
    const int32_t id = m.lCallID;
    if (FindCallIndex(id) >= 0) {
        dbg_Message(DBG_MONITORING, kLevel, "Call %d already exists and wasn't added\n", id);
        return;
    }
    CallRecord call(id, m.CallType);
    dbg_Message(DBG_MONITORING, kLevel, "Adding call ID %d, Type %d\n", id, m.CallType);
    if (m.CallValueLow != 0 || m.CallValueHigh != 0)
        call.ApplyStatus(m);
    m_lastCallId = id;
    m_updateFlags |= kCallAdded;
    if (call.callType == CallRecord::kPbxCall) {
        if (IsMulticastParticipant()) {
            dbg_Message(DBG_MONITORING, kLevel, "Manually setting multicast call bandwidth to 0\n");
            call.SetBandwidth(0);
        }
        // The totals are updated before push_back, which moves the contents of call away.
        AddBandwidth(m_totalBandwidth, call.bandwidth);
        if (call.IsTalking()) {
            ++m_activeCallCount;
            AddBandwidth(m_activeBandwidth, call.bandwidth);
        }
        m_pbxCalls.push_back(std::move(call));
    } else if (call.callType == CallRecord::kEndpointCall)
        m_endpointCalls.push_back(std::move(call));
}

void CNodeStatus::RenumberCall(const DISTRIBUTION_STATUS_MESSAGE& m)
{
    CallRecord* call = FindCall(m.lOldCallID);
    if (!call)
        return;
    dbg_Message(DBG_MONITORING, kLevel, "Changing call ID %d to %d\n", m.lOldCallID, m.lCallID);
    call->callId = m.lCallID;
}

void CNodeStatus::DestroyCall(int32_t id)
{
    int i = FindPbxCallIndex(id);
    if (i >= 0) {
        const CallRecord& call = m_pbxCalls[size_t(i)];
        // The totals must be adjusted before erase, which removes the record this reference points
        // to. The negation is done in 64 bits because -INT32_MIN does not fit in 32.
        AddBandwidth(m_totalBandwidth, -int64_t(call.bandwidth));
        if (call.IsTalking()) {
            AddBandwidth(m_activeBandwidth, -int64_t(call.bandwidth));
            --m_activeCallCount;
        }
        m_pbxCalls.erase(m_pbxCalls.begin() + i);
    } else {
        i = FindEndpointCallIndex(id);
        if (i < 0)
            return;
        m_endpointCalls.erase(m_endpointCalls.begin() + i);
    }
    m_lastCallId = id;
    m_updateFlags |= kCallRemoved;
}

void CNodeStatus::ChangeCall(const DISTRIBUTION_STATUS_MESSAGE& m)
{
    const int32_t id = m.lCallID;
    CallRecord* call = nullptr;
    int i = FindPbxCallIndex(id);
    const bool pbx = i >= 0;
    if (pbx)
        call = &m_pbxCalls[size_t(i)];
    else if ((i = FindEndpointCallIndex(id)) >= 0)
        call = &m_endpointCalls[size_t(i)];
    if (!call)
        return;
    // Saved before ApplyStatus overwrites them, so the totals can be adjusted from the old and new
    // values.
    const int32_t b0 = call->bandwidth;
    const bool talking0 = call->IsTalking();
    call->ApplyStatus(m);
    m_lastCallId = id;
    m_updateFlags |= kCallChanged;
    if (!pbx)
        return;
    if (IsMulticastParticipant()) {
        dbg_Message(DBG_MONITORING, kLevel, "Manually setting multicast call bandwidth to 0\n");
        // Zeroed after ApplyStatus and before b1 is read, so a new bandwidth from the message does
        // not reach the totals.
        call->SetBandwidth(0);
    }
    const int32_t b1 = call->bandwidth;
    const bool talking1 = call->IsTalking();
    // A talking call going from 64 to 128 adds 64 to both the active and the total bandwidth, and
    // the count stays.
    if (talking0 && talking1)
        AddBandwidth(m_activeBandwidth, int64_t(b1) - b0);
    else if (talking0) {
        AddBandwidth(m_activeBandwidth, -int64_t(b1));
        --m_activeCallCount;
    } else if (talking1) {
        AddBandwidth(m_activeBandwidth, b1);
        ++m_activeCallCount;
    }
    AddBandwidth(m_totalBandwidth, int64_t(b1) - b0);
}

int GetConnectStateStringId(bool serverKind, bool endpointKind, const CNodeStatus& status)
{
    // The eight entries of a row follow the three low index bits: server kind, node disconnect,
    // node connect. The row comments name the three high bits, with b for endpointKind.
    static const int kTable[64] = {
        0,    0,    1150, 1150, 1151, 1151, 0,    0,    // b=0, data=0, ddisc=0
        1150, 1150, 1150, 1150, 1151, 1150, 0,    0,    // b=0, data=0, ddisc=1
        1151, 1151, 1188, 1151, 1151, 1151, 1188, 1188, // b=0, data=1, ddisc=0
        0,    0,    1150, 1150, 1151, 1150, 1150, 1150, // b=0, data=1, ddisc=1
        1150, 1150, 1150, 1150, 1187, 1187, 1150, 1150, // b=1, data=0, ddisc=0
        1150, 1150, 1150, 1150, 1187, 1187, 1150, 1150, // b=1, data=0, ddisc=1
        1188, 1188, 1188, 1188, 1151, 1151, 1188, 1188, // b=1, data=1, ddisc=0
        1150, 1150, 1150, 1150, 1187, 1187, 1187, 1150, // b=1, data=1, ddisc=1
    };
    const uint32_t h = status.GetStateHigh();
    // The weights 1 to 32 give each combination its own index from 0 to 63, within the table. An
    // endpoint node with only the node-connect bit gives 32 + 4 = 36 and string 1187; with data
    // connect as well, 52 and string 1151.
    const int index = (serverKind ? 1 : 0) + 2 * ((h & TEL_NODE_DISCONNECT_STATE) ? 1 : 0) +
                      4 * ((h & TEL_NODE_CONNECT_STATE) ? 1 : 0) + 8 * ((h & TEL_DATA_DISCONNECT_STATE) ? 1 : 0) +
                      16 * ((h & TEL_DATA_CONNECT_STATE) ? 1 : 0) + 32 * (endpointKind ? 1 : 0);
    dbg_Message(DBG_MONITORING, 8, "Connect status decision index %d\n", index);
    return kTable[index];
}
