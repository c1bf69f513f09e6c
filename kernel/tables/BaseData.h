// One kernel table in memory: a typed field list with key fields, fixed-length packed
// rows in field order, the key values each row had when it was loaded (the saved keys,
// by which updates and deletes find their rows), a record cursor, an id and a name.
// Rows are plain byte buffers addressed through the field table; every accessor checks
// the field's size against the caller's buffer, so nothing reads or writes past a field.
// The wire form of a table (the table block) is built and parsed here too (TableBlock.cpp).
//
// Row counts are 32-bit in memory: the node table of a large network passes 65535 rows,
// which the 16-bit count of one block cannot carry; a data set sends such a table as
// several blocks of the same name, which the receiver merges back in order.
#pragma once

#include "kernel/tables/RowBuffer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ByteWriter;

// Field type codes. The width of a field is its declared size; the type tells how its
// bytes are read, compared and traced. Codes outside this list are plain bytes.
enum FIELD_TYPE : int32_t {
    FT_BOOL = 1,
    FT_CHAR = 2,   // signed 8-bit
    FT_SHORT = 3,  // signed 16-bit
    FT_INT = 4,    // signed 32-bit
    FT_DOUBLE = 5,
    FT_FLOAT = 6,
    FT_INT64 = 7,
    FT_TIME = 8,   // 32-bit seconds since 1970
    FT_STRING = 10, // NUL-terminated within the field, NUL-padded
    FT_INT64_16 = 16,
    FT_DOUBLE_19 = 19,
    FT_DOUBLE_20 = 20,
    FT_DOUBLE_21 = 21,
    FT_TIME_22 = 22,
    FT_TIME_23 = 23,
    FT_INT_100 = 100,
};

// How a type code's bytes are understood.
enum class FieldClass { Bool, Int8, Int16, Int32, Int64, Float, Double, Time, Text, Bytes };
// Any code outside the list is FieldClass::Bytes: a received schema may carry it, and
// its fields are kept as plain bytes of their declared size.
FieldClass ClassOfFieldType(int32_t type);

struct FIELD_INFO {
    std::string name;
    uint16_t size = 0;
    int32_t type = 0;
};

class CBaseData {
public:
    static constexpr size_t kMaxNameLength = 32;
    static constexpr uint32_t kMaxBlockRows = 0xFFFF;

    CBaseData();
    virtual ~CBaseData();
    CBaseData(const CBaseData&) = delete;
    CBaseData& operator=(const CBaseData&) = delete;

    // ---- virtual operations (the table classes override the last six) ----
    // Writes a field of the current row. Text is cut to size - 1 bytes and NUL-padded;
    // any other field takes exactly its size from a source of at least that many bytes.
    virtual bool SetFieldByIndex(int index, const void* source, size_t sourceSize);
    virtual bool SetField(const char* name, const void* source, size_t sourceSize);
    // Replaces all rows. rowBytes must be a multiple of the row length; saved-key rows,
    // when given with a non-zero count, must be exactly row count x key-row length bytes,
    // else they are taken from the rows. Refused (table unchanged) on a size mismatch.
    virtual bool LoadRows(const void* rows, size_t rowBytes, const void* keyRows, size_t keyBytes);
    // Schema and the first count rows (all for -1) with their saved keys; cursor on row 0.
    // A table without key fields has its rows copied too.
    virtual bool CopyFrom(const CBaseData& other, int64_t count = -1);
    // Appends a row (zeros for null) and its saved keys (from the row for null); the
    // images are row length and key-row length bytes. The new row becomes current.
    virtual bool AddRow(const void* row = nullptr, const void* keyRow = nullptr);
    // Appends the first count rows and saved keys of a table of the same layout.
    // Refused when the row or key-row lengths differ.
    virtual bool AppendRows(const CBaseData* other, uint32_t count);
    virtual int16_t GetTypeId() const;
    virtual const char* GetName() const;

    // ---- identity ----
    void SetTypeId(int16_t id) { m_id = id; }
    void SetName(const std::string& name);

    // ---- schema ----
    bool AddField(const char* name, uint16_t size, int32_t type, bool key = false, bool grow = false);
    bool AddField(const std::string& name, uint16_t size, int32_t type, bool key = false, bool grow = false)
    {
        return AddField(name.c_str(), size, type, key, grow);
    }
    int GetFieldIndex(const char* name) const;
    int GetKeyIndex(const char* name) const;
    bool IsKeyField(const char* name) const { return GetKeyIndex(name) >= 0; }
    const char* GetFieldName(int index) const;
    const char* GetKeyName(int index) const;
    uint16_t GetFieldSizeByIndex(int index) const;
    int32_t GetFieldType(int index) const;
    uint16_t GetFieldSize(const char* name) const;
    uint32_t GetFieldOffset(int index) const;
    int GetFieldCount() const { return int(m_layout->fields.size()); }
    int GetKeyCount() const { return int(m_layout->keys.size()); }
    // Field index of key k, and its offset in the saved-key row.
    int GetKeyFieldIndex(int keyIndex) const;
    uint32_t GetKeyOffset(int keyIndex) const;
    const std::vector<FIELD_INFO>& GetFields() const { return m_layout->fields; }
    uint32_t GetRowLength() const { return m_rowLen; }
    uint32_t GetKeyRowLength() const { return m_keyLen; }
    void CopySchema(const CBaseData& other);
    void ClearFields();
    // Same row length and key-row length: rows of one can be appended to the other.
    bool HasSameLayout(const CBaseData& other) const
    {
        return m_rowLen == other.m_rowLen && m_keyLen == other.m_keyLen;
    }

    // ---- field access (current row) ----
    // Text: the stored text cut to outSize - 1 and NUL-terminated; other fields need an
    // output of at least the field's size.
    bool GetField(const char* name, void* out, size_t outSize) const;
    bool GetFieldText(const char* name, std::string& out) const;
    uint8_t* GetFieldPtr(const char* name);
    uint8_t* GetFieldPtr(int index);
    const uint8_t* GetFieldPtr(int index) const;
    uint8_t* GetFieldPtrByName(const char* name) { return GetFieldPtr(name); }
    bool SetSavedKey(const char* keyName, const void* source, size_t sourceSize);
    bool GetSavedKey(const char* keyName, void* out, size_t outSize) const;
    uint8_t* GetKeyFieldPtr(int keyIndex);
    uint8_t* GetSavedKeyPtr(const char* keyName);
    void SaveKeys(bool currentOnly = false);
    void RestoreKeys(bool currentOnly = false);

    // ---- rows ----
    uint32_t GetRowCount() const { return m_rowCount; }
    uint32_t GetCurrentIndex() const { return m_cur; }
    // Addresses in the buffers; null out of range.
    uint8_t* GetRow(uint32_t index);
    const uint8_t* GetRow(uint32_t index) const;
    uint8_t* GetCurrentRow() { return GetRow(m_cur); }
    uint8_t* GetKeyRow(uint32_t index);
    const uint8_t* GetKeyRow(uint32_t index) const;
    uint8_t* GetCurrentKeyRow() { return GetKeyRow(m_cur); }
    // The whole buffers (for the typed views of the table classes); null when empty.
    uint8_t* GetRowBuffer() { return m_rows.empty() ? nullptr : m_rows.data(); }
    uint8_t* GetKeyBuffer() { return m_savedKeys.empty() ? nullptr : m_savedKeys.data(); }
    const uint8_t* GetRowBuffer() const { return m_rows.empty() ? nullptr : m_rows.data(); }
    const uint8_t* GetKeyBuffer() const { return m_savedKeys.empty() ? nullptr : m_savedKeys.data(); }
    bool SetRow(const void* rowImage);
    bool DeleteCurrentRow();
    bool DeleteRow(uint32_t index);
    bool DeleteRowByKey(const void* keyRow);
    bool DeleteRowByKeyField(const char* keyName, const void* value, size_t valueSize);
    int DeleteRowsByValue(const char* fieldName, const void* value, size_t valueSize);
    void RemoveAllRows();
    void Reset();
    bool SetRowCount(int64_t count);
    void CopyTable(const CBaseData& other);
    bool UpdateRow(const void* rowImage, const void* keyRow);
    bool IsRowEqual(uint32_t index, const void* rowImage) const;
    bool IsEqual(const CBaseData& other) const;
    bool IsDifferent(const CBaseData& other) const { return !IsEqual(other); }
    bool SetFieldInAllRows(const char* name, const void* value, size_t valueSize);
    bool ReplaceFieldValue(const char* name, const void* oldValue, const void* newValue, size_t valueSize);

    // ---- search ----
    // Key rows are key-row length bytes. Among equal keys the last row wins.
    int64_t FindRowIndexByKey(const void* keyRow) const;
    uint8_t* FindRowByKey(const void* keyRow);
    // The last row whose saved value of one key equals that key's value in keyRow.
    uint8_t* FindRowByKeyField(const char* keyName, const void* keyRow);
    // The same with the key's value given alone (valueSize bytes).
    int64_t FindRowIndexByKeyValue(int keyIndex, const void* value, size_t valueSize) const;

    uint8_t* FindFirstString(const char* name, const char* text);
    uint8_t* FindFirstChar(const char* name, int8_t value) { return FindFirstRaw(name, &value, sizeof value); }
    uint8_t* FindFirstShort(const char* name, int16_t value) { return FindFirstRaw(name, &value, sizeof value); }
    uint8_t* FindFirstInt(const char* name, int32_t value) { return FindFirstRaw(name, &value, sizeof value); }
    uint8_t* FindFirstDouble(const char* name, double value) { return FindFirstRaw(name, &value, sizeof value); }
    uint8_t* FindFirstFloat(const char* name, float value) { return FindFirstRaw(name, &value, sizeof value); }
    uint8_t* FindFirstRaw(const char* name, const void* value, size_t valueSize);

    // Copies the matching rows into target (which must have this table's layout), from
    // the last row to the first; with stopAtFirst only the last matching row.
    // Returns the number of rows copied, -1 when the target's layout differs.
    int FilterRowsChar(CBaseData& target, const char* name, int8_t value, bool stopAtFirst);
    int FilterRowsShort(CBaseData& target, const char* name, int16_t value, bool stopAtFirst);
    int FilterRowsInt(CBaseData& target, const char* name, int32_t value, bool stopAtFirst);
    int FilterRowsDouble(CBaseData& target, const char* name, double value, bool stopAtFirst);
    int FilterRowsFloat(CBaseData& target, const char* name, float value, bool stopAtFirst);
    int FilterRowsString(CBaseData& target, const char* name, const char* text, bool stopAtFirst);
    int FilterRowsRaw(CBaseData& target, const char* name, const void* value, size_t valueSize,
                      bool stopAtFirst);

    // ---- comparison ----
    // True when a field's bytes differ from a value (text without regard to case). The
    // value must hold at least the field's size for non-text fields (else it differs);
    // an index out of range counts as equal.
    bool IsFieldDifferent(const void* fieldBytes, const void* value, size_t valueSize, int index) const;
    bool IsFieldDifferentExact(const void* fieldBytes, const void* value, size_t valueSize, int index) const;
    // The same rule for two values of one length and type; true when they differ.
    static bool CompareValues(const void* a, const void* b, size_t length, int32_t type);
    static bool CompareValuesExact(const void* a, const void* b, size_t length, int32_t type);

    // ---- cursor ----
    bool MoveFirst();
    bool MoveLast();
    bool MoveNext();
    bool MovePrev();
    bool Move(uint32_t index);
    bool IsBOF() const { return m_bof; }
    bool IsEOF() const { return m_eof; }

    // ---- table block (TableBlock.cpp) ----
    // Builds the block of the table and keeps it until the next build or FreeBlock.
    // Null when the table has more rows than one block can carry or compression fails.
    const std::vector<uint8_t>* BuildBlock(int16_t action, bool variant, bool schema, bool compress);
    // Uncompressed size a build with this schema argument gives.
    uint64_t GetBlockSize(bool schema) const;
    // Loads a received block; a malformed block is refused as a whole (level-1 trace)
    // and leaves the table as it was.
    bool ParseBlock(const uint8_t* block, size_t size);
    // Appends the rows of a received block of this table's layout (a table sent as
    // several blocks); checked like ParseBlock, the fields and identity stay.
    bool AppendBlock(const uint8_t* block, size_t size);
    // ParseBlock of an uncompressed block at offset in shared bytes: the table keeps the
    // rows where they lie (a slice of them, with room up to roomEnd, is its row buffer)
    // instead of copying them. Later AppendBlock calls for blocks further on, up to
    // roomEnd, then move their rows down in place. The caller gives no other table
    // bytes in that room. A block that is itself compressed is parsed as by ParseBlock.
    bool ParseBlockSharingRows(SharedRowBytes& bytes, size_t offset, size_t size, size_t roomEnd);
    // Room for rows about to arrive, so that a table received in parts is not copied
    // again as it grows.
    void ReserveRowBytes(size_t rowBytes, size_t keyBytes)
    {
        m_rows.reserve(rowBytes);
        m_savedKeys.reserve(keyBytes);
    }
    // Gives back the row buffer's memory past the rows (once the bytes a table shares
    // its rows from are read whole, the rest of its room is dead weight).
    void ReleaseRowRoom() { m_rows.ShrinkToFit(); }
    // The field descriptors of the schema, field count x 71 bytes.
    std::vector<uint8_t> BuildDescriptors() const;
    bool SetFieldsFromDescriptors(const uint8_t* descriptors, size_t size, int count);
    void FreeBlock() { m_block.clear(); m_block.shrink_to_fit(); }
    bool HasSchemaFlag() const { return m_schema; }
    // Appends an uncompressed block of rows [first, first + count) to a writer.
    void WriteBlock(ByteWriter& out, int16_t action, bool variant, bool schema, uint32_t first,
                    uint32_t count) const;
    uint64_t BlockSizeOfRows(uint32_t count, bool schema) const;

protected:
    struct KeyInfo {
        std::string name;
        int field = -1;
        uint32_t offset = 0; // in the saved-key row
    };

    bool ReadTyped(const char* name, void* out, size_t width, FieldClass cls) const;
    bool WriteTyped(const char* name, const void* value, size_t width, FieldClass cls);
    bool FieldAccepts(int index, size_t width, FieldClass cls) const;

private:
    bool ParseBlockInto(const uint8_t* block, size_t size, bool append, SharedRowBytes* shared = nullptr,
                        size_t roomEnd = 0);
    // LoadRows of rows lying at offset in shared bytes, kept there (room bytes from the
    // offset) instead of copied.
    bool ShareRows(SharedRowBytes& shared, size_t offset, size_t rowBytes, size_t room, const void* keyRows,
                   size_t keyBytes);
    void SaveKeysOfRow(uint32_t row);
    bool KeyRowMatches(uint32_t row, const uint8_t* keyRow) const;
    bool ValueDiffers(int index, const uint8_t* field, const void* value, size_t valueSize, bool exact) const;
    int FilterInto(CBaseData& target, int index, const void* value, size_t valueSize, bool stopAtFirst);
    void ReshapeForNewField(uint16_t size, bool key);
    void SetEmptyFlags() { m_bof = m_eof = true; }
    void ClearFlags() { m_bof = m_eof = false; }

    RowBuffer m_rows;
    RowBuffer m_savedKeys;
    std::vector<uint8_t> m_block;
    // The field list is shared by every table of one layout: a pushed one-row change
    // takes its table's fields from the load's instead of copying them, names and all.
    // A table changing its fields first takes a copy of its own.
    struct Layout {
        std::vector<FIELD_INFO> fields;
        std::vector<uint32_t> offsets;
        std::vector<KeyInfo> keys;
    };
    static const std::shared_ptr<const Layout>& EmptyLayout();
    Layout& EditLayout();
    std::shared_ptr<const Layout> m_layout;
    uint32_t m_rowLen = 0;
    uint32_t m_keyLen = 0;
    uint32_t m_rowCount = 0;
    uint32_t m_cur = 0;
    bool m_schema = false;
    bool m_bof = true;
    bool m_eof = true;
    int16_t m_id = 0;
    std::string m_name;
};
