// The filter dialog's working set of schemes (named filters): a deep copy of the view's
// filters, the current scheme the controls show, and the copy of that scheme as it was
// when it became current. Switching, creating and deleting schemes follow the dialog's
// rules; the view takes the set over only when the dialog closes with OK.
//
// There is always a current scheme: the set always holds "Default Filter", which every
// missing or deleted name falls back to.
#pragma once

#include "document/archive/TraceLogFilter.h"

#include <string>

class CFilterSchemes {
public:
    // The view's filters, with its current name (a missing name: "Default Filter").
    explicit CFilterSchemes(const CTraceLogFilterArr& viewFilters);

    CTraceLogFilterArr& Filters() { return m_filters; }
    CTraceLogFilter& Current();
    const std::string& CurrentName() { return Current().name; }
    // Every scheme but "Default Filter" may be deleted.
    bool CanDelete() { return CurrentName() != CTraceLogFilterArr::kDefaultFilterName; }

    // Makes the scheme of that name current (the dialog has stored its controls into the
    // one that was current); a missing name gives "Default Filter".
    void Select(const std::string& name);

    enum class NewScheme { kNothing, kInUse, kCreated };
    // Whether a name may name a new scheme: an empty name does nothing, a name of the
    // set in any letter case is in use (message 1165).
    NewScheme CheckNewName(const std::string& name) const;
    // A new scheme with the current scheme's settings (stored from the controls by the
    // dialog) under that name, which becomes current; the scheme that was current gets
    // back the values it had when it became current.
    NewScheme CreateNew(const std::string& name);
    // Deletes the scheme of that name and makes "Default Filter" current.
    void Delete(const std::string& name);

private:
    CTraceLogFilterArr m_filters;
    CTraceLogFilter m_saved;
};
