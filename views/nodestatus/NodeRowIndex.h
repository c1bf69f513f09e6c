// The node rows of one server in the Node Status window, by node number. A status push
// looks its node up here, so the table is open addressing with linear probing: a look-up
// hashes the number once and reads one short run of adjacent slots (each with the full
// hash, so only a likely match touches its row). A removal shifts the rest of its run
// back instead of leaving a marker, so look-ups never slow down as sheets change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct NSV_NODE_ROW;

class NodeRowIndex {
public:
    NodeRowIndex() = default;
    ~NodeRowIndex();
    NodeRowIndex(const NodeRowIndex&) = delete;
    NodeRowIndex& operator=(const NodeRowIndex&) = delete;

    // The row of a node number, or null.
    NSV_NODE_ROW* Find(std::string_view number) const;
    size_t count(std::string_view number) const { return Find(number) ? 1 : 0; }
    size_t size() const { return m_size; }
    // Takes a row, keyed by its number; a row already there under that number is left
    // alone and the new one is dropped (null returned).
    NSV_NODE_ROW* Insert(std::unique_ptr<NSV_NODE_ROW> row);
    // Destroys the row of a number; false when there is none.
    bool Erase(std::string_view number);
    // Gives the row of a number a new number. False, changing nothing, when there is no
    // such row or another row already has the new number (its sheets still list it).
    bool Rekey(std::string_view from, const std::string& to);

    static uint64_t Hash(std::string_view number);

private:
    struct Slot {
        uint64_t hash = 0;
        NSV_NODE_ROW* row = nullptr;
    };
    // The slot holding number, or the empty slot ending its run.
    size_t Probe(std::string_view number, uint64_t hash) const;
    // The slot holding number, or kNoSlot.
    static constexpr size_t kNoSlot = SIZE_MAX;
    size_t SlotOf(std::string_view number) const;
    void Place(uint64_t hash, NSV_NODE_ROW* row);
    void Grow();
    void RemoveAt(size_t slot);

    std::vector<Slot> m_slots; // a power of two in size, or empty
    size_t m_size = 0;
};
