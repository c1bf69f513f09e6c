// Reading fields of the packed rows of a received table, whose layout comes from the
// kernel's schema and may differ from the catalogue's (a kernel with more fields). A
// field is named by its typed catalogue reference (tables::NodeBase::FONEnabled), found
// once in the received layout by its name and then read from any row. It is found only
// on its own table and only with the catalogue's type code (and, for a number, its
// width); otherwise it reads as the type's zero value. Texts end at their NUL or at the
// received field's end.
#pragma once

#include "kernel/tables/BaseData.h"
#include "kernel/tables/TableData.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

template <class S, uint32_t C> class RecordField {
public:
    using value_type = typename TableField<S, C>::value_type;

    RecordField() = default;
    RecordField(const CBaseData* table, const TableField<S, C>& field)
    {
        if (table && table->GetTypeId() == S::kId)
            Resolve(*table, table->GetFieldIndex(field.name), field);
    }
    bool ok() const { return m_size != 0; }

    // The field of a row (or, for a KeyField, of a saved-key record).
    value_type Get(const uint8_t* record) const
    {
        if (!ok() || !record)
            return value_type{};
        return tablefield::Load<value_type>(record + m_offset, m_size);
    }
    // A text field's bytes up to its NUL, read in place: for comparisons without a copy.
    std::string_view View(const uint8_t* record) const
        requires(C == CATALOGUE_TEXT)
    {
        if (!ok() || !record)
            return {};
        const char* text = reinterpret_cast<const char*>(record + m_offset);
        return std::string_view(text, strnlen(text, m_size));
    }

protected:
    void Resolve(const CBaseData& table, int index, const TableField<S, C>& field, int keyIndex = -1)
    {
        if (index < 0 || table.GetFieldType(index) != int32_t(C))
            return;
        const uint16_t size = table.GetFieldSizeByIndex(index);
        if (C == CATALOGUE_TEXT ? size == 0 : size != field.size)
            return;
        m_offset = keyIndex < 0 ? table.GetFieldOffset(index) : table.GetKeyOffset(keyIndex);
        m_size = size;
    }

private:
    uint32_t m_offset = 0;
    uint16_t m_size = 0;
};

// The reader type of a catalogue field, for members that hold one: FieldReader<N::Number>.
template <const auto& F> using FieldReader = RecordField<typename std::remove_cvref_t<decltype(F)>::table_type,
                                                          std::remove_cvref_t<decltype(F)>::type>;

// A key field of table S in the saved-key records of a received table.
template <class S, uint32_t C> class KeyField : public RecordField<S, C> {
public:
    KeyField(const CBaseData* table, const TableField<S, C>& field)
    {
        if (!table || table->GetTypeId() != S::kId)
            return;
        const int key = table->GetKeyIndex(field.name);
        if (key >= 0)
            this->Resolve(*table, table->GetKeyFieldIndex(key), field, key);
    }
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
