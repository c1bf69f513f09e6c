// CDataSet: the tables it owns, their lookup and iteration, and the trace dump.
// The database message is in DataSetMessage.cpp, the relation cascades in DataSetRelations.cpp.
#include "kernel/tables/DataSet.h"

#include "infra/Trace.h"

#include <cinttypes>
#include <cstring>
#include <ctime>

// Delegates to the assignment so that both copy the same things; the members already hold their
// defaults, so its RemoveAll finds an empty set.
CDataSet::CDataSet(const CDataSet& other)
{
    *this = other;
}

// A deep copy: each table is cloned through this set's AddTableCopy. The built message is dropped
// rather than copied, and the table cursor starts at the first table.
CDataSet& CDataSet::operator=(const CDataSet& other)
{
    // Without this, RemoveAll would empty the source before it is read.
    if (&other == this)
        return *this;
    RemoveAll();
    // Must precede the copying: AddTableCopy asks this factory for the class of each table.
    m_factory = other.m_factory;
    for (const auto& t : other.m_tables)
        AddTableCopy(*t);
    m_relations = other.m_relations;
    m_action = other.m_action;
    return *this;
}

// Never null: with no factory set, or an id the factory does not know, the result is a plain
// CBaseData.
std::unique_ptr<CBaseData> CDataSet::NewTable(int16_t id) const
{
    std::unique_ptr<CBaseData> table = m_factory ? m_factory(id) : nullptr;
    return table ? std::move(table) : std::make_unique<CBaseData>();
}

// Destroys the tables, so pointers handed out by GetTable or AddTable dangle afterwards. The
// action and the factory stay.
void CDataSet::RemoveAll()
{
    m_tables.clear();
    m_positionById.clear();
    // The swap frees the memory of the last built message; clear() would keep its capacity.
    std::vector<uint8_t>().swap(m_message);
    m_relations.clear();
    m_iter = 0;
}

// Tables are matched by exact name, not by id. After a merge the passed table is gone, so callers
// go on with the returned pointer only.
CBaseData* CDataSet::AddTable(std::unique_ptr<CBaseData> table)
{
    if (!table)
        return nullptr;
    for (auto& kept : m_tables) {
        if (std::strcmp(kept->GetName(), table->GetName()) != 0)
            continue;
        // Through the virtual AppendRows, so a table class refreshes its typed views.
        if (!kept->AppendRows(table.get(), table->GetRowCount())) {
            dbg_Message(DBG_DBIN, 1, "CDataSet::AddTable: table %s has another layout than the one held\n",
                        table->GetName());
            return nullptr;
        }
        return kept.get();
    }
    m_tables.push_back(std::move(table));
    // An empty index means "rebuild on the next indexed lookup"; each change to the list of tables
    // must clear it, because it stores positions.
    m_positionById.clear();
    return m_tables.back().get();
}

// When the set already holds the name, the copied rows are appended to that table, and the result
// is the held table, not a fresh copy.
CBaseData* CDataSet::AddTableCopy(const CBaseData& table)
{
    auto copy = NewTable(table.GetTypeId());
    copy->CopyTable(table);
    return AddTable(std::move(copy));
}

// Goes through AddTable as well: for a name already held the result is that table with its
// existing rows, as there are none to append.
CBaseData* CDataSet::AddTableSchema(const CBaseData& table)
{
    auto copy = NewTable(table.GetTypeId());
    copy->RemoveAllRows();
    copy->CopySchema(table);
    return AddTable(std::move(copy));
}

// The new table's class comes from this set's factory, not from the source's. Null when there is
// no source or it lacks the id.
CBaseData* CDataSet::AddTableSchemaById(const CDataSet* source, int16_t id)
{
    const CBaseData* table = source ? source->GetTable(id) : nullptr;
    return table ? AddTableSchema(*table) : nullptr;
}

// Walks backwards so that the first table of a repeated id writes last and wins, as in a scan:
// with one id at positions 7 and 3, the entry becomes 8, then 4. It is const but fills the mutable
// index, so a lookup may write to the set.
void CDataSet::IndexIds() const
{
    m_positionById.assign(kIndexedIds, 0);
    for (size_t i = m_tables.size(); i-- > 0;) {
        const int16_t id = m_tables[i]->GetTypeId();
        if (id >= 0 && id < kIndexedIds)
            m_positionById[size_t(id)] = uint16_t(i + 1);
    }
}

CBaseData* CDataSet::GetTable(int16_t id) const
{
    // A set of few tables or of more than the index counts, or an id beyond it, is scanned;
    // so is a miss, and a hit whose table no longer reports the id, which a table whose id
    // was set after the set took it would give.
    if (id >= 0 && id < kIndexedIds && m_tables.size() >= kIndexedFrom && m_tables.size() < UINT16_MAX) {
        // Built only when a lookup needs it, so a run of AddTable calls costs no rebuilding in
        // between.
        if (m_positionById.empty())
            IndexIds();
        // Entries are position plus one: 4 means m_tables[3], and 0 falls through to the scan.
        if (const uint16_t at = m_positionById[size_t(id)]) {
            CBaseData* table = m_tables[at - 1u].get();
            if (table->GetTypeId() == id)
                return table;
            // The entry is stale: this call scans, and the next indexed lookup builds the index
            // anew.
            m_positionById.clear();
        }
    }
    for (const auto& t : m_tables)
        if (t->GetTypeId() == id)
            return t.get();
    return nullptr;
}

CBaseData* CDataSet::GetTableByName(const char* name) const
{
    if (!name)
        return nullptr;
    for (const auto& t : m_tables)
        if (std::strcmp(t->GetName(), name) == 0)
            return t.get();
    return nullptr;
}

// Compares addresses only, so null or a table of another set is never dereferenced and gives
// false. On success the table is destroyed.
bool CDataSet::RemoveTable(CBaseData* table)
{
    for (auto it = m_tables.begin(); it != m_tables.end(); ++it)
        if (it->get() == table) {
            m_tables.erase(it);
            m_positionById.clear();
            return true;
        }
    return false;
}

// Ownership passes to the caller. With the cursor at 3, taking table 1 moves it to 2, still on the
// same table; taking table 3 leaves it at 3, now the follower.
std::unique_ptr<CBaseData> CDataSet::TakeTable(CBaseData* table)
{
    for (size_t i = 0; i < m_tables.size(); ++i)
        if (m_tables[i].get() == table) {
            // Moved out before the erase, which would otherwise destroy the table.
            std::unique_ptr<CBaseData> taken = std::move(m_tables[i]);
            m_tables.erase(m_tables.begin() + std::ptrdiff_t(i));
            m_positionById.clear();
            // A walk over the tables goes on with the one that followed.
            if (m_iter > i)
                --m_iter;
            return taken;
        }
    return nullptr;
}

// A missed lookup passes null on, which matches no held table, so the result is false.
bool CDataSet::DeleteTable(int16_t id) { return RemoveTable(GetTable(id)); }
bool CDataSet::DeleteTableByName(const char* name) { return RemoveTable(GetTableByName(name)); }

// The cursor's number does not change, so it then stands on the table that followed; a loop that
// removes must not also call MoveNextTable for that step.
bool CDataSet::RemoveCurrentTable()
{
    CBaseData* current = GetCurrentTable();
    return current && RemoveTable(GetTableByName(current->GetName()));
}

// Positions shift by an unknown amount, so the cursor returns to the first table and a walk in
// progress starts over.
void CDataSet::PurgeEmptyTables()
{
    std::erase_if(m_tables, [](const std::unique_ptr<CBaseData>& t) { return t->GetRowCount() == 0; });
    m_positionById.clear();
    m_iter = 0;
}

// A snapshot, so the caller may add or remove tables while going through the ids; an id held by
// two tables appears twice.
std::vector<int16_t> CDataSet::TableIds() const
{
    std::vector<int16_t> ids;
    ids.reserve(m_tables.size());
    for (const auto& t : m_tables)
        ids.push_back(t->GetTypeId());
    return ids;
}

// Tables and their positions stay, so neither index nor cursor needs a reset.
void CDataSet::ClearAllRows()
{
    for (auto& t : m_tables)
        t->RemoveAllRows();
}

bool CDataSet::MoveFirstTable()
{
    m_iter = 0;
    return !m_tables.empty();
}

// The cursor stops at the table count: with two tables it goes 0, 1 (true), 2 (false), and further
// calls leave it at 2.
bool CDataSet::MoveNextTable()
{
    if (m_iter < m_tables.size())
        ++m_iter;
    return m_iter < m_tables.size();
}

// Hands over the value's raw bytes and their count, so T decides the width compared; the typed
// wrappers below fix it at 1, 2, 4 or 8 bytes.
template <class T>
int CDataSet::FilterTable(CBaseData& target, int16_t id, const char* name, const T& value, bool stopAtFirst)
{
    CBaseData* table = GetTable(id);
    return table ? table->FilterRowsRaw(target, name, &value, sizeof value, stopAtFirst) : -1;
}

int CDataSet::FilterTableRowsChar(CBaseData& target, int16_t id, const char* name, const int8_t& value, bool stop)
{
    return FilterTable(target, id, name, value, stop);
}
int CDataSet::FilterTableRowsShort(CBaseData& target, int16_t id, const char* name, const int16_t& value, bool stop)
{
    return FilterTable(target, id, name, value, stop);
}
int CDataSet::FilterTableRowsInt(CBaseData& target, int16_t id, const char* name, const int32_t& value, bool stop)
{
    return FilterTable(target, id, name, value, stop);
}
int CDataSet::FilterTableRowsFloat(CBaseData& target, int16_t id, const char* name, const float& value, bool stop)
{
    return FilterTable(target, id, name, value, stop);
}
int CDataSet::FilterTableRowsDouble(CBaseData& target, int16_t id, const char* name, const double& value, bool stop)
{
    return FilterTable(target, id, name, value, stop);
}
int CDataSet::FilterTableRowsInt64(CBaseData& target, int16_t id, const char* name, const int64_t& value, bool stop)
{
    return FilterTable(target, id, name, value, stop);
}
// Not through FilterTable, which would pass the bytes of the pointer instead of the text.
int CDataSet::FilterTableRowsString(CBaseData& target, int16_t id, const char* name, const char* value, bool stop)
{
    CBaseData* table = GetTable(id);
    return table ? table->FilterRowsString(target, name, value, stop) : -1;
}

// ---------------------------------------------------------------- trace

namespace {

// Null for any other value, including the default 0, makes Dump leave out the action line.
const char* ActionName(int16_t action)
{
    switch (action) {
    case DB_ADDNEW: return "DB_ADDNEW";
    case DB_UPDATE: return "DB_UPDATE";
    case DB_DELETE: return "DB_DELETE";
    case DB_DESTROY: return "DB_DESTROY";
    case DB_CREATENEW: return "DB_CREATENEW";
    case DB_REFRESH: return "DB_REFRESH";
    default: return nullptr;
    }
}

// Secrets never reach the trace.
bool IsSecretField(const std::string& name)
{
    // "UserPwd" and the like hold passwords too.
    for (const char* word : {"Password", "password", "Pwd", "PWD", "Key"})
        if (name.find(word) != std::string::npos)
            return true;
    // The words match anywhere in the name and by case, so a field such as "KeyId" is masked too.
    return false;
}

// Copies the bytes because a field may lie at an address not aligned for T, where reading through
// a cast pointer is undefined.
template <class T> T Load(const uint8_t* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

std::string FormatField(const FIELD_INFO& f, const uint8_t* p)
{
    char text[64];
    FieldClass cls = ClassOfFieldType(f.type);
    // Indexed by the numeric value of FieldClass, so the entries must follow its order; 0 means no
    // fixed width.
    static const size_t widths[] = {1, 1, 2, 4, 8, 4, 8, 4, 0, 0};
    size_t width = widths[size_t(cls)];
    // A 4-byte integer type declared with size 2, for example, would otherwise be read two bytes
    // past its field.
    if (width && f.size != width)
        cls = FieldClass::Bytes; // a declared size the type does not have: shown as its bytes
    switch (cls) {
    case FieldClass::Bool: return p[0] ? "True" : "False";
    case FieldClass::Int8: std::snprintf(text, sizeof text, "%d", int(int8_t(p[0]))); break;
    case FieldClass::Int16: std::snprintf(text, sizeof text, "%d", int(Load<int16_t>(p))); break;
    case FieldClass::Int32: std::snprintf(text, sizeof text, "%d", Load<int32_t>(p)); break;
    case FieldClass::Float: std::snprintf(text, sizeof text, "%g", double(Load<float>(p))); break;
    case FieldClass::Double: std::snprintf(text, sizeof text, "%g", Load<double>(p)); break;
    case FieldClass::Int64: std::snprintf(text, sizeof text, "0x%" PRIX64, Load<uint64_t>(p)); break;
    case FieldClass::Time: {
        time_t t = Load<int32_t>(p);
        struct tm local {};
        // When strftime reports 0 the buffer's content is unspecified, so it is emptied before it
        // is returned.
        if (!localtime_r(&t, &local) || !std::strftime(text, sizeof text, "%c", &local))
            text[0] = '\0';
        break;
    }
    // Stops at the first zero byte, or at the field size when the text fills the field without a
    // terminator; being built directly, it is not cut to the 64-byte buffer.
    default: return std::string(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), f.size));
    }
    return text;
}

} // namespace

void CDataSet::Dump(int module, unsigned level) const
{
    // Leaves before any formatting, which would otherwise run for every field of every row.
    if (dbg_GetModuleLevel(module) < int(level))
        return;
    if (const char* name = ActionName(m_action))
        dbg_Message(module, level, "Action: %s\n", name);
    // Walks the vector itself, so a dump in the middle of a MoveNextTable loop does not disturb
    // the cursor.
    for (const auto& t : m_tables) {
        dbg_Message(module, level, "---------------------------------------------\n");
        dbg_Message(module, level, "Content for table %s:\n", t->GetName());
        const auto& fields = t->GetFields();
        for (uint32_t r = 0; r < t->GetRowCount(); ++r) {
            dbg_Message(module, level, "   record %u:\n", r);
            const uint8_t* row = t->GetRow(r);
            for (size_t i = 0; i < fields.size(); ++i) {
                // The name is tested first, so a masked field's value is not even formatted.
                std::string value = IsSecretField(fields[i].name)
                                        ? std::string("****")
                                        : FormatField(fields[i], row + t->GetFieldOffset(int(i)));
                dbg_Message(module, level, "      %s = %s\n", fields[i].name.c_str(), value.c_str());
            }
        }
    }
}
