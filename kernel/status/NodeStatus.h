// The console's live picture of one node: its telephony state, its PBX-side and
// endpoint-side calls, the bandwidth totals of its PBX calls, and the endpoint record
// sets (conversations, ISDN interfaces, lines) merged from its status reports.
#pragma once

#include "kernel/status/CallRecord.h"
#include "kernel/status/StatusChangeMask.h"
#include "kernel/status/TelState.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct DISTRIBUTION_STATUS_MESSAGE;
class CBaseData;
class CDataSet;
class CStatusNetMsg;

class CNodeStatus {
public:
    // Update flags: what the last message changed.
    static constexpr uint32_t kStateChanged = 0x1;
    static constexpr uint32_t kTotalsSet = 0x2;
    static constexpr uint32_t kCallAdded = 0x4;
    static constexpr uint32_t kCallRemoved = 0x8;
    static constexpr uint32_t kCallChanged = 0x10;
    static constexpr uint32_t kEndpointReport = 0x20;

    CNodeStatus();
    virtual ~CNodeStatus();
    // Copies are deep: calls, change mask and record sets.
    CNodeStatus(const CNodeStatus& other);
    CNodeStatus& operator=(const CNodeStatus& other);

    // Applies a node status message (id 24).
    void OnDistributionStatus(const DISTRIBUTION_STATUS_MESSAGE& m);
    // Applies a parsed status message (id 76): the first report since the endpoint
    // status link came up is copied whole, later ones merge the sets their mask names.
    void OnEndpointStatusReport(const CStatusNetMsg& m);
    // The node-state step of OnDistributionStatus on its own.
    void SetState(uint32_t low, uint32_t high);

    // Lookups by call id search from the end of a list, so of two calls with one id the
    // later is found. Misses are traced.
    int FindPbxCallIndex(int32_t id) const;
    int FindEndpointCallIndex(int32_t id) const;
    CallRecord* FindCall(int32_t id);
    CallRecord* FindLastCall() { return FindCall(m_lastCallId); }
    int FindCallIndex(int32_t id) const;

    // A record of the merged endpoint sets by its key; it becomes the current row of its
    // table. Null when the set, the key field (a 4-byte key named as expected in the
    // set's schema) or the record is absent.
    uint8_t* FindConversationRecord(int32_t id);
    uint8_t* FindBRIRecord(int32_t id);
    uint8_t* FindLineRecord(int32_t id);
    // The state (0 to 3) of an ISDN interface, read through the set's schema: the safe
    // form of reading a status value out of the record FindBRIRecord returns.
    bool GetBRIState(int32_t id, int32_t& state);
    // Traces the fields of a row that the mask marks as changed, read through the schema.
    void DumpChanges(const CBaseData& table, uint32_t row, const CStatusChangeMask& mask) const;

    uint32_t GetStateLow() const { return m_stateLow; }
    // The high word is what the views call the node's status flags.
    uint32_t GetStateHigh() const { return m_stateHigh; }
    const std::string& GetStateText() const { return m_stateText; }
    const std::vector<CallRecord>& GetPbxCalls() const { return m_pbxCalls; }
    const std::vector<CallRecord>& GetEndpointCalls() const { return m_endpointCalls; }
    uint32_t GetUpdateFlags() const { return m_updateFlags; }
    int32_t GetLastCallId() const { return m_lastCallId; }
    int32_t GetTotalBandwidth() const { return m_totalBandwidth; }
    int32_t GetActiveBandwidth() const { return m_activeBandwidth; }
    uint16_t GetActiveCallCount() const { return m_activeCallCount; }
    const CStatusChangeMask* GetChangeMask() const { return m_changeMask.get(); }
    const CDataSet* GetLastRecordSets() const { return m_lastRecordSets.get(); }
    // The endpoint sets merged since the endpoint status link came up; null before.
    const CDataSet* GetRecordSets() const { return m_recordSets.get(); }

private:
    void AddCall(const DISTRIBUTION_STATUS_MESSAGE& m);
    void RenumberCall(const DISTRIBUTION_STATUS_MESSAGE& m);
    void DestroyCall(int32_t id);
    void ChangeCall(const DISTRIBUTION_STATUS_MESSAGE& m);
    void DropEndpointRecordSets();
    void MergeRecordSet(const CBaseData& reported);
    uint8_t* FindEndpointRecord(int16_t set, const char* keyName, int32_t id);
    bool IsMulticastParticipant() const { return (m_stateHigh & (TEL_MULTICAST_MASTER | TEL_MULTICAST_SLAVE)) != 0; }

    uint32_t m_stateLow = 0;
    uint32_t m_stateHigh = 0; // kept without the call commands
    std::string m_stateText;
    std::vector<CallRecord> m_pbxCalls;
    uint32_t m_updateFlags = 0;
    int32_t m_lastCallId = -1;
    int32_t m_totalBandwidth = 0;
    int32_t m_activeBandwidth = 0;
    uint16_t m_activeCallCount = 0;
    std::vector<CallRecord> m_endpointCalls;
    std::unique_ptr<CStatusChangeMask> m_changeMask;
    std::unique_ptr<CDataSet> m_lastRecordSets;
    std::unique_ptr<CDataSet> m_recordSets;
};

// The string id of a node's "Connection State" text, 0 for none. serverKind: the node
// logs in to the management server only; endpointKind: it logs in to the management
// server and to the gatekeeper.
int GetConnectStateStringId(bool serverKind, bool endpointKind, const CNodeStatus& status);
