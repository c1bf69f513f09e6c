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

// The software versions a page serves, as its table says: the rule of its base (the
// default), every version, a range of AppVersion, or a minimum build. The endpoint bases'
// CheckVersion reads it.
struct VersionGate {
    enum class Rule : uint8_t { OfBase, Open, Range, MinimumBuild };
    Rule rule = Rule::OfBase;
    int32_t minimum = 0;
    uint32_t maximum = 0;

    static constexpr VersionGate Open() { return {Rule::Open, 0, 0}; }
    static constexpr VersionGate Range(int32_t lowest, uint32_t highest) { return {Rule::Range, lowest, highest}; }
    static constexpr VersionGate MinimumBuild(int32_t build) { return {Rule::MinimumBuild, build, 0}; }
};
// The highest version of a gate's range that has no ceiling.
constexpr uint32_t kNoVersionCeiling = 0xFFFFFFFF;

struct PageClass {
    const char* name;
    std::unique_ptr<CItemPropertyPage> (*create)(const PageClass& self);
    // A table page's template, help id and bindings; a page class of its own knows them.
    int32_t templateId = 0;
    uint32_t helpId = 0;
    std::span<const binding::Binding> bindings{};
    VersionGate gate{};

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
