// Reading named fields of packed rows of a received table, whose layout comes from the
// kernel's schema: a field is resolved once per table and then read from any row.
// Reads stay within the field (texts end at their NUL or at the field's end).
#pragma once

#include "platform/ByteIO.h"

#include "kernel/tables/BaseData.h"

#include <cstdint>
#include <cstring>
#include <string>

struct RecordField {
    int index = -1;
    uint32_t offset = 0;
    uint16_t size = 0;
    int32_t type = 0;

    RecordField() = default;
    RecordField(const CBaseData* table, const char* name)
    {
        if (!table)
            return;
        index = table->GetFieldIndex(name);
        if (index < 0)
            return;
        offset = table->GetFieldOffset(index);
        size = table->GetFieldSizeByIndex(index);
        type = table->GetFieldType(index);
    }
    bool ok() const { return index >= 0; }

    std::string Text(const uint8_t* row) const
    {
        if (!ok() || !row || type != FT_STRING)
            return {};
        const char* s = reinterpret_cast<const char*>(row + offset);
        return std::string(s, strnlen(s, size));
    }
    // A signed integer field of 1, 2, 4 or 8 bytes (a text or other width reads 0).
    int64_t Int(const uint8_t* row) const
    {
        if (!ok() || !row || type == FT_STRING || (size != 1 && size != 2 && size != 4 && size != 8))
            return 0;
        return LoadIntLE(row + offset, size);
    }
    uint64_t Mask(const uint8_t* row) const { return uint64_t(Int(row)); }
    bool Flag(const uint8_t* row) const { return Int(row) != 0; }
};

// Text comparison of the kernel's 8-bit texts: exact, or folding ASCII letters only.
inline bool TextEqualsNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

inline bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

inline bool StartsWithNoCase(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && TextEqualsNoCase(text.substr(0, prefix.size()), prefix);
}
