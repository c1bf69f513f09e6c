// The program-wide trace facility: per-module levels re-read from the registry on
// request, lines to the debugger output (stderr with TARN_DEBUG_OUTPUT=1) and to the
// shared trace buffer when a monitor created it. Outside text is never a format:
// pass it as an argument ("%s").
#pragma once

#include <cstdint>

// Trace modules of the console, by index.
enum DbgModule : int {
    DBG_CORVANE = 0,
    DBG_MAIN = 1,
    DBG_MAINVIEW = 2,
    DBG_MONITORING = 3,
    DBG_DBOUT = 4,
    DBG_DBIN = 5,
    DBG_NETWORK = 6,
    DBG_RCI = 7,
    DBG_MODULE_COUNT = 8,
};

#define DBG_PRINTF_CHECK(fmt, args) __attribute__((format(printf, fmt, args)))

int dbg_Message(int module, unsigned level, const char* format, ...) DBG_PRINTF_CHECK(3, 4);
int dbg_Print(unsigned level, const char* format, ...) DBG_PRINTF_CHECK(2, 3);
int dbg_UpdateAllDebugLevels();
bool dbg_SetModuleLevel(const char* module, int level);
// Current level of a module (for callers that skip costly work below a level).
int dbg_GetModuleLevel(int module);

void dbg_DumpBytes(unsigned level, const char* title, const void* address, uint16_t count);
void dbg_DumpWords(unsigned level, const char* title, const void* address, uint16_t count);
void dbg_DumpDwords(unsigned level, const char* title, const void* address, uint16_t count);
