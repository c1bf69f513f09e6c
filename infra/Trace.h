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
// Re-reads the layout settings and every module's level from the registry. It also
// makes the trace facility the reporter of the platform layer's problems. Both are
// looked up by name in loaded modules, hence C linkage.
extern "C" int dbg_UpdateAllDebugLevels();
// Makes the registry key of every module that has none (HKEY_LOCAL_MACHINE
// "SOFTWARE\ZWQ\Debug\user\Corvane\<module>": ModuleType 1, its level now as DebugLevel,
// MonLevel "0 1 3 6"), so that a level utility lists the modules and can set their levels.
// Keys that exist are left as they are. Returns the number of keys made.
int dbg_RegisterModules();
// Keeps the instance (for a notify window), then dbg_UpdateAllDebugLevels; returns 1.
extern "C" int dbg_UpdateAllDebugLevelsOfInst(void* instance);
bool dbg_SetModuleLevel(const char* module, int level);
// Current level of a module (for callers that skip costly work below a level).
int dbg_GetModuleLevel(int module);

void dbg_DumpBytes(unsigned level, const char* title, const void* address, uint16_t count);
void dbg_DumpWords(unsigned level, const char* title, const void* address, uint16_t count);
void dbg_DumpDwords(unsigned level, const char* title, const void* address, uint16_t count);

// Scope entry ("name()", "{") and exit ("}") lines, indenting what lies between.
void dbg_Enter(const char* scope, unsigned level, int module);
void dbg_Leave(const char* scope, unsigned level, int module);

class CDbgScope {
public:
    CDbgScope(const char* scope, unsigned level, int module) : m_scope(scope), m_level(level), m_module(module)
    {
        dbg_Enter(scope, level, module);
    }
    ~CDbgScope() { dbg_Leave(m_scope, m_level, m_module); }
    CDbgScope(const CDbgScope&) = delete;
    CDbgScope& operator=(const CDbgScope&) = delete;

private:
    const char* m_scope;
    unsigned m_level;
    int m_module;
};

// The notice that asks a program to re-read its trace levels (WM_USER + 200).
constexpr unsigned ZR_DBG_MSG_GET_REGISTRY_LEVEL = 0x4C8;

// Registers the hidden notify "window" (class "DBGModule_WClass", name "DEROD" + module)
// on the notice bus, so that a level utility can ask this process to re-read its levels.
// One per process; false when it cannot be registered or one exists already.
bool dbg_CreateNotifyWindow(const char* module);
// What the notify window does with a notice it receives.
intptr_t dbg_NotifyWndProc(uint32_t message, uintptr_t wParam, intptr_t lParam);

// Layout of the line prefix. Values beyond what a 511-character line can hold are
// bounded here, so a line always keeps room for its text.
struct DbgLayout {
    char indentChar = '.';
    uint32_t headerLen = 20;
    uint32_t indentLen = 3;
};
void dbg_SetLayout(const DbgLayout& layout);
DbgLayout dbg_GetLayout();
