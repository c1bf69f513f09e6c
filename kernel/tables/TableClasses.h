// The 133 table classes, one per table of the catalogue, named C + table name + Data
// (CNodeBaseData for "NodeBase"). Each is CTableData of its table's schema; the typed
// fields are its Fields (CNodeBaseData::Fields::NodeTypeMask).
#pragma once

#include "kernel/tables/TableData.h"

#define CATALOGUE_FIELD(...)
#define CATALOGUE_TABLE(id, name, ...) \
    class C##name##Data : public CTableData<tables::name> {};
#include "kernel/tables/TableCatalogue.inc"
#undef CATALOGUE_TABLE
#undef CATALOGUE_FIELD
