/*
 * Builds a default message, an encoded header followed by zeros up to GetSize bytes, and keeps it
 * in m_buffer; the default parsers accept any input unread.
 */
#include "kernel/tables/BaseNetMsg.h"

#include "infra/MsgHeader.h"

uint32_t CBaseNetMsg::ToBuffer()
{
    FreeBuffer();
    uint32_t size = GetSize();
    // Keeps the size within the signed Length and size - kHeaderSize from wrapping.
    if (size < kHeaderSize || size > uint32_t(INT32_MAX))
        return 0;
    MSG_HEADER header;
    header.Length = int32_t(size);
    std::vector<uint8_t> bytes;
    bytes.reserve(size);
    ByteWriter out(bytes);
    EncodeMsgHeader(header, out);
    out.Fill(0, size - kHeaderSize);
    m_buffer.swap(bytes);
    return size;
}

bool CBaseNetMsg::FromBuffer(const uint8_t*, size_t) { return true; }

void CBaseNetMsg::FreeBuffer()
{
    std::vector<uint8_t>().swap(m_buffer);
}

bool CNetObject::ToBuffer(ByteWriter&) const { return true; }
bool CNetObject::FromBuffer(ByteReader&) { return true; }
