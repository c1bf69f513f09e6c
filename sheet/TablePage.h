// A page that is only its table of bindings: a base page (CBaseSystemPage,
// CBaseDesktopPage...) over that table, its template and its help id, with no class of
// its own. Its .cpp holds the table and two lines:
//
//   const PageClass kPage = MakeTablePage<CBaseSystemPage>("CSystemNREP", Ids::IDD, Ids::kHelpId, kBindings);
//   const PageRegistration registered(kPage);
//
// The base takes (template id, help id, bindings) in its constructor. The page watches the
// tables its bindings show; an endpoint page's table also says the applicability kind of
// a control (binding .Kind) and the versions the page serves (the gate). A page that needs
// more than its base and its table (its own hooks, other watched tables) is a class of
// its own.
#pragma once

#include "sheet/ItemPropertyPage.h"
#include "sheet/PageClass.h"

template <class Base> class CTablePage final : public Base {
public:
    explicit CTablePage(const PageClass& cls) : Base(cls.templateId, cls.helpId, cls.bindings), m_class(cls) {}
    const PageClass* GetPageClass() const override { return &m_class; }

private:
    const PageClass& m_class;
};

template <class Base> std::unique_ptr<CItemPropertyPage> CreateTablePage(const PageClass& self)
{
    return std::make_unique<CTablePage<Base>>(self);
}

// gate: the versions the page serves where its base reads one (the endpoint bases); the
// base's own rule when not given.
template <class Base>
constexpr PageClass MakeTablePage(const char* name, int32_t templateId, uint32_t helpId,
                                  std::span<const binding::Binding> bindings, VersionGate gate = {})
{
    return {name, &CreateTablePage<Base>, templateId, helpId, bindings, gate};
}
