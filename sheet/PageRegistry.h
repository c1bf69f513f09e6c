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
    uint32_t category; // a PageCategory
};

// The categories of the sheet's category bar, in the bar's order (each has a name in
// the string table and an icon); PAGE_CATEGORY_NONE puts a page under none.
enum PageCategory : int {
    PAGE_CATEGORY_OVX,
    PAGE_CATEGORY_DISPLAY,
    PAGE_CATEGORY_CONVERSATION,
    PAGE_CATEGORY_ADDRESS_BOOK,
    PAGE_CATEGORY_CALLS,
    PAGE_CATEGORY_USER_DATA,
    PAGE_CATEGORY_NETWORK,
    PAGE_CATEGORY_TELEPHONY,
    PAGE_CATEGORY_HARDWARE,
    PAGE_CATEGORY_ADVANCED,
    PAGE_CATEGORY_SOFTWARE_UPDATE,
    PAGE_CATEGORY_BRISA_NETWORK,
    PAGE_CATEGORY_VIDEO,
    PAGE_CATEGORY_CAMERA,
    PAGE_CATEGORY_AUDIO,
    PAGE_CATEGORY_OPTIONS,
    PAGE_CATEGORY_SECURITY,
    PAGE_CATEGORY_H323_SIP,
    PAGE_CATEGORY_REPORTING,
    PAGE_CATEGORY_CALL_CONTROL,
    PAGE_CATEGORY_ISDN_CALL_ROUTING,
    PAGE_CATEGORY_NONE,
};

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
