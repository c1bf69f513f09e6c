// What the endpoint pages with fields of their own write: a field of each record's copy in
// the sheet's update set, where it differs; a copy made for this and left unchanged goes
// again, so an apply sends only what changed.
#pragma once

#include "sheet/BindingEngine.h"
#include "sheet/ItemPropertyPage.h"

#include <string>
#include <vector>

// write(table, copy) changes the copy and says whether it changed anything.
template <class Write>
void WriteCopies(CItemPropertyPage& page, CDataSet& updates, int16_t tableId, const std::vector<uint8_t*>& records,
                 Write&& write)
{
    CBaseData* changes = records.empty() ? nullptr : page.GetChangeTable(&updates, tableId);
    if (!changes)
        return;
    for (const uint8_t* record : records) {
        uint8_t created = 0;
        uint8_t* copy = page.GetChangeRecord(changes, record, &created);
        if (copy && !write(*changes, copy) && created)
            page.DropChangeRecord(changes, copy);
    }
}

inline bool SetIntWhereDiffers(CBaseData& table, uint8_t* copy, const AnyField& field, int64_t value)
{
    int64_t old = 0;
    return CBindingEngine::ReadInt(table, copy, field, old) && old != value &&
           CBindingEngine::WriteInt(table, copy, field, value);
}

inline bool SetTextWhereDiffers(CBaseData& table, uint8_t* copy, const AnyField& field, const std::string& value)
{
    std::string old;
    return CBindingEngine::ReadText(table, copy, field, old) && old != value &&
           CBindingEngine::WriteText(table, copy, field, value);
}

// A field merged over records (MERGE_UNSET without any, MERGE_MIXED when they differ).
inline int32_t MergedInt(const CItemPropertyPage& page, const std::vector<uint8_t*>& records, const AnyField& field)
{
    int32_t merged = MERGE_UNSET;
    const CBaseData* table = page.GetCachedTable(field.table);
    for (const uint8_t* r : records) {
        int64_t v = 0;
        if (table && CBindingEngine::ReadInt(*table, r, field, v))
            MergeIntValue(&merged, int32_t(v));
    }
    return merged;
}

inline std::string MergedText(const CItemPropertyPage& page, const std::vector<uint8_t*>& records,
                              const AnyField& field)
{
    std::string merged = MERGE_TEXT_UNSET;
    const CBaseData* table = page.GetCachedTable(field.table);
    for (const uint8_t* r : records) {
        std::string v;
        if (table && CBindingEngine::ReadText(*table, r, field, v))
            MergeStringValue(&merged, v, true, false);
    }
    return merged;
}
