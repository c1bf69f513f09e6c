/*
 * Turns a selection into the list of page classes its sheet offers. BuildFromSelection fills the
 * set from item 0, then has AddPagesForItem collect each further kind's pages in a temporary set
 * and keeps only those found in both. FoldKind decides which registry rows an item matches, and
 * the list of seen kinds lets items of a repeated kind be skipped. Classes are compared by
 * address, which works for placeholders too, as there is one per name.
 */
#include "sheet/PropertyPageSet.h"

#include "document/SelectionInfo.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/NodeKind.h"
#include "sheet/ItemPropertyPage.h"

#include <algorithm>

CPropertyPageSet::CPropertyPageSet(const SelectionInfo* selection, std::span<const PageRegistryEntry> registry)
    : m_registry(registry)
{
    BuildFromSelection(selection);
}

int CPropertyPageSet::FindCategory(int category) const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].category == category)
            return int(i);
    return -1;
}

CategoryPages& CPropertyPageSet::EntryOf(int category)
{
    const int at = FindCategory(category);
    if (at >= 0)
        return m_entries[size_t(at)];
    m_entries.push_back(CategoryPages{category, {}});
    return m_entries.back();
}

uint64_t CPropertyPageSet::FoldKind(const SelectionInfo* selection, size_t item)
{
    const SelectionInfo::Item& it = selection->GetItem(item);
    const uint32_t low = MaskLow(it.kind), high = MaskHigh(it.kind);
    const bool folder = (high & 0x80000000u) != 0;
    // A folder, marked by the top bit, is not folded here. The order of the tests matters:
    // 0x800000 is also part of 0x807000, so the HD kind has to be picked first, which leaves
    // 0x7000 to the second test.
    if (((low & 0x1e0200u) || (high & 0x907008u)) && !folder) {
        if (high & 0x800000u)
            return NODE_KIND_KIVO_HD;
        if (high & 0x807000u)
            return NODE_KIND_KIVO;
        if (high & 0x100000u)
            return it.kind; // Corsa
        return NODE_KIND_DESKTOP;
    }
    if (it.kind == NODE_KIND_TEMPLATE) {
        CDataSet* cache = it.server ? it.server->GetCache() : nullptr;
        return cache ? GetNodeKindMaskByKey(cache, it.key.c_str()) : 0;
    }
    return it.kind;
}

bool CPropertyPageSet::AddPagesForItem(const SelectionInfo* selection, size_t item, CPropertyPageSet& target,
                                       std::vector<uint64_t>& seenKinds) const
{
    const uint64_t kind = FoldKind(selection, item);
    if (std::find(seenKinds.begin(), seenKinds.end(), kind) != seenKinds.end())
        return false;
    // Only the first kind's pages are asked whether they accept the selection. Later kinds can
    // only narrow the set, so a page refused here cannot come back.
    const bool first = seenKinds.empty();
    for (const PageRegistryEntry& row : m_registry) {
        if (MakeMask(row.kindLow, row.kindHigh) != kind)
            continue;
        // Pages without a category go into entry 0, the number PAGE_CATEGORY_OVX also has;
        // m_hasCategories tells whether a row named a category.
        const int category = row.category == PAGE_CATEGORY_NONE ? 0 : int(row.category);
        if (row.category != PAGE_CATEGORY_NONE)
            target.m_hasCategories = true;
        const PageClass* cls = FindPageClass(row.page);
        if (first) {
            // Asked without a sheet, bound to the first item's server.
            std::unique_ptr<CItemPropertyPage> probe = cls->Create();
            probe->m_pKernelData = selection->GetItem(0).server;
            if (!probe->IsApplicable(selection))
                continue;
        }
        target.EntryOf(category).pages.push_back(cls);
    }
    // Recorded even when no page was added: a further kind without rows returns true and so
    // empties the set in BuildFromSelection.
    seenKinds.push_back(kind);
    return true;
}

void CPropertyPageSet::BuildFromSelection(const SelectionInfo* selection)
{
    m_entries.clear();
    m_hasCategories = false;
    if (!selection || selection->IsEmpty())
        return;
    std::vector<uint64_t> seen;
    AddPagesForItem(selection, 0, *this, seen);
    for (size_t i = 1; i < selection->GetCount() && !m_entries.empty(); ++i) {
        CPropertyPageSet other;
        other.m_registry = m_registry;
        if (!AddPagesForItem(selection, i, other, seen))
            continue;
        if (other.m_hasCategories)
            m_hasCategories = true;
        // Entries appended below are tested too; they are addressed by index, as an
        // append may move them.
        for (size_t e = 0; e < m_entries.size(); ++e) {
            // c moves on only when the page stays, since an erase brings the next page to the same
            // index.
            for (size_t c = 0; c < m_entries[e].pages.size();) {
                const PageClass* cls = m_entries[e].pages[c];
                const CategoryPages* holder = nullptr;
                for (const CategoryPages& o : other.m_entries)
                    if (std::find(o.pages.begin(), o.pages.end(), cls) != o.pages.end()) {
                        holder = &o;
                        break;
                    }
                if (!holder) {
                    m_entries[e].pages.erase(m_entries[e].pages.begin() + long(c));
                    continue;
                }
                if (holder->category != m_entries[e].category) {
                    // A page under category 1 here and 4 in the other kind ends up under both. The
                    // loop still ends, as an appended page already sits under its holder's
                    // category and appends nothing more.
                    CategoryPages& also = EntryOf(holder->category);
                    if (std::find(also.pages.begin(), also.pages.end(), cls) == also.pages.end())
                        also.pages.push_back(cls);
                }
                ++c;
            }
        }
        m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                       [](const CategoryPages& e) { return e.pages.empty(); }),
                        m_entries.end());
    }
}
