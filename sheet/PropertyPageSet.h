// The page set of a selection: the registry's pages of the first item's kind that accept
// the selection, narrowed to the pages every further kind also has, grouped by category
// in the order the categories were first met. A page two kinds file under different
// categories is offered under both.
#pragma once

#include "sheet/PageRegistry.h"

#include <cstdint>
#include <span>
#include <vector>

class SelectionInfo;

struct CategoryPages {
    int category = 21;
    std::vector<const PageClass*> pages;
};

class CPropertyPageSet {
public:
    CPropertyPageSet() = default;
    explicit CPropertyPageSet(const SelectionInfo* selection, std::span<const PageRegistryEntry> registry = PageRegistry());

    void BuildFromSelection(const SelectionInfo* selection);
    // Adds the pages of one selected item to target; FALSE (nothing added) when the
    // item's folded kind was seen already.
    bool AddPagesForItem(const SelectionInfo* selection, size_t item, CPropertyPageSet& target,
                         std::vector<uint64_t>& seenKinds) const;
    int FindCategory(int category) const;
    size_t GetCount() const { return m_entries.size(); }
    const CategoryPages& GetAt(size_t index) const { return m_entries[index]; }
    bool HasCategories() const { return m_hasCategories; }
    // Appends an entry (a set built by hand).
    void Add(CategoryPages entry) { m_entries.push_back(std::move(entry)); }
    void SetHasCategories(bool on) { m_hasCategories = on; }

    // The kind the registry knows an item by: the personal systems fold into their
    // page sets, a template takes its model's kind.
    static uint64_t FoldKind(const SelectionInfo* selection, size_t item);

private:
    CategoryPages& EntryOf(int category);

    std::span<const PageRegistryEntry> m_registry = PageRegistry();
    std::vector<CategoryPages> m_entries;
    bool m_hasCategories = false;
};
