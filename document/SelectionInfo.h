// SelectionInfo: the items selected in a view, as every document command and update
// check receives them: per item its node kind, its record key and its server, with the
// OR of the kinds and of the kinds' categories. CheckSelection is the common enabling
// test of commands over a selection.
//
// Special kinds: the server item is exactly NODE_KIND_SERVER (its key is empty), the
// template pseudo item exactly NODE_KIND_TEMPLATE (its key a template node's Number), and
// NODE_KIND_FOLDER marks folder items, which stand for no record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CKernelData;

class SelectionInfo {
public:
    struct Item {
        uint64_t kind = 0;
        std::string key;
        CKernelData* server = nullptr; // not owned
    };

    void Add(uint32_t kindLow, uint32_t kindHigh, const std::string& key, CKernelData* server);
    void Add(uint64_t kind, const std::string& key, CKernelData* server);
    // The first item with exactly that kind, key (exact comparison) and server; -1 when none.
    int Find(uint32_t kindLow, uint32_t kindHigh, const std::string& key, const CKernelData* server) const;
    // ORs the items' kinds into the kind mask and, with categories, their category masks
    // into the category mask (a template pseudo item counts as the kind of its record);
    // the masks only grow. The category mask is up to date afterwards.
    void UpdateMasks(bool kinds, bool categories);
    // Removes an item; the kind mask is that of the items left.
    void RemoveAt(size_t index);
    // The item's record took a new key (its node was renumbered).
    void SetKey(size_t index, std::string key)
    {
        if (index < m_items.size())
            m_items[index].key = std::move(key);
    }

    size_t GetCount() const { return m_items.size(); }
    bool IsEmpty() const { return m_items.empty(); }
    const Item& GetItem(size_t index) const { return m_items[index]; }
    const std::vector<Item>& GetItems() const { return m_items; }
    uint64_t GetKindMask() const { return m_kindMask; }
    uint64_t GetCategoryMask() const { return m_categoryMask; }
    bool IsCategoryMaskStale() const { return m_categoryStale; }
    // How many selections were made so far (constructed, copied or assigned): answers
    // cached for "the current selection" hold while this count stays.
    static uint64_t ConstructionCount() { return Serial::s_count; }

private:
    struct Serial {
        Serial() { ++s_count; }
        Serial(const Serial&) { ++s_count; }
        Serial& operator=(const Serial&)
        {
            ++s_count;
            return *this;
        }
        static inline uint64_t s_count = 0;
    };
    Serial m_serial;
    std::vector<Item> m_items;
    uint64_t m_kindMask = 0;
    uint64_t m_categoryMask = 0;
    bool m_categoryStale = true;
};

// Parent types of -1/-1 test no parent.
inline constexpr uint32_t kNoParentTest = 0xFFFFFFFFu;

// The common enabling test; false for an empty selection. For each item in order:
//  - allowed kinds (when not 0): the item's kind, or a template pseudo item's record kind
//    with resolveTemplates, shares a bit with them; with noPseudo no folder item passes;
//  - minLevel (when not 0): the item's server has a login of at least that level;
//  - sameServer: the item is on the first item's server;
//  - parent types (unless -1/-1): the NodeTypeMask of the parent of the item's node shares
//    a bit with them (a missing node or parent passes).
bool CheckSelection(const SelectionInfo* selection, uint32_t allowedLow, uint32_t allowedHigh,
                    bool resolveTemplates, bool noPseudo, uint8_t minLevel, bool sameServer,
                    uint32_t parentLow = kNoParentTest, uint32_t parentHigh = kNoParentTest);
// The test over allowed kinds of the low word only, without pseudo items.
bool CheckSelectionKinds(const SelectionInfo* selection, uint32_t allowedLow, bool resolveTemplates);
// Not empty, and every item of the first item's kind (its low word; 0 lets any count pass).
bool IsUniformSelection(const SelectionInfo* selection);
