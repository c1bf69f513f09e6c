// Makes the table class of a catalogue table from its id or its name. A data set takes
// it as its table factory (CDataSet::SetTableFactory(CreateTable)) where the tables it
// parses or copies should be table classes; a server's cache keeps received tables plain.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

class CBaseData;

// The table class of the id (CNodeBaseData for 76); null for an id of no table.
std::unique_ptr<CBaseData> CreateTable(int16_t id);
// The same by table name (compared exactly, as the kernel names its tables).
std::unique_ptr<CBaseData> CreateTable(std::string_view name);
