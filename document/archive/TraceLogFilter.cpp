/*
 * Holds the event-log filters, the named set with its current filter, and the grid parameters that
 * own the set, along with how each is archived. Loading runs from the outside in: the parameters
 * read the set as an object, the set reads its filters, and each filter checks its own values once
 * they are all read. Within the set the current name is decisive and the index only a shortcut to
 * it, so changes to the list are made good at the next GetCurrentFilter.
 */
#include "document/archive/TraceLogFilter.h"

#include "infra/Trace.h"

#include <algorithm>

namespace {

template <class T> std::unique_ptr<CObject> Make()
{
    return std::make_unique<T>();
}

void WriteDate(CArchive& ar, const OleDateTime& v)
{
    ar.WriteLong(v.status);
    ar.WriteDouble(v.days);
}

bool ReadDate(CArchive& ar, OleDateTime& v)
{
    return ar.ReadLong(v.status) && ar.ReadDouble(v.days);
}

} // namespace

// Only the filter carries the versionable flag, in keeping with its Serialize, which accepts
// several schemas.
const CRuntimeClass CTraceLogFilter::kClass = {"CTraceLogFilter", CRuntimeClass::kVersionableSchema | kSchema,
                                               &Make<CTraceLogFilter>};
const CRuntimeClass CTraceLogFilterArr::kClass = {"CTraceLogFilterArr", kSchema, &Make<CTraceLogFilterArr>};
const CRuntimeClass CSystemLoggingParam::kClass = {"CSystemLoggingParam", kSchema, &Make<CSystemLoggingParam>};

std::span<const CRuntimeClass* const> TraceLogArchiveClasses()
{
    static const CRuntimeClass* const classes[] = {&CTraceLogFilter::kClass, &CTraceLogFilterArr::kClass,
                                                   &CSystemLoggingParam::kClass};
    return classes;
}

// ---------------------------------------------------------------- one filter

CTraceLogFilter::CTraceLogFilter() : from(OleDateTime::Now()), to(from) {}

bool CTraceLogFilter::operator==(const CTraceLogFilter& o) const
{
    // The name counts, and so do values that the current mode does not use: two filters with
    // timeMode FILTER_ANY still differ when their from dates do.
    return name == o.name && severityMask == o.severityMask && timeMode == o.timeMode && from == o.from &&
           to == o.to && lastDays == o.lastDays && appTypeMask == o.appTypeMask && addressMode == o.addressMode &&
           address == o.address && codeMode == o.codeMode && code == o.code && uniqueId == o.uniqueId &&
           maxRows == o.maxRows && infoMode == o.infoMode && info == o.info && handledMode == o.handledMode;
}

bool CTraceLogFilter::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteString(name);
        ar.WriteDWord(severityMask);
        ar.WriteLong(timeMode);
        WriteDate(ar, from);
        WriteDate(ar, to);
        ar.WriteLong(lastDays);
        // The low byte goes first, so bit 8 of the mask is bit 0 of the second byte. The loop
        // after reading puts it together the same way.
        for (int i = 0; i < 8; ++i)
            ar.WriteByte(uint8_t(appTypeMask >> (8 * i)));
        ar.WriteLong(addressMode);
        ar.WriteString(address);
        ar.WriteLong(codeMode);
        ar.WriteLong(code);
        ar.WriteLong(uniqueId);
        ar.WriteLong(maxRows);
        ar.WriteLong(infoMode);
        ar.WriteString(info);
        ar.WriteLong(handledMode);
        return ar.ok();
    }

    const int32_t schema = ar.GetObjectSchema();
    if (schema < kOldestSchema || schema > kSchema)
        return ar.Fail(ArchiveError::BadSchema);
    uint8_t mask[8] = {};
    bool ok = ar.ReadString(name) && ar.ReadDWord(severityMask) && ar.ReadLong(timeMode) && ReadDate(ar, from) &&
              ReadDate(ar, to) && ar.ReadLong(lastDays) && ar.Read(mask, sizeof mask) && ar.ReadLong(addressMode) &&
              ar.ReadString(address) && ar.ReadLong(codeMode) && ar.ReadLong(code);
    // Newer items do not all sit at the end: uniqueId lies between code and maxRows. A 0x100
    // filter therefore goes straight from code to maxRows, and reading uniqueId there would shift
    // everything after it.
    if (ok && schema >= 0x101) {
        ok = ar.ReadLong(uniqueId);
        // Older consoles stored 0 for "every node".
        if (ok && schema < 0x104 && uniqueId == 0)
            uniqueId = -1;
    }
    ok = ok && ar.ReadLong(maxRows);
    if (ok && schema >= 0x102)
        ok = ar.ReadLong(infoMode) && ar.ReadString(info);
    if (ok && schema >= 0x103)
        ok = ar.ReadLong(handledMode);
    if (!ok)
        return false;
    appTypeMask = 0;
    for (int i = 0; i < 8; ++i)
        appTypeMask |= uint64_t(mask[i]) << (8 * i);
    CheckLoaded();
    return true;
}

// A stored filter is outside input: a page size beyond what the dialog allows, or a
// mask that selects nothing (which would make an invalid query), is put right here.
void CTraceLogFilter::CheckLoaded()
{
    // 0 rows become 1 and 500 become 200.
    if (maxRows < kMinRows || maxRows > kMaxRows) {
        dbg_Message(DBG_MAIN, 2, "Event-log filter \"%s\": %d rows per page brought into 1 to 200\n", name.c_str(),
                    int(maxRows));
        maxRows = std::clamp(maxRows, kMinRows, kMaxRows);
    }
    // Only the known bits count: a mask of 16 selects nothing and becomes 15, while 17 has a known
    // bit and stays as it is.
    if ((severityMask & kAllSeverities) == 0) {
        dbg_Message(DBG_MAIN, 2, "Event-log filter \"%s\" selects no severity: every severity selected\n",
                    name.c_str());
        severityMask = kAllSeverities;
    }
    // kAllTypes passes without a look at the table. Any other mask needs at least one bit that a
    // row of the table has.
    if (appTypeMask != kAllTypes && (appTypeMask & AllLogAppTypesMask()) == 0) {
        dbg_Message(DBG_MAIN, 2, "Event-log filter \"%s\" selects no application type: every type selected\n",
                    name.c_str());
        appTypeMask = kAllTypes;
    }
}

// ---------------------------------------------------------------- the named set

CTraceLogFilterArr::CTraceLogFilterArr()
{
    // The list is empty here, so the default filter lands at index 0, which matches the initial
    // current name.
    EnsureDefaultFilter();
    m_current = 0;
}

CTraceLogFilterArr::CTraceLogFilterArr(std::unique_ptr<CTraceLogFilter> filter)
{
    if (!filter)
        filter = std::make_unique<CTraceLogFilter>();
    // The rename keeps the rule that the set holds a filter of the default name, whatever the
    // caller's filter was called.
    filter->name = kDefaultFilterName;
    m_filters.push_back(std::move(filter));
    m_current = 0;
}

// The members get their initial values first (no filters, index -1), then the assignment fills
// them.
CTraceLogFilterArr::CTraceLogFilterArr(const CTraceLogFilterArr& other) : CObject()
{
    *this = other;
}

CTraceLogFilterArr& CTraceLogFilterArr::operator=(const CTraceLogFilterArr& other)
{
    // Without this test, assigning a set to itself would clear the very filters it is about to
    // copy.
    if (this == &other)
        return *this;
    m_filters.clear();
    for (const auto& f : other.m_filters)
        m_filters.push_back(std::make_unique<CTraceLogFilter>(*f));
    // Comes before the selection, so that a fall back to the default name has a filter to find.
    EnsureDefaultFilter();
    SelectFilter(other.m_currentName);
    return *this;
}

void CTraceLogFilterArr::EnsureDefaultFilter()
{
    if (FindFilter(kDefaultFilterName))
        return;
    auto filter = std::make_unique<CTraceLogFilter>();
    filter->name = kDefaultFilterName;
    m_filters.push_back(std::move(filter));
}

bool CTraceLogFilterArr::SelectFilter(const std::string& name)
{
    int32_t index = -1;
    if (FindFilter(name, &index)) {
        m_current = index;
        m_currentName = name;
        return true;
    }
    // The index stays -1 even though a default filter may exist; GetCurrentFilter then looks it up
    // by name and sets the index.
    m_current = -1;
    m_currentName = kDefaultFilterName;
    return false;
}

CTraceLogFilter* CTraceLogFilterArr::GetCurrentFilter()
{
    // The index can be out of date after a removal or a rename. With filters A, B, C and C current
    // at 2, removing A makes GetAt(2) null, and the search by name finds C at 1. An index of -1
    // turns into a huge size_t, for which GetAt returns null.
    if (CTraceLogFilter* f = GetAt(size_t(m_current)); m_current >= 0 && f && f->name == m_currentName)
        return f;
    int32_t index = -1;
    CTraceLogFilter* found = FindFilter(m_currentName, &index);
    m_current = index;
    return found;
}

CTraceLogFilter* CTraceLogFilterArr::FindFilter(const std::string& name, int32_t* index)
{
    for (size_t i = 0; i < m_filters.size(); ++i) {
        if (m_filters[i]->name == name) {
            if (index)
                *index = int32_t(i);
            return m_filters[i].get();
        }
    }
    if (index)
        *index = -1;
    return nullptr;
}

void CTraceLogFilterArr::RemoveFilter(const std::string& name)
{
    if (name == kDefaultFilterName)
        return;
    auto it = std::find_if(m_filters.begin(), m_filters.end(), [&](const auto& f) { return f->name == name; });
    if (it == m_filters.end())
        return;
    // Deletes the filter, so pointers to it obtained earlier are dead. Pointers to the other
    // filters stay good, because the vector moves only the owning pointers.
    m_filters.erase(it);
    // The current filter gone (and no other of its name), the default one is current.
    if (name == m_currentName && !FindFilter(name))
        SelectFilter(kDefaultFilterName);
}

CTraceLogFilter* CTraceLogFilterArr::AddFilter(std::unique_ptr<CTraceLogFilter> filter)
{
    if (!filter)
        return nullptr;
    // Names are not compared: a second filter of the same name is hidden from FindFilter until the
    // first is gone. The current filter does not change.
    m_filters.push_back(std::move(filter));
    return m_filters.back().get();
}

std::vector<std::string> CTraceLogFilterArr::GetNames() const
{
    std::vector<std::string> names;
    for (const auto& f : m_filters)
        names.push_back(f->name);
    return names;
}

bool CTraceLogFilterArr::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The name is stored rather than the index, and loading finds the position again from it.
        ar.WriteString(m_currentName);
        ar.WriteCount(uint32_t(m_filters.size()));
        for (const auto& f : m_filters)
            if (!ar.WriteObject(f.get()))
                return false;
        return ar.ok();
    }
    // The old filters go before anything is read, so a failed load does not bring them back.
    m_filters.clear();
    std::string name;
    uint32_t count = 0;
    bool ok = ar.ReadString(name) && ar.ReadCount(count);
    // The count is not trusted: reading stops at the first object that is not there.
    for (uint32_t i = 0; ok && i < count; ++i) {
        std::unique_ptr<CObject> object;
        ok = ar.ReadOwnedObject(&CTraceLogFilter::kClass, object);
        // A null object is skipped and does not end the loop.
        if (ok && object)
            m_filters.emplace_back(static_cast<CTraceLogFilter*>(object.release()));
    }
    // Both calls run after a failed read as well: the set then holds the filters read so far plus
    // a default one if needed, and false is still returned.
    EnsureDefaultFilter();
    SelectFilter(name);
    return ok;
}

// ---------------------------------------------------------------- grid parameters

bool CSystemLoggingParam::Serialize(CArchive& ar)
{
    if (!CGXSharedBrowseParam::Serialize(ar))
        return false;
    if (ar.IsStoring())
        return ar.WriteObject(m_filters.get());
    std::unique_ptr<CObject> object;
    if (!ar.ReadOwnedObject(&CTraceLogFilterArr::kClass, object))
        return false;
    // The old set is replaced only after a successful read, which ends references from GetFilters.
    // A null object gives a new default set, so m_filters is never null; GetFilters and the copy
    // constructor dereference it unchecked.
    m_filters.reset(object ? static_cast<CTraceLogFilterArr*>(object.release()) : new CTraceLogFilterArr);
    return true;
}
