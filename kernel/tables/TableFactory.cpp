/*
 * Turns a table id into its class through a switch generated from the catalogue; a name is first
 * resolved to its id, and an unknown id or name gives null.
 */
#include "kernel/tables/TableFactory.h"

#include "kernel/tables/TableClasses.h"

std::unique_ptr<CBaseData> CreateTable(int16_t id)
{
    switch (id) {
#define CATALOGUE_FIELD(...)
#define CATALOGUE_TABLE(id, name, ...) \
    case id:                           \
        return std::make_unique<C##name##Data>();
#include "kernel/tables/TableCatalogue.inc"
#undef CATALOGUE_TABLE
#undef CATALOGUE_FIELD
    default:
        return nullptr;
    }
}

std::unique_ptr<CBaseData> CreateTable(std::string_view name)
{
    const CatalogueTable* entry = FindCatalogueTable(name);
    return entry ? CreateTable(entry->id) : nullptr;
}
