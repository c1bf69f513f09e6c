// Key changes and deletions carried along the kernel's relation records.
// Each cascade visits a (table, field) pair once, so cyclic relations end; a value is
// written into a related field only within that field's size, and a relation between
// fields that cannot hold each other's values (text and number, numbers of different
// widths) is skipped with a trace.
#include "infra/Trace.h"
#include "kernel/tables/DataSet.h"

#include <algorithm>
#include <cstring>

namespace {

// Whether a value of the source field can be written into and compared with the target field.
bool Compatible(const CBaseData& source, int sourceField, const CBaseData& target, int targetField)
{
    // Only the text or non-text nature and, for non-text fields, the width are compared. Two texts
    // of different sizes pass, say 32 bytes into 16, while a 4-byte number never meets an 8-byte
    // one.
    bool sourceText = source.GetFieldType(sourceField) == FT_STRING;
    bool targetText = target.GetFieldType(targetField) == FT_STRING;
    if (sourceText != targetText)
        return false;
    return sourceText || source.GetFieldSizeByIndex(sourceField) == target.GetFieldSizeByIndex(targetField);
}

} // namespace

// Walks the relations depth first: for each relation that starts at this table and field it runs
// the step on the target, then calls itself with the target field as the new source. The step
// holds the values, so the same ones are carried to each level. The visited list is shared by the
// whole walk and has to be empty at the start of each cascade.
void CDataSet::Cascade(CBaseData* table, int fieldIndex, const char* caller, const CascadeStep& step,
                       std::vector<Visit>& visited)
{
    // This stops the walk onward, not the step. With A.x to B.y and B.y back to A.x, the step runs
    // on B.y, then on A.x, and only the next call returns here.
    if (!table || std::find(visited.begin(), visited.end(), Visit{table, fieldIndex}) != visited.end())
        return;
    // Recorded before the loop, since the recursion inside it has to see this pair already;
    // otherwise a cycle would not end.
    visited.push_back(Visit{table, fieldIndex});
    const char* fieldName = table->GetFieldName(fieldIndex);
    if (!fieldName)
        return;
    for (const TABLE_RELATION& rel : m_relations) {
        if (int16_t(rel.SourceTableId) != table->GetTypeId() || rel.SourceField != fieldName)
            continue;
        CBaseData* target = GetTable(int16_t(rel.TargetTableId));
        if (!target)
            continue;
        int targetField = target->GetFieldIndex(rel.TargetField.c_str());
        if (targetField < 0)
            continue;
        // A refused relation cuts off its whole branch: neither the step nor the walk beyond the
        // target takes place.
        if (!Compatible(*table, fieldIndex, *target, targetField)) {
            dbg_Message(DBG_DBIN, 2, "CDataSet::%s: %s.%s cannot take the values of %s.%s\n", caller,
                        target->GetName(), rel.TargetField.c_str(), table->GetName(), fieldName);
            continue;
        }
        step(*target, targetField, rel);
        Cascade(target, targetField, caller, step, visited);
    }
}

namespace {

// The rows a cascade step rewrote, as they were: told once the step has saved their keys.
struct Rewrites {
    // Three parallel lists: entry i of rows has its key row at i times the key row length and its
    // image at i times the row length. One instance therefore serves a single table.
    std::vector<uint32_t> rows;
    std::vector<uint8_t> keys;
    std::vector<uint8_t> images;
    // Has to be called before the row is written, as it copies the key row and the row image as
    // they stand at that moment.
    void Before(const CBaseData& table, uint32_t row)
    {
        rows.push_back(row);
        keys.insert(keys.end(), table.GetKeyRow(row), table.GetKeyRow(row) + table.GetKeyRowLength());
        images.insert(images.end(), table.GetRow(row), table.GetRow(row) + table.GetRowLength());
    }
    void Tell(CBaseData& table, const CDataSet::RowRewritten& rewritten) const
    {
        for (size_t i = 0; i < rows.size(); ++i)
            rewritten(table, rows[i], keys.data() + i * table.GetKeyRowLength(),
                      images.data() + i * table.GetRowLength());
    }
};

} // namespace

// Puts the new value wherever a related field holds the old one. Both pointers must give as many
// readable bytes as the source field is wide. The starting row itself is written only if a
// relation leads back to it.
void CDataSet::CascadeFieldChange(CBaseData* table, const void* newValue, const void* oldValue, int fieldIndex,
                                  const RowRewritten& rewritten)
{
    if (!table || !newValue || !oldValue || fieldIndex < 0 || fieldIndex >= table->GetFieldCount())
        return;
    // Copies: the writes below may change the rows the values were read from.
    size_t size = table->GetFieldSizeByIndex(fieldIndex);
    std::vector<uint8_t> now(static_cast<const uint8_t*>(newValue), static_cast<const uint8_t*>(newValue) + size);
    std::vector<uint8_t> old(static_cast<const uint8_t*>(oldValue), static_cast<const uint8_t*>(oldValue) + size);
    std::vector<Visit> visited;
    auto step = [&](CBaseData& target, int targetField, const TABLE_RELATION& rel) {
        Rewrites written;
        // A relation by key changes at most the one row found under the old value; the others scan
        // the whole target table.
        if (rel.ByKey == 1) {
            int64_t row = target.FindRowIndexByKeyValue(target.GetKeyIndex(rel.TargetField.c_str()), old.data(),
                                                        old.size());
            if (row >= 0) {
                if (rewritten)
                    written.Before(target, uint32_t(row));
                target.Move(uint32_t(row));
                target.SetFieldByIndex(targetField, now.data(), now.size());
                target.SaveKeys(false);
            }
        } else {
            bool changed = false;
            for (uint32_t r = 0; r < target.GetRowCount(); ++r) {
                target.Move(r);
                const uint8_t* field = target.GetFieldPtr(targetField);
                // The second test leaves out rows that already hold the new value. With old 5 and
                // new 5 a row passes the first test and fails the second, so nothing is written or
                // reported.
                if (!target.IsFieldDifferent(field, old.data(), old.size(), targetField) &&
                    target.IsFieldDifferent(field, now.data(), now.size(), targetField)) {
                    if (rewritten)
                        written.Before(target, r);
                    target.SetFieldByIndex(targetField, now.data(), now.size());
                    changed = true;
                }
            }
            // Keys are saved once after the scan, and not at all when no row was written.
            if (changed)
                target.SaveKeys(false);
            target.MoveFirst();
        }
        // The callback runs after the writes, so the table shows the new values while the
        // arguments carry the old key row and image. It also runs before the cascade goes deeper.
        if (rewritten)
            written.Tell(target, rewritten);
    };
    Cascade(table, fieldIndex, "CascadeFieldChange", step, visited);
}

// The new row is in row layout and the old keys are in key layout, hence the two kinds of offset
// below. True means the input was usable, even when no key differed; false means a missing table,
// a null pointer or a buffer that is too short.
bool CDataSet::CascadeKeyChange(int16_t tableId, const void* newRow, size_t newRowSize, const void* keyRow,
                                size_t keyRowSize, const RowRewritten& rewritten)
{
    CBaseData* table = GetTable(tableId);
    if (!table || !newRow || !keyRow || newRowSize < table->GetRowLength() || keyRowSize < table->GetKeyRowLength())
        return false;
    const uint8_t* row = static_cast<const uint8_t*>(newRow);
    const uint8_t* keys = static_cast<const uint8_t*>(keyRow);
    for (int k = table->GetKeyCount(); k-- > 0;) {
        int field = table->GetKeyFieldIndex(k);
        const uint8_t* now = row + table->GetFieldOffset(field);
        const uint8_t* old = keys + table->GetKeyOffset(k);
        if (CBaseData::CompareValues(now, old, table->GetFieldSizeByIndex(field), table->GetFieldType(field)))
            CascadeFieldChange(table, now, old, field, rewritten);
    }
    return true;
}

void CDataSet::CascadeFieldDelete(CBaseData* table, const void* value, int fieldIndex)
{
    if (!table || !value || fieldIndex < 0 || fieldIndex >= table->GetFieldCount())
        return;
    size_t size = table->GetFieldSizeByIndex(fieldIndex);
    std::vector<uint8_t> copy(static_cast<const uint8_t*>(value), static_cast<const uint8_t*>(value) + size);
    std::vector<Visit> visited;
    auto step = [&](CBaseData& target, int targetField, const TABLE_RELATION& rel) {
        if (rel.ByKey == 1) {
            target.DeleteRowByKeyField(rel.TargetField.c_str(), copy.data(), copy.size());
            return;
        }
        // The index moves on only past a row that stays, because a deletion brings the next row to
        // the same index. If rows 1 and 2 of four match, both are deleted at index 1. The row
        // count is read again each time.
        for (uint32_t r = 0; r < target.GetRowCount();) {
            target.Move(r);
            if (!target.IsFieldDifferent(target.GetFieldPtr(targetField), copy.data(), copy.size(), targetField))
                target.DeleteCurrentRow();
            else
                ++r;
        }
        target.MoveFirst();
    };
    Cascade(table, fieldIndex, "CascadeFieldDelete", step, visited);
}

// Nothing is compared here: the value of each key field is cascaded, from the last key to the
// first, each with its own visited list. The table's own row is not removed by this call itself.
bool CDataSet::CascadeKeyDelete(int16_t tableId, const void* keyRow, size_t keyRowSize)
{
    CBaseData* table = GetTable(tableId);
    if (!table || !keyRow || keyRowSize < table->GetKeyRowLength())
        return false;
    const uint8_t* keys = static_cast<const uint8_t*>(keyRow);
    for (int k = table->GetKeyCount(); k-- > 0;)
        CascadeFieldDelete(table, keys + table->GetKeyOffset(k), table->GetKeyFieldIndex(k));
    return true;
}
