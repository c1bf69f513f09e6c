// Node status of one server: the status messages applied to the per-node entries and
// the five status totals, and where a call to a node really ends up given the status
// and the forwarding of the nodes on its way.
#include "kernel/data/KernelData.h"

#include "infra/Trace.h"
#include "kernel/status/DistributionStatusMessage.h"
#include "kernel/status/NodeStatus.h"
#include "kernel/tables/RecordFields.h"
#include "kernel/status/StatusNetMsg.h"
#include "kernel/KernelPrompt.h"
#include "res/StringIds.h"

#include <unordered_set>

namespace {

// The two connection bits are tested one by one, so a node can have neither set;
// GetDestForCallInitiation treats that as a case of its own.
constexpr uint32_t kConnected = 0x1;
constexpr uint32_t kNotConnected = 0x2;
constexpr uint32_t kMulticastKnown = 0x8000;
constexpr uint32_t kMulticastOther = 0x20000;
// Covers both multicast bits above and two more (0x10000 and 0x800000), so a state can be kept out
// of the call totals without being a multicast session: 0x28000 is such a state.
constexpr uint32_t kMulticastBits = 0x838000;

bool IsMulticastSession(uint32_t flags)
{
    return (flags & kMulticastKnown) && !(flags & kMulticastOther);
}

// Totals move by differences; a 32-bit sum wraps rather than overflow.
int32_t Add(int32_t total, int64_t change)
{
    // The sum is made in 64 bits and cut to its low 32: 2147483647 plus 1 gives -2147483648.
    return int32_t(uint32_t(int64_t(total) + change));
}

} // namespace

// Finds the node's entry or makes an empty one. The map holds a shared pointer, so the entry
// itself does not move when other nodes are added, and m_lastStatus can point at it.
CNodeStatus& CKernelData::StatusEntry(const std::string& number)
{
    std::shared_ptr<CNodeStatus>& entry = m_nodeStatus[number];
    m_statusHashAllocated = true;
    if (!entry)
        entry = std::make_shared<CNodeStatus>();
    return *entry;
}

// Applies one message to its node's entry and moves the totals by the difference between the entry
// before and after, so the other nodes need not be summed again. A message that does not parse
// changes nothing, not even the last status node.
void CKernelData::UpdateNodeStatus(const uint8_t* message, size_t size, bool countCalls)
{
    DISTRIBUTION_STATUS_MESSAGE m;
    std::string error;
    if (!m.Parse(message, size, &error)) {
        dbg_Message(DBG_MONITORING, 1, "CKernelData::UpdateNodeStatus: %s\n", error.c_str());
        return;
    }
    m_lastStatusNode = m.NodeNumber;
    CNodeStatus& status = StatusEntry(m.NodeNumber);
    m_lastStatus = &status;
    // These copies must be taken before OnDistributionStatus, which changes this same entry in
    // place.
    uint32_t oldFlags = status.GetStateHigh();
    int64_t oldCalls = status.GetActiveCallCount();
    int64_t oldBandwidth = status.GetActiveBandwidth();
    int64_t oldIsdn = int64_t(status.GetEndpointCalls().size());
    bool wasMulticast = IsMulticastSession(oldFlags);

    status.OnDistributionStatus(m);

    uint32_t flags = status.GetStateHigh();
    int64_t bandwidth = status.GetActiveBandwidth();
    // Moves for every parsed message, whatever countCalls says. A total of 5 with a node going
    // from 3 endpoint calls to 2 becomes 4; the cast keeps it within 16 bits.
    m_isdnCallCount = uint16_t(m_isdnCallCount + int64_t(status.GetEndpointCalls().size()) - oldIsdn);
    // Old and new flags are both looked at, so a message that sets or clears a multicast bit goes
    // this way too and leaves the call totals alone.
    if ((oldFlags | flags) & kMulticastBits) {
        bool isMulticast = IsMulticastSession(flags);
        if (wasMulticast) {
            if (!isMulticast)
                --m_multicastCount;
            // A node already counted adds only its change: from 384 to 0 takes 384 off, also when
            // the session ends with this message.
            m_multicastBandwidth = Add(m_multicastBandwidth, bandwidth - oldBandwidth);
        } else if (isMulticast) {
            ++m_multicastCount;
            // The node was not in this total before, so its whole bandwidth goes in, not the
            // difference.
            m_multicastBandwidth = Add(m_multicastBandwidth, bandwidth);
        }
    } else if (countCalls) {
        m_callCount = uint16_t(m_callCount + int64_t(status.GetActiveCallCount()) - oldCalls);
        m_callBandwidth = Add(m_callBandwidth, bandwidth - oldBandwidth);
    }
}

void CKernelData::SetNodeStatus(const CStatusNetMsg& message)
{
    m_lastStatusNode = message.GetNodeKey();
    m_lastStatus = &StatusEntry(message.GetNodeKey());
    m_lastStatus->OnEndpointStatusReport(message);
}

// Walks from the dialled party through the forwardings until a node takes the call or the walk
// ends. On success the destination is that node's number. After a refusal or a loop it still names
// the last node reached; it is empty when a number resolves to no node, or a record or the table
// is missing.
bool CKernelData::GetDestForCallInitiation(const std::string& party, std::string& destination, bool ask)
{
    destination.clear();
    CBaseData* nodes = GetTable(tables::NodeBase::kId);
    if (!nodes)
        return false;
    RecordField fonEnabled(nodes, tables::NodeBase::FONEnabled);
    RecordField followOn(nodes, tables::NodeBase::FollowOnNumber);
    RecordField fonaEnabled(nodes, tables::NodeBase::FONAEnabled);
    RecordField onNoAnswer(nodes, tables::NodeBase::ForwardOnNoAnswerNumber);
    RecordField fobEnabled(nodes, tables::NodeBase::FOBEnabled);
    RecordField onBusy(nodes, tables::NodeBase::ForwardOnBusyNumber);
    RecordField type(nodes, tables::NodeBase::NodeTypeMask);
    RecordField maxCalls(nodes, tables::NodeBase::MaxNumberOfCalls);
    RecordField description(nodes, tables::NodeBase::Description);

    // Without ask a call that would fail is refused at once; with it the user's answer becomes the
    // function's result.
    auto question = [&](uint32_t id, const uint8_t* node, const std::string& number) {
        if (!ask)
            return false;
        return KernelAskYesNo(id, {description.Get(node), number});
    };

    std::string current = party;
    std::unordered_set<std::string> passed;
    for (;;) {
        std::string real;
        // A forwarding number is resolved like the dialled one, so it may be any dial string, and
        // loops are found by node number rather than by spelling.
        if (!FindNodeForDialString(current, real)) {
            dbg_Message(DBG_RCI, 3, "GetDestForCallInitiation: %s resolves to no node\n", current.c_str());
            destination.clear();
            return false;
        }
        destination = real;
        // Forwarding that leads back to a node already passed would never end.
        if (!passed.insert(real).second) {
            dbg_Message(DBG_RCI, 2, "GetDestForCallInitiation: the forwarding of %s leads back to %s\n",
                        party.c_str(), real.c_str());
            return false;
        }
        uint8_t* node = NodeByNumber(real);
        if (!node) {
            destination.clear();
            return false;
        }
        std::string next = followOn.Get(node);
        // Follow-on comes before the status is looked at, so it diverts calls even from a free
        // node. A "*" counts as no number, here and in the two other forwardings.
        if (fonEnabled.Get(node) && next != "*") {
            dbg_Message(DBG_RCI, 3, "GetDestForCallInitiation: %s follows on to %s\n", real.c_str(), next.c_str());
            current = next;
            continue;
        }
        // A node without a status entry counts as having no flags and no calls, which leads to the
        // branch for neither connection bit.
        const CNodeStatus* status = GetNodeStatus(real);
        uint32_t flags = status ? status->GetStateHigh() : 0;
        int64_t calls = status ? int64_t(status->GetPbxCalls().size()) : 0;
        bool isdnIdle = !status || status->GetEndpointCalls().empty();
        int64_t limit = maxCalls.Get(node);
        // A limit of -1 means no limit. With a limit of 2, one call leaves room and two do not.
        bool room = limit == -1 || calls < limit;

        if (!(flags & kConnected)) {
            // Neither bit set: the node is not known to be down. Only the three types below are
            // held to their call limit; any other type takes the call.
            if (!(flags & kNotConnected)) {
                uint64_t mask = uint64_t(type.Get(node));
                bool judgedByCalls = mask == NODE_TYPE_ZONE || mask == NODE_TYPE_NON_REGISTERED ||
                                     mask == NODE_TYPE_PERMANENT_NON_REGISTERED;
                if (!judgedByCalls || room) {
                    dbg_Message(DBG_RCI, 3, "GetDestForCallInitiation: %s takes the call\n", real.c_str());
                    return true;
                }
                dbg_Message(DBG_RCI, 3, "GetDestForCallInitiation: %s is busy\n", real.c_str());
                return question(IDS_CALL_WILL_FAIL_BUSY, node, real);
            }
            // Reported as not connected: the no-answer number is used, and without one the call
            // counts as unreachable.
            std::string forward = onNoAnswer.Get(node);
            if (fonaEnabled.Get(node) && forward != "*") {
                dbg_Message(DBG_RCI, 3, "GetDestForCallInitiation: %s is disconnected, forwarded to %s\n",
                            real.c_str(), forward.c_str());
                current = forward;
                continue;
            }
            dbg_Message(DBG_RCI, 3, "GetDestForCallInitiation: %s is unreachable\n", real.c_str());
            return question(IDS_CALL_WILL_FAIL_UNREACHABLE, node, real);
        }
        // A connected node needs to be without endpoint calls in every case. A multicast session
        // then lifts the call limit: with limit 1, one call and flags 0x8001 the node is still
        // free.
        bool free = isdnIdle && (room || ((flags & kMulticastKnown) && !(flags & kMulticastOther)));
        if (free) {
            dbg_Message(DBG_RCI, 3, "GetDestForCallInitiation: %s is free\n", real.c_str());
            return true;
        }
        std::string forward = onBusy.Get(node);
        if (fobEnabled.Get(node) && forward != "*") {
            dbg_Message(DBG_RCI, 3, "GetDestForCallInitiation: %s is busy, forwarded to %s\n", real.c_str(),
                        forward.c_str());
            current = forward;
            continue;
        }
        dbg_Message(DBG_RCI, 3, "GetDestForCallInitiation: %s is busy\n", real.c_str());
        return question(IDS_CALL_WILL_FAIL_BUSY, node, real);
    }
}
