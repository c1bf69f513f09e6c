/*
 * Turns one list of tables, included twice under different macro definitions, into constant arrays
 * of fields and tables. Static assertions stop the build when row layouts or ids break the rules
 * below, and an index from id to array position is computed at compile time from the same data.
 * Lookups by id go through that index, lookups by name scan the array. The run-time checks apply
 * similar rules to a catalogue the caller passes, but describe each problem in words instead of
 * stopping at the first.
 */
#include "kernel/tables/TableCatalogue.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>

namespace {

// First pass: every table's fields become an array of their own. The comma ending each entry lets
// the entries follow one another in the list without separators.
#define CATALOGUE_FIELD(index, name, type, size, keyOffset, offset) CatalogueField{#name, type, size, keyOffset, offset},
#define CATALOGUE_TABLE(id, name, fieldCount, rowBytes, keyBytes, ...) \
    constexpr CatalogueField k##name##Fields[] = {__VA_ARGS__};
#include "kernel/tables/TableCatalogue.inc"
#undef CATALOGUE_TABLE
#undef CATALOGUE_FIELD

// Second pass: fields expand to nothing, and each table refers by its pasted name to the array
// from the first pass, which must therefore come first. The stated counts and lengths are stored
// beside the fields so that the checks can compare the two.
#define CATALOGUE_FIELD(...)
#define CATALOGUE_TABLE(id, name, fieldCount, rowBytes, keyBytes, ...) \
    CatalogueTable{id, #name, k##name##Fields, fieldCount, rowBytes, keyBytes},
constexpr CatalogueTable kTables[] = {
#include "kernel/tables/TableCatalogue.inc"
};
#undef CATALOGUE_TABLE
#undef CATALOGUE_FIELD

// Highest id allowed; it also sizes the id index, so a table with a larger id needs this raised or
// the build stops.
constexpr int kMaxId = 135;
// Text fields of the kernel's tables hold 4 to 2048 characters and the NUL.
constexpr uint16_t kMinText = 5;
constexpr uint16_t kMaxText = 2049;

// Bytes of a fixed-width type. Text gets 0 because its width is the field's own size, so callers
// test for text first.
constexpr uint16_t TypeWidth(uint32_t type)
{
    switch (type) {
    case CATALOGUE_BOOL:
    case CATALOGUE_INT8:
        return 1;
    case CATALOGUE_INT16:
        return 2;
    case CATALOGUE_INT32:
    case CATALOGUE_TIME:
        return 4;
    case CATALOGUE_INT64:
        return 8;
    default:
        return 0;
    }
}

// The layout facts the row code relies on, checked by the compiler as well as by the
// tests (which also name the table at fault).
constexpr bool LayoutsAreSound()
{
    for (const CatalogueTable& t : kTables) {
        uint32_t row = 0, key = 0;
        for (const CatalogueField& f : t.fields) {
            // Fields lie packed in declared order: sizes 4, 2 and 8 need offsets 0, 4 and 6, and a
            // row of 14 bytes.
            if (f.offset != row)
                return false;
            if (f.type == CATALOGUE_TEXT ? (f.size < kMinText || f.size > kMaxText) : f.size != TypeWidth(f.type))
                return false;
            if (f.IsKey()) {
                // Key offsets count key fields alone: if the 4- and 8-byte fields are the keys,
                // theirs are 0 and 4, and the key row is 12 bytes.
                if (uint32_t(f.keyOffset) != key)
                    return false;
                key += f.size;
            }
            row += f.size;
        }
        if (row != t.rowBytes || key != t.keyBytes || t.fields.size() != t.fieldCount)
            return false;
    }
    return true;
}
static_assert(LayoutsAreSound(), "a table of the catalogue has an inconsistent layout");

constexpr bool IdsAreSound()
{
    for (size_t i = 0; i < std::size(kTables); ++i) {
        if (kTables[i].id < 1 || kTables[i].id > kMaxId)
            return false;
        for (size_t j = 0; j < i; ++j)
            if (kTables[j].id == kTables[i].id)
                return false;
    }
    return true;
}
static_assert(IdsAreSound(), "table ids must be unique and within 1..kMaxId");

constexpr std::array<int16_t, kMaxId + 1> MakeIdIndex()
{
    std::array<int16_t, kMaxId + 1> index{};
    // Zero would be the position of the first table, so unused ids need -1.
    for (auto& i : index)
        i = -1;
    for (size_t i = 0; i < std::size(kTables); ++i)
        if (kTables[i].id >= 0 && kTables[i].id <= kMaxId)
            index[size_t(kTables[i].id)] = int16_t(i);
    return index;
}
constexpr std::array<int16_t, kMaxId + 1> kIdIndex = MakeIdIndex();

// Text beyond 255 characters is cut off. The arguments pass through C varargs, so each must match
// its format specifier.
template <class... A> std::string Format(const char* format, A... args)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

}  // namespace

std::span<const CatalogueTable> TableCatalogue()
{
    return kTables;
}

const CatalogueTable* FindCatalogueTable(int id)
{
    // The range test has to come before the index is read; ids within range but unused yield null
    // too.
    if (id < 0 || id > kMaxId || kIdIndex[size_t(id)] < 0)
        return nullptr;
    return &kTables[size_t(kIdIndex[size_t(id)])];
}

const CatalogueTable* FindCatalogueTable(std::string_view name)
{
    for (const CatalogueTable& t : kTables)
        if (name == t.name)
            return &t;
    return nullptr;
}

uint16_t CatalogueTypeWidth(uint32_t type)
{
    return TypeWidth(type);
}

// Goes on after a problem, so one call reports all it finds; an empty result means none.
std::vector<std::string> CheckCatalogueTable(const CatalogueTable& t)
{
    std::vector<std::string> problems;
    uint32_t row = 0, key = 0;
    std::set<std::string_view> names;
    for (const CatalogueField& f : t.fields) {
        // The expected offset sums the sizes, not the stated offsets, so one wrong offset is
        // reported once, while a wrong size shifts the expectation for every later field.
        if (f.offset != row)
            problems.push_back(Format("%s.%s: offset %u, expected %u", t.name, f.name, f.offset, row));
        if (f.type == CATALOGUE_TEXT) {
            if (f.size < kMinText || f.size > kMaxText)
                problems.push_back(Format("%s.%s: text of %u bytes", t.name, f.name, unsigned(f.size)));
        } else if (TypeWidth(f.type) == 0) {
            problems.push_back(Format("%s.%s: type code %u", t.name, f.name, f.type));
        } else if (f.size != TypeWidth(f.type)) {
            problems.push_back(Format("%s.%s: size %u for type code %u", t.name, f.name, unsigned(f.size), f.type));
        }
        if (f.IsKey()) {
            if (uint32_t(f.keyOffset) != key)
                problems.push_back(Format("%s.%s: key offset %d, expected %u", t.name, f.name, f.keyOffset, key));
            key += f.size;
        } else if (f.keyOffset != -1) {
            // A field outside the key must hold exactly -1, which the compile-time check does not
            // test.
            problems.push_back(Format("%s.%s: key offset %d", t.name, f.name, f.keyOffset));
        }
        if (!names.insert(f.name).second)
            problems.push_back(Format("%s.%s: declared twice", t.name, f.name));
        row += f.size;
    }
    if (t.fields.size() != t.fieldCount)
        problems.push_back(Format("%s: %zu fields, stated %u", t.name, t.fields.size(), unsigned(t.fieldCount)));
    if (row != t.rowBytes)
        problems.push_back(Format("%s: row length %u, stated %u", t.name, row, t.rowBytes));
    if (key != t.keyBytes)
        problems.push_back(Format("%s: key-row length %u, stated %u", t.name, key, t.keyBytes));
    return problems;
}

std::vector<std::string> CheckCatalogue(std::span<const CatalogueTable> catalogue)
{
    std::vector<std::string> problems;
    std::set<int> ids;
    std::set<std::string_view> names;
    for (const CatalogueTable& t : catalogue) {
        std::vector<std::string> own = CheckCatalogueTable(t);
        problems.insert(problems.end(), own.begin(), own.end());
        if (t.id < 1 || t.id > kMaxId)
            problems.push_back(Format("%s: id %d", t.name, int(t.id)));
        if (!ids.insert(t.id).second)
            problems.push_back(Format("%s: id %d used twice", t.name, int(t.id)));
        // Lookup by name returns the first match, so a second table of the same name could not be
        // found that way.
        if (!names.insert(t.name).second)
            problems.push_back(Format("%s: name used twice", t.name));
    }
    return problems;
}
