// Tables of the catalogue filled row by row with named values, and a server whose
// cache and received set are built from them, for the merge and lookup tests.
#pragma once

#include "infra/EncryptedString.h"
#include "kernel/tables/DataSet.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/TableCatalogue.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace corvane::test {

// A text taken as a password's scrambled form as it is (files and messages carry it so).
inline CEncryptedString ScrambledText(const char* text)
{
    CEncryptedString s;
    s.assign(text);
    return s;
}

// A login reply (message 8) whose "RegisterReplyBaseData" has another layout than the
// declared one, after the tables given, with the header's result, session and flag.
inline std::vector<uint8_t> ReplyWithOddTable(int32_t result, int32_t session, int32_t newer, CDataSet tables = {})
{
    auto odd = std::make_unique<CBaseData>();
    odd->SetName("RegisterReplyBaseData");
    odd->SetTypeId(10006);
    odd->AddField("E164", 5, FT_STRING, true);
    odd->AddRow();
    tables.AddTable(std::move(odd));
    std::vector<uint8_t> wire = *tables.BuildMessage(DB_UPDATE, true, true);
    MSG_HEADER h;
    DecodeMsgHeader(wire.data(), wire.size(), h);
    h.msg_id = 8;
    h.MoreInfo = result;
    h.code = session;
    h.lCallID = newer;
    const auto header = EncodeMsgHeader(h);
    std::copy(header.begin(), header.end(), wire.begin());
    return wire;
}

using FieldValue = std::variant<int64_t, std::string>;
using Values = std::vector<std::pair<const char*, FieldValue>>;

inline std::unique_ptr<CBaseData> MakeCatalogueTable(int16_t id)
{
    const CatalogueTable* entry = FindCatalogueTable(id);
    auto t = std::make_unique<CBaseData>();
    t->SetTypeId(id);
    t->SetName(entry->name);
    for (const CatalogueField& f : entry->fields)
        t->AddField(f.name, f.size, int32_t(f.type), f.IsKey());
    return t;
}

// Writes named values into a row image of the table's layout.
inline void SetValues(const CBaseData& t, std::vector<uint8_t>& row, const Values& values)
{
    for (const auto& [name, value] : values) {
        int f = t.GetFieldIndex(name);
        if (f < 0)
            throw std::runtime_error(std::string("no field ") + name);
        uint8_t* p = row.data() + t.GetFieldOffset(f);
        size_t size = t.GetFieldSizeByIndex(f);
        std::memset(p, 0, size);
        if (const std::string* s = std::get_if<std::string>(&value)) {
            std::memcpy(p, s->data(), std::min(s->size(), size - 1));
        } else {
            uint64_t v = uint64_t(std::get<int64_t>(value));
            for (size_t i = 0; i < size && i < 8; ++i)
                p[i] = uint8_t(v >> (8 * i));
        }
    }
}

// A table of the catalogue with rows added by named values.
struct Rows {
    explicit Rows(int16_t id) : table(MakeCatalogueTable(id)) {}
    // A row whose saved keys are its own keys.
    Rows& Add(const Values& values)
    {
        std::vector<uint8_t> row(table->GetRowLength(), 0);
        SetValues(*table, row, values);
        table->AddRow(row.data(), nullptr);
        return *this;
    }
    // A row that had other key values before (an update that changes a key).
    Rows& AddChanged(const Values& values, const Values& before)
    {
        std::vector<uint8_t> row(table->GetRowLength(), 0);
        SetValues(*table, row, values);
        std::vector<uint8_t> old = row;
        SetValues(*table, old, before);
        table->AddRow(old.data(), nullptr); // saved keys from the old image
        table->MoveLast();
        table->SetRow(row.data());
        return *this;
    }
    std::unique_ptr<CBaseData> table;
};

// Puts the tables into a data set with an action.
inline CDataSet MakeSet(int16_t action, std::vector<Rows*> tables)
{
    CDataSet set;
    set.SetAction(action);
    for (Rows* r : tables)
        set.AddTable(std::move(r->table));
    return set;
}

// A node with the fields most rules read.
inline Values Node(const char* number, uint64_t type, int32_t uniqueId = 0, int32_t parent = -1,
                   const char* description = "")
{
    return {{"Number", std::string(number)},
            {"NodeTypeMask", int64_t(type)},
            {"UniqueID", int64_t(uniqueId)},
            {"ParentUniqueID", int64_t(parent)},
            {"Description", std::string(description)},
            {"MaxNumberOfCalls", int64_t(-1)}};
}

inline std::string TextOf(CKernelData& kd, int16_t tableId, const uint8_t* row, const char* field)
{
    CBaseData* t = kd.GetTable(tableId);
    if (!t || !row)
        return "<none>";
    int f = t->GetFieldIndex(field);
    const char* s = reinterpret_cast<const char*>(row + t->GetFieldOffset(f));
    return std::string(s, strnlen(s, t->GetFieldSizeByIndex(f)));
}

// A server with a cache (logged in), merging sets as they arrive.
class CacheFixture {
public:
    CacheFixture() { kd.InitDatabase(); }
    void Merge(CDataSet set, int32_t remoteUniqueId = 0) { kd.MergeSet(std::move(set), remoteUniqueId); }
    void Load(std::vector<Rows*> tables) { Merge(MakeSet(DB_ADDNEW, std::move(tables))); }
    std::string NumberOf(const uint8_t* row) { return TextOf(kd, tables::NodeBase::kId, row, "Number"); }

    CKernelData kd;
};

} // namespace corvane::test
