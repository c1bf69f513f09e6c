// The event log's named filters: one filter (which events a page shows), the set of
// named filters of a view with the current one, and the view's grid parameters that
// carry the set into the configuration document.
//
// The set always holds a filter named "Default Filter": it is made with one, a loaded
// set that lacks one gets one, and it is never removed. A current name that no filter
// has falls back to it, so the set always has a current filter.
#pragma once

#include "document/archive/GridParam.h"
#include "document/archive/LogTables.h"
#include "document/archive/OleDateTime.h"
#include "platform/Archive.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CTraceLogFilter : public CObject {
public:
    static const CRuntimeClass kClass;
    static constexpr uint16_t kSchema = 0x104;
    static constexpr uint16_t kOldestSchema = 0x100;
    static constexpr int32_t kDefaultMaxRows = 50;
    static constexpr int32_t kMinRows = 1;
    static constexpr int32_t kMaxRows = 200;
    static constexpr uint64_t kAllTypes = ~uint64_t(0);

    CTraceLogFilter();
    CTraceLogFilter(const CTraceLogFilter&) = default;
    CTraceLogFilter& operator=(const CTraceLogFilter&) = default;

    const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }
    // Writes schema 0x104; reads 0x100 to 0x104, the items a schema lacks keep their
    // defaults. What is read is checked: rows outside 1 to 200 are brought into that
    // range, and a severity or type mask that selects nothing gets back every one.
    bool Serialize(CArchive& ar) override;

    bool operator==(const CTraceLogFilter& o) const;

    std::string name;
    uint32_t severityMask = kAllSeverities;
    int32_t timeMode = FILTER_ANY; // FILTER_ANY, _BETWEEN, _LAST_DAYS or 8 to 11
    OleDateTime from;
    OleDateTime to;
    int32_t lastDays = 1;
    uint64_t appTypeMask = kAllTypes;
    int32_t addressMode = FILTER_ANY;
    std::string address;
    int32_t codeMode = FILTER_ANY;
    int32_t code = 0;
    int32_t uniqueId = -1; // -1: events of every node
    int32_t maxRows = kDefaultMaxRows;
    int32_t infoMode = FILTER_ANY;
    std::string info;
    int32_t handledMode = 0; // 0 all, 1 only unhandled, 2 only handled

private:
    void CheckLoaded();
};

class CTraceLogFilterArr : public CObject {
public:
    static const CRuntimeClass kClass;
    static constexpr uint16_t kSchema = 0x100;
    static constexpr const char* kDefaultFilterName = "Default Filter";

    // One default filter named "Default Filter", current.
    CTraceLogFilterArr();
    // Takes the filter, renamed "Default Filter", as the only and current one.
    explicit CTraceLogFilterArr(std::unique_ptr<CTraceLogFilter> filter);
    // Deep copies; the current filter is the one of the other's current name.
    CTraceLogFilterArr(const CTraceLogFilterArr& other);
    CTraceLogFilterArr& operator=(const CTraceLogFilterArr& other);

    const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }
    // The current name, then the filters (count, then each as an object). Loading
    // replaces the own filters and makes the read name current.
    bool Serialize(CArchive& ar) override;

    // Makes the first filter of that name (compared exactly) current; when none has it
    // the index becomes -1, the name "Default Filter" and the result false.
    bool SelectFilter(const std::string& name);
    // The filter of the current name (found again by name when the index no longer
    // matches, which then becomes the index); null when no filter has the name.
    CTraceLogFilter* GetCurrentFilter();
    // The first filter of that name and its index; null and -1 when none.
    CTraceLogFilter* FindFilter(const std::string& name, int32_t* index = nullptr);
    // Removes the first filter of that name; the current name stays unless it named the
    // removed filter, which makes "Default Filter" current. "Default Filter" is kept.
    void RemoveFilter(const std::string& name);
    // Appends a filter (a new scheme, the events of one node).
    CTraceLogFilter* AddFilter(std::unique_ptr<CTraceLogFilter> filter);

    size_t GetSize() const { return m_filters.size(); }
    CTraceLogFilter* GetAt(size_t index) const { return index < m_filters.size() ? m_filters[index].get() : nullptr; }
    std::vector<std::string> GetNames() const;
    const std::string& GetCurrentName() const { return m_currentName; }
    int32_t GetCurrentIndex() const { return m_current; }

private:
    void EnsureDefaultFilter();

    std::vector<std::unique_ptr<CTraceLogFilter>> m_filters;
    std::string m_currentName = kDefaultFilterName;
    int32_t m_current = -1;
};

// The event-log view's grid parameters: the shared layout of the grid view base, and the
// named filters, which it owns. Copies (a server's borrowed settings, a view that
// outlives its server) take the filters along.
class CSystemLoggingParam : public CGXSharedBrowseParam {
public:
    static const CRuntimeClass kClass;
    static constexpr uint16_t kSchema = 0x100;

    CSystemLoggingParam() : m_filters(std::make_unique<CTraceLogFilterArr>()) {}
    CSystemLoggingParam(const CSystemLoggingParam& other)
        : CGXSharedBrowseParam(other), m_filters(std::make_unique<CTraceLogFilterArr>(*other.m_filters))
    {
    }

    const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }
    // The grid parameters, then the filter set as one object. Loading replaces the set.
    bool Serialize(CArchive& ar) override;
    std::unique_ptr<CGridLayout> Clone() const override { return std::make_unique<CSystemLoggingParam>(*this); }

    CTraceLogFilterArr& GetFilters() { return *m_filters; }

private:
    std::unique_ptr<CTraceLogFilterArr> m_filters;
};

// The classes of the three, for a loading archive.
std::span<const CRuntimeClass* const> TraceLogArchiveClasses();
