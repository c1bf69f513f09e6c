// Minimal trace facility: levels in memory, lines to stderr with TARN_DEBUG_OUTPUT=1.
// The full facility (registry levels, shared buffer, layout) replaces this file.
#include "infra/Trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
const char* const kModuleNames[DBG_MODULE_COUNT] = {"Corvane", "Main", "MainView", "Monitoring",
                                                    "DBOut",   "DBIn", "Network",  "RCI"};
int g_levels[DBG_MODULE_COUNT] = {};

void Emit(int module, unsigned level, const char* format, va_list args)
{
    if (module < 0 || module >= DBG_MODULE_COUNT || int(level) > g_levels[module])
        return;
    const char* out = std::getenv("TARN_DEBUG_OUTPUT");
    if (!out || std::strcmp(out, "1") != 0)
        return;
    std::fprintf(stderr, "[%u]Corvane-%s ", level, kModuleNames[module]);
    std::vfprintf(stderr, format, args);
}
} // namespace

int dbg_Message(int module, unsigned level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Emit(module, level, format, args);
    va_end(args);
    return 0;
}

int dbg_Print(unsigned level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Emit(DBG_MAIN, level, format, args);
    va_end(args);
    return 0;
}

int dbg_UpdateAllDebugLevels() { return 0; }

bool dbg_SetModuleLevel(const char* module, int level)
{
    for (int i = 0; i < DBG_MODULE_COUNT; ++i)
        if (std::strcmp(kModuleNames[i], module) == 0) {
            g_levels[i] = level;
            return true;
        }
    return false;
}

int dbg_GetModuleLevel(int module)
{
    return module >= 0 && module < DBG_MODULE_COUNT ? g_levels[module] : 0;
}

void dbg_DumpBytes(unsigned, const char*, const void*, uint16_t) {}
void dbg_DumpWords(unsigned, const char*, const void*, uint16_t) {}
void dbg_DumpDwords(unsigned, const char*, const void*, uint16_t) {}
