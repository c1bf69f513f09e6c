/*
 * Hashes node numbers and manages the life of the rows behind the table's bare pointers: Insert
 * takes a row over, and Erase or the destructor deletes it. A row is found by the hash of its
 * number, so a stored row's number must change through Rekey and not directly.
 */
#include "views/nodestatus/NodeRowIndex.h"

#include "views/nodestatus/NodeStatusDB.h"

#include <cstring>

namespace {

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
    m_slots.ForEach([](NSV_NODE_ROW* row) { delete row; });
}

uint64_t NodeRowIndex::Hash(std::string_view number)
{
    // The length goes into the seed because the tail is padded with zeros: a number ending in zero
    // bytes would otherwise hash like a shorter one.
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

size_t NodeRowIndex::SlotOf(std::string_view number) const
{
    return m_slots.FindSlot(Hash(number), [number](const NSV_NODE_ROW* row) { return row->number == number; });
}

NSV_NODE_ROW* NodeRowIndex::Find(std::string_view number) const
{
    return m_slots.Find(Hash(number), [number](const NSV_NODE_ROW* row) { return row->number == number; });
}

NSV_NODE_ROW* NodeRowIndex::Insert(std::unique_ptr<NSV_NODE_ROW> row)
{
    if (!row || Find(row->number))
        return nullptr;
    NSV_NODE_ROW* placed = row.release();
    m_slots.Insert(Hash(placed->number), placed);
    return placed;
}

bool NodeRowIndex::Erase(std::string_view number)
{
    const size_t slot = SlotOf(number);
    if (slot == HashSlots<NSV_NODE_ROW>::kNoSlot)
        return false;
    NSV_NODE_ROW* row = m_slots.At(slot);
    m_slots.EraseAt(slot);
    delete row;
    return true;
}

bool NodeRowIndex::Rekey(std::string_view from, const std::string& to)
{
    const size_t slot = SlotOf(from);
    if (slot == HashSlots<NSV_NODE_ROW>::kNoSlot)
        return false;
    // Tested before Find(to), which would otherwise find this same row and report a clash.
    if (from == to)
        return true;
    if (Find(to))
        return false;
    // The row leaves its slot and goes in again under the new hash. from may view row->number, so
    // it is not read after the assignment.
    NSV_NODE_ROW* row = m_slots.At(slot);
    m_slots.EraseAt(slot);
    row->number = to;
    m_slots.Insert(Hash(to), row);
    return true;
}
