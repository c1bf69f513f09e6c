/*
 * Keeps an edited copy of the filters and, in m_saved, a snapshot of the current one. Making a
 * filter current always renews the snapshot, so CreateNew can move the edits into a new scheme and
 * undo them in the old one.
 */
#include "views/eventlog/FilterSchemes.h"

#include "kernel/tables/RecordFields.h"

CFilterSchemes::CFilterSchemes(const CTraceLogFilterArr& viewFilters) : m_filters(viewFilters)
{
    m_saved = Current();
}

CTraceLogFilter& CFilterSchemes::Current()
{
    return *m_filters.GetCurrentFilter(); // a set of filters always has a current one
}

void CFilterSchemes::Select(const std::string& name)
{
    m_filters.SelectFilter(name);
    m_saved = Current();
}

CFilterSchemes::NewScheme CFilterSchemes::CheckNewName(const std::string& name) const
{
    if (name.empty())
        return NewScheme::kNothing;
    for (const std::string& existing : m_filters.GetNames())
        if (TextEqualsNoCase(existing, name))
            return NewScheme::kInUse;
    return NewScheme::kCreated;
}

CFilterSchemes::NewScheme CFilterSchemes::CreateNew(const std::string& name)
{
    const NewScheme check = CheckNewName(name);
    if (check != NewScheme::kCreated)
        return check;
    CTraceLogFilter& old = Current();
    // The edits must be copied before the snapshot overwrites them, and the new filter must be in
    // the set before Select looks for its name.
    auto created = std::make_unique<CTraceLogFilter>(old);
    created->name = name;
    old = m_saved;
    m_filters.AddFilter(std::move(created));
    Select(name);
    return NewScheme::kCreated;
}

void CFilterSchemes::Delete(const std::string& name)
{
    Select(CTraceLogFilterArr::kDefaultFilterName);
    m_filters.RemoveFilter(name);
}
