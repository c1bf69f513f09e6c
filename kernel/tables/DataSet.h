// An ordered set of owned tables with one action and the kernel's relation records:
// the unit of exchange with the kernel (one database message carries one set), the
// cache of a server's tables and the change sets of a property sheet. Tables of the
// same name merge; relations carry key changes and deletions to the related rows.
#pragma once

#include "platform/ByteIO.h"
#include "infra/MsgHeader.h"
#include "kernel/tables/BaseData.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

enum DB_ACTION : int16_t {
    DB_ADDNEW = 1,
    DB_UPDATE = 2,
    DB_DELETE = 3,
    DB_DESTROY = 4,
    DB_CREATENEW = 5,
    DB_REFRESH = 9,
};

// A relation record: the field TargetField of table TargetTableId refers to the field
// SourceField of table SourceTableId. 144 bytes on the wire.
struct TABLE_RELATION {
    static constexpr size_t kSize = 144;
    static constexpr size_t kNameField = 65;
    int32_t SourceTableId = 0;
    std::string SourceField;
    int32_t TargetTableId = 0;
    std::string TargetField;
    uint8_t ByKey = 0; // 1: the related row is found by its saved key

    void Encode(ByteWriter& out) const;
    bool Decode(ByteReader& in);
};

// The 42-byte header of a database message: the 30-byte message header, then the
// marker, the relation count, the table count and the action.
struct DB_MSG_HEADER {
    static constexpr size_t kSize = 42;
    static constexpr uint32_t kMarker = 0x4485BB95;
    static constexpr uint8_t kMsgDb = 18;
    static constexpr int32_t kMoreInfoTables = 65;
    MSG_HEADER msg{kMsgDb, 0, 0, 0, kMoreInfoTables, 0, 0, 0, 0};
    uint32_t marker = kMarker;
    int32_t relationCount = 0;
    int16_t tableCount = 0;
    int16_t action = 0;

    void Encode(ByteWriter& out) const;
    bool Decode(ByteReader& in);
};

// Makes the table class of an id, or null when the id has none (a plain table is used).
using TableFactory = std::unique_ptr<CBaseData> (*)(int16_t id);

class CDataSet {
public:
    CDataSet() = default;
    CDataSet(const CDataSet& other);
    CDataSet& operator=(const CDataSet& other);
    // A move hands the tables over; nothing is copied.
    CDataSet(CDataSet&& other) noexcept = default;
    CDataSet& operator=(CDataSet&& other) noexcept = default;
    ~CDataSet() = default;

    // Tables created by this set (parsed, copied) come from the factory when it knows the id.
    void SetTableFactory(TableFactory factory) { m_factory = factory; }
    TableFactory GetTableFactory() const { return m_factory; }

    void RemoveAll();
    // Takes the table; a table whose name the set already holds is merged into that
    // one (its rows appended) and destroyed. Returns the table the set keeps, null when
    // the two layouts differ (the new table is then destroyed and the set unchanged).
    CBaseData* AddTable(std::unique_ptr<CBaseData> table);
    CBaseData* AddTable(CBaseData* table) { return AddTable(std::unique_ptr<CBaseData>(table)); }
    CBaseData* AddTableCopy(const CBaseData& table);
    CBaseData* AddTableSchema(const CBaseData& table);
    CBaseData* AddTableSchemaById(const CDataSet* source, int16_t id);

    CBaseData* GetTable(int16_t id) const;
    CBaseData* GetTableByName(const char* name) const;
    int GetTableCount() const { return int(m_tables.size()); }
    bool DeleteTable(int16_t id);
    bool RemoveTable(CBaseData* table);
    // Takes a table out of the set without destroying it; null when the set does not hold it.
    std::unique_ptr<CBaseData> TakeTable(CBaseData* table);
    bool DeleteTableByName(const char* name);
    bool RemoveCurrentTable();
    // Drops every table without rows, so that a set sent to a server holds only changes.
    void PurgeEmptyTables();
    // The type ids of the tables, in the set's order; the table cursor stays where it is.
    std::vector<int16_t> TableIds() const;
    void ClearAllRows();

    const std::vector<TABLE_RELATION>& GetRelations() const { return m_relations; }
    void SetRelations(std::vector<TABLE_RELATION> relations) { m_relations = std::move(relations); }
    void CopyRelations(const CDataSet& other) { m_relations = other.m_relations; }

    bool MoveFirstTable();
    bool MoveNextTable();
    bool IsEndOfTables() const { return m_iter >= m_tables.size(); }
    CBaseData* GetCurrentTable() const { return IsEndOfTables() ? nullptr : m_tables[m_iter].get(); }

    int16_t GetAction() const { return m_action; }
    void SetAction(int16_t action) { m_action = action; }

    // FilterRows of the set's first table with that id; -1 when the set has none.
    int FilterTableRowsChar(CBaseData& target, int16_t id, const char* name, const int8_t& value, bool stopAtFirst);
    int FilterTableRowsShort(CBaseData& target, int16_t id, const char* name, const int16_t& value, bool stopAtFirst);
    int FilterTableRowsInt(CBaseData& target, int16_t id, const char* name, const int32_t& value, bool stopAtFirst);
    int FilterTableRowsFloat(CBaseData& target, int16_t id, const char* name, const float& value, bool stopAtFirst);
    int FilterTableRowsDouble(CBaseData& target, int16_t id, const char* name, const double& value, bool stopAtFirst);
    int FilterTableRowsInt64(CBaseData& target, int16_t id, const char* name, const int64_t& value, bool stopAtFirst);
    int FilterTableRowsString(CBaseData& target, int16_t id, const char* name, const char* value, bool stopAtFirst);

    // ---- database message (DataSetMessage.cpp) ----
    uint64_t GetBodySize(bool schema);
    uint64_t GetMessageSize(bool schema) { return DB_MSG_HEADER::kSize + GetBodySize(schema); }
    // Builds the message of the set and keeps it until the next build or RemoveAll; the
    // caller may write header fields (code, AckNumber...) before sending. A table of
    // more rows than one block carries goes as several blocks of its name. With
    // relations the set's relation records follow the blocks. Null on failure.
    std::vector<uint8_t>* BuildMessage(int16_t action, bool compress, bool schema, bool relations = false);
    // Appends the blocks of every table; returns the number of blocks written.
    int WriteBlocks(ByteWriter& out, bool schema) const;
    // Reads a received message into the set (its tables merge with those held). A
    // malformed message is refused as a whole (level-1 trace) and the set is unchanged.
    bool ParseMessage(const uint8_t* message, size_t size);

    // ---- relations (DataSetRelations.cpp) ----
    // Row images are the table's row and saved-key row (their sizes are checked).
    // A change cascade tells rewritten of every related row it wrote, once that row's saved
    // key is current again, with the saved key and the row it had before.
    using RowRewritten =
        std::function<void(CBaseData& table, uint32_t row, const uint8_t* oldKeyRow, const uint8_t* oldRow)>;
    bool CascadeKeyChange(int16_t tableId, const void* newRow, size_t newRowSize, const void* keyRow,
                          size_t keyRowSize, const RowRewritten& rewritten = nullptr);
    void CascadeFieldChange(CBaseData* table, const void* newValue, const void* oldValue, int fieldIndex,
                            const RowRewritten& rewritten = nullptr);
    bool CascadeKeyDelete(int16_t tableId, const void* keyRow, size_t keyRowSize);
    void CascadeFieldDelete(CBaseData* table, const void* value, int fieldIndex);

    void Dump(int module, unsigned level) const;

private:
    struct Visit {
        const CBaseData* table;
        int field;
        bool operator==(const Visit& o) const { return table == o.table && field == o.field; }
    };
    std::unique_ptr<CBaseData> NewTable(int16_t id) const;
    // What a cascade does to one related table; the walk over the relations is shared.
    using CascadeStep = std::function<void(CBaseData& target, int targetField, const TABLE_RELATION& rel)>;
    void Cascade(CBaseData* table, int fieldIndex, const char* caller, const CascadeStep& step,
                 std::vector<Visit>& visited);
    template <class T>
    int FilterTable(CBaseData& target, int16_t id, const char* name, const T& value, bool stopAtFirst);

    // GetTable's lookup: for each id below kIndexedIds, one more than the position of the
    // first table of that id (0: none), built on the first lookup after the tables changed
    // (empty until then, also in a set moved from).
    // A cache holds some 130 tables and a merge asks for its tables for every message.
    // A set of few tables (a message, a change) is scanned and pays for no index.
    static constexpr int kIndexedIds = 1024;
    static constexpr size_t kIndexedFrom = 16;
    void IndexIds() const;

    std::vector<std::unique_ptr<CBaseData>> m_tables;
    mutable std::vector<uint16_t> m_positionById;
    std::vector<uint8_t> m_message;
    std::vector<TABLE_RELATION> m_relations;
    uint64_t m_bodySize = 0;
    size_t m_iter = 0;
    int16_t m_action = 0;
    TableFactory m_factory = nullptr;
};
