// The dialog templates of the program, found by id. The template files of res/dialogs
// (*.inc) and the ids headers they use are listed by the build (cmake/DialogIds.cmake), so
// a new dialog or a new template file adds no line here. Templates kept beside their
// pages, above res, register themselves (DialogTemplateRegistration).
#include "res/DialogTemplate.h"
#include "res/DialogTemplateParts.h"

#include <algorithm>
#include <deque>

namespace {

const std::vector<DialogTemplate>& AllTemplates()
{
    static const std::vector<DialogTemplate> all = [] {
        std::vector<DialogTemplate> v;
        for (const auto& part : DialogTemplateParts())
            v.insert(v.end(), part.begin(), part.end());
        std::stable_sort(v.begin(), v.end(), [](const DialogTemplate& a, const DialogTemplate& b) { return a.id < b.id; });
        return v;
    }();
    return all;
}

// The templates registered from above res. A function's own static, so registrations from
// the statics of any file find it made; a deque, so the templates never move.
std::deque<DialogTemplate>& RegisteredTemplates()
{
    static std::deque<DialogTemplate> registered;
    return registered;
}

} // namespace

DialogTemplateRegistration::DialogTemplateRegistration(std::initializer_list<DialogTemplate> templates)
{
    RegisteredTemplates().insert(RegisteredTemplates().end(), templates.begin(), templates.end());
}

const DialogTemplate* FindDialogTemplate(int32_t id)
{
    const auto& v = AllTemplates();
    auto it = std::lower_bound(v.begin(), v.end(), id, [](const DialogTemplate& t, int32_t key) { return t.id < key; });
    if (it != v.end() && it->id == id)
        return &*it;
    for (const DialogTemplate& t : RegisteredTemplates())
        if (t.id == id)
            return &t;
    return nullptr;
}

std::vector<std::string> CheckBoundControls(const DialogTemplate* tmpl, std::span<const BoundControl> bound)
{
    if (!tmpl)
        return {"no template"};
    std::vector<std::string> problems;
    for (const BoundControl& b : bound) {
        const ControlTemplate* c = tmpl->Find(b.id);
        if (!c)
            problems.push_back("dialog " + std::to_string(tmpl->id) + " has no control " + std::to_string(b.id));
        else if (c->kind != b.kind)
            problems.push_back("control " + std::to_string(b.id) + " of dialog " + std::to_string(tmpl->id) +
                               " is of kind " + std::to_string(int(c->kind)) + ", not " + std::to_string(int(b.kind)));
    }
    return problems;
}
