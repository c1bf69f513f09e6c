// Bases of the messages and message parts that are not database messages: a message
// that knows its size and builds its own wire buffer behind a 30-byte message header,
// and an object that writes itself into and reads itself from a place in a message.
#pragma once

#include "platform/ByteIO.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CBaseNetMsg {
public:
    static constexpr uint32_t kHeaderSize = 30; // MSG_HEADER

    CBaseNetMsg() = default;
    virtual ~CBaseNetMsg() = default;
    CBaseNetMsg(const CBaseNetMsg&) = delete;
    CBaseNetMsg& operator=(const CBaseNetMsg&) = delete;

    // Bytes of the whole message, header included.
    virtual uint32_t GetSize() const = 0;
    // Allocates GetSize() zeroed bytes and writes the header's Length; the derived class
    // then writes its msg_id, the other header fields and its body. Returns the size,
    // 0 (and no buffer) for a size that cannot hold the header.
    virtual uint32_t ToBuffer();
    // Reads a received message; the base reads nothing.
    virtual bool FromBuffer(const uint8_t* message, size_t size);

    void FreeBuffer();
    std::vector<uint8_t>* GetBuffer() { return m_buffer.empty() ? nullptr : &m_buffer; }

protected:
    std::vector<uint8_t> m_buffer;
};

class CNetObject {
public:
    CNetObject() = default;
    virtual ~CNetObject() = default;

    // Bytes the object occupies in a buffer.
    virtual uint32_t GetSize() const = 0;
    virtual bool ToBuffer(ByteWriter& out) const;
    virtual bool FromBuffer(ByteReader& in);
};
