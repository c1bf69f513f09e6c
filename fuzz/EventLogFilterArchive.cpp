// Fuzz target of the event log's stored filters: grid parameters read from any bytes
// are refused or give filters that are sound (a page of 1 to 200 rows, a severity and a
// type selected, a current filter) and write and read back the same.
#include "document/archive/TraceLogFilter.h"

#include <cstdint>
#include <vector>

namespace {

std::vector<uint8_t> Store(const CObject& object)
{
    std::vector<uint8_t> out;
    CArchive ar(out);
    ar.WriteObject(&object);
    return out;
}

CSystemLoggingParam* Load(const uint8_t* data, size_t size, std::unique_ptr<CObject>& object)
{
    CArchive ar(data, size, TraceLogArchiveClasses());
    if (!ar.ReadOwnedObject(&CSystemLoggingParam::kClass, object) || !object)
        return nullptr;
    return static_cast<CSystemLoggingParam*>(object.get());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<CObject> object;
    CSystemLoggingParam* param = Load(data, size, object);
    if (!param)
        return 0;
    CTraceLogFilterArr& filters = param->GetFilters();
    if (!filters.GetCurrentFilter() || !filters.FindFilter(CTraceLogFilterArr::kDefaultFilterName))
        __builtin_trap();
    for (size_t i = 0; i < filters.GetSize(); ++i) {
        const CTraceLogFilter* f = filters.GetAt(i);
        if (f->maxRows < 1 || f->maxRows > 200 || (f->severityMask & 15) == 0 || f->appTypeMask == 0)
            __builtin_trap();
    }
    const std::vector<uint8_t> again = Store(*param);
    std::unique_ptr<CObject> second;
    CSystemLoggingParam* back = Load(again.data(), again.size(), second);
    if (!back || Store(*back) != again)
        __builtin_trap();
    return 0;
}
