// Re-reading the trace layout and the module levels from the registry (HKEY_LOCAL_MACHINE).
// A key or value that is missing or unreadable leaves its setting as it was.
#include "infra/Trace.h"
#include "infra/TraceInternal.h"
#include "platform/Registry.h"
#include "platform/Report.h"

#include <string>

using platform::Hive;
using platform::RegAccess;
using platform::RegistryKey;
using platform::REG_OK;

namespace {

constexpr size_t kMaxSubKeyName = 30;

// The platform layer's own trouble (a damaged hive set aside...) becomes a warning line.
void ReportToTrace(const char* line)
{
    dbg_Message(DBG_CORVANE, 2, "%s\n", line);
}

void* g_instance = nullptr;

// The key that holds one subkey per module of this program.
std::string ModulesKey()
{
    return std::string("SOFTWARE\\ZWQ\\Debug\\user\\") + dbg_ApplicationName();
}

} // namespace

void dbg_ReadLayoutSettings()
{
    RegistryKey key;
    if (RegistryKey::Open(Hive::LocalMachine, "SOFTWARE\\ZWQ\\util\\DErod", RegAccess::Read, key) != REG_OK)
        return;
    DbgLayout layout = dbg_GetLayout();
    std::string indent;
    if (key.QueryString("IndentChar", indent) == REG_OK)
        layout.indentChar = indent.empty() ? '\0' : indent[0];
    uint32_t value = 0;
    if (key.QueryDword("HeaderLen", value) == REG_OK)
        layout.headerLen = value;
    if (key.QueryDword("IndentLen", value) == REG_OK)
        layout.indentLen = value;
    dbg_SetLayout(layout);
}

int dbg_UpdateAllDebugLevels()
{
    platform::SetReportSink(&ReportToTrace);
    dbg_ReadLayoutSettings();
    RegistryKey app;
    if (RegistryKey::Open(Hive::LocalMachine, ModulesKey(), RegAccess::Read, app) != REG_OK)
        return 0;
    std::string name;
    for (uint32_t i = 0; app.EnumSubKey(i, name) == REG_OK; ++i) {
        RegistryKey module;
        uint32_t level = 0;
        if (name.size() > kMaxSubKeyName || app.OpenSubKey(name, RegAccess::Read, module) != REG_OK ||
            module.QueryDword("DebugLevel", level) != REG_OK)
            continue;
        dbg_SetModuleLevel(name.c_str(), int(level)); // exact names before the end row only
    }
    return 0;
}

int dbg_RegisterModules()
{
    // A module's key is what a level utility lists and writes: without it no level can be
    // set for the module. A key that is there keeps whatever it holds.
    constexpr uint32_t kWindowNotice = 1; // ModuleType: the program re-reads on its window's notice
    const std::string app = ModulesKey();
    int made = 0;
    for (int module = 0; module < DBG_MODULE_COUNT; ++module) {
        const std::string path = app + "\\" + dbg_ModuleName(module);
        RegistryKey key;
        if (RegistryKey::Open(Hive::LocalMachine, path, RegAccess::Read, key) == REG_OK)
            continue;
        if (RegistryKey::Create(Hive::LocalMachine, path, RegAccess::ReadWrite, key) != REG_OK ||
            key.SetDword("ModuleType", kWindowNotice) != REG_OK ||
            key.SetDword("DebugLevel", uint32_t(dbg_GetModuleLevel(module))) != REG_OK ||
            key.SetString("MonLevel", "0 1 3 6") != REG_OK)
            continue;
        ++made;
    }
    return made;
}

int dbg_UpdateAllDebugLevelsOfInst(void* instance)
{
    g_instance = instance;
    dbg_UpdateAllDebugLevels();
    return 1;
}
