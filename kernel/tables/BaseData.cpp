// Schema, field access, rows and cursor of CBaseData. Search, filters and comparisons
// are in BaseDataSearch.cpp, the table block in TableBlock.cpp.
#include "kernel/tables/BaseData.h"

#include <algorithm>
#include <cstring>

// Several type codes share one class, so callers can compare storage kinds instead of codes. A
// code not listed here counts as plain bytes.
FieldClass ClassOfFieldType(int32_t type)
{
    switch (type) {
    case FT_BOOL: return FieldClass::Bool;
    case FT_CHAR: return FieldClass::Int8;
    case FT_SHORT: return FieldClass::Int16;
    case FT_INT:
    case FT_INT_100: return FieldClass::Int32;
    case FT_DOUBLE:
    case FT_DOUBLE_19:
    case FT_DOUBLE_20:
    case FT_DOUBLE_21: return FieldClass::Double;
    case FT_FLOAT: return FieldClass::Float;
    case FT_INT64:
    case FT_INT64_16: return FieldClass::Int64;
    case FT_TIME:
    case FT_TIME_22:
    case FT_TIME_23: return FieldClass::Time;
    case FT_STRING: return FieldClass::Text;
    default: return FieldClass::Bytes;
    }
}

// A new table points at the one shared empty layout and gets its own at the first AddField.
CBaseData::CBaseData() : m_layout(EmptyLayout())
{
}
CBaseData::~CBaseData() = default;

int16_t CBaseData::GetTypeId() const { return m_id; }
const char* CBaseData::GetName() const { return m_name.c_str(); }

void CBaseData::SetName(const std::string& name)
{
    // The name ends at an embedded NUL or at kMaxNameLength, whichever comes first.
    m_name = name.substr(0, std::min(kMaxNameLength, strnlen(name.c_str(), name.size())));
}

// ---------------------------------------------------------------- schema

const std::shared_ptr<const CBaseData::Layout>& CBaseData::EmptyLayout()
{
    // The static pointer holds a reference of its own, so a table using this layout sees a use
    // count of at least 2 and EditLayout copies it before any change.
    static const std::shared_ptr<const Layout> empty = std::make_shared<const Layout>();
    return empty;
}

// Copy on write: tables that took their schema through CopySchema share one layout object. Every
// change to the fields must go through here, or it would alter the other tables' columns while
// their row lengths and buffers stayed as they were.
CBaseData::Layout& CBaseData::EditLayout()
{
    // Held by this table alone, the layout was made here unshared and may change in place.
    if (m_layout.use_count() != 1)
        m_layout = std::make_shared<Layout>(*m_layout);
    return const_cast<Layout&>(*m_layout);
}

// Appends a field at the end of the row; fields of 4 and then 2 bytes get offsets 0 and 4 and make
// the row 6 bytes long. A key field also gets a place in the separate saved-key row, with its own
// offset. Duplicate names are accepted, and GetFieldIndex then finds the first.
bool CBaseData::AddField(const char* name, uint16_t size, int32_t type, bool key, bool /*grow*/)
{
    // Existing rows are always widened with the new field zero-filled: a row buffer that
    // no longer matched the row length would be read past its end. The grow flag only
    // said this was wanted; it is now what always happens.
    if (m_rowCount > 0)
        ReshapeForNewField(size, key);
    // Existing rows must be widened before this point, because ReshapeForNewField works from the
    // old m_rowLen and m_keyLen.
    Layout& layout = EditLayout();
    layout.fields.push_back(FIELD_INFO{name ? name : "", size, type});
    // The offset is the row length before it grows by this field.
    layout.offsets.push_back(m_rowLen);
    if (key)
        layout.keys.push_back(KeyInfo{name ? name : "", int(layout.fields.size()) - 1, m_keyLen});
    m_rowLen += size;
    if (key)
        m_keyLen += size;
    return true;
}

void CBaseData::ReshapeForNewField(uint16_t size, bool key)
{
    // Builds a zeroed buffer at the new stride and copies each old row to its new place. Two
    // 4-byte rows widened by 2 bytes take 12 bytes, and the second row moves from byte 4 to byte
    // 6.
    RowBuffer rows(size_t(m_rowCount) * (m_rowLen + size), 0);
    for (uint32_t r = 0; r < m_rowCount; ++r)
        std::memcpy(&rows[size_t(r) * (m_rowLen + size)], &m_rows[size_t(r) * m_rowLen], m_rowLen);
    m_rows.swap(rows);
    if (key) {
        RowBuffer keys(size_t(m_rowCount) * (m_keyLen + size), 0);
        // For the first key field there are no old key bytes to carry over; the new saved keys
        // stay zero, matching the zero-filled field in the rows.
        for (uint32_t r = 0; r < m_rowCount; ++r)
            if (m_keyLen)
                std::memcpy(&keys[size_t(r) * (m_keyLen + size)], &m_savedKeys[size_t(r) * m_keyLen], m_keyLen);
        m_savedKeys.swap(keys);
    }
}

int CBaseData::GetFieldIndex(const char* name) const
{
    if (!name)
        return -1;
    for (size_t i = 0; i < m_layout->fields.size(); ++i)
        if (m_layout->fields[i].name == name)
            return int(i);
    return -1;
}

int CBaseData::GetKeyIndex(const char* name) const
{
    if (!name)
        return -1;
    // Searches from the end, so among keys of the same name the last one added wins, while
    // GetFieldIndex returns the first field of a name.
    for (size_t i = m_layout->keys.size(); i-- > 0;)
        if (m_layout->keys[i].name == name)
            return int(i);
    return -1;
}

const char* CBaseData::GetFieldName(int index) const
{
    return index >= 0 && size_t(index) < m_layout->fields.size() ? m_layout->fields[index].name.c_str() : nullptr;
}

const char* CBaseData::GetKeyName(int index) const
{
    return index >= 0 && size_t(index) < m_layout->keys.size() ? m_layout->keys[index].name.c_str() : nullptr;
}

uint16_t CBaseData::GetFieldSizeByIndex(int index) const
{
    return index >= 0 && size_t(index) < m_layout->fields.size() ? m_layout->fields[index].size : 0;
}

int32_t CBaseData::GetFieldType(int index) const
{
    return index >= 0 && size_t(index) < m_layout->fields.size() ? m_layout->fields[index].type : 0;
}

uint16_t CBaseData::GetFieldSize(const char* name) const
{
    return GetFieldSizeByIndex(GetFieldIndex(name));
}

uint32_t CBaseData::GetFieldOffset(int index) const
{
    return index >= 0 && size_t(index) < m_layout->offsets.size() ? m_layout->offsets[index] : 0;
}

int CBaseData::GetKeyFieldIndex(int keyIndex) const
{
    return keyIndex >= 0 && size_t(keyIndex) < m_layout->keys.size() ? m_layout->keys[keyIndex].field : -1;
}

uint32_t CBaseData::GetKeyOffset(int keyIndex) const
{
    return keyIndex >= 0 && size_t(keyIndex) < m_layout->keys.size() ? m_layout->keys[keyIndex].offset : 0;
}

// Takes over layout, lengths, id and name but leaves the row buffers alone. Rows already held
// would no longer fit the new row length, so a caller must replace them, as CopyFrom and CopyTable
// do.
void CBaseData::CopySchema(const CBaseData& other)
{
    if (&other == this)
        return;
    m_layout = other.m_layout;
    m_rowLen = other.m_rowLen;
    m_keyLen = other.m_keyLen;
    m_id = other.GetTypeId();
    SetName(other.GetName());
}

void CBaseData::ClearFields()
{
    m_layout = EmptyLayout();
    m_rowLen = 0;
    m_keyLen = 0;
}

// ---------------------------------------------------------------- field access

uint8_t* CBaseData::GetRow(uint32_t index)
{
    // Null for an index past the end and for a table without fields. The product is formed in
    // size_t because it can pass 32 bits: row 70000 of 65535-byte rows starts at byte
    // 4,587,450,000.
    return index < m_rowCount && m_rowLen ? &m_rows[size_t(index) * m_rowLen] : nullptr;
}

const uint8_t* CBaseData::GetRow(uint32_t index) const
{
    return index < m_rowCount && m_rowLen ? &m_rows[size_t(index) * m_rowLen] : nullptr;
}

uint8_t* CBaseData::GetKeyRow(uint32_t index)
{
    return index < m_rowCount && m_keyLen ? &m_savedKeys[size_t(index) * m_keyLen] : nullptr;
}

const uint8_t* CBaseData::GetKeyRow(uint32_t index) const
{
    return index < m_rowCount && m_keyLen ? &m_savedKeys[size_t(index) * m_keyLen] : nullptr;
}

// Points into the current row's bytes, not at a copy, so the pointer must not be kept across calls
// that add, remove or reshape rows.
uint8_t* CBaseData::GetFieldPtr(int index)
{
    uint8_t* row = GetRow(m_cur);
    if (!row || index < 0 || size_t(index) >= m_layout->fields.size())
        return nullptr;
    return row + m_layout->offsets[index];
}

const uint8_t* CBaseData::GetFieldPtr(int index) const
{
    const uint8_t* row = GetRow(m_cur);
    if (!row || index < 0 || size_t(index) >= m_layout->fields.size())
        return nullptr;
    return row + m_layout->offsets[index];
}

uint8_t* CBaseData::GetFieldPtr(const char* name) { return GetFieldPtr(GetFieldIndex(name)); }

// Text into a field: the source's text up to its NUL, cut to size - 1 bytes, NUL-padded.
static void WriteText(uint8_t* field, size_t size, const void* source, size_t sourceSize)
{
    // A zero-width field has no room even for the NUL, and size - 1 below would wrap around.
    if (size == 0)
        return;
    // One byte is reserved for the NUL: "abcdefghij" into an 8-byte field stores "abcdefg". The
    // rest is zeroed so that no bytes of a longer earlier text remain behind the new one.
    size_t n = strnlen(static_cast<const char*>(source), std::min(sourceSize, size - 1));
    std::memcpy(field, source, n);
    std::memset(field + n, 0, size - n);
}

// Writes into the current row. Text may be shorter or longer than the field, but any other type
// needs at least the field's width, and extra source bytes are ignored. The saved key is not
// touched, so a changed key field differs from its saved key until SaveKeys runs.
bool CBaseData::SetFieldByIndex(int index, const void* source, size_t sourceSize)
{
    uint8_t* field = GetFieldPtr(index);
    if (!field || !source)
        return false;
    const FIELD_INFO& f = m_layout->fields[index];
    if (f.type == FT_STRING) {
        WriteText(field, f.size, source, sourceSize);
        return true;
    }
    if (sourceSize < f.size)
        return false;
    std::memcpy(field, source, f.size);
    return true;
}

bool CBaseData::SetField(const char* name, const void* source, size_t sourceSize)
{
    int index = GetFieldIndex(name);
    if (index < 0)
        return false;
    return SetFieldByIndex(index, source, sourceSize);
}

// A field out into a caller's buffer of outSize bytes.
static bool ReadFieldOut(const uint8_t* field, const FIELD_INFO& f, void* out, size_t outSize)
{
    if (!out || outSize == 0)
        return false;
    if (f.type == FT_STRING) {
        // The search stops at the field's width as well as the buffer's, since a received field
        // may fill its whole width without a NUL.
        size_t n = strnlen(reinterpret_cast<const char*>(field), std::min<size_t>(f.size, outSize - 1));
        std::memcpy(out, field, n);
        std::memset(static_cast<uint8_t*>(out) + n, 0, outSize - n);
        return true;
    }
    // Values other than text are never cut: a buffer smaller than the field is refused and left
    // unwritten.
    if (outSize < f.size)
        return false;
    std::memcpy(out, field, f.size);
    return true;
}

bool CBaseData::GetField(const char* name, void* out, size_t outSize) const
{
    int index = GetFieldIndex(name);
    const uint8_t* field = GetFieldPtr(index);
    // An unknown name has index -1, which makes the field pointer null, so the layout is not
    // indexed with it.
    return field && ReadFieldOut(field, m_layout->fields[index], out, outSize);
}

bool CBaseData::GetFieldText(const char* name, std::string& out) const
{
    int index = GetFieldIndex(name);
    const uint8_t* field = GetFieldPtr(index);
    if (!field)
        return false;
    // Text that fills the field without a NUL is taken at its full width. The field's type is not
    // checked here.
    out.assign(reinterpret_cast<const char*>(field),
               strnlen(reinterpret_cast<const char*>(field), m_layout->fields[index].size));
    return true;
}

uint8_t* CBaseData::GetKeyFieldPtr(int keyIndex)
{
    uint8_t* keyRow = GetKeyRow(m_cur);
    if (!keyRow || keyIndex < 0 || size_t(keyIndex) >= m_layout->keys.size())
        return nullptr;
    return keyRow + m_layout->keys[keyIndex].offset;
}

uint8_t* CBaseData::GetSavedKeyPtr(const char* keyName) { return GetKeyFieldPtr(GetKeyIndex(keyName)); }

bool CBaseData::SetSavedKey(const char* keyName, const void* source, size_t sourceSize)
{
    int k = GetKeyIndex(keyName);
    uint8_t* p = GetKeyFieldPtr(k);
    if (!p || !source)
        return false;
    // A key takes its type and width from the field it was declared with; the saved-key row holds
    // just the bytes.
    const FIELD_INFO& f = m_layout->fields[m_layout->keys[k].field];
    if (f.type == FT_STRING) {
        WriteText(p, f.size, source, sourceSize);
        return true;
    }
    if (sourceSize < f.size)
        return false;
    std::memcpy(p, source, f.size);
    return true;
}

bool CBaseData::GetSavedKey(const char* keyName, void* out, size_t outSize) const
{
    int k = GetKeyIndex(keyName);
    const uint8_t* keyRow = GetKeyRow(m_cur);
    if (k < 0 || !keyRow || !out)
        return false;
    const FIELD_INFO& f = m_layout->fields[m_layout->keys[k].field];
    // Unlike GetField, this copies the key's full width for text as well, so a text key also needs
    // a buffer as wide as its field.
    if (outSize < f.size)
        return false;
    std::memcpy(out, keyRow + m_layout->keys[k].offset, f.size);
    return true;
}

// Copies each key field from its offset in the row to its packed offset in the saved-key row.
// Without key fields GetKeyRow returns null and nothing happens.
void CBaseData::SaveKeysOfRow(uint32_t row)
{
    uint8_t* keyRow = GetKeyRow(row);
    const uint8_t* data = GetRow(row);
    if (!keyRow || !data)
        return;
    for (const KeyInfo& k : m_layout->keys)
        std::memcpy(keyRow + k.offset, data + m_layout->offsets[k.field], m_layout->fields[k.field].size);
}

void CBaseData::SaveKeys(bool currentOnly)
{
    if (m_layout->keys.empty() || m_rowCount == 0)
        return;
    if (currentOnly) {
        SaveKeysOfRow(m_cur);
        return;
    }
    for (uint32_t r = 0; r < m_rowCount; ++r)
        SaveKeysOfRow(r);
    // Saving every row also puts the cursor back on the first row; saving just the current one
    // leaves it in place.
    MoveFirst();
}

void CBaseData::RestoreKeys(bool currentOnly)
{
    // The check for no rows also keeps m_rowCount - 1 below from wrapping to the largest index.
    if (m_layout->keys.empty() || m_rowCount == 0)
        return;
    uint32_t first = currentOnly ? m_cur : 0;
    uint32_t last = currentOnly ? m_cur : m_rowCount - 1;
    for (uint32_t r = first; r <= last; ++r) {
        // SetField writes to the row under the cursor, so the cursor has to follow the loop.
        Move(r);
        const uint8_t* keyRow = GetKeyRow(r);
        for (const KeyInfo& k : m_layout->keys)
            SetField(k.name.c_str(), keyRow + k.offset, m_layout->fields[k.field].size);
    }
    if (!currentOnly)
        MoveFirst();
}

// ---------------------------------------------------------------- rows

bool CBaseData::SetRow(const void* rowImage)
{
    uint8_t* row = GetCurrentRow();
    if (!row || !rowImage)
        return false;
    // Reads m_rowLen bytes, so the image must have this table's exact row layout. The saved keys
    // keep their earlier values.
    std::memcpy(row, rowImage, m_rowLen);
    return true;
}

// Appends one row, zeroed when row is null, and makes it current. The sources carry no size: row
// must supply m_rowLen bytes and keyRow m_keyLen bytes. Without keyRow the saved keys are taken
// from the new row itself.
bool CBaseData::AddRow(const void* row, const void* keyRow)
{
    size_t at = m_rows.size();
    if (row)
        m_rows.insert(m_rows.end(), static_cast<const uint8_t*>(row), static_cast<const uint8_t*>(row) + m_rowLen);
    else
        m_rows.resize(at + m_rowLen, 0);
    if (keyRow)
        m_savedKeys.insert(m_savedKeys.end(), static_cast<const uint8_t*>(keyRow),
                           static_cast<const uint8_t*>(keyRow) + m_keyLen);
    else
        m_savedKeys.resize(m_savedKeys.size() + m_keyLen, 0);
    // The old count is the new row's index. It must be counted before SaveKeysOfRow, because
    // GetRow refuses indexes at or above m_rowCount.
    m_cur = m_rowCount++;
    if (!keyRow)
        SaveKeysOfRow(m_cur);
    ClearFlags();
    return true;
}

bool CBaseData::AppendRows(const CBaseData* other, uint32_t count)
{
    if (!other || other->m_rowCount == 0 || count == 0)
        return true;
    // Rows are copied as raw bytes, so both tables must agree in layout. An empty source or a
    // count of 0 has already returned true without this check.
    if (!HasSameLayout(*other))
        return false;
    // A count above the source's rows means all of them. The saved keys come along unchanged, and
    // the cursor stays where it was.
    count = std::min(count, other->m_rowCount);
    if (other == this) {
        // Appending a table to itself: copy the source range first, the buffers grow under it.
        std::vector<uint8_t> rows(m_rows.begin(), m_rows.begin() + size_t(count) * m_rowLen);
        std::vector<uint8_t> keys(m_savedKeys.begin(), m_savedKeys.begin() + size_t(count) * m_keyLen);
        m_rows.insert(m_rows.end(), rows.data(), rows.data() + rows.size());
        m_savedKeys.insert(m_savedKeys.end(), keys.data(), keys.data() + keys.size());
    } else {
        m_rows.insert(m_rows.end(), other->m_rows.begin(), other->m_rows.begin() + size_t(count) * m_rowLen);
        m_savedKeys.insert(m_savedKeys.end(), other->m_savedKeys.begin(),
                           other->m_savedKeys.begin() + size_t(count) * m_keyLen);
    }
    m_rowCount += count;
    ClearFlags();
    return true;
}

bool CBaseData::DeleteCurrentRow()
{
    if (m_rowCount == 0)
        return true;
    if (m_rowCount == 1) {
        // Deleting the last remaining row goes through RemoveAllRows so that cursor and flags take
        // their empty state.
        RemoveAllRows();
        return true;
    }
    uint32_t at = m_cur;
    m_rows.erase(m_rows.begin() + size_t(at) * m_rowLen, m_rows.begin() + size_t(at + 1) * m_rowLen);
    m_savedKeys.erase(m_savedKeys.begin() + size_t(at) * m_keyLen, m_savedKeys.begin() + size_t(at + 1) * m_keyLen);
    bool wasLast = at == m_rowCount - 1;
    --m_rowCount;
    // With three rows, deleting row 2 moves the cursor back to row 1 and sets m_eof. Deleting row
    // 1 leaves the cursor at 1, which is now the former row 2.
    if (wasLast) {
        if (m_cur > 0)
            --m_cur;
        m_eof = true;
    } else if (m_cur == 0) {
        m_bof = true;
    }
    return true;
}

bool CBaseData::DeleteRow(uint32_t index)
{
    // Move refuses an index past the end, so nothing is deleted then. After a deletion the cursor
    // stays near the gap rather than returning to its earlier row.
    if (!Move(index))
        return false;
    return DeleteCurrentRow();
}

bool CBaseData::DeleteRowByKey(const void* keyRow)
{
    int64_t index = FindRowIndexByKey(keyRow);
    return index >= 0 && DeleteRow(uint32_t(index));
}

bool CBaseData::DeleteRowByKeyField(const char* keyName, const void* value, size_t valueSize)
{
    int64_t index = FindRowIndexByKeyValue(GetKeyIndex(keyName), value, valueSize);
    return index >= 0 && DeleteRow(uint32_t(index));
}

int CBaseData::DeleteRowsByValue(const char* fieldName, const void* value, size_t valueSize)
{
    int index = GetFieldIndex(fieldName);
    if (index < 0 || !value)
        return 0;
    int deleted = 0;
    // Runs from the last row down, so that a deletion shifts just the rows already examined. Going
    // upwards, the row after each deleted one would be skipped.
    for (uint32_t r = m_rowCount; r-- > 0;) {
        const uint8_t* field = GetRow(r) + m_layout->offsets[index];
        if (!ValueDiffers(index, field, value, valueSize, true)) {
            DeleteRow(r);
            ++deleted;
        }
    }
    MoveFirst();
    return deleted;
}

void CBaseData::RemoveAllRows()
{
    // Swapping with a fresh temporary gives up the buffers themselves, whereas assign in LoadRows
    // can reuse their room.
    RowBuffer().swap(m_rows);
    RowBuffer().swap(m_savedKeys);
    m_rowCount = 0;
    m_cur = 0;
    SetEmptyFlags();
}

void CBaseData::Reset()
{
    RemoveAllRows();
    m_schema = false;
}

bool CBaseData::SetRowCount(int64_t count)
{
    // The old rows go before the count is checked, so a refused count, 0 included, leaves the
    // table empty.
    RemoveAllRows();
    if (count < 1 || count > int64_t(UINT32_MAX))
        return false;
    m_rows.assign(size_t(count) * m_rowLen, 0);
    m_savedKeys.assign(size_t(count) * m_keyLen, 0);
    m_rowCount = uint32_t(count);
    m_cur = 0;
    ClearFlags();
    return true;
}

// Replaces all rows with a block of raw row bytes. With 12-byte rows, 36 bytes load three rows and
// 40 bytes are refused. All checks come before the first change, so a refused block leaves the
// table as it was. An empty block is valid and empties the table.
bool CBaseData::LoadRows(const void* rows, size_t rowBytes, const void* keyRows, size_t keyBytes)
{
    size_t count = 0;
    if (rows && rowBytes) {
        if (m_rowLen == 0 || rowBytes % m_rowLen != 0 || rowBytes / m_rowLen > UINT32_MAX)
            return false;
        count = rowBytes / m_rowLen;
        // Saved keys must match the row count exactly: three rows with a 4-byte key need 12 bytes.
        // Null or zero-length keys are no error; they are rebuilt from the rows below.
        if (keyRows && keyBytes && keyBytes != count * m_keyLen)
            return false;
    }
    m_schema = false;
    if (count == 0) {
        RemoveAllRows();
        return true;
    }
    // assign keeps room reserved for a table that arrives in parts.
    const uint8_t* r = static_cast<const uint8_t*>(rows);
    m_rows.assign(r, r + rowBytes);
    m_rowCount = uint32_t(count);
    m_cur = 0;
    ClearFlags();
    if (keyRows && keyBytes) {
        const uint8_t* k = static_cast<const uint8_t*>(keyRows);
        m_savedKeys.assign(k, k + keyBytes);
    } else {
        m_savedKeys.assign(count * m_keyLen, 0);
        // SaveKeys works through m_rowCount and the row buffers, so both must be set by now.
        SaveKeys(false);
    }
    return true;
}

bool CBaseData::ShareRows(SharedRowBytes& shared, size_t offset, size_t rowBytes, size_t room, const void* keyRows,
                          size_t keyBytes)
{
    // Refused or loaded exactly as LoadRows would; only where the rows end up differs.
    if (rowBytes == 0)
        return LoadRows(nullptr, 0, keyRows, keyBytes);
    // The offset is tested first so that the subtraction cannot wrap. In a 100-byte buffer, offset
    // 90 with room 20 is refused because just 10 bytes remain. The room may exceed rowBytes, which
    // leaves space for rows still to come.
    if (offset > shared.size() || room > shared.size() - offset || rowBytes > room)
        return false;
    if (m_rowLen == 0 || rowBytes % m_rowLen != 0 || rowBytes / m_rowLen > UINT32_MAX)
        return false;
    const size_t count = rowBytes / m_rowLen;
    if (keyRows && keyBytes && keyBytes != count * m_keyLen)
        return false;
    m_schema = false;
    // The saved keys first: rows appended later may be moved down over them.
    if (keyRows && keyBytes) {
        const uint8_t* k = static_cast<const uint8_t*>(keyRows);
        m_savedKeys.assign(k, k + keyBytes);
    }
    m_rows = shared.Slice(offset, rowBytes, room);
    m_rowCount = uint32_t(count);
    m_cur = 0;
    ClearFlags();
    // Keys derived from the rows have to wait until m_rows refers to the slice, unlike keys that
    // were passed in.
    if (!(keyRows && keyBytes)) {
        m_savedKeys.assign(count * m_keyLen, 0);
        SaveKeys(false);
    }
    return true;
}

// A negative count copies all rows, 0 copies the schema alone, and a count above the source's is
// cut to it. Saved keys are copied as they stand, so a key edited in the source but not yet saved
// keeps its old saved value here.
bool CBaseData::CopyFrom(const CBaseData& other, int64_t count)
{
    if (&other == this)
        return true;
    RemoveAllRows();
    m_schema = false;
    CopySchema(other);
    uint32_t n = count < 0 ? other.m_rowCount : uint32_t(std::min<int64_t>(count, other.m_rowCount));
    if (n == 0)
        return true;
    m_rows.assign(other.m_rows.begin(), other.m_rows.begin() + size_t(n) * m_rowLen);
    m_savedKeys.assign(other.m_savedKeys.begin(), other.m_savedKeys.begin() + size_t(n) * m_keyLen);
    m_rowCount = n;
    m_cur = 0;
    ClearFlags();
    return true;
}

void CBaseData::CopyTable(const CBaseData& other)
{
    if (&other == this)
        return;
    CopySchema(other);
    m_rows = other.m_rows;
    m_savedKeys = other.m_savedKeys;
    m_rowCount = other.m_rowCount;
    // CopyFrom clears this flag, while a whole-table copy carries it over. The cursor position is
    // not copied.
    m_schema = other.m_schema;
    m_cur = 0;
    if (m_rowCount)
        ClearFlags();
    else
        SetEmptyFlags();
}

// Finds the row by key and replaces its whole image of m_rowLen bytes. The keys are saved again
// afterwards because the new image may carry a different key. The cursor does not move.
bool CBaseData::UpdateRow(const void* rowImage, const void* keyRow)
{
    if (!rowImage)
        return false;
    int64_t index = FindRowIndexByKey(keyRow);
    if (index < 0)
        return false;
    std::memcpy(GetRow(uint32_t(index)), rowImage, m_rowLen);
    SaveKeysOfRow(uint32_t(index));
    return true;
}

bool CBaseData::SetFieldInAllRows(const char* name, const void* value, size_t valueSize)
{
    int index = GetFieldIndex(name);
    if (index < 0 || !value)
        return false;
    bool ok = true;
    for (uint32_t r = 0; r < m_rowCount; ++r) {
        Move(r);
        // The write stands before && so that it still runs after an earlier row has failed. A
        // table without rows returns true.
        ok = SetFieldByIndex(index, value, valueSize) && ok;
    }
    MoveFirst();
    return ok;
}

// Returns true if at least one row was rewritten, and false when no row matched. Both values are
// passed with the same valueSize, and the cursor ends on the first row.
bool CBaseData::ReplaceFieldValue(const char* name, const void* oldValue, const void* newValue, size_t valueSize)
{
    int index = GetFieldIndex(name);
    if (index < 0 || !oldValue || !newValue)
        return false;
    bool changed = false;
    for (uint32_t r = 0; r < m_rowCount; ++r) {
        const uint8_t* field = GetRow(r) + m_layout->offsets[index];
        if (!ValueDiffers(index, field, oldValue, valueSize, true)) {
            Move(r);
            changed = SetFieldByIndex(index, newValue, valueSize) || changed;
        }
    }
    MoveFirst();
    return changed;
}

// ---------------------------------------------------------------- cursor

bool CBaseData::MoveFirst()
{
    m_cur = 0;
    if (m_rowCount == 0) {
        SetEmptyFlags();
        return false;
    }
    ClearFlags();
    return true;
}

bool CBaseData::MoveLast()
{
    if (m_rowCount == 0) {
        m_cur = 0;
        SetEmptyFlags();
        return false;
    }
    m_cur = m_rowCount - 1;
    ClearFlags();
    return true;
}

bool CBaseData::MoveNext()
{
    if (m_rowCount == 0) {
        SetEmptyFlags();
        return false;
    }
    // Stepping past the end keeps the cursor on the last row: with three rows it stays at 2, m_eof
    // is set and the result is false. A loop must therefore stop on the result or the flag, not on
    // the position.
    if (m_cur + 1 >= m_rowCount) {
        m_eof = true;
        return false;
    }
    ++m_cur;
    m_eof = false;
    return true;
}

bool CBaseData::MovePrev()
{
    if (m_rowCount == 0) {
        SetEmptyFlags();
        return false;
    }
    // Mirrors MoveNext: at row 0 the cursor stays and m_bof is set. The test also keeps the
    // unsigned index from wrapping below zero.
    if (m_cur == 0) {
        m_bof = true;
        return false;
    }
    --m_cur;
    m_bof = false;
    return true;
}

bool CBaseData::Move(uint32_t index)
{
    // Both flags are set for an empty table and cleared otherwise, even when the index is then
    // refused. A refused index leaves the cursor on its earlier row.
    m_bof = m_eof = m_rowCount == 0;
    if (index >= m_rowCount)
        return false;
    m_cur = index;
    return true;
}
