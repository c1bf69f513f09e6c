// The page registry: the one table that says which property pages an item kind gets, in
// which order and under which category of the sheet's category bar. Rows name their page
// class by its class name, so pages plug in as they are built: a built page registers its
// class (PageRegistration, sheet/PageClass.h), and a row whose class is not built yet gets
// a placeholder page that says so.
#pragma once

#include "sheet/PageClass.h"

#include <cstdint>
#include <span>

struct PageRegistryEntry {
    uint32_t kindLow;
    uint32_t kindHigh;
    const char* page; // the page class name
    uint32_t category; // 0 to 20, 21: no category
};

inline constexpr int PAGE_CATEGORY_NONE = 21;
inline constexpr int PAGE_CATEGORY_SOFTWARE_UPDATE = 10;

// Every row, in registry order (a kind's rows in the order of its pages).
std::span<const PageRegistryEntry> PageRegistry();
// The string id of a category's name; 0 for a number that names none.
uint32_t GetCategoryNameId(int category);
// The icon of a category's item in the category bar (res/Icons.h), 0 for others.
uint32_t GetCategoryIconId(int category);
// The page classes that are built: those registered, in no particular order.
std::span<const PageClass* const> BuiltPageClasses();
// The class of a name: the built one, else a placeholder class of that name (one per
// name, for the process's life). Null for a null name.
const PageClass* FindPageClass(const char* name);
// Whether a class stands in for a page not built yet.
bool IsPlaceholderClass(const PageClass* page);
