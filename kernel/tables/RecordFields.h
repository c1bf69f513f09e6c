// Reading and writing fields of the packed rows of a received table, whose layout comes
// from the kernel's schema and may differ from the catalogue's (a kernel with more fields).
// A field is named by its typed catalogue reference (tables::NodeBase::FONEnabled), found
// once in the received layout by its name and then read from or written into any row. It
// is found only on its own table and only with the catalogue's type code (and, for a
// number, its width); otherwise it reads as the type's zero value and takes no writes.
// Texts end at their NUL or at the received field's end; a text written is cut to the
// field's size less one.
#pragma once

#include "kernel/tables/BaseData.h"
#include "kernel/tables/TableData.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

// Where a field lies in one table's layout, found by name, type and width. The untyped
// reads widen numbers to 64 bits (flags read 0/1, times unsigned).
class FieldSlot {
public:
    FieldSlot() = default;
    static FieldSlot Find(const CBaseData* table, int16_t tableId, const char* name, uint32_t type, uint16_t size)
    {
        if (!table || !name || table->GetTypeId() != tableId)
            return {};
        return At(*table, table->GetFieldIndex(name), type, size, -1);
    }
    // The field as key `name` of the table's saved-key records.
    static FieldSlot FindKey(const CBaseData* table, int16_t tableId, const char* name, uint32_t type, uint16_t size)
    {
        if (!table || !name || table->GetTypeId() != tableId)
            return {};
        const int key = table->GetKeyIndex(name);
        return key < 0 ? FieldSlot{} : At(*table, table->GetKeyFieldIndex(key), type, size, key);
    }

    bool ok() const { return m_size != 0; }
    uint16_t Size() const { return m_size; }
    bool IsText() const { return m_type == CATALOGUE_TEXT; }

    template <class T> T Load(const uint8_t* record) const
    {
        return ok() && record ? tablefield::Load<T>(record + m_offset, m_size) : T{};
    }
    template <class T> bool Store(uint8_t* record, const T& value) const
    {
        if (!ok() || !record)
            return false;
        tablefield::Store(record + m_offset, m_size, value);
        return true;
    }
    // A text's bytes up to its NUL, read in place: for comparisons without a copy.
    std::string_view View(const uint8_t* record) const
    {
        if (!ok() || !record || !IsText())
            return {};
        const char* text = reinterpret_cast<const char*>(record + m_offset);
        return std::string_view(text, strnlen(text, m_size));
    }

    // Whether the text reads `text` (which holds no NUL), compared in place: a test asked
    // of every row of a walk need not measure the field first.
    bool TextIs(const uint8_t* record, std::string_view text) const
    {
        if (!ok() || !record || !IsText() || text.size() > m_size)
            return false;
        const uint8_t* at = record + m_offset;
        return std::memcmp(at, text.data(), text.size()) == 0 && (text.size() == m_size || at[text.size()] == 0);
    }

    bool ReadInt(const uint8_t* record, int64_t& out) const
    {
        if (!ok() || !record || IsText())
            return false;
        const uint8_t* at = record + m_offset;
        switch (m_type) {
        case CATALOGUE_BOOL: out = at[0] != 0; break;
        case CATALOGUE_TIME: out = int64_t(uint32_t(LoadIntLE(at, 4))); break;
        default: out = LoadIntLE(at, m_size); break;
        }
        return true;
    }
    bool ReadText(const uint8_t* record, std::string& out) const
    {
        if (!ok() || !record || !IsText())
            return false;
        out.assign(View(record));
        return true;
    }
    bool WriteInt(uint8_t* record, int64_t value) const
    {
        if (!ok() || !record || IsText())
            return false;
        if (m_type == CATALOGUE_BOOL)
            value = value != 0;
        StoreIntLE(record + m_offset, m_size, uint64_t(value));
        return true;
    }
    bool WriteText(uint8_t* record, const std::string& value) const
    {
        return IsText() && Store(record, value);
    }

private:
    static FieldSlot At(const CBaseData& table, int index, uint32_t type, uint16_t size, int keyIndex)
    {
        if (index < 0 || table.GetFieldType(index) != int32_t(type))
            return {};
        const uint16_t received = table.GetFieldSizeByIndex(index);
        if (type == CATALOGUE_TEXT ? received == 0 : received != size)
            return {};
        FieldSlot slot;
        slot.m_offset = keyIndex < 0 ? table.GetFieldOffset(index) : table.GetKeyOffset(keyIndex);
        slot.m_size = received;
        slot.m_type = type;
        return slot;
    }

    uint32_t m_offset = 0;
    uint16_t m_size = 0;
    uint32_t m_type = 0;
};

// A field of table S with its type: RecordField(table, tables::X::F).
template <class S, uint32_t C> class RecordField {
public:
    using value_type = typename TableField<S, C>::value_type;

    RecordField() = default;
    RecordField(const CBaseData* table, const TableField<S, C>& field)
        : m_slot(FieldSlot::Find(table, S::kId, field.name, C, field.size))
    {
    }
    bool ok() const { return m_slot.ok(); }
    // Text fields hold at most their size less one characters.
    uint16_t Size() const { return m_slot.Size(); }

    // The field of a row (or, for a KeyField, of a saved-key record).
    value_type Get(const uint8_t* record) const { return m_slot.template Load<value_type>(record); }
    std::string_view View(const uint8_t* record) const
        requires(C == CATALOGUE_TEXT)
    {
        return m_slot.View(record);
    }
    bool TextIs(const uint8_t* record, std::string_view text) const
        requires(C == CATALOGUE_TEXT)
    {
        return m_slot.TextIs(record, text);
    }
    bool Set(uint8_t* record, const value_type& value) const { return m_slot.Store(record, value); }

protected:
    explicit RecordField(FieldSlot slot) : m_slot(slot) {}

private:
    FieldSlot m_slot;
};

// The reader type of a catalogue field, for members that hold one: FieldReader<N::Number>.
template <const auto& F> using FieldReader = RecordField<typename std::remove_cvref_t<decltype(F)>::table_type,
                                                          std::remove_cvref_t<decltype(F)>::type>;

// An 8-byte field holding a floating value: an IEEE-754 double, little-endian like every
// number of a row.
inline double LoadDoubleLE(const uint8_t* at)
{
    return std::bit_cast<double>(uint64_t(LoadIntLE(at, 8)));
}
inline void StoreDoubleLE(uint8_t* at, double value)
{
    StoreIntLE(at, 8, std::bit_cast<uint64_t>(value));
}

// Such a field of table S: the kernel declares it as a 64-bit number (a rule's Cost);
// read and written bit for bit, so a value makes the round trip through the kernel unchanged.
template <class S> class DoubleField {
public:
    DoubleField() = default;
    DoubleField(const CBaseData* table, const TableField<S, CATALOGUE_INT64>& field)
        : m_slot(FieldSlot::Find(table, S::kId, field.name, CATALOGUE_INT64, 8))
    {
    }
    bool ok() const { return m_slot.ok(); }
    double Get(const uint8_t* record) const
    {
        int64_t bits = 0;
        return m_slot.ReadInt(record, bits) ? std::bit_cast<double>(uint64_t(bits)) : 0.0;
    }
    bool Set(uint8_t* record, double value) const
    {
        return m_slot.WriteInt(record, int64_t(std::bit_cast<uint64_t>(value)));
    }

private:
    FieldSlot m_slot;
};

// A key field of table S in the saved-key records of a received table.
template <class S, uint32_t C> class KeyField : public RecordField<S, C> {
public:
    KeyField(const CBaseData* table, const TableField<S, C>& field)
        : RecordField<S, C>(FieldSlot::FindKey(table, S::kId, field.name, C, field.size))
    {
    }
};

// A catalogue field with its type erased, for tables that mix fields of any type (a
// page's bindings): it names the field; Resolve finds it in one table's layout, once
// per table, and the slot then reads and writes any of its rows.
struct AnyField {
    int16_t table = 0;
    const char* name = nullptr;
    uint32_t type = 0;
    uint16_t size = 0;

    constexpr AnyField() = default;
    template <class S, uint32_t C>
    constexpr AnyField(const TableField<S, C>& f) : table(S::kId), name(f.name), type(C), size(f.size)
    {
    }
    FieldSlot Resolve(const CBaseData& data) const { return FieldSlot::Find(&data, table, name, type, size); }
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
