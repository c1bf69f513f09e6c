// MSG_HEADER, the 30-byte header in front of every message of the server protocol,
// and its one little-endian encoder and decoder.
#pragma once

#include "platform/ByteIO.h"

#include <array>
#include <cstdint>

constexpr int MSG_HEADER_SIZE = 30;
// Offset of Length; lOriginUnCompressedSize follows it directly.
constexpr int MSG_LENGTH_OFFSET = 5;

struct MSG_HEADER {
    uint8_t msg_id = 0;
    int32_t code = 0;
    int32_t Length = 0;                  // whole message as sent, header included
    int32_t lOriginUnCompressedSize = 0; // body size before compression; 0 in bare headers
    int32_t MoreInfo = 0;
    int32_t lRemoteUniqueID = 0;
    int32_t lOldCallID = 0;
    int32_t lCallID = 0;
    uint8_t AckNumber = 0;
};

void EncodeMsgHeader(const MSG_HEADER& header, ByteWriter& out);
std::array<uint8_t, MSG_HEADER_SIZE> EncodeMsgHeader(const MSG_HEADER& header);
// Reads the 30 header bytes at the reader's position; false (reader failed) when fewer remain.
bool DecodeMsgHeader(ByteReader& in, MSG_HEADER& header);
bool DecodeMsgHeader(const void* data, size_t size, MSG_HEADER& header);
