/*
 * Declares a table's fields from its catalogue entry, and checks later whether the current schema
 * still matches that entry, as the typed views require.
 */
#include "kernel/tables/TableData.h"

CCatalogueData::CCatalogueData(const CatalogueTable& entry) : m_entry(entry)
{
    SetTypeId(entry.id);
    SetName(entry.name);
    for (const CatalogueField& f : entry.fields)
        AddField(f.name, f.size, int32_t(f.type), f.IsKey(), false);
}

bool CCatalogueData::HasCatalogueLayout() const
{
    if (GetFieldCount() != int(m_entry.fields.size()) || GetRowLength() != m_entry.rowBytes ||
        GetKeyRowLength() != m_entry.keyBytes)
        return false;
    // With fields 0 and 2 as keys, these must be saved keys 0 and 1; a surplus key fails the last
    // comparison.
    int key = 0;
    for (size_t i = 0; i < m_entry.fields.size(); ++i) {
        const CatalogueField& f = m_entry.fields[i];
        if (!HasDeclaredField(uint16_t(i), f.offset, f.size, f.type))
            return false;
        if (f.IsKey() && (GetKeyFieldIndex(key) != int(i) || GetKeyOffset(key++) != uint32_t(f.keyOffset)))
            return false;
    }
    return key == GetKeyCount();
}
