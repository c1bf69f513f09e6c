// The node status message (id 24, 148 bytes): one state change or call command of one
// node. Decoded field by field; the node number and the text are read within their own
// fields and within the message, whatever the sender put there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct DISTRIBUTION_STATUS_MESSAGE {
    static constexpr size_t kSize = 148;
    static constexpr uint8_t kMsgId = 24;
    // Field widths including the terminator.
    static constexpr size_t kNodeNumberSize = 33;
    static constexpr size_t kTextSize = 65;

    // Header (the first 30 bytes).
    uint8_t msg_id = kMsgId;
    int32_t code = 0;
    uint32_t Length = kSize;
    uint32_t lOriginUnCompressedSize = 0;
    uint32_t MoreInfo = 0;
    int32_t lRemoteUniqueID = 0;
    int32_t lOldCallID = 0;
    int32_t lCallID = 0;
    uint8_t AckNumber = 0;
    // Body.
    std::string NodeNumber;
    uint32_t NodeStateLow = 0;  // offset 63
    uint32_t NodeStateHigh = 0; // offset 67: the node's status flags, with the call commands
    uint32_t CallValueLow = 0;
    uint32_t CallValueHigh = 0;
    std::string Text;
    int32_t CallType = 0;

    // Decodes a received message of size bytes. Refused (false, with the reason) when the
    // message or its Length is shorter than 148 bytes or its Length claims more than was
    // received. Longer messages are read over their first 148 bytes.
    bool Parse(const uint8_t* data, size_t size, std::string* error = nullptr);
    // Appends the 148 bytes; texts are cut to their field less the terminator.
    void Build(std::vector<uint8_t>& out) const;
    std::vector<uint8_t> Build() const
    {
        std::vector<uint8_t> out;
        Build(out);
        return out;
    }
};

// The node number of a received message 24, read within its 33 bytes and the message;
// false when the message is too short to hold it. Every reader of the key uses this.
bool ReadDistributionNodeNumber(const uint8_t* data, size_t size, std::string& number);
