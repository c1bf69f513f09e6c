// Re-reading the trace layout and the module levels from the registry (HKEY_LOCAL_MACHINE).
// A key or value that is missing or unreadable leaves its setting as it was.
#include "infra/Trace.h"
#include "infra/TraceInternal.h"
#include "platform/Registry.h"
#include "platform/RegistryHive.h"
#include "platform/RegistryNode.h"
#include "platform/Report.h"

#include <algorithm>
#include <string>
#include <vector>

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
    // set for the module. A key that is there keeps whatever it holds. Every key missing is
    // made in one write of the settings file: each write is synced to disk, and a first
    // start makes them all while the console logs in.
    constexpr uint32_t kWindowNotice = 1; // ModuleType: the program re-reads on its window's notice
    const auto dword = [](uint32_t value) {
        std::string data;
        for (int i = 0; i < 4; ++i)
            data += static_cast<char>((value >> (8 * i)) & 0xFF);
        return data;
    };
    std::vector<std::string> path;
    const std::string app = ModulesKey();
    for (size_t at = 0; at <= app.size();) {
        const size_t end = std::min(app.find('\\', at), app.size());
        path.push_back(app.substr(at, end - at));
        if (!platform::RegIsValidKeyName(path.back()))
            return 0;
        at = end + 1;
    }
    const auto hive = platform::RegistryHive::Get(Hive::LocalMachine);
    int made = 0;
    if (!hive)
        return 0;
    const platform::RegResult result = hive->Write([&](platform::RegistryNode& root, bool& changed) {
        made = 0;
        platform::RegistryNode* key = &root;
        for (const std::string& part : path) {
            platform::RegistryNode* sub = key->FindSubKey(part);
            key = sub ? sub : &key->AddSubKey(part);
        }
        for (int module = 0; module < DBG_MODULE_COUNT; ++module) {
            if (key->FindSubKey(dbg_ModuleName(module)))
                continue;
            platform::RegistryNode& added = key->AddSubKey(dbg_ModuleName(module));
            added.SetValue("ModuleType", uint32_t(platform::RegType::Dword), dword(kWindowNotice));
            added.SetValue("DebugLevel", uint32_t(platform::RegType::Dword),
                           dword(uint32_t(dbg_GetModuleLevel(module))));
            added.SetValue("MonLevel", uint32_t(platform::RegType::String), "0 1 3 6");
            ++made;
        }
        changed = made > 0;
        return REG_OK;
    });
    return result == REG_OK ? made : 0;
}

int dbg_UpdateAllDebugLevelsOfInst(void* instance)
{
    g_instance = instance;
    dbg_UpdateAllDebugLevels();
    return 1;
}
