/*
 * Default message and object behaviour: the parsing defaults accept input without reading it.
 */
#include "kernel/BaseNetMsg.h"

uint32_t CBaseNetMsg::ToBuffer()
{
    FreeBuffer();
    uint32_t size = GetSize();
    // The old buffer is already gone, so a refused size leaves it empty.
    if (size < kHeaderSize || size > uint32_t(INT32_MAX))
        return 0;
    m_buffer.assign(size, 0);
    ByteWriter header(m_buffer);
    header.PatchU32(5, size); // Length
    return size;
}

bool CBaseNetMsg::FromBuffer(const uint8_t*, size_t) { return true; }

void CBaseNetMsg::FreeBuffer()
{
    std::vector<uint8_t>().swap(m_buffer);
}

bool CNetObject::ToBuffer(ByteWriter&) const { return true; }
bool CNetObject::FromBuffer(ByteReader&) { return true; }
