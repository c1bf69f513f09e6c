// The console's whole knowledge of the kernel database schema: the 133 tables with
// their fixed ids, names and field lists, declared once in TableCatalogue.inc.
// Two views of that one declaration:
//  - at run time, CatalogueTable entries (lookup by id or name, schema checks);
//  - at compile time, one schema struct per table in namespace tables (tables::NodeBase)
//    whose members are typed field descriptors (tables::NodeBase::NodeTypeMask), so a
//    field is read or written with the right C++ type and only on its own table.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Field type codes the kernel's tables use (a subset of FIELD_TYPE).
enum CatalogueFieldType : uint32_t {
    CATALOGUE_BOOL = 1,
    CATALOGUE_INT8 = 2,
    CATALOGUE_INT16 = 3,
    CATALOGUE_INT32 = 4,
    CATALOGUE_INT64 = 7,
    CATALOGUE_TIME = 8,
    CATALOGUE_TEXT = 10,
};

// One field as the kernel declares it.
struct CatalogueField {
    const char* name;
    uint32_t type;      // field type code
    uint16_t size;      // bytes; a text's size counts its NUL
    int32_t keyOffset;  // offset in the saved-key record, -1 for a field that is not a key
    uint32_t offset;    // offset in the packed row

    constexpr bool IsKey() const { return keyOffset >= 0; }
};

// One table: id, name, fields in declaration order and the lengths it states.
struct CatalogueTable {
    int16_t id;
    const char* name;
    std::span<const CatalogueField> fields;
    uint16_t fieldCount;  // as stated; the check compares it with fields.size()
    uint32_t rowBytes;
    uint32_t keyBytes;
};

// Every table of the catalogue, in id order.
std::span<const CatalogueTable> TableCatalogue();
// The entry of a table id or name (names compare exactly); null when unknown.
const CatalogueTable* FindCatalogueTable(int id);
const CatalogueTable* FindCatalogueTable(std::string_view name);
// The width a type code always has in the catalogue; 0 for text (its own size) and
// for codes the catalogue does not use.
uint16_t CatalogueTypeWidth(uint32_t type);

// Problems of one table's declaration (offsets not consecutive, a size that does not
// fit its type code, stated lengths or field count that differ from the fields, keys
// whose saved-key offsets are not packed in order, duplicate field names). Empty
// when the table is sound. Each text names the table and the field.
std::vector<std::string> CheckCatalogueTable(const CatalogueTable& table);
// The same for a whole catalogue, plus ids outside 1..135 and duplicate ids or names.
std::vector<std::string> CheckCatalogue(std::span<const CatalogueTable> catalogue);

// ---- compile-time view -------------------------------------------------------------

template <uint32_t Code> struct CatalogueValue;
template <> struct CatalogueValue<CATALOGUE_BOOL> { using type = bool; };
template <> struct CatalogueValue<CATALOGUE_INT8> { using type = int8_t; };
template <> struct CatalogueValue<CATALOGUE_INT16> { using type = int16_t; };
template <> struct CatalogueValue<CATALOGUE_INT32> { using type = int32_t; };
template <> struct CatalogueValue<CATALOGUE_INT64> { using type = int64_t; };
// Seconds since 1970 in 32 bits.
template <> struct CatalogueValue<CATALOGUE_TIME> { using type = uint32_t; };
template <> struct CatalogueValue<CATALOGUE_TEXT> { using type = std::string; };

// A field of table Table with type code Code, usable only with that table.
template <class Table, uint32_t Code> struct TableField {
    using table_type = Table;
    using value_type = typename CatalogueValue<Code>::type;
    static constexpr uint32_t type = Code;

    uint16_t index;
    const char* name;
    uint16_t size;
    int32_t keyOffset;
    uint32_t offset;

    constexpr bool IsKey() const { return keyOffset >= 0; }
};

namespace tables {
#define CATALOGUE_FIELD(index, name, type, size, keyOffset, offset) \
    static constexpr TableField<Self, type> name{index, #name, size, keyOffset, offset};
#define CATALOGUE_TABLE(id, name, fieldCount, rowBytes, keyBytes, ...) \
    struct name {                                                      \
        using Self = name;                                             \
        static constexpr int16_t kId = id;                             \
        static constexpr const char* kName = #name;                    \
        static constexpr uint16_t kFieldCount = fieldCount;            \
        static constexpr uint32_t kRowBytes = rowBytes;                \
        static constexpr uint32_t kKeyBytes = keyBytes;                \
        __VA_ARGS__                                                    \
    };
#include "kernel/tables/TableCatalogue.inc"
#undef CATALOGUE_TABLE
#undef CATALOGUE_FIELD
}  // namespace tables
