// The endpoint record sets of a status report (conversations, ISDN interfaces, lines):
// their ids, the names the traces give their fields, tables of their layout for
// senders, and field readers that go through the table's own schema, so a row of
// another layout than expected is never read at a fixed offset.
#pragma once

#include "kernel/tables/BaseData.h"

#include <cstdint>
#include <memory>
#include <string>

enum EndpointRecordSet : int16_t {
    ENDPOINT_SET_CONVERSATIONS = 0,
    ENDPOINT_SET_BRI = 1,
    ENDPOINT_SET_LINES = 2,
};

// Key field names, as looked up in the table's schema.
constexpr const char* kConvIdField = "ConvID";
constexpr const char* kBriIdField = "BRI_ID";
constexpr const char* kLineIdField = "LineID";

// Width of the remote phone text of a line in the tables built here (the receiver takes
// whatever width the schema gives).
constexpr uint16_t kLineRemotePhoneSize = 33;

// The trace name of a field of a set table; the schema's own name for fields the list lacks;
// null for sets other than the three.
const char* GetEndpointFieldTraceName(const CBaseData& table, int field);

// Tables with the layout of each set, empty, for building status reports.
std::unique_ptr<CBaseData> MakeConversationTable();
std::unique_ptr<CBaseData> MakeBRITable();
std::unique_ptr<CBaseData> MakeLineTable();

// Reads field f of a row as its schema declares it. Integers of 1, 2, 4 or 8 bytes,
// booleans and times as a number; false for a text or another size, or out of range.
bool ReadRecordNumber(const CBaseData& table, uint32_t row, int field, int64_t& value);
// A text field up to its first NUL, within the field; false for another type.
bool ReadRecordText(const CBaseData& table, uint32_t row, int field, std::string& text);
// Writes a number into an integer field of the current row, as wide as the schema says.
bool WriteRecordNumber(CBaseData& table, int field, int64_t value);
