// The two requests by which the console acts on calls through a kernel: the remote call
// initiation (message 64: the kernel is to connect two parties) and the hang-up request
// (message 69: the kernel is to end calls). Both are database messages built from tables
// declared at run time; they go without awaiting a reply, and what they do comes back as
// node status. The simulated kernel reads them with the same classes (Parse).
#pragma once

#include "kernel/tables/AdditionalData.h"
#include "kernel/tables/DataSet.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One call of a remote call initiation, as its table row holds it.
struct RemoteCallParties {
    std::string callName;
    std::string partyA;
    std::string partyB;
    int32_t bandwidth = 0; // bit/s
    std::string initiator;
    bool adHoc = false;
    bool ignoreBandwidthLimits = false;
    bool noAutoAnswerA = false;
    bool audioMuteA = false;
    bool videoMuteA = false;
    bool noAutoAnswerB = false;
    bool audioMuteB = false;
    bool videoMuteB = false;
    std::string conferenceDescription;
    int32_t callType = 0;
};

class CRemoteCallInitiation {
public:
    static constexpr uint8_t kMsgId = 64;
    static constexpr int16_t kCallTableId = 10008;
    static constexpr const char* kCallTableName = "RemoteCallInitiationBaseData";
    static constexpr int16_t kOptionsTableId = 10013;
    // Table names carry at most 32 characters: this one travels cut.
    static constexpr const char* kOptionsTableName = "GlobalRemoteCallInitiationBaseData";
    static constexpr int32_t kTypeNumber = 10000;

    CRemoteCallInitiation();
    virtual ~CRemoteCallInitiation() = default;
    CRemoteCallInitiation(const CRemoteCallInitiation&) = delete;
    CRemoteCallInitiation& operator=(const CRemoteCallInitiation&) = delete;

    void SetSessionId(int32_t id) { m_sessionId = id; }
    int32_t GetSessionId() const { return m_sessionId; }
    // Appends a call row (texts cut to their fields; the call type is always 0).
    bool SetCall(const RemoteCallParties& call);
    bool SetEncryption(bool on);

    // The message, owned by the object until the next build; null when there is no call.
    virtual std::vector<uint8_t>* Build(bool schema, bool compress);
    virtual int32_t GetType() const { return kTypeNumber; }

    // The peer's side: reads a received message 64 (false for a malformed one or one
    // without the call table); then the calls and the options row.
    bool Parse(const uint8_t* message, size_t size);
    size_t GetCallCount() const { return m_calls ? m_calls->GetRowCount() : 0; }
    bool GetCall(size_t index, RemoteCallParties& out) const;
    bool GetEncryption() const;
    bool GetForceConf() const;

    CDataSet& GetDataSet() { return m_set; }

private:
    void Declare();

    CDataSet m_set;
    CAdditionalData* m_calls = nullptr;
    CAdditionalData* m_options = nullptr;
    int32_t m_sessionId = 0;
};

class CRemoteCallOnHook {
public:
    static constexpr uint8_t kMsgId = 69;
    static constexpr int16_t kTableId = 10009;
    static constexpr const char* kTableName = "RemoteCallOnHookBaseData";
    // A row (-1, -1) ends every call of the system; (unique id, -1) every call of a node.
    static constexpr int32_t kAll = -1;

    CRemoteCallOnHook();
    ~CRemoteCallOnHook() = default;
    CRemoteCallOnHook(const CRemoteCallOnHook&) = delete;
    CRemoteCallOnHook& operator=(const CRemoteCallOnHook&) = delete;

    bool AddCall(int32_t uniqueId, int32_t callId);
    // The header's code: the document sets the server's session id. -1: not set.
    void SetRequestId(int32_t id) { m_requestId = id; }
    int32_t GetRequestId() const { return m_requestId; }
    // Null when no request id was set or no call was added.
    std::vector<uint8_t>* Build();

    // The peer's side: reads a received message 69 (its request id from the header).
    bool Parse(const uint8_t* message, size_t size);
    // The rows as (unique id, call id), in order.
    std::vector<std::pair<int32_t, int32_t>> GetCalls() const;

    CDataSet& GetDataSet() { return m_set; }

private:
    void Declare();

    CDataSet m_set;
    CAdditionalData* m_table = nullptr;
    int32_t m_requestId = -1;
};
