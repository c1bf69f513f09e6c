// The node rows of one server in the Node Status window, by node number, owned here. A
// status push looks its node up here, so the rows sit in a table of slots by hash
// (HashSlots): a look-up hashes the number once and reads one short run of adjacent
// slots, and only a likely match touches its row.
#pragma once

#include "infra/HashSlots.h"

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
    size_t size() const { return m_slots.size(); }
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
    // The slot of a number's row, or HashSlots' kNoSlot.
    size_t SlotOf(std::string_view number) const;

    HashSlots<NSV_NODE_ROW> m_slots;
};
