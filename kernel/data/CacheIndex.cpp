#include "kernel/data/CacheIndex.h"

#include "kernel/tables/BaseData.h"
#include "kernel/tables/KeyFold.h"
#include "kernel/tables/RowBuffer.h"
#include "kernel/tables/TableCatalogue.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// One field of a key row: resolved once per table, so that hashing a key reads no
// table metadata.
struct KeyPart {
    uint32_t offset;
    uint32_t size;
    bool text;
};

// The keys a merge announced while the key index was cold, each with the last row that
// held it when one pass over the saved keys looked (Expect).
struct ExpectedKeys {
    std::vector<uint64_t> slots; // key hash's home bits << 32 | entry + 1
    std::vector<uint8_t> keys;   // the entries' key rows, one after another
    std::vector<uint32_t> rows;  // an entry's last row + 1, 0 when no row held it
    uint32_t tableRows = 0;      // the row count the pass saw
    bool current = false;
};

} // namespace

struct CCacheIndex::KeyLayout {
    std::vector<KeyPart> parts;
};

// Open addressing with linear probing: a slot holds a row (plus one; 0 is empty) beside
// its key's hash or its id, and the key itself is read from the table only when the
// hashes agree, so an index costs a few bytes per row
// and its building allocates nothing per row. A large table arrives whole at the load,
// and its index is built then, in one pass over its saved keys.
struct CCacheIndex::TableIndex {
    // Slots of a large table take huge pages like its rows: their accesses are random.
    std::vector<uint64_t, RowAllocator<uint64_t>> keys; // key hash's home bits << 32 | row + 1
    std::vector<uint64_t, RowAllocator<uint64_t>> ids;  // UniqueID << 32 | row + 1
    uint32_t keyCount = 0;
    uint32_t idCount = 0;
    // The row count each index saw when it was last current.
    uint32_t keyRows = 0;
    uint32_t idRows = 0;
    int idField = kUnresolved; // the UniqueID field, -1 when the table has none
    static constexpr int kUnresolved = -2;
    KeyLayout layout; // where the key fields lie in a key row, resolved at the build
    // Each index is built on its own first use: a merge that finds rows by key after a
    // refresh need not read every row's id (rows lie kilobytes apart) as well.
    bool keysStale = true;
    bool idsStale = true;
    // What the next Build is to make current.
    bool wantKeys = true;
    bool wantIds = true;
    // Two rows share a key (or an id): removing one entry cannot tell which row has it
    // next, so such removals rebuild instead.
    bool keyDupes = false;
    bool idDupes = false;
    // Stands in for the key index until a key it was not told of is looked up or a saved
    // key changes. One pass per refresh: a run of merges pays for the whole index once
    // rather than a pass each.
    ExpectedKeys expected;
    bool passMade = false;

    bool KeysCurrent(const CBaseData& table) const;
    bool IdsCurrent(const CBaseData& table) const;
    bool ExpectedCurrent(const CBaseData& table) const;
    void Refreshed();
};

namespace {

int UniqueIdField(const CBaseData& table)
{
    // The field has this name in every table that has one.
    int f = table.GetFieldIndex(tables::NodeBase::UniqueID.name);
    if (f < 0 || table.GetFieldSizeByIndex(f) != 4 || table.GetFieldType(f) == FT_STRING)
        return -1;
    return f;
}

int32_t IdIn(const CBaseData& table, int field, const uint8_t* row)
{
    const uint8_t* p = row + table.GetFieldOffset(field);
    uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return int32_t(v);
}

int32_t IdAt(const CBaseData& table, int field, uint32_t row)
{
    return IdIn(table, field, table.GetRow(row));
}

constexpr uint64_t kMix = 0x9E3779B97F4A7C15ull;
// From this many rows a table's id index is built on a second thread.
constexpr uint32_t kParallelRows = 50000;

CCacheIndex::KeyLayout LayoutOf(const CBaseData& table)
{
    CCacheIndex::KeyLayout layout;
    for (int k = 0; k < table.GetKeyCount(); ++k) {
        const int field = table.GetKeyFieldIndex(k);
        layout.parts.push_back(
            {table.GetKeyOffset(k), table.GetFieldSizeByIndex(field), table.GetFieldType(field) == FT_STRING});
    }
    return layout;
}

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighs = 0x8080808080808080ull;

// Up to eight bytes as a word whose byte i is bits 8i..8i+7 (the first NUL of a text is
// then its lowest zero byte).
static_assert(std::endian::native == std::endian::little);
inline uint64_t Load(const uint8_t* p, size_t n)
{
    uint64_t w = 0;
    if (n >= 8) {
        std::memcpy(&w, p, 8);
        return w;
    }
    for (size_t i = 0; i < n; ++i)
        w |= uint64_t(p[i]) << (8 * i);
    return w;
}

// ASCII capitals of eight bytes at once turned into small letters (what FoldKeyByte does to one).
inline uint64_t FoldWord(uint64_t w)
{
    const uint64_t low = w & ~kHighs;
    const uint64_t aboveZ = low + kOnes * (0x7F - 'Z');
    const uint64_t fromA = low + kOnes * (0x80 - 'A');
    const uint64_t upper = (fromA ^ aboveZ) & ~w & kHighs;
    return w | (upper >> 2);
}

inline uint64_t Mix(uint64_t h, uint64_t w)
{
    h = (h ^ w) * 0x100000001B3ull * kMix;
    return h ^ (h >> 29);
}

// The hash of a key row under the table's rule: text up to its NUL, ASCII case folded,
// eight bytes a step (the bytes from the NUL on are masked out, never measured first).
uint64_t HashKey(const CCacheIndex::KeyLayout& layout, const uint8_t* keyRow)
{
    uint64_t h = 0xCBF29CE484222325ull;
    for (const KeyPart& part : layout.parts) {
        const uint8_t* v = keyRow + part.offset;
        if (!part.text) {
            for (uint32_t i = 0; i < part.size; i += 8)
                h = Mix(h, Load(v + i, part.size - i));
            continue;
        }
        for (uint32_t i = 0; i < part.size; i += 8) {
            uint64_t w = Load(v + i, part.size - i);
            const uint64_t zero = (w - kOnes) & ~w & kHighs;
            if (zero) {
                // Keeps the bytes below the first NUL (the lowest flagged byte).
                const uint64_t first = zero & (~zero + 1);
                w &= (first >> 7) - 1;
                if (w)
                    h = Mix(h, FoldWord(w));
                break;
            }
            h = Mix(h, FoldWord(w));
        }
        h = Mix(h, 0xFF); // the text's end
    }
    return h * kMix;
}

bool SameKey(const CBaseData& table, const uint8_t* a, const uint8_t* b)
{
    for (int k = 0; k < table.GetKeyCount(); ++k) {
        const int field = table.GetKeyFieldIndex(k);
        const size_t size = table.GetFieldSizeByIndex(field);
        const size_t at = table.GetKeyOffset(k);
        if (table.GetFieldType(field) != FT_STRING) {
            if (std::memcmp(a + at, b + at, size) != 0)
                return false;
            continue;
        }
        const size_t la = strnlen(reinterpret_cast<const char*>(a + at), size);
        const size_t lb = strnlen(reinterpret_cast<const char*>(b + at), size);
        if (la != lb)
            return false;
        for (size_t i = 0; i < la; ++i)
            if (FoldKeyByte(a[at + i]) != FoldKeyByte(b[at + i]))
                return false;
    }
    return true;
}

uint64_t HashId(int32_t id)
{
    return (uint64_t(uint32_t(id)) + 1) * kMix;
}

uint64_t IdSlot(int32_t id, uint32_t row)
{
    return uint64_t(uint32_t(id)) << 32 | (uint64_t(row) + 1);
}
int32_t SlotId(uint64_t slot)
{
    return int32_t(uint32_t(slot >> 32));
}
uint32_t SlotRow(uint64_t slot)
{
    return uint32_t(slot) - 1;
}
bool SlotEmpty(uint64_t slot)
{
    return uint32_t(slot) == 0;
}

// Slots for n entries: a power of two with room to spare, so probes stay short.
size_t SlotsFor(size_t n)
{
    size_t size = 16;
    while (size < 2 * n + 2)
        size *= 2;
    return size;
}

size_t Home(uint64_t hash, size_t size)
{
    return size_t(hash >> 32) & (size - 1);
}

// What a key slot keeps of its key's hash: the bits its home is taken from, so an entry
// moved by a deletion finds its home without its key being read and hashed again.
uint32_t KeyTag(uint64_t hash)
{
    return uint32_t(hash >> 32);
}

uint64_t KeySlot(uint64_t hash, uint32_t row)
{
    return uint64_t(KeyTag(hash)) << 32 | (uint64_t(row) + 1);
}

// Empties slot at and moves up the entries behind it that would no longer be found
// (backward-shift deletion of linear probing); home gives an entry's first slot.
template <class Slots, class HomeOf>
void EraseSlot(Slots& slots, size_t at, HomeOf home)
{
    const size_t mask = slots.size() - 1;
    size_t hole = at;
    slots[hole] = 0;
    for (size_t next = (hole + 1) & mask;; next = (next + 1) & mask) {
        if (slots[next] == 0)
            return;
        const size_t h = home(slots[next]);
        // The entry stays when its home lies cyclically in (hole, next].
        const bool stays = hole <= next ? (hole < h && h <= next) : (hole < h || h <= next);
        if (stays)
            continue;
        slots[hole] = slots[next];
        slots[next] = 0;
        hole = next;
    }
}

} // namespace

bool ReadUniqueId(const CBaseData& table, const uint8_t* row, int32_t& id)
{
    int f = UniqueIdField(table);
    if (f < 0 || !row)
        return false;
    id = IdIn(table, f, row);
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
                key.push_back(char(FoldKeyByte(v[i])));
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

namespace {

// The slot of a key: where it is (found) or where it would go (the empty slot).
template <class Slots>
size_t ProbeKey(const Slots& slots, const CBaseData& table, const uint8_t* keyRow, uint64_t hash, bool& found)
{
    const size_t mask = slots.size() - 1;
    const uint32_t tag = KeyTag(hash);
    for (size_t at = Home(hash, slots.size());; at = (at + 1) & mask) {
        if (SlotEmpty(slots[at])) {
            found = false;
            return at;
        }
        if (uint32_t(slots[at] >> 32) != tag || SlotRow(slots[at]) >= table.GetRowCount())
            continue; // another key, or a row the table no longer has (the caller rebuilds)
        if (SameKey(table, table.GetKeyRow(SlotRow(slots[at])), keyRow)) {
            found = true;
            return at;
        }
    }
}

template <class Slots>
size_t ProbeId(const Slots& slots, int32_t id, bool& found)
{
    const size_t mask = slots.size() - 1;
    for (size_t at = Home(HashId(id), slots.size());; at = (at + 1) & mask) {
        if (SlotEmpty(slots[at])) {
            found = false;
            return at;
        }
        if (SlotId(slots[at]) == id) {
            found = true;
            return at;
        }
    }
}

// The slot of an expected key: where its entry is (found) or where it would go.
size_t ProbeExpected(const ExpectedKeys& expected, const CBaseData& table, const uint8_t* keyRow, uint64_t hash,
                     bool& found)
{
    const size_t mask = expected.slots.size() - 1;
    const uint32_t tag = KeyTag(hash);
    const size_t length = table.GetKeyRowLength();
    for (size_t at = Home(hash, expected.slots.size());; at = (at + 1) & mask) {
        const uint64_t slot = expected.slots[at];
        if (SlotEmpty(slot)) {
            found = false;
            return at;
        }
        if (uint32_t(slot >> 32) == tag && SameKey(table, &expected.keys[SlotRow(slot) * length], keyRow)) {
            found = true;
            return at;
        }
    }
}

// The first word of a key row, coarsely under the table's rule (its first field's first
// eight bytes; a text's from its NUL on masked out, bit 5 of each byte set, which folds
// ASCII case and more): equal keys have equal first words, so a pass turns most rows
// away on it without hashing their whole key.
[[gnu::always_inline]] inline uint64_t FirstWord(KeyPart part, const uint8_t* keyRow)
{
    uint64_t w = Load(keyRow + part.offset, part.size);
    if (!part.text)
        return w;
    const uint64_t zero = (w - kOnes) & ~w & kHighs;
    if (zero)
        w &= ((zero & (~zero + 1)) >> 7) - 1;
    return w | (kOnes * 0x20);
}

// A pass is made only over a table of kPassRows rows or more, for at most one key in
// kPassShare of its rows: otherwise the whole index costs little more than the pass, and
// serves the lookups after the merge as well.
constexpr size_t kPassShare = 16;
constexpr uint32_t kPassRows = 4096;

} // namespace

bool CCacheIndex::TableIndex::KeysCurrent(const CBaseData& table) const
{
    return !keysStale && keyRows == table.GetRowCount();
}

bool CCacheIndex::TableIndex::IdsCurrent(const CBaseData& table) const
{
    return !idsStale && idRows == table.GetRowCount();
}

bool CCacheIndex::TableIndex::ExpectedCurrent(const CBaseData& table) const
{
    return expected.current && expected.tableRows == table.GetRowCount();
}

void CCacheIndex::TableIndex::Refreshed()
{
    keysStale = idsStale = true;
    expected.current = false;
    passMade = false;
}

// Points the entry of a row's key at it unless a later row already holds that key.
void CCacheIndex::AddKey(const CBaseData& table, TableIndex& index, uint32_t row, uint64_t hash)
{
    if (2 * (size_t(index.keyCount) + 1) > index.keys.size()) {
        index.keysStale = true;
        return;
    }
    bool found = false;
    const size_t at = ProbeKey(index.keys, table, table.GetKeyRow(row), hash, found);
    if (!found) {
        index.keys[at] = KeySlot(hash, row);
        ++index.keyCount;
    } else if (SlotRow(index.keys[at]) != row) {
        index.keyDupes = true;
        if (row > SlotRow(index.keys[at]))
            index.keys[at] = KeySlot(hash, row);
    }
}

void CCacheIndex::AddId(TableIndex& index, uint32_t row, int32_t id)
{
    if (2 * (size_t(index.idCount) + 1) > index.ids.size()) {
        index.idsStale = true;
        return;
    }
    bool found = false;
    const size_t at = ProbeId(index.ids, id, found);
    if (!found) {
        index.ids[at] = IdSlot(id, row);
        ++index.idCount;
    } else if (SlotRow(index.ids[at]) != row) {
        index.idDupes = true;
        if (row > SlotRow(index.ids[at]))
            index.ids[at] = IdSlot(id, row);
    }
}

// Takes out the entry that points at the row, found from the key or id the row had.
void CCacheIndex::RemoveKey(TableIndex& index, const uint8_t* keyRow, uint32_t row)
{
    const size_t mask = index.keys.size() - 1;
    for (size_t at = Home(HashKey(index.layout, keyRow), index.keys.size()); !SlotEmpty(index.keys[at]);
         at = (at + 1) & mask) {
        if (SlotRow(index.keys[at]) != row)
            continue;
        EraseSlot(index.keys, at, [&](uint64_t slot) { return size_t(slot >> 32) & mask; });
        --index.keyCount;
        return;
    }
}

void CCacheIndex::RemoveId(TableIndex& index, int32_t id, uint32_t row)
{
    bool found = false;
    const size_t at = ProbeId(index.ids, id, found);
    if (!found || SlotRow(index.ids[at]) != row)
        return;
    EraseSlot(index.ids, at, [&](uint64_t slot) { return Home(HashId(SlotId(slot)), index.ids.size()); });
    --index.idCount;
}

// Builds each index the caller wants (wantKeys, wantIds) that is not current.
void CCacheIndex::Build(const CBaseData& table, TableIndex& index)
{
    const uint32_t n = table.GetRowCount();
    const bool keys = index.wantKeys && !index.KeysCurrent(table);
    const bool ids = index.wantIds && !index.IdsCurrent(table);
    // Resolved with either index: the merges read the id of every row they change.
    index.idField = UniqueIdField(table);
    if (keys) {
        index.keyDupes = false;
        index.keyCount = 0;
        index.layout = LayoutOf(table);
        index.keys.assign(table.GetKeyRowLength() > 0 ? SlotsFor(n) : 0, 0);
        index.keysStale = false;
        index.keyRows = n;
        index.expected.current = false;
    }
    if (ids) {
        index.idDupes = false;
        index.idCount = 0;
        index.ids.assign(index.idField >= 0 ? SlotsFor(n) : 0, 0);
        index.idsStale = false;
        index.idRows = n;
    }
    // Each entry is fetched some rows ahead of its insertion, so that the misses of many
    // rows overlap: a large table's rows lie kilobytes apart and its slots are megabytes
    // wide. The two indexes share nothing, so a large table builds its ids beside its keys.
    constexpr uint32_t kAhead = 16;
    auto buildIds = [&table, &index, n] {
        // The rows lie one row length apart: each id is read at its offset, no row looked up.
        const uint8_t* rows = table.GetRowBuffer();
        if (!rows)
            return;
        const uint8_t* at = rows + table.GetFieldOffset(index.idField);
        const size_t stride = table.GetRowLength();
        int32_t ids[kAhead] = {};
        for (uint32_t r = 0; r < n + 2 * kAhead; ++r) {
            // Each step first inserts the row whose slot was fetched a while ago, then
            // reuses its place in the ring for a row further on.
            if (r >= 2 * kAhead)
                AddId(index, r - 2 * kAhead, ids[r % kAhead]);
            if (r >= kAhead && r - kAhead < n) {
                const uint32_t q = r - kAhead;
                uint32_t id;
                std::memcpy(&id, at + size_t(q) * stride, 4);
                ids[q % kAhead] = int32_t(id);
                __builtin_prefetch(&index.ids[Home(HashId(ids[q % kAhead]), index.ids.size())]);
            }
            if (r < n)
                __builtin_prefetch(at + size_t(r) * stride);
        }
    };
    const bool withIds = ids && index.idField >= 0;
    const bool withKeys = keys && !index.keys.empty();
    std::thread beside;
    if (withIds && withKeys && n >= kParallelRows) {
        try {
            beside = std::thread(buildIds);
        } catch (...) {
        }
    }
    if (withKeys) {
        uint64_t hashes[kAhead] = {};
        for (uint32_t r = 0; r < n + kAhead; ++r) {
            if (r >= kAhead)
                AddKey(table, index, r - kAhead, hashes[r % kAhead]);
            if (r < n) {
                hashes[r % kAhead] = HashKey(index.layout, table.GetKeyRow(r));
                __builtin_prefetch(&index.keys[Home(hashes[r % kAhead], index.keys.size())]);
            }
        }
    }
    if (beside.joinable())
        beside.join();
    else if (withIds)
        buildIds();
}

CCacheIndex::TableIndex& CCacheIndex::Fresh(const CBaseData& table)
{
    TableIndex& index = Entry(table);
    index.wantKeys = index.wantIds = true;
    if (!index.KeysCurrent(table) || !index.IdsCurrent(table))
        Build(table, index);
    return index;
}

void CCacheIndex::Prepare(const CBaseData& table)
{
    Fresh(table);
}

void CCacheIndex::Expect(const CBaseData& table, const CBaseData& received)
{
    const uint32_t n = table.GetRowCount();
    const uint32_t want = received.GetRowCount();
    const size_t length = table.GetKeyRowLength();
    if (length == 0 || received.GetKeyRowLength() != length || want == 0 || n < kPassRows ||
        size_t(want) * kPassShare > n)
        return;
    TableIndex& index = Entry(table);
    if (index.KeysCurrent(table) || index.passMade)
        return;
    index.passMade = true;
    index.layout = LayoutOf(table);
    index.idField = UniqueIdField(table);
    ExpectedKeys& expected = index.expected;
    expected.slots.assign(SlotsFor(want), 0);
    expected.keys.clear();
    expected.rows.clear();
    // The first words of the entries, as bits of a filter that stays in the first-level
    // cache: a row whose word is not there holds none of the keys.
    size_t bits = 4096;
    while (bits < size_t(want) * 64)
        bits *= 2;
    const int shift = 64 - std::countr_zero(bits);
    std::vector<uint64_t> filter(bits / 64, 0);
    const KeyPart first = index.layout.parts.front();
    auto bitOf = [shift](uint64_t word) { return size_t((word * kMix) >> shift); };
    for (uint32_t r = 0; r < want; ++r) {
        const uint8_t* key = received.GetKeyRow(r);
        const uint64_t hash = HashKey(index.layout, key);
        bool found = false;
        const size_t at = ProbeExpected(expected, table, key, hash, found);
        if (found)
            continue;
        expected.slots[at] = KeySlot(hash, uint32_t(expected.rows.size()));
        expected.keys.insert(expected.keys.end(), key, key + length);
        expected.rows.push_back(0);
        const size_t bit = bitOf(FirstWord(first, key));
        filter[bit / 64] |= uint64_t(1) << (bit % 64);
    }
    // The saved keys lie one after another: one sequential read, the later row winning.
    // The rows that pass the filter are gathered a block at a time and looked at after it,
    // so that the loop over the block keeps everything in registers.
    const uint8_t* keys = table.GetKeyRow(0);
    const uint64_t* bitsOf = filter.data();
    constexpr uint32_t kBlock = 256;
    uint32_t passed[kBlock];
    for (uint32_t from = 0; from < n; from += kBlock) {
        const uint32_t to = std::min(n, from + kBlock);
        uint32_t count = 0;
        for (uint32_t r = from; r < to; ++r) {
            const size_t bit = bitOf(FirstWord(first, keys + size_t(r) * length));
            if (bitsOf[bit / 64] >> (bit % 64) & 1)
                passed[count++] = r;
        }
        for (uint32_t c = 0; c < count; ++c) {
            const uint8_t* key = keys + size_t(passed[c]) * length;
            bool found = false;
            const size_t at = ProbeExpected(expected, table, key, HashKey(index.layout, key), found);
            if (found)
                expected.rows[SlotRow(expected.slots[at])] = passed[c] + 1;
        }
    }
    expected.tableRows = n;
    expected.current = true;
}

// The row of an expected key (-1: no row held it), false when the key is not one of them
// or what the pass found no longer holds.
bool CCacheIndex::FindExpected(const CBaseData& table, TableIndex& index, const uint8_t* keyRow, int64_t& row)
{
    if (!index.ExpectedCurrent(table))
        return false;
    bool found = false;
    const size_t at = ProbeExpected(index.expected, table, keyRow, HashKey(index.layout, keyRow), found);
    if (!found)
        return false;
    const uint32_t held = index.expected.rows[SlotRow(index.expected.slots[at])];
    if (held == 0) {
        row = -1;
        return true;
    }
    if (held > table.GetRowCount() || !SameKey(table, table.GetKeyRow(held - 1), keyRow))
        return false;
    row = int64_t(held) - 1;
    return true;
}

void CCacheIndex::Prefetch(const CBaseData& table, const void* keyRow, bool deep) const
{
    auto found = m_tables.find(&table);
    if (found == m_tables.end() || !keyRow)
        return;
    const TableIndex& index = *found->second;
    const uint8_t* key = static_cast<const uint8_t*>(keyRow);
    uint32_t row = 0; // + 1
    if (index.KeysCurrent(table) && !index.keys.empty()) {
        const uint64_t hash = HashKey(index.layout, key);
        const uint64_t& slot = index.keys[Home(hash, index.keys.size())];
        if (!deep) {
            __builtin_prefetch(&slot);
            return;
        }
        // Only the home slot: an entry that lies further on is simply not fetched early.
        if (!SlotEmpty(slot) && uint32_t(slot >> 32) == KeyTag(hash))
            row = SlotRow(slot) + 1;
    } else if (deep && index.ExpectedCurrent(table)) {
        bool hit = false;
        const size_t at = ProbeExpected(index.expected, table, key, HashKey(index.layout, key), hit);
        if (hit)
            row = index.expected.rows[SlotRow(index.expected.slots[at])];
    }
    if (row == 0 || row > table.GetRowCount())
        return;
    // The merge compares the saved key and reads the row's id before it copies the whole
    // row (a copy streams on its own).
    __builtin_prefetch(table.GetKeyRow(row - 1));
    if (index.idField >= 0)
        __builtin_prefetch(table.GetRow(row - 1) + table.GetFieldOffset(index.idField));
}

int64_t CCacheIndex::FindByKey(const CBaseData& table, const void* keyRow)
{
    if (!keyRow || table.GetKeyRowLength() == 0)
        return -1;
    const uint8_t* key = static_cast<const uint8_t*>(keyRow);
    TableIndex& index = Entry(table);
    if (!index.KeysCurrent(table)) {
        int64_t row = -1;
        if (FindExpected(table, index, key, row))
            return row;
        index.wantKeys = true;
        index.wantIds = false;
        Build(table, index);
    }
    const uint64_t hash = HashKey(index.layout, key);
    bool found = false;
    const size_t at = ProbeKey(index.keys, table, key, hash, found);
    // A hit is the row's own saved key, read from the table.
    return found ? int64_t(SlotRow(index.keys[at])) : -1;
}

int64_t CCacheIndex::FindByUniqueId(const CBaseData& table, int32_t id)
{
    TableIndex& index = Entry(table);
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!index.IdsCurrent(table)) {
            index.wantKeys = false;
            index.wantIds = true;
            Build(table, index);
        }
        if (index.idField < 0)
            return -1;
        bool found = false;
        const size_t at = ProbeId(index.ids, id, found);
        if (!found)
            return -1;
        const uint32_t row = SlotRow(index.ids[at]);
        if (row < table.GetRowCount() && IdAt(table, index.idField, row) == id)
            return row;
        index.idsStale = true; // changed behind the index's back
    }
    return -1;
}

bool CCacheIndex::ReadId(const CBaseData& table, const uint8_t* row, int32_t& id) const
{
    auto found = m_tables.find(&table);
    // The field is the one resolved with an index that is still current.
    if (found == m_tables.end() || found->second->idField == TableIndex::kUnresolved ||
        (!found->second->KeysCurrent(table) && !found->second->IdsCurrent(table) &&
         !found->second->ExpectedCurrent(table)))
        return ReadUniqueId(table, row, id);
    const int field = found->second->idField;
    if (field < 0 || !row)
        return false;
    id = IdIn(table, field, row);
    return true;
}

void CCacheIndex::RowAppended(const CBaseData& table, uint32_t row)
{
    auto found = m_tables.find(&table);
    if (found == m_tables.end())
        return; // built on first use
    TableIndex& index = *found->second;
    // Each index follows the append only when it was current before it.
    const uint32_t before = table.GetRowCount() - 1;
    const bool keys = !index.keysStale && index.keyRows == before && row == before;
    const bool ids = !index.idsStale && index.idRows == before && row == before;
    index.keysStale = !keys;
    index.idsStale = !ids;
    index.expected.current = false;
    if (keys) {
        index.keyRows = table.GetRowCount();
        if (!index.keys.empty())
            AddKey(table, index, row, HashKey(index.layout, table.GetKeyRow(row)));
    }
    if (ids) {
        index.idRows = table.GetRowCount();
        if (index.idField >= 0)
            AddId(index, row, IdAt(table, index.idField, row));
    }
}

void CCacheIndex::RowReplaced(const CBaseData& table, uint32_t row, const uint8_t* oldKeyRow, int32_t oldUniqueId)
{
    auto found = m_tables.find(&table);
    if (found == m_tables.end())
        return;
    TableIndex& index = *found->second;
    if (index.ExpectedCurrent(table) && (!oldKeyRow || !SameKey(table, oldKeyRow, table.GetKeyRow(row))))
        index.expected.current = false;
    if (index.KeysCurrent(table) && !index.keys.empty() && oldKeyRow &&
        !SameKey(table, oldKeyRow, table.GetKeyRow(row))) {
        if (index.keyDupes) {
            index.keysStale = true;
        } else {
            RemoveKey(index, oldKeyRow, row);
            AddKey(table, index, row, HashKey(index.layout, table.GetKeyRow(row)));
        }
    }
    if (index.IdsCurrent(table) && index.idField >= 0 && IdAt(table, index.idField, row) != oldUniqueId) {
        if (index.idDupes) {
            index.idsStale = true;
        } else {
            RemoveId(index, oldUniqueId, row);
            AddId(index, row, IdAt(table, index.idField, row));
        }
    }
}

namespace {

// The rows behind a deleted one move up by one; where an entry lies depends on its key or
// id, not on its row, so the slots stay put and only their rows change.
template <class Slots> void RowsMovedUp(Slots& slots, uint32_t deleted)
{
    for (uint64_t& slot : slots)
        if (!SlotEmpty(slot) && SlotRow(slot) > deleted)
            --slot;
}

} // namespace

void CCacheIndex::RowDeleting(const CBaseData& table, uint32_t row)
{
    auto found = m_tables.find(&table);
    if (found == m_tables.end())
        return;
    TableIndex& index = *found->second;
    const uint32_t rows = table.GetRowCount();
    if (row >= rows)
        return;
    index.expected.current = false;
    if (index.KeysCurrent(table) && !index.keyDupes) {
        if (!index.keys.empty())
            RemoveKey(index, table.GetKeyRow(row), row);
        RowsMovedUp(index.keys, row);
        index.keyRows = rows - 1;
    } else {
        index.keysStale = true;
    }
    if (index.IdsCurrent(table) && !index.idDupes) {
        if (index.idField >= 0)
            RemoveId(index, IdAt(table, index.idField, row), row);
        RowsMovedUp(index.ids, row);
        index.idRows = rows - 1;
    } else {
        index.idsStale = true;
    }
}

void CCacheIndex::Invalidate(const CBaseData* table)
{
    auto found = m_tables.find(table);
    if (found != m_tables.end())
        found->second->Refreshed();
}

void CCacheIndex::InvalidateAll()
{
    for (auto& [table, index] : m_tables)
        index->Refreshed();
}

void CCacheIndex::Forget(const CBaseData* table)
{
    m_tables.erase(table);
}

void CCacheIndex::Clear()
{
    m_tables.clear();
}
