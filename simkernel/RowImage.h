// Reading and writing the fields of a packed row image through the catalogue's typed
// field descriptors (tables::NodeBase::Number ...): the offsets and sizes are the
// catalogue's, so a value never lands outside its field.
#pragma once

#include "kernel/TableCatalogue.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace simrow {

template <class F> void PutText(uint8_t* row, const F& field, const std::string& text)
{
    const size_t n = std::min(text.size(), size_t(field.size) - 1);
    std::memcpy(row + field.offset, text.data(), n);
    std::memset(row + field.offset + n, 0, field.size - n);
}

template <class F> void PutInt(uint8_t* row, const F& field, int64_t value)
{
    for (size_t i = 0; i < field.size && i < 8; ++i)
        row[field.offset + i] = uint8_t(uint64_t(value) >> (8 * i));
}

template <class F> std::string GetText(const uint8_t* row, const F& field)
{
    const char* at = reinterpret_cast<const char*>(row + field.offset);
    return std::string(at, strnlen(at, field.size));
}

template <class F> int64_t GetInt(const uint8_t* row, const F& field)
{
    uint64_t v = 0;
    for (size_t i = 0; i < field.size && i < 8; ++i)
        v |= uint64_t(row[field.offset + i]) << (8 * i);
    // Sign-extend fields narrower than 64 bits.
    if (field.size < 8 && (v >> (8 * field.size - 1)) & 1)
        v |= ~uint64_t(0) << (8 * field.size);
    return int64_t(v);
}

} // namespace simrow
