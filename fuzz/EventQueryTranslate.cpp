// Fuzz target of the simulated kernel's event-log queries: whatever text a console
// sends, its translation and run end with a page or a refusal, and the event log is as
// it was (a query writes nothing, whatever it says).
#include "kernel/tables/TableCatalogue.h"
#include "kernel/tables/TableFactory.h"
#include "kernel/tables/BaseData.h"
#include "simkernel/EventStore.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CEventStore* store = [] {
        auto* s = new CEventStore;
        std::vector<SimEvent> events(20);
        for (size_t i = 0; i < events.size(); ++i) {
            events[i].time = int32_t(1000 + i / 3);
            events[i].info = "event " + std::to_string(i);
        }
        s->Add(events);
        return s;
    }();
    static const std::vector<SimEvent> before = store->All();
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto rows = CreateTable(tables::TraceLog::kId);
    std::string error;
    const bool answered = store->Query(text, *rows, error);
    if (answered == !error.empty() || rows->GetRowCount() > CEventStore::kMaxAnswerRows)
        __builtin_trap();
    const std::vector<SimEvent> after = store->All();
    if (after.size() != before.size())
        __builtin_trap();
    for (size_t i = 0; i < after.size(); ++i)
        if (after[i].traceIndex != before[i].traceIndex || after[i].info != before[i].info ||
            after[i].handled != before[i].handled)
            __builtin_trap();
    return 0;
}
