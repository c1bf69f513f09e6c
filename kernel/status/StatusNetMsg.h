// The status message (id 76): the endpoint status of one node. After the 30-byte header
// come the node's number (NUL-terminated), the change mask (a bit array) and the record
// sets as one database message with its schema. The console only receives it; the
// encoder is the reference of the format and serves the simulated kernel.
#pragma once

#include "kernel/tables/BaseNetMsg.h"
#include "kernel/status/BitArray.h"

#include <cstdint>
#include <memory>
#include <string>

class CDataSet;

class CStatusNetMsg : public CBaseNetMsg {
public:
    static constexpr uint8_t kMsgId = 76;

    CStatusNetMsg();
    // Wraps mask and record sets without owning them.
    CStatusNetMsg(CBitArray* changeMask, CDataSet* recordSets, int32_t value, const std::string& nodeKey);
    ~CStatusNetMsg() override;
    CStatusNetMsg(const CStatusNetMsg&) = delete;
    CStatusNetMsg& operator=(const CStatusNetMsg&) = delete;

    CBitArray* GetChangeMask() const { return m_changeMask; }
    CDataSet* GetDataSet() const { return m_recordSets; }
    int32_t GetValue() const { return m_value; }
    const std::string& GetNodeKey() const { return m_nodeKey; }

    // 31 + key length + mask size + record-set block size.
    uint32_t GetSize() const override;
    // Encodes the message into the base's buffer.
    uint32_t ToBuffer() override;

    // Decodes a received message of size bytes. Every part is read within the message's
    // Length and the bytes received, the record sets through the schema sent with them;
    // a malformed message is refused as a whole (false, level-1 trace) and leaves this
    // object as it was. With headerOnly the record sets are not read.
    bool ParseMsg(const uint8_t* data, size_t size, bool headerOnly = false, std::string* error = nullptr);

private:
    std::unique_ptr<CBitArray> m_ownedMask;
    std::unique_ptr<CDataSet> m_ownedSets;
    CBitArray* m_changeMask = nullptr;
    CDataSet* m_recordSets = nullptr;
    // Kept once computed, as the encoder of the format does.
    mutable uint64_t m_blockSize = 0;
    int32_t m_value = 0;
    std::string m_nodeKey;
};
