// Indexes over the cached tables of one server, so that the lookups the tree, the
// pages and the merges make for every node find a row without scanning its table:
//  - by saved key (every table with keys): the last row whose saved key equals a key
//    row, under the table's own rule (text keys without regard to ASCII case);
//  - by "UniqueID" (the node table): the last row with that id, which parent,
//    bandwidth-group and zone walks follow.
// The merges report what they change (a row appended, replaced or deleted, a related
// row a cascade rewrote), which keeps an index current at O(1) per row (O(rows) for a
// delete, like the delete itself). An index whose table changed behind its back (its
// row count differs from the one it saw, or the table was refreshed whole and the index
// invalidated) is rebuilt on its next use, and every hit is checked against the row
// before it is returned.
// The index holds row numbers only (the keys and ids are read from the table), a few
// bytes per row.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

class CBaseData;

class CCacheIndex {
public:
    CCacheIndex();
    ~CCacheIndex();
    CCacheIndex(const CCacheIndex&) = delete;
    CCacheIndex& operator=(const CCacheIndex&) = delete;

    // Row index of the last row whose saved key equals keyRow (key-row length bytes),
    // -1 when none (or the table has no keys).
    int64_t FindByKey(const CBaseData& table, const void* keyRow);
    // Row index of the last row whose "UniqueID" is id; -1 when none or the table has no
    // such 4-byte field.
    int64_t FindByUniqueId(const CBaseData& table, int32_t id);

    // Builds the table's indexes now (a table that has just arrived whole), so that the
    // first lookup or merge does not pay for it.
    void Prepare(const CBaseData& table);

    // A merge is about to look up the saved keys of received's rows (the table's layout).
    // While the key index is cold and they are few beside the table's rows, only they are
    // found, in one pass over the saved keys: the first merge after a refresh need not pay
    // for the whole index, which waits for a lookup of another key or a change of a key.
    void Expect(const CBaseData& table, const CBaseData& received);
    // Starts fetching what a FindByKey of keyRow will read, so that the misses of a merge's
    // rows overlap: first its slot, then (deep, once the slot has arrived) its rows.
    void Prefetch(const CBaseData& table, const void* keyRow, bool deep) const;

    // ReadUniqueId through the field this index resolved when it was built (the merges
    // read a row's id before they change it, for every row they change).
    bool ReadId(const CBaseData& table, const uint8_t* row, int32_t& id) const;

    // What the merges did. oldKeyRow / oldUniqueId: the row's saved key and id before.
    void RowAppended(const CBaseData& table, uint32_t row);
    void RowReplaced(const CBaseData& table, uint32_t row, const uint8_t* oldKeyRow, int32_t oldUniqueId);
    // Before the row goes (its saved key is still readable).
    void RowDeleting(const CBaseData& table, uint32_t row);
    // The table's rows changed wholesale, or it went away.
    void Invalidate(const CBaseData* table);
    void InvalidateAll();
    void Forget(const CBaseData* table);
    void Clear();

    // The normalized form of a key row under the table's comparison rule (tests, bench).
    static std::string KeyOf(const CBaseData& table, const uint8_t* keyRow);
    static void KeyInto(const CBaseData& table, const uint8_t* keyRow, std::string& key);

    struct KeyLayout;

private:
    struct TableIndex;
    TableIndex& Entry(const CBaseData& table);
    TableIndex& Fresh(const CBaseData& table);
    static void Build(const CBaseData& table, TableIndex& index);
    static void AddKey(const CBaseData& table, TableIndex& index, uint32_t row, uint64_t hash);
    static void AddId(TableIndex& index, uint32_t row, int32_t id);
    static void RemoveKey(TableIndex& index, const uint8_t* keyRow, uint32_t row);
    static void RemoveId(TableIndex& index, int32_t id, uint32_t row);
    static bool FindExpected(const CBaseData& table, TableIndex& index, const uint8_t* keyRow, int64_t& row);

    std::unordered_map<const CBaseData*, std::unique_ptr<TableIndex>> m_tables;
};

// The 4-byte "UniqueID" of a row, when the table has such a field.
bool ReadUniqueId(const CBaseData& table, const uint8_t* row, int32_t& id);
