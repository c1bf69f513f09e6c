// A field of a table as the server sent it, named by the catalogue (tables::X::F): found
// once by name and type in the table's own layout, then read from and written into any
// of its row images. A field the table lacks, or has with another type or width, reads
// as the type's zero value and takes no writes.
#pragma once

#include "kernel/tables/BaseData.h"
#include "kernel/tables/TableData.h"

#include <cstdint>

template <class S, uint32_t C> class FieldRef {
public:
    using value_type = typename TableField<S, C>::value_type;

    FieldRef(const CBaseData* table, const TableField<S, C>& field)
    {
        if (!table || table->GetTypeId() != S::kId)
            return;
        const int index = table->GetFieldIndex(field.name);
        if (index < 0 || table->GetFieldType(index) != int32_t(C))
            return;
        const uint16_t size = table->GetFieldSizeByIndex(index);
        if (C == CATALOGUE_TEXT ? size == 0 : size != field.size)
            return;
        m_offset = table->GetFieldOffset(index);
        m_size = size;
    }
    bool ok() const { return m_size != 0; }
    // Text fields hold at most their size less one characters.
    uint16_t Size() const { return m_size; }

    value_type Get(const uint8_t* record) const
    {
        return ok() && record ? tablefield::Load<value_type>(record + m_offset, m_size) : value_type{};
    }
    // Texts longer than the field are cut to it.
    bool Set(uint8_t* record, const value_type& value) const
    {
        if (!ok() || !record)
            return false;
        tablefield::Store(record + m_offset, m_size, value);
        return true;
    }

private:
    uint32_t m_offset = 0;
    uint16_t m_size = 0;
};

template <class S, uint32_t C> FieldRef(const CBaseData*, const TableField<S, C>&) -> FieldRef<S, C>;
