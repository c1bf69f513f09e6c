// The table classes: one CBaseData per kernel table of the catalogue, made from its
// declaration there. CCatalogueData declares the table's fields and answers its fixed id
// and name; CTableData<tables::X> adds typed access to the fields of table X (on the
// current row, and on any row or saved-key record through the typed views); the named
// classes (CNodeBaseData for "NodeBase", ...) are generated in TableClasses.h.
#pragma once

#include "platform/ByteIO.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "kernel/tables/BaseData.h"
#include "kernel/tables/TableCatalogue.h"

namespace tablefield {
// Little-endian bytes of a typed field value and back; text is NUL-terminated within
// the field and read up to its first NUL.
template <class T> void Store(uint8_t* at, uint16_t size, const T& value)
{
    if constexpr (std::is_same_v<T, std::string>) {
        size_t n = std::min<size_t>(value.size(), size - 1u);
        std::memcpy(at, value.data(), n);
        std::memset(at + n, 0, size - n);
    } else if constexpr (std::is_same_v<T, bool>) {
        at[0] = value ? 1 : 0;
    } else {
        StoreIntLE(at, sizeof(T), uint64_t(static_cast<std::make_unsigned_t<T>>(value)));
    }
}

template <class T> T Load(const uint8_t* at, uint16_t size)
{
    if constexpr (std::is_same_v<T, std::string>) {
        const char* text = reinterpret_cast<const char*>(at);
        return std::string(text, strnlen(text, size));
    } else if constexpr (std::is_same_v<T, bool>) {
        return at[0] != 0;
    } else {
        return static_cast<T>(LoadIntLE(at, sizeof(T)));
    }
}
}  // namespace tablefield

// A kernel table of the catalogue: its fields declared in catalogue order, its id and
// name answered from the catalogue.
class CCatalogueData : public CBaseData {
public:
    int16_t GetTypeId() const override { return m_entry.id; }
    const char* GetName() const override { return m_entry.name; }
    const CatalogueTable& Entry() const { return m_entry; }

    // A received schema may replace the fields a table class declared (a kernel with
    // more fields). Typed access reads at the catalogue's offsets, so it checks first:
    // the field still has its declared offset, size and type...
    bool HasDeclaredField(uint16_t index, uint32_t offset, uint16_t size, uint32_t type) const
    {
        return GetFieldSizeByIndex(index) == size && GetFieldOffset(index) == offset &&
               GetFieldType(index) == int32_t(type);
    }
    // ...and the typed views need the catalogue's whole layout.
    bool HasCatalogueLayout() const;

protected:
    explicit CCatalogueData(const CatalogueTable& entry);

private:
    const CatalogueTable& m_entry;
};

// One row (or saved-key record) of table S seen through its typed fields. A row view
// reaches every field; a key view only the key fields, at their saved-key offsets.
template <class S, bool Keys> class CTableRecord {
public:
    explicit CTableRecord(uint8_t* bytes) : m_bytes(bytes) {}
    uint8_t* data() const { return m_bytes; }

    template <uint32_t C> typename TableField<S, C>::value_type Get(const TableField<S, C>& field) const
    {
        using T = typename TableField<S, C>::value_type;
        if (!m_bytes || (Keys && !field.IsKey()))
            return T{};
        return tablefield::Load<T>(m_bytes + Offset(field), field.size);
    }
    template <uint32_t C> bool Set(const TableField<S, C>& field, const typename TableField<S, C>::value_type& value) const
    {
        if (!m_bytes || (Keys && !field.IsKey()))
            return false;
        tablefield::Store(m_bytes + Offset(field), field.size, value);
        return true;
    }

private:
    template <class F> static uint32_t Offset(const F& field) { return Keys ? uint32_t(field.keyOffset) : field.offset; }
    uint8_t* m_bytes;
};

// The rows or saved-key records of a table as an array of typed records. data() is null
// while the table has no rows, as the views of a table class are after construction.
template <class S, bool Keys> class CTableRecords {
public:
    CTableRecords(uint8_t* base, uint32_t count, uint32_t stride) : m_base(base), m_count(count), m_stride(stride) {}
    uint8_t* data() const { return m_base; }
    uint32_t size() const { return m_base ? m_count : 0; }
    // Record i; a null record outside the table.
    CTableRecord<S, Keys> operator[](uint32_t i) const
    {
        return CTableRecord<S, Keys>(m_base && i < m_count ? m_base + size_t(i) * m_stride : nullptr);
    }

private:
    uint8_t* m_base;
    uint32_t m_count;
    uint32_t m_stride;
};

template <class S> class CTableData : public CCatalogueData {
public:
    using Fields = S;
    using Row = CTableRecord<S, false>;
    using Key = CTableRecord<S, true>;

    CTableData() : CCatalogueData(*FindCatalogueTable(S::kId)) {}

    // The field of the current row; false when there is no current row (or the table no
    // longer has the field as declared).
    template <uint32_t C> bool Set(const TableField<S, C>& field, const typename TableField<S, C>::value_type& value)
    {
        if (!HasDeclaredField(field.index, field.offset, field.size, C))
            return false;
        if constexpr (C == CATALOGUE_TEXT) {
            return SetFieldByIndex(field.index, value.c_str(), value.size() + 1u);
        } else {
            uint8_t bytes[8];
            tablefield::Store(bytes, field.size, value);
            return SetFieldByIndex(field.index, bytes, field.size);
        }
    }
    // Text from a literal or a view, cut to the field as every text is.
    bool Set(const TableField<S, CATALOGUE_TEXT>& field, std::string_view text)
    {
        return Set(field, std::string(text));
    }
    bool Set(const TableField<S, CATALOGUE_TEXT>& field, const char* text) { return Set(field, std::string(text)); }

    // The field of the current row; the type's zero value when there is no current row
    // (or the table no longer has the field as declared).
    template <uint32_t C> typename TableField<S, C>::value_type Get(const TableField<S, C>& field) const
    {
        const uint8_t* at = GetFieldPtr(int(field.index));
        using T = typename TableField<S, C>::value_type;
        if (!at || !HasDeclaredField(field.index, field.offset, field.size, C))
            return T{};
        return tablefield::Load<T>(at, field.size);
    }

    // Typed views of the row and saved-key buffers, computed from the base's buffers on
    // every call, so they are never stale after an operation replaced the buffers. Empty
    // while the table has no rows or no longer has the catalogue's layout.
    CTableRecords<S, false> Rows()
    {
        bool ok = HasCatalogueLayout();
        return {ok ? GetRowBuffer() : nullptr, GetRowCount(), GetRowLength()};
    }
    CTableRecords<S, true> Keys()
    {
        bool ok = HasCatalogueLayout();
        return {ok ? GetKeyBuffer() : nullptr, GetRowCount(), GetKeyRowLength()};
    }
};
