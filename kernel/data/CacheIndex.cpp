#include "kernel/data/CacheIndex.h"

#include "kernel/tables/BaseData.h"

#include <cstring>

struct CCacheIndex::TableIndex {
    std::unordered_map<std::string, uint32_t> byKey;
    std::unordered_map<int32_t, uint32_t> byId;
    uint32_t rowCount = 0;
    int idField = -1; // the UniqueID field, -1 when the table has none
    bool stale = true;
    // Two rows share a key (or an id): removing one entry cannot tell which row has it
    // next, so such removals rebuild instead.
    bool keyDupes = false;
    bool idDupes = false;
};

namespace {

inline uint8_t Fold(uint8_t c) { return c >= 'A' && c <= 'Z' ? uint8_t(c + 32) : c; }

int UniqueIdField(const CBaseData& table)
{
    int f = table.GetFieldIndex("UniqueID");
    if (f < 0 || table.GetFieldSizeByIndex(f) != 4 || table.GetFieldType(f) == FT_STRING)
        return -1;
    return f;
}

int32_t IdAt(const CBaseData& table, int field, uint32_t row)
{
    const uint8_t* p = table.GetRow(row) + table.GetFieldOffset(field);
    uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return int32_t(v);
}

// Points the entry of a key at row unless a later row already holds it.
template <class Map, class K> void Point(Map& map, const K& key, uint32_t row, bool& dupes)
{
    auto [it, inserted] = map.try_emplace(key, row);
    if (!inserted && it->second != row) {
        dupes = true;
        if (row > it->second)
            it->second = row;
    }
}

} // namespace

bool ReadUniqueId(const CBaseData& table, const uint8_t* row, int32_t& id)
{
    int f = UniqueIdField(table);
    if (f < 0 || !row)
        return false;
    const uint8_t* p = row + table.GetFieldOffset(f);
    id = int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
    return true;
}

CCacheIndex::CCacheIndex() = default;
CCacheIndex::~CCacheIndex() = default;

std::string CCacheIndex::KeyOf(const CBaseData& table, const uint8_t* keyRow)
{
    std::string key;
    KeyInto(table, keyRow, key);
    return key;
}

void CCacheIndex::KeyInto(const CBaseData& table, const uint8_t* keyRow, std::string& key)
{
    key.clear();
    if (!keyRow)
        return;
    for (int k = 0; k < table.GetKeyCount(); ++k) {
        int field = table.GetKeyFieldIndex(k);
        size_t size = table.GetFieldSizeByIndex(field);
        const uint8_t* v = keyRow + table.GetKeyOffset(k);
        if (table.GetFieldType(field) == FT_STRING) {
            size_t n = strnlen(reinterpret_cast<const char*>(v), size);
            for (size_t i = 0; i < n; ++i)
                key.push_back(char(Fold(v[i])));
            key.push_back('\0');
        } else {
            key.append(reinterpret_cast<const char*>(v), size);
        }
    }
}

CCacheIndex::TableIndex& CCacheIndex::Entry(const CBaseData& table)
{
    auto& slot = m_tables[&table];
    if (!slot)
        slot = std::make_unique<TableIndex>();
    return *slot;
}

void CCacheIndex::Build(const CBaseData& table, TableIndex& index)
{
    index.byKey.clear();
    index.byId.clear();
    index.keyDupes = index.idDupes = false;
    index.idField = UniqueIdField(table);
    uint32_t n = table.GetRowCount();
    bool keyed = table.GetKeyRowLength() > 0;
    if (keyed)
        index.byKey.reserve(n);
    if (index.idField >= 0)
        index.byId.reserve(n);
    for (uint32_t r = 0; r < n; ++r) {
        if (keyed)
            Point(index.byKey, KeyOf(table, table.GetKeyRow(r)), r, index.keyDupes);
        if (index.idField >= 0)
            Point(index.byId, IdAt(table, index.idField, r), r, index.idDupes);
    }
    index.rowCount = n;
    index.stale = false;
}

CCacheIndex::TableIndex& CCacheIndex::Fresh(const CBaseData& table)
{
    TableIndex& index = Entry(table);
    if (index.stale || index.rowCount != table.GetRowCount())
        Build(table, index);
    return index;
}

void CCacheIndex::Prepare(const CBaseData& table)
{
    Fresh(table);
}

int64_t CCacheIndex::FindByKey(const CBaseData& table, const void* keyRow)
{
    if (!keyRow || table.GetKeyRowLength() == 0)
        return -1;
    KeyInto(table, static_cast<const uint8_t*>(keyRow), m_probe);
    for (int attempt = 0; attempt < 2; ++attempt) {
        TableIndex& index = Fresh(table);
        auto it = index.byKey.find(m_probe);
        if (it == index.byKey.end())
            return -1;
        if (it->second < table.GetRowCount()) {
            KeyInto(table, table.GetKeyRow(it->second), m_check);
            if (m_check == m_probe)
                return it->second;
        }
        index.stale = true; // changed behind the index's back
    }
    return -1;
}

int64_t CCacheIndex::FindByUniqueId(const CBaseData& table, int32_t id)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        TableIndex& index = Fresh(table);
        if (index.idField < 0)
            return -1;
        auto it = index.byId.find(id);
        if (it == index.byId.end())
            return -1;
        if (it->second < table.GetRowCount() && IdAt(table, index.idField, it->second) == id)
            return it->second;
        index.stale = true;
    }
    return -1;
}

void CCacheIndex::RowAppended(const CBaseData& table, uint32_t row)
{
    auto found = m_tables.find(&table);
    if (found == m_tables.end())
        return; // built on first use
    TableIndex& index = *found->second;
    if (index.stale || index.rowCount + 1 != table.GetRowCount() || row != index.rowCount) {
        index.stale = true;
        return;
    }
    if (table.GetKeyRowLength())
        Point(index.byKey, KeyOf(table, table.GetKeyRow(row)), row, index.keyDupes);
    if (index.idField >= 0)
        Point(index.byId, IdAt(table, index.idField, row), row, index.idDupes);
    index.rowCount = table.GetRowCount();
}

void CCacheIndex::RowReplaced(const CBaseData& table, uint32_t row, const uint8_t* oldKeyRow, int32_t oldUniqueId)
{
    auto found = m_tables.find(&table);
    if (found == m_tables.end())
        return;
    TableIndex& index = *found->second;
    if (index.stale || index.rowCount != table.GetRowCount())
        return;
    if (table.GetKeyRowLength() && oldKeyRow) {
        std::string before = KeyOf(table, oldKeyRow);
        std::string after = KeyOf(table, table.GetKeyRow(row));
        if (before != after) {
            auto it = index.byKey.find(before);
            if (it != index.byKey.end() && it->second == row) {
                if (index.keyDupes) {
                    index.stale = true;
                    return;
                }
                index.byKey.erase(it);
            }
            Point(index.byKey, after, row, index.keyDupes);
        }
    }
    if (index.idField >= 0) {
        int32_t now = IdAt(table, index.idField, row);
        if (now != oldUniqueId) {
            auto it = index.byId.find(oldUniqueId);
            if (it != index.byId.end() && it->second == row) {
                if (index.idDupes) {
                    index.stale = true;
                    return;
                }
                index.byId.erase(it);
            }
            Point(index.byId, now, row, index.idDupes);
        }
    }
}

void CCacheIndex::RowDeleting(const CBaseData& table, uint32_t row)
{
    auto found = m_tables.find(&table);
    if (found == m_tables.end())
        return;
    TableIndex& index = *found->second;
    if (index.stale || index.rowCount != table.GetRowCount() || row >= index.rowCount || index.keyDupes ||
        index.idDupes) {
        index.stale = true;
        return;
    }
    if (table.GetKeyRowLength())
        index.byKey.erase(KeyOf(table, table.GetKeyRow(row)));
    if (index.idField >= 0)
        index.byId.erase(IdAt(table, index.idField, row));
    // The rows behind it move up by one.
    for (auto& [key, at] : index.byKey)
        if (at > row)
            --at;
    for (auto& [id, at] : index.byId)
        if (at > row)
            --at;
    index.rowCount = table.GetRowCount() - 1;
}

void CCacheIndex::Invalidate(const CBaseData* table)
{
    auto found = m_tables.find(table);
    if (found != m_tables.end())
        found->second->stale = true;
}

void CCacheIndex::InvalidateAll()
{
    for (auto& [table, index] : m_tables)
        index->stale = true;
}

void CCacheIndex::Forget(const CBaseData* table)
{
    m_tables.erase(table);
}

void CCacheIndex::Clear()
{
    m_tables.clear();
}
