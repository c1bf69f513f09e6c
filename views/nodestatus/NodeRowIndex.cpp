#include "views/nodestatus/NodeRowIndex.h"

#include "views/nodestatus/NodeStatusDB.h"

#include <cstring>

namespace {

// A slot run of a full table would never end: grow past three quarters.
bool TooFull(size_t size, size_t capacity)
{
    return size * 4 >= capacity * 3;
}

uint64_t Finish(uint64_t x)
{
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ULL;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

} // namespace

NodeRowIndex::~NodeRowIndex()
{
    for (const Slot& s : m_slots)
        delete s.row;
}

uint64_t NodeRowIndex::Hash(std::string_view number)
{
    uint64_t h = 0x9E3779B97F4A7C15ULL ^ number.size();
    const char* p = number.data();
    size_t left = number.size();
    for (; left >= 8; left -= 8, p += 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        h = (h ^ word) * 0xFF51AFD7ED558CCDULL;
        h ^= h >> 32;
    }
    uint64_t tail = 0;
    for (size_t i = 0; i < left; ++i)
        tail |= uint64_t(uint8_t(p[i])) << (8 * i);
    return Finish(h ^ tail);
}

size_t NodeRowIndex::Probe(std::string_view number, uint64_t hash) const
{
    const size_t mask = m_slots.size() - 1;
    for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask) {
        const Slot& s = m_slots[i];
        if (!s.row || (s.hash == hash && s.row->number == number))
            return i;
    }
}

NSV_NODE_ROW* NodeRowIndex::Find(std::string_view number) const
{
    if (m_size == 0)
        return nullptr;
    return m_slots[Probe(number, Hash(number))].row;
}

void NodeRowIndex::Place(uint64_t hash, NSV_NODE_ROW* row)
{
    const size_t mask = m_slots.size() - 1;
    size_t i = size_t(hash) & mask;
    while (m_slots[i].row)
        i = (i + 1) & mask;
    m_slots[i] = {hash, row};
}

void NodeRowIndex::Grow()
{
    std::vector<Slot> old(m_slots.empty() ? 16 : m_slots.size() * 2);
    old.swap(m_slots);
    for (const Slot& s : old)
        if (s.row)
            Place(s.hash, s.row);
}

NSV_NODE_ROW* NodeRowIndex::Insert(std::unique_ptr<NSV_NODE_ROW> row)
{
    if (!row)
        return nullptr;
    if (Find(row->number))
        return nullptr;
    if (m_slots.empty() || TooFull(m_size + 1, m_slots.size()))
        Grow();
    NSV_NODE_ROW* placed = row.release();
    Place(Hash(placed->number), placed);
    ++m_size;
    return placed;
}

void NodeRowIndex::RemoveAt(size_t slot)
{
    // Later slots of the run that may sit at or before the gap move into it, so that
    // every row stays reachable from its home slot without a gap on the way.
    const size_t mask = m_slots.size() - 1;
    size_t gap = slot;
    for (size_t j = (gap + 1) & mask; m_slots[j].row; j = (j + 1) & mask) {
        const size_t home = size_t(m_slots[j].hash) & mask;
        if (((j - home) & mask) >= ((j - gap) & mask)) {
            m_slots[gap] = m_slots[j];
            gap = j;
        }
    }
    m_slots[gap] = {};
    --m_size;
}

size_t NodeRowIndex::SlotOf(std::string_view number) const
{
    if (m_size == 0)
        return kNoSlot;
    const size_t slot = Probe(number, Hash(number));
    return m_slots[slot].row ? slot : kNoSlot;
}

bool NodeRowIndex::Erase(std::string_view number)
{
    const size_t slot = SlotOf(number);
    if (slot == kNoSlot)
        return false;
    NSV_NODE_ROW* row = m_slots[slot].row;
    RemoveAt(slot);
    delete row;
    return true;
}

bool NodeRowIndex::Rekey(std::string_view from, const std::string& to)
{
    const size_t slot = SlotOf(from);
    if (slot == kNoSlot)
        return false;
    NSV_NODE_ROW* row = m_slots[slot].row;
    if (from == to)
        return true;
    if (Find(to))
        return false;
    RemoveAt(slot);
    row->number = to;
    Place(Hash(to), row);
    ++m_size;
    return true;
}
