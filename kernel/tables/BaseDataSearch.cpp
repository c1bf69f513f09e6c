// Key matching, searches, row filters, comparisons and the typed field checks of CBaseData.
#include "kernel/tables/BaseData.h"
#include "kernel/tables/KeyFold.h"

#include <algorithm>
#include <cstring>

namespace {

// Two texts, each ending at its NUL or at its buffer's end. The kernel's texts are
// 8-bit ANSI; folding only ASCII letters keeps the comparison locale-free.
bool TextDiffers(const void* a, size_t alen, const void* b, size_t blen, bool exact)
{
    const uint8_t* x = static_cast<const uint8_t*>(a);
    const uint8_t* y = static_cast<const uint8_t*>(b);
    // Bounded by the buffer, so a text that fills its field without a NUL still ends at the
    // field's edge. "AB" in a 4-byte field and "AB" passed with 3 bytes both measure 2 and go on
    // to the byte comparison.
    size_t la = strnlen(reinterpret_cast<const char*>(x), alen);
    size_t lb = strnlen(reinterpret_cast<const char*>(y), blen);
    // Folding works byte for byte, so texts of unequal length cannot match; past this test one
    // length bounds both buffers.
    if (la != lb)
        return true;
    if (exact)
        return std::memcmp(x, y, la) != 0;
    for (size_t i = 0; i < la; ++i)
        if (FoldKeyByte(x[i]) != FoldKeyByte(y[i]))
            return true;
    return false;
}

// Bool and Int8 stand in for each other, as do Int32 and Time; every other class accepts only
// itself. Widths are not looked at here, FieldAccepts compares them.
bool AccessorAccepts(FieldClass accessor, FieldClass field)
{
    switch (accessor) {
    case FieldClass::Bool:
    case FieldClass::Int8: return field == FieldClass::Bool || field == FieldClass::Int8;
    case FieldClass::Int32: return field == FieldClass::Int32 || field == FieldClass::Time;
    case FieldClass::Time: return field == FieldClass::Time || field == FieldClass::Int32;
    default: return field == accessor;
    }
}

} // namespace

// ---------------------------------------------------------------- comparison

bool CBaseData::ValueDiffers(int index, const uint8_t* field, const void* value, size_t valueSize, bool exact) const
{
    // The index is used unchecked, so callers rule out a bad one first.
    const FIELD_INFO& f = m_layout->fields[index];
    if (f.type == FT_STRING)
        return TextDiffers(field, f.size, value, valueSize, exact);
    // A short value counts as different instead of being read past its end: a 4-byte int never
    // matches an 8-byte field. Of a longer value only the first f.size bytes count.
    if (valueSize < f.size)
        return true;
    // Numbers are compared as bytes, not by value, so a double 0.0 does not match a stored -0.0.
    return std::memcmp(field, value, f.size) != 0;
}

bool CBaseData::IsFieldDifferent(const void* fieldBytes, const void* value, size_t valueSize, int index) const
{
    if (index < 0 || size_t(index) >= m_layout->fields.size())
        return false;
    // Tested after the index, so an unknown field counts as equal even when a pointer is null.
    if (!fieldBytes || !value)
        return true;
    return ValueDiffers(index, static_cast<const uint8_t*>(fieldBytes), value, valueSize, false);
}

bool CBaseData::IsFieldDifferentExact(const void* fieldBytes, const void* value, size_t valueSize, int index) const
{
    if (index < 0 || size_t(index) >= m_layout->fields.size())
        return false;
    if (!fieldBytes || !value)
        return true;
    return ValueDiffers(index, static_cast<const uint8_t*>(fieldBytes), value, valueSize, true);
}

bool CBaseData::CompareValues(const void* a, const void* b, size_t length, int32_t type)
{
    if (type == FT_STRING)
        return TextDiffers(a, length, b, length, false);
    // Neither pointer is checked; both must hold length bytes.
    return std::memcmp(a, b, length) != 0;
}

bool CBaseData::CompareValuesExact(const void* a, const void* b, size_t length, int32_t type)
{
    if (type == FT_STRING)
        return TextDiffers(a, length, b, length, true);
    return std::memcmp(a, b, length) != 0;
}

// Compares exactly, where IsEqual ignores the case of text: "Pump" and "PUMP" differ here but not
// there. Going field by field instead of over the whole row keeps bytes after a text's NUL out of
// the result. The image must be a full row long.
bool CBaseData::IsRowEqual(uint32_t index, const void* rowImage) const
{
    const uint8_t* row = GetRow(index);
    if (!row || !rowImage)
        return false;
    const uint8_t* image = static_cast<const uint8_t*>(rowImage);
    for (size_t i = 0; i < m_layout->fields.size(); ++i)
        if (CompareValuesExact(row + m_layout->offsets[i], image + m_layout->offsets[i], m_layout->fields[i].size,
                               m_layout->fields[i].type))
            return false;
    return true;
}

bool CBaseData::IsEqual(const CBaseData& other) const
{
    // This table's offsets, sizes and types are applied to both tables below, so equal row lengths
    // keep the reads inside the other's rows. Saved keys and table names play no part.
    if (GetTypeId() != other.GetTypeId() || m_rowCount != other.m_rowCount || m_rowLen != other.m_rowLen)
        return false;
    for (uint32_t r = 0; r < m_rowCount; ++r) {
        const uint8_t* a = GetRow(r);
        const uint8_t* b = other.GetRow(r);
        for (size_t i = 0; i < m_layout->fields.size(); ++i)
            if (CompareValues(a + m_layout->offsets[i], b + m_layout->offsets[i], m_layout->fields[i].size,
                              m_layout->fields[i].type))
                return false;
    }
    return true;
}

// ---------------------------------------------------------------- keys

bool CBaseData::KeyRowMatches(uint32_t row, const uint8_t* keyRow) const
{
    // Matching uses the saved keys, not the row's present fields, so a row whose key field was
    // edited is still found under its old key until the keys are saved again.
    const uint8_t* saved = GetKeyRow(row);
    if (!saved)
        return false;
    for (size_t k = m_layout->keys.size(); k-- > 0;) {
        const KeyInfo& key = m_layout->keys[k];
        const FIELD_INFO& f = m_layout->fields[key.field];
        if (CompareValues(saved + key.offset, keyRow + key.offset, f.size, f.type))
            return false;
    }
    return true;
}

int64_t CBaseData::FindRowIndexByKey(const void* keyRow) const
{
    // Without key fields KeyRowMatches would have nothing to compare and accept any row that has a
    // key row, so such a table finds nothing.
    if (!keyRow || m_keyLen == 0)
        return -1;
    // The test comes before the decrement, so the unsigned counter stops cleanly: 3 rows are
    // visited as 2, 1, 0, and an empty table skips the loop.
    for (uint32_t r = m_rowCount; r-- > 0;)
        if (KeyRowMatches(r, static_cast<const uint8_t*>(keyRow)))
            return r;
    return -1;
}

uint8_t* CBaseData::FindRowByKey(const void* keyRow)
{
    // The cursor stays where it is, unlike in FindRowByKeyField.
    int64_t index = FindRowIndexByKey(keyRow);
    return index < 0 ? nullptr : GetRow(uint32_t(index));
}

int64_t CBaseData::FindRowIndexByKeyValue(int keyIndex, const void* value, size_t valueSize) const
{
    if (keyIndex < 0 || size_t(keyIndex) >= m_layout->keys.size() || !value)
        return -1;
    const KeyInfo& key = m_layout->keys[keyIndex];
    const FIELD_INFO& f = m_layout->fields[key.field];
    for (uint32_t r = m_rowCount; r-- > 0;) {
        const uint8_t* saved = GetKeyRow(r) + key.offset;
        // The same rule as ValueDiffers without exact, applied to the saved key instead of the
        // row's field.
        bool differs = f.type == FT_STRING ? TextDiffers(saved, f.size, value, valueSize, false)
                                           : valueSize < f.size || std::memcmp(saved, value, f.size) != 0;
        if (!differs)
            return r;
    }
    return -1;
}

uint8_t* CBaseData::FindRowByKeyField(const char* keyName, const void* keyRow)
{
    int k = GetKeyIndex(keyName);
    if (k < 0 || !keyRow)
        return nullptr;
    const KeyInfo& key = m_layout->keys[k];
    // keyRow is a whole key row, so the value is picked out at this key's own offset.
    int64_t index =
        FindRowIndexByKeyValue(k, static_cast<const uint8_t*>(keyRow) + key.offset, m_layout->fields[key.field].size);
    if (index < 0)
        return nullptr;
    // The found row becomes current, so field access then works on it; a miss leaves the cursor
    // alone.
    Move(uint32_t(index));
    return GetRow(uint32_t(index));
}

// ---------------------------------------------------------------- FindFirst

uint8_t* CBaseData::FindFirstRaw(const char* name, const void* value, size_t valueSize)
{
    int index = GetFieldIndex(name);
    // The search begins at row 0 wherever the cursor stood. The m_rowCount - 1 below needs at
    // least one row, which a successful MoveFirst implies.
    if (!MoveFirst())
        return nullptr;
    for (uint32_t r = 0; r < m_rowCount; ++r) {
        // A field the table does not have counts as equal, so it matches the first row.
        if (index < 0 ||
            (value && !ValueDiffers(index, GetRow(r) + m_layout->offsets[index], value, valueSize, false))) {
            Move(r);
            return GetRow(r);
        }
    }
    // A miss does not restore the cursor: it rests on the last row with the end flag set, so with
    // 5 rows m_cur is 4.
    m_cur = m_rowCount - 1;
    m_eof = true;
    return nullptr;
}

uint8_t* CBaseData::FindFirstString(const char* name, const char* text)
{
    // Returns before the cursor is touched, unlike a search that runs and misses.
    if (!text)
        return nullptr;
    return FindFirstRaw(name, text, std::strlen(text) + 1);
}

// ---------------------------------------------------------------- FilterRows

int CBaseData::FilterInto(CBaseData& target, int index, const void* value, size_t valueSize, bool stopAtFirst)
{
    // Filtering into itself would wipe the source rows at RemoveAllRows. Both refusals come before
    // that call, so on -1 the target keeps its rows.
    if (&target == this || !HasSameLayout(target))
        return -1;
    target.RemoveAllRows();
    target.m_schema = false;
    int copied = 0;
    // Matches at rows 1, 4 and 7 arrive in the target as 7, 4, 1; with stopAtFirst only 7 is
    // copied.
    for (uint32_t r = m_rowCount; r-- > 0;) {
        // A field the table lacks matches every row, while a null value for a known field matches
        // none.
        bool match =
            index < 0 || (value && !ValueDiffers(index, GetRow(r) + m_layout->offsets[index], value, valueSize, false));
        if (!match)
            continue;
        // Through the virtual AddRow so a table class refreshes its typed views.
        target.AddRow(GetRow(r), m_keyLen ? GetKeyRow(r) : nullptr);
        ++copied;
        if (stopAtFirst)
            break;
    }
    return copied;
}

int CBaseData::FilterRowsRaw(CBaseData& target, const char* name, const void* value, size_t valueSize, bool stopAtFirst)
{
    return FilterInto(target, GetFieldIndex(name), value, valueSize, stopAtFirst);
}

int CBaseData::FilterRowsChar(CBaseData& target, const char* name, int8_t value, bool stopAtFirst)
{
    return FilterRowsRaw(target, name, &value, sizeof value, stopAtFirst);
}

int CBaseData::FilterRowsShort(CBaseData& target, const char* name, int16_t value, bool stopAtFirst)
{
    return FilterRowsRaw(target, name, &value, sizeof value, stopAtFirst);
}

int CBaseData::FilterRowsInt(CBaseData& target, const char* name, int32_t value, bool stopAtFirst)
{
    return FilterRowsRaw(target, name, &value, sizeof value, stopAtFirst);
}

int CBaseData::FilterRowsDouble(CBaseData& target, const char* name, double value, bool stopAtFirst)
{
    return FilterRowsRaw(target, name, &value, sizeof value, stopAtFirst);
}

int CBaseData::FilterRowsFloat(CBaseData& target, const char* name, float value, bool stopAtFirst)
{
    return FilterRowsRaw(target, name, &value, sizeof value, stopAtFirst);
}

int CBaseData::FilterRowsString(CBaseData& target, const char* name, const char* text, bool stopAtFirst)
{
    // The target is still emptied, and for a known field stays empty with a result of 0.
    if (!text)
        return FilterInto(target, GetFieldIndex(name), nullptr, 0, stopAtFirst);
    return FilterRowsRaw(target, name, text, std::strlen(text) + 1, stopAtFirst);
}

// ---------------------------------------------------------------- typed access

bool CBaseData::FieldAccepts(int index, size_t width, FieldClass cls) const
{
    if (index < 0 || size_t(index) >= m_layout->fields.size())
        return false;
    const FIELD_INFO& f = m_layout->fields[index];
    // Type and declared size are independent in the schema, so both must fit: an Int32 accessor of
    // width 4 takes a 4-byte time field but refuses an FT_INT field declared with 2 bytes.
    return f.size == width && AccessorAccepts(cls, ClassOfFieldType(f.type));
}

bool CBaseData::ReadTyped(const char* name, void* out, size_t width, FieldClass cls) const
{
    int index = GetFieldIndex(name);
    const uint8_t* field = GetFieldPtr(index);
    if (!field || !out || !FieldAccepts(index, width, cls))
        return false;
    // Rows are packed, so a field may lie at an unaligned address; copying bytes avoids a typed
    // read there.
    std::memcpy(out, field, width);
    return true;
}

bool CBaseData::WriteTyped(const char* name, const void* value, size_t width, FieldClass cls)
{
    int index = GetFieldIndex(name);
    if (!FieldAccepts(index, width, cls))
        return false;
    // No row pointer is taken here, unlike in ReadTyped: SetFieldByIndex works on the current row
    // and its result is passed on.
    return SetFieldByIndex(index, value, width);
}
