/*
 * Keeps the list of selected items with its two ORed masks, and tests such a list against a
 * command's conditions. Adding and removing keep the kind mask right at once but only mark the
 * category mask stale, since that one needs a record lookup per item; UpdateMasks brings it up to
 * date. CheckSelection tests item by item and stops at the first failure, and the two shorter
 * tests only fill in its arguments.
 */
#include "document/SelectionInfo.h"

#include "kernel/data/KernelData.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/TableCatalogue.h"

namespace {

uint8_t* NodeRecordOf(const SelectionInfo::Item& item)
{
    return item.server ? item.server->FindRecord(item.key.c_str(), tables::NodeBase::kId) : nullptr;
}

// The kind a template pseudo item stands for: that of its template record, 0 without one.
uint64_t TemplateRecordKind(const SelectionInfo::Item& item, bool asTemplate)
{
    const uint8_t* record = NodeRecordOf(item);
    // A record is only ever found through item.server, so past this test the server pointer is not
    // null.
    if (!record)
        return 0;
    return asTemplate ? GetNodeKindMaskEx(record, item.server->GetCache(), false)
                      : GetNodeKindMask(record, item.server->GetCache());
}

bool PassesKinds(const SelectionInfo::Item& item, uint64_t allowed, bool resolveTemplates, bool noPseudo)
{
    uint64_t kind = item.kind;
    if (kind == NODE_KIND_TEMPLATE && resolveTemplates)
        kind = TemplateRecordKind(item, true);
    // Sharing one bit is enough: a kind of 0x3 passes an allowed mask of 0x1. A template whose
    // record is missing resolved to 0 and so passes no mask.
    if ((kind & allowed) == 0)
        return false;
    return !(noPseudo && (item.kind & NODE_KIND_FOLDER));
}

bool PassesParent(const SelectionInfo::Item& item, uint64_t parentTypes)
{
    const uint8_t* node = NodeRecordOf(item);
    const uint8_t* parent = node ? item.server->GetParentNode(node) : nullptr;
    return !parent || (NodeTypeOfRecord(parent) & parentTypes) != 0;
}

} // namespace

void SelectionInfo::Add(uint32_t kindLow, uint32_t kindHigh, const std::string& key, CKernelData* server)
{
    Add(MakeMask(kindLow, kindHigh), key, server);
}

void SelectionInfo::Add(uint64_t kind, const std::string& key, CKernelData* server)
{
    m_items.push_back({kind, key, server});
    m_kindMask |= kind;
    m_categoryStale = true;
}

int SelectionInfo::Find(uint32_t kindLow, uint32_t kindHigh, const std::string& key, const CKernelData* server) const
{
    const uint64_t kind = MakeMask(kindLow, kindHigh);
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].kind == kind && m_items[i].key == key && m_items[i].server == server)
            return int(i);
    return -1;
}

void SelectionInfo::UpdateMasks(bool kinds, bool categories)
{
    for (const Item& item : m_items) {
        if (kinds)
            m_kindMask |= item.kind;
        if (categories) {
            uint64_t kind = item.kind == NODE_KIND_TEMPLATE ? TemplateRecordKind(item, false) : item.kind;
            m_categoryMask |= GetNodeCategoryMask(MaskLow(kind), MaskHigh(kind), NodeRecordOf(item));
        }
    }
    if (categories)
        m_categoryStale = false;
}

void SelectionInfo::RemoveAt(size_t index)
{
    if (index >= m_items.size())
        return;
    m_items.erase(m_items.begin() + std::ptrdiff_t(index));
    // Taking the removed item's bits out of the OR would also take them from the items
    // left that share them.
    m_kindMask = 0;
    for (const Item& item : m_items)
        m_kindMask |= item.kind;
    m_categoryStale = true;
}

bool CheckSelection(const SelectionInfo* selection, uint32_t allowedLow, uint32_t allowedHigh, bool resolveTemplates,
                    bool noPseudo, uint8_t minLevel, bool sameServer, uint32_t parentLow, uint32_t parentHigh)
{
    if (!selection || selection->IsEmpty())
        return false;
    const uint64_t allowed = MakeMask(allowedLow, allowedHigh);
    // The AND of the two words is all ones only when both are, so a low word of 0x40000 with a
    // high word of 0 still gets tested.
    const bool parentTest = (parentLow & parentHigh) != kNoParentTest;
    const CKernelData* first = selection->GetItem(0).server;
    for (const SelectionInfo::Item& item : selection->GetItems()) {
        // The folder test sits inside PassesKinds, so with an allowed mask of 0 noPseudo has no
        // effect.
        if (allowed != 0 && !PassesKinds(item, allowed, resolveTemplates, noPseudo))
            return false;
        // An item without a server fails any level test, but is let through when minLevel is 0.
        if (minLevel != 0 && (!item.server || item.server->GetAdminLevel() < minLevel))
            return false;
        if (sameServer && item.server != first)
            return false;
        if (parentTest && !PassesParent(item, MakeMask(parentLow, parentHigh)))
            return false;
    }
    return true;
}

bool CheckSelectionKinds(const SelectionInfo* selection, uint32_t allowedLow, bool resolveTemplates)
{
    return CheckSelection(selection, allowedLow, 0, resolveTemplates, true, 0, false);
}

bool IsUniformSelection(const SelectionInfo* selection)
{
    // The empty test has to come first: GetItem does not check its index, and the arguments are
    // evaluated before CheckSelection could refuse the selection.
    return selection && !selection->IsEmpty() &&
           CheckSelection(selection, MaskLow(selection->GetItem(0).kind), 0, false, true, 0, false);
}
