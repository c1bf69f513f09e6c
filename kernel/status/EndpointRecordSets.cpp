/*
 * Describes the three endpoint record sets in static layout lists and builds empty tables from
 * them. The same lists supply trace names by field position. The readers and the writer do not use
 * these lists: they take type, size and offset from the table they are given, so a table whose
 * widths differ from the ones here is still handled by its own schema. Numbers and texts are kept
 * apart by field class, and a mismatch returns false.
 */
#include "kernel/status/EndpointRecordSets.h"
#include "platform/ByteIO.h"

#include <cstring>
#include <iterator>

namespace {

// One column of a set: the name given to it in the built table and in traces, its width in bytes
// and its FT_ type.
struct FieldLayout {
    const char* name;
    uint16_t size;
    int32_t type;
};

// The order matters: a field's position here is its index in the built table and the index by
// which its trace name is found. The key field comes first, since the table builder passes a true
// flag for entry 0 only.
const FieldLayout kConversationFields[] = {
    {kConvIdField, 4, FT_INT},
    {"F_CONV_STATE", 1, FT_CHAR},
    {"F_CONV_DIRECTION", 1, FT_CHAR},
    {"F_CONV_LAST_DICONNECT_REASON", 4, FT_INT},
    {"F_CONV_BANDWIDTH", 4, FT_INT},
    {"F_CONV_CALL_TYPE", 1, FT_CHAR},
    {"F_CONV_AUDIO_CODEC_IN", 65, FT_STRING},
    {"F_CONV_AUDIO_CODEC_OUT", 65, FT_STRING},
    {"F_CONV_AUDIO_BW_IN", 4, FT_INT},
    {"F_CONV_AUDIO_BW_OUT", 4, FT_INT},
    {"F_CONV_VIDEO_CODEC_IN", 65, FT_STRING},
    {"F_CONV_VIDEO_CODEC_OUT", 65, FT_STRING},
    {"F_CONV_T120_IN", 1, FT_CHAR},
    {"F_CONV_T120_OUT", 1, FT_CHAR},
    {"F_CONV_MLP_IN", 4, FT_INT},
    {"F_CONV_MLP_OUT", 4, FT_INT},
    {"F_CONV_HMLP_IN", 4, FT_INT},
    {"F_CONV_HMLP_OUT", 4, FT_INT},
    {"F_CONV_LSD_IN", 4, FT_INT},
    {"F_CONV_LSD_OUT", 4, FT_INT},
    {"F_CONV_LAST_FEC_ERR_IN", 4, FT_INT},
    {"F_CONV_LAST_FEC_ERR_OUT", 4, FT_INT},
    {"F_CONV_FPS_IN", 2, FT_SHORT},
    {"F_CONV_FPS_OUT", 2, FT_SHORT},
};

const FieldLayout kBriFields[] = {
    {kBriIdField, 4, FT_INT},
    {"F_CABLES_STATE", 1, FT_CHAR},
};

const FieldLayout kLineFields[] = {
    {kLineIdField, 4, FT_INT},
    {"F_LINES_PHONE", 31, FT_STRING},
    {"F_LINES_STATE", 1, FT_CHAR},
    {"F_LINES_REMOTE_PHONE", kLineRemotePhoneSize, FT_STRING},
};

// Ties a set id to its table name and columns; the count comes from std::size, so adding a column
// needs no second edit.
struct SetLayout {
    int16_t id;
    const char* tableName;
    const FieldLayout* fields;
    size_t count;
};

const SetLayout kSets[] = {
    {ENDPOINT_SET_CONVERSATIONS, "Conversations", kConversationFields, std::size(kConversationFields)},
    {ENDPOINT_SET_BRI, "ISDNInterfaces", kBriFields, std::size(kBriFields)},
    {ENDPOINT_SET_LINES, "Lines", kLineFields, std::size(kLineFields)},
};

// Returns null for an id outside the three sets, which callers taking a table from elsewhere must
// check.
const SetLayout* FindSet(int16_t id)
{
    for (const auto& s : kSets)
        if (s.id == id)
            return &s;
    return nullptr;
}

std::unique_ptr<CBaseData> MakeTable(int16_t id)
{
    // The result is used unchecked, so the id must be one listed in kSets; the three makers below
    // pass just those.
    const SetLayout* layout = FindSet(id);
    auto table = std::make_unique<CBaseData>();
    table->SetTypeId(id);
    table->SetName(layout->tableName);
    for (size_t i = 0; i < layout->count; ++i)
        table->AddField(layout->fields[i].name, layout->fields[i].size, layout->fields[i].type, i == 0);
    return table;
}

// The bytes of a field of a row, within the row; null when out of range.
const uint8_t* FieldBytes(const CBaseData& table, uint32_t row, int field, uint16_t& size)
{
    // The index is checked before the table is asked for the field's size or offset, and a missing
    // row gives null as well. The size is set only on success.
    if (field < 0 || field >= table.GetFieldCount())
        return nullptr;
    const uint8_t* bytes = table.GetRow(row);
    if (!bytes)
        return nullptr;
    size = table.GetFieldSizeByIndex(field);
    return bytes + table.GetFieldOffset(field);
}

// The classes that may be loaded or stored as an integer; text is not among them, so a text field
// is never read as a number.
bool IsNumberClass(FieldClass c)
{
    return c == FieldClass::Bool || c == FieldClass::Int8 || c == FieldClass::Int16 || c == FieldClass::Int32 ||
           c == FieldClass::Int64 || c == FieldClass::Time;
}

} // namespace

const char* GetEndpointFieldTraceName(const CBaseData& table, int field)
{
    const SetLayout* layout = FindSet(table.GetTypeId());
    if (!layout || field < 0)
        return nullptr;
    // Names go by position, not by the schema's own name: field 1 of a lines table gives
    // F_LINES_PHONE whatever the table calls it. Positions past the list, as in a table with extra
    // columns, fall back to the schema's name.
    if (size_t(field) < layout->count)
        return layout->fields[field].name;
    return table.GetFieldName(field);
}

std::unique_ptr<CBaseData> MakeConversationTable() { return MakeTable(ENDPOINT_SET_CONVERSATIONS); }
std::unique_ptr<CBaseData> MakeBRITable() { return MakeTable(ENDPOINT_SET_BRI); }
std::unique_ptr<CBaseData> MakeLineTable() { return MakeTable(ENDPOINT_SET_LINES); }

bool ReadRecordNumber(const CBaseData& table, uint32_t row, int field, int64_t& value)
{
    uint16_t size = 0;
    const uint8_t* p = FieldBytes(table, row, field, size);
    // The null test comes first because it also covers a field index out of range, for which the
    // type must not be asked.
    if (!p || !IsNumberClass(ClassOfFieldType(table.GetFieldType(field))))
        return false;
    // The class alone does not fix the width, so a schema declaring, say, a 3-byte integer is
    // refused here.
    if (size != 1 && size != 2 && size != 4 && size != 8)
        return false;
    value = LoadIntLE(p, size);
    return true;
}

bool ReadRecordText(const CBaseData& table, uint32_t row, int field, std::string& text)
{
    uint16_t size = 0;
    const uint8_t* p = FieldBytes(table, row, field, size);
    if (!p || ClassOfFieldType(table.GetFieldType(field)) != FieldClass::Text)
        return false;
    const char* s = reinterpret_cast<const char*>(p);
    // A text that fills its field without a NUL ends at the field's width instead of running into
    // the next field.
    text.assign(s, strnlen(s, size));
    return true;
}

bool WriteRecordNumber(CBaseData& table, int field, int64_t value)
{
    // No row is passed in: the value goes to the table's current row, so the caller must have one
    // selected.
    if (field < 0 || field >= table.GetFieldCount() || !IsNumberClass(ClassOfFieldType(table.GetFieldType(field))))
        return false;
    const uint16_t size = table.GetFieldSizeByIndex(field);
    if (size != 1 && size != 2 && size != 4 && size != 8)
        return false;
    // Large enough for the widest size let through above; only the first size bytes are handed to
    // the table.
    uint8_t bytes[8];
    StoreIntLE(bytes, size, uint64_t(value));
    return table.SetFieldByIndex(field, bytes, size);
}
