// The runtime class of a property page: its class name (the page registry's key) and how
// to make one. A page class declares `static const PageClass kClass;` and answers it from
// GetPageClass; its .cpp defines it with MakePageClass<CThePage>("CThePage").
#pragma once

#include <memory>

class CItemPropertyPage;

struct PageClass {
    const char* name;
    std::unique_ptr<CItemPropertyPage> (*create)(const PageClass& self);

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
