// Every built page class at once: a row of the page registry names it, it has a help
// id, and each control its bindings name, and each its own code addresses (its ids
// header's kBound), is in its template as the kind of control it works on. A page's table and its template are written apart, so
// this is where a swapped id or a control of another kind shows, before a user meets a
// page that shows nothing or writes the wrong field.
#include "DialogBoundLists.h"
#include "kernel/tables/TableCatalogue.h"
#include "res/DialogTemplate.h"
#include "res/dialogs/SystemNREPIds.h"
#include "sheet/PageRegistry.h"
#include "sheet/TablePage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using binding::Binding;
using binding::Conv;

// The controls a binding works on, each with the kind its conversion needs there.
std::vector<BoundControl> ControlsOf(const Binding& b, const DialogTemplate& tmpl)
{
    std::vector<BoundControl> out;
    switch (b.conv) {
    case Conv::Check:
    case Conv::Inverted:
    case Conv::Bit:
        out.push_back({b.id, CtrlKind::CheckBox});
        break;
    case Conv::Int:
    case Conv::Text:
    case Conv::IPv4:
        out.push_back({b.id, CtrlKind::Edit});
        break;
    case Conv::Combo:
    case Conv::KeyCombo:
        out.push_back({b.id, CtrlKind::ComboBox});
        break;
    case Conv::Password:
        out.push_back({b.id, CtrlKind::Edit});
        out.push_back({b.AsPassword().confirm, CtrlKind::Edit});
        break;
    case Conv::Slider:
        out.push_back({b.id, CtrlKind::Slider});
        out.push_back({b.AsSlider().label, CtrlKind::Static});
        break;
    case Conv::Radio:
        // The first and the last radio, and every control of the template between them.
        out.push_back({b.id, CtrlKind::RadioButton});
        for (const ControlTemplate& c : tmpl.controls)
            if (c.id > b.id && c.id < b.AsRadio().last)
                out.push_back({c.id, CtrlKind::RadioButton});
        out.push_back({b.AsRadio().last, CtrlKind::RadioButton});
        break;
    case Conv::Limited:
        out.push_back({b.id, CtrlKind::Edit});
        out.push_back({b.box, b.AsLimit().offRadio ? CtrlKind::RadioButton : CtrlKind::CheckBox});
        if (b.AsLimit().offRadio)
            out.push_back({b.AsLimit().offRadio, CtrlKind::RadioButton});
        break;
    }
    if (b.spin)
        out.push_back({b.spin, CtrlKind::Spin});
    // A control enabled by a box.
    if (b.box && b.conv != Conv::Limited)
        out.push_back({b.box, CtrlKind::CheckBox});
    return out;
}

std::vector<std::string> CheckBindings(const DialogTemplate* tmpl, std::span<const Binding> bindings)
{
    if (!tmpl)
        return {"no template"};
    std::vector<std::string> problems;
    for (const Binding& b : bindings) {
        const std::vector<std::string> found = CheckBoundControls(tmpl, ControlsOf(b, *tmpl));
        problems.insert(problems.end(), found.begin(), found.end());
        if (!FindCatalogueTable(b.field.table))
            problems.push_back("control " + std::to_string(b.id) + " names table " + std::to_string(b.field.table) +
                               ", which the catalogue lacks");
    }
    return problems;
}

// What is wrong with a page class: its page made, its template and its bindings.
std::vector<std::string> CheckPage(const PageClass& cls)
{
    const std::unique_ptr<CItemPropertyPage> page = cls.Create();
    if (!page)
        return {"no page made"};
    std::vector<std::string> problems;
    if (page->GetPageClass() != &cls)
        problems.push_back("the page answers another class");
    if (page->GetHelpID() == 0)
        problems.push_back("no help id");
    const DialogTemplate* tmpl = page->GetTemplate() ? page->GetTemplate() : FindDialogTemplate(page->GetTemplateId());
    const std::vector<std::string> found = CheckBindings(tmpl, page->Bindings().GetBindings());
    problems.insert(problems.end(), found.begin(), found.end());
    // A page with hooks: the controls its own code addresses, as its ids header lists them.
    for (const DialogBoundList& ids : kDialogBoundLists)
        if (tmpl && ids.id == tmpl->id) {
            const std::vector<std::string> own = CheckBoundControls(tmpl, ids.bound);
            problems.insert(problems.end(), own.begin(), own.end());
        }
    return problems;
}

TEST(EveryPage, IsNamedByARowOfThePageRegistryOnce)
{
    std::set<std::string> named;
    for (const PageRegistryEntry& row : PageRegistry())
        named.insert(row.page);
    std::multiset<std::string> built;
    for (const PageClass* cls : BuiltPageClasses())
        built.insert(cls->name);
    ASSERT_FALSE(built.empty());
    for (const std::string& name : built) {
        EXPECT_TRUE(named.count(name)) << name << " is built, but no row names it";
        EXPECT_EQ(built.count(name), 1u) << name << " is registered twice";
    }
}

TEST(EveryPage, HasItsHelpIdAndTheControlsOfItsBindingsInItsTemplateWithTheirKinds)
{
    for (const PageClass* cls : BuiltPageClasses())
        EXPECT_EQ(CheckPage(*cls), std::vector<std::string>{}) << cls->name;
}

// A page registers itself from its own file; the linker keeps a file that nothing names
// only when the library is linked whole. Every page class made in pages/ must be built.
TEST(EveryPage, OfThePagesFolderIsBuilt)
{
    const std::regex made(R"re(Make(?:Table|PageClass)\w*<[^>]*>\(\s*"(\w+)")re");
    std::set<std::string> inSources;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(CORVANE_SOURCE_DIR "/pages")) {
        if (entry.path().extension() != ".cpp")
            continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string source = text.str();
        for (auto it = std::sregex_iterator(source.begin(), source.end(), made); it != std::sregex_iterator(); ++it)
            inSources.insert((*it)[1]);
    }
    std::set<std::string> built;
    for (const PageClass* cls : BuiltPageClasses())
        built.insert(cls->name);
    EXPECT_EQ(built, inSources);
}

// A page written with its edit and spin swapped: the test above would fail on it.
TEST(EveryPage, ASwappedEditAndSpinAreFound)
{
    using Ids = SystemNREPIds;
    static const Binding swapped[] = {
        binding::Int(Ids::IDC_BANDWIDTH, tables::System::SysTotalBWForNREPs).Spin(Ids::IDC_BANDWIDTH_SPIN),
        binding::Int(Ids::IDC_CALLS_SPIN, tables::System::SysNumberOfNREPs).Spin(Ids::IDC_CALLS),
    };
    static const PageClass slip = MakeTablePage<CItemPropertyPage>("CSlipPage", Ids::IDD, Ids::kHelpId, swapped);
    EXPECT_EQ(CheckPage(slip), (std::vector<std::string>{
                                   "control 4230 of dialog 1680 is of kind 8, not 5",
                                   "control 4229 of dialog 1680 is of kind 5, not 8",
                               }));
}

TEST(EveryPage, EachConversionWantsItsKindOfControl)
{
    using S = tables::System;
    // 10 a check box, 11 an edit, 12 its spin, 20-22 radios, 23 a check box, 30 a combo.
    const DialogTemplate tmpl{7, "T", 0, 0,
                              {{10, CtrlKind::CheckBox, "", CS_NONE, {}},
                               {11, CtrlKind::Edit, "", CS_NONE, {}},
                               {12, CtrlKind::Spin, "", CS_NONE, {}},
                               {20, CtrlKind::RadioButton, "", CS_NONE, {}},
                               {21, CtrlKind::RadioButton, "", CS_NONE, {}},
                               {22, CtrlKind::RadioButton, "", CS_NONE, {}},
                               {23, CtrlKind::CheckBox, "", CS_NONE, {}},
                               {30, CtrlKind::ComboBox, "", CS_NONE, {}}}};
    const struct Case {
        const char* what;
        Binding binding;
        std::vector<std::string> problems;
    } cases[] = {
        {"a check box", binding::Check(10, S::SysEnableBilling), {}},
        {"an inverted box on an edit", binding::Inverted(11, S::SysEnableBilling),
         {"control 11 of dialog 7 is of kind 5, not 3"}},
        {"a number with its spin", binding::Int(11, S::SysNumberOfNREPs).Spin(12), {}},
        {"a number on a check box", binding::Int(10, S::SysNumberOfNREPs),
         {"control 10 of dialog 7 is of kind 3, not 5"}},
        {"a text on a combo", binding::Text(30, S::SysName), {"control 30 of dialog 7 is of kind 6, not 5"}},
        {"radios", binding::Radio(20, 22, S::SysEnableBilling), {}},
        {"radios that take in a check box", binding::Radio(20, 23, S::SysEnableBilling),
         {"control 23 of dialog 7 is of kind 3, not 4"}},
        {"a combo", binding::Combo(30, S::SysEnableBilling), {}},
        {"a limit switched by a box", binding::Limited(10, 11, S::SysMaximumTTL).Spin(12), {}},
        {"a limit switched by radios", binding::Limited(20, 11, S::SysMaximumTTL).OffRadio(21), {}},
        {"a limit switched by a radio with no off radio", binding::Limited(20, 11, S::SysMaximumTTL),
         {"control 20 of dialog 7 is of kind 4, not 3"}},
        {"a number enabled by a box", binding::Int(11, S::SysNumberOfNREPs).EnabledBy(10), {}},
        {"a number enabled by an edit", binding::Int(11, S::SysNumberOfNREPs).Spin(12).EnabledBy(11),
         {"control 11 of dialog 7 is of kind 5, not 3"}},
        {"a control the template lacks", binding::Check(40, S::SysEnableBilling), {"dialog 7 has no control 40"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CheckBindings(&tmpl, std::span(&c.binding, 1)), c.problems);
    }
    const Binding any = binding::Check(10, S::SysEnableBilling);
    EXPECT_EQ(CheckBindings(nullptr, std::span(&any, 1)), std::vector<std::string>{"no template"});
}

} // namespace
