/*
 * Makes shared, read-only messages from raw received bytes, checking that a header can be decoded
 * before anyone sees them. Copy duplicates the bytes and hands them to Adopt, so both ways pass
 * the same check.
 */
#include "kernel/link/ReceivedMsg.h"

#include <cstring>
#include <new>

std::shared_ptr<const CReceivedMsg> CReceivedMsg::Adopt(char* bytes, int32_t length)
{
    // Ownership is taken before any test, so a refused buffer is freed too and the caller must not
    // touch it again.
    std::unique_ptr<char[]> owned(bytes);
    MSG_HEADER header;
    if (!owned || length < MSG_HEADER_SIZE || !DecodeMsgHeader(owned.get(), size_t(length), header))
        return nullptr;
    return std::shared_ptr<const CReceivedMsg>(new CReceivedMsg(std::move(owned), size_t(length), header));
}

std::shared_ptr<const CReceivedMsg> CReceivedMsg::Copy(const void* bytes, size_t size)
{
    // The upper limit is there because Adopt takes a 32-bit signed length.
    if (!bytes || size < size_t(MSG_HEADER_SIZE) || size > size_t(INT32_MAX))
        return nullptr;
    std::unique_ptr<char[]> owned(new (std::nothrow) char[size]);
    if (!owned)
        return nullptr;
    std::memcpy(owned.get(), bytes, size);
    return Adopt(owned.release(), int32_t(size));
}
