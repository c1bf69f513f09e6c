// One whole message received from a server, owned and shared: the receive thread makes
// it, the UI thread's receivers read it, and whoever still needs it keeps a reference.
// No list position or raw buffer is handed around, so a stopped connection can never
// leave a receiver holding freed bytes.
#pragma once

#include "infra/MsgHeader.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CReceivedMsg {
public:
    // Takes a buffer made by CKQSocket::Receive (new[]); null for fewer than 30 bytes.
    static std::shared_ptr<const CReceivedMsg> Adopt(char* bytes, int32_t length);
    // Copies bytes; null for fewer than 30 bytes.
    static std::shared_ptr<const CReceivedMsg> Copy(const void* bytes, size_t size);

    const MSG_HEADER& Header() const { return m_header; }
    uint8_t GetMsgId() const { return m_header.msg_id; }
    uint8_t GetAckNumber() const { return m_header.AckNumber; }
    const uint8_t* Data() const { return reinterpret_cast<const uint8_t*>(m_bytes.get()); }
    size_t Size() const { return m_size; }

    // What the receive thread already made of the message before handing it on (its body
    // parsed, the request that follows from it sent), for the one receiver that knows the
    // kind. Tagged on the receive thread before the message is handed on; read and taken on
    // the UI thread only, so the tag needs no lock of its own.
    class Tag {
    public:
        virtual ~Tag() = default;
    };
    void SetTag(std::unique_ptr<Tag> tag) const { m_tag = std::move(tag); }
    template <class T> T* GetTag() const { return dynamic_cast<T*>(m_tag.get()); }

private:
    CReceivedMsg(std::unique_ptr<char[]> bytes, size_t size, const MSG_HEADER& header)
        : m_bytes(std::move(bytes)), m_size(size), m_header(header)
    {
    }

    std::unique_ptr<char[]> m_bytes;
    size_t m_size;
    MSG_HEADER m_header;
    mutable std::unique_ptr<Tag> m_tag;
};

using ServerMsgPtr = std::shared_ptr<const CReceivedMsg>;
