// Reading and writing the fields of a packed row image through the catalogue's typed
// field descriptors (tables::NodeBase::Number ...): the offsets and sizes are the
// catalogue's, so a value never lands outside its field.
#pragma once

#include "platform/ByteIO.h"

#include "kernel/tables/RecordFields.h"
#include "kernel/tables/TableCatalogue.h"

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
    StoreIntLE(row + field.offset, field.size, uint64_t(value));
}

template <class F> std::string GetText(const uint8_t* row, const F& field)
{
    const char* at = reinterpret_cast<const char*>(row + field.offset);
    return std::string(at, strnlen(at, field.size));
}

template <class F> int64_t GetInt(const uint8_t* row, const F& field)
{
    return LoadIntLE(row + field.offset, field.size);
}

// An 8-byte field holding a floating value (a rule's cost).
template <class F> void PutDouble(uint8_t* row, const F& field, double value)
{
    StoreDoubleLE(row + field.offset, value);
}

template <class F> double GetDouble(const uint8_t* row, const F& field)
{
    return LoadDoubleLE(row + field.offset);
}

} // namespace simrow
