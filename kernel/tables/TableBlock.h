// Wire records of the table block: the 88-byte block header and the 71-byte field
// descriptor, encoded and decoded field by field (little-endian, packed).
#pragma once

#include "platform/ByteIO.h"

#include <cstdint>
#include <string>

namespace tableblock {
constexpr uint8_t kMsgDb = 18;         // a block inside a database message
constexpr uint8_t kMsgTableBlock = 31; // a block sent as a message of its own (variant)
constexpr size_t kHeaderSize = 88;
constexpr size_t kDescriptorSize = 71;
constexpr size_t kNameField = 32;      // the name bytes written; byte 33 of the field is left
constexpr size_t kDescriptorName = 64;
constexpr uint8_t kUnwritten = 0x01;   // bytes the builder leaves
} // namespace tableblock

struct TABLE_BLOCK_HEADER {
    uint8_t msg_id = tableblock::kMsgDb;
    int32_t Length = 0;
    int32_t lOriginUnCompressedSize = 0;
    int32_t MoreInfo = 0;
    int32_t tableId = 0;
    uint8_t schema = 0;
    uint32_t rowLength = 0;
    uint32_t keyRowLength = 0;
    uint16_t rowCount = 0;
    uint16_t fieldCount = 0;
    std::string name;

    // The fields the builder does not write (code, lRemoteUniqueID, lOldCallID, lCallID,
    // AckNumber, the reserved bytes and the name's 33rd byte) go out as 0x01.
    void Encode(ByteWriter& out) const;
    bool Decode(ByteReader& in);
};

// The bytes of the rows, saved keys and field descriptors a block header counts: as much
// as the block's body holds.
inline uint64_t BlockBodyBytes(const TABLE_BLOCK_HEADER& h)
{
    return uint64_t(h.rowCount) * (uint64_t(h.rowLength) + h.keyRowLength) +
           (h.schema ? uint64_t(h.fieldCount) * tableblock::kDescriptorSize : 0);
}

struct FIELD_DESCRIPTOR {
    std::string Name; // at most 64 bytes; a 64-byte name has no NUL
    int32_t Type = 0;
    uint16_t Size = 0;
    uint8_t IsKey = 0;

    void Encode(ByteWriter& out) const;
    bool Decode(ByteReader& in);
};
