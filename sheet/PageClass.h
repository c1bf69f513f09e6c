// The runtime class of a property page: its class name (the page registry's key) and how
// to make one. A page class is known to the registry once its .cpp registers it:
//
//   const PageClass CThePage::kClass = MakePageClass<CThePage>("CThePage");
//   const PageRegistration registered(CThePage::kClass);
//
// A page that is only a table of bindings has no class of its own: MakeTablePage
// (sheet/TablePage.h) makes the page class of a base page over that table.
#pragma once

#include "sheet/Binding.h"

#include <cstdint>
#include <memory>
#include <span>

class CItemPropertyPage;

struct PageClass {
    const char* name;
    std::unique_ptr<CItemPropertyPage> (*create)(const PageClass& self);
    // A table page's template, help id and bindings; a page class of its own knows them.
    int32_t templateId = 0;
    uint32_t helpId = 0;
    std::span<const binding::Binding> bindings{};

    std::unique_ptr<CItemPropertyPage> Create() const;
};

template <class T> std::unique_ptr<CItemPropertyPage> CreatePageOf(const PageClass&)
{
    return std::make_unique<T>();
}

template <class T> constexpr PageClass MakePageClass(const char* name)
{
    return {name, &CreatePageOf<T>};
}

// Makes a page class known to the page registry (sheet/PageRegistry.h) for the life of
// the process. Each page's .cpp defines one at namespace scope; the class it names must
// outlive it (a namespace-scope PageClass of the same file, or the page's kClass).
//
// The registrations run while the program's statics are set up; nothing reads them
// before main. The pages' layer is linked whole (CORVANE_WHOLE_LAYERS), as
// the linker would otherwise leave out a page file that nothing names.
class PageRegistration {
public:
    explicit PageRegistration(const PageClass& cls);
    PageRegistration(const PageRegistration&) = delete;
    PageRegistration& operator=(const PageRegistration&) = delete;
};
