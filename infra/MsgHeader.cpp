/*
 * Packs a MSG_HEADER field by field and unpacks it the same way, so struct padding never reaches
 * the wire. Encoder and decoder must keep one field order and width: 1 + 7 x 4 + 1 = 30 bytes.
 */
#include "infra/MsgHeader.h"

#include <cstring>

void EncodeMsgHeader(const MSG_HEADER& h, ByteWriter& out)
{
    out.U8(h.msg_id);
    out.I32(h.code);
    out.I32(h.Length);
    out.I32(h.lOriginUnCompressedSize);
    out.I32(h.MoreInfo);
    out.I32(h.lRemoteUniqueID);
    out.I32(h.lOldCallID);
    out.I32(h.lCallID);
    out.U8(h.AckNumber);
}

std::array<uint8_t, MSG_HEADER_SIZE> EncodeMsgHeader(const MSG_HEADER& header)
{
    ByteWriter w;
    EncodeMsgHeader(header, w);
    std::array<uint8_t, MSG_HEADER_SIZE> bytes;
    std::memcpy(bytes.data(), w.bytes().data(), MSG_HEADER_SIZE);
    return bytes;
}

bool DecodeMsgHeader(ByteReader& in, MSG_HEADER& h)
{
    // Filled as a local and copied only when every read succeeded, so a short input leaves the
    // caller's h as it was.
    MSG_HEADER r;
    in.U8(r.msg_id);
    in.I32(r.code);
    in.I32(r.Length);
    in.I32(r.lOriginUnCompressedSize);
    in.I32(r.MoreInfo);
    in.I32(r.lRemoteUniqueID);
    in.I32(r.lOldCallID);
    in.I32(r.lCallID);
    in.U8(r.AckNumber);
    if (!in.ok())
        return false;
    h = r;
    return true;
}

bool DecodeMsgHeader(const void* data, size_t size, MSG_HEADER& header)
{
    ByteReader in(data, size);
    return DecodeMsgHeader(in, header);
}
