// Applying levels and telling running modules to re-read them: a program through the
// notice bus, a library by calling its exported update function, a driver through a
// device control request.
#include "verbosa/DbgLevelModel.h"

#include "platform/DeviceControl.h"
#include "platform/ModuleLoader.h"
#include "platform/NoticeBus.h"
#include "platform/Registry.h"
#include "verbosa/VerbosaResources.h"

#include <chrono>
#include <cstdio>
#include <thread>

using platform::Hive;
using platform::RegAccess;
using platform::RegistryKey;
using platform::REG_OK;

namespace {

// The way a running module is told that its registry level changed; None means that the registry
// value is all it gets.
enum class Notice { None, Window, Library, Driver };

Notice NoticeOf(int32_t type)
{
    switch (type) {
    case 1:
    case 3: return Notice::Window;
    case 2:
    case 5: return Notice::Library;
    case 6:
    case 7:
    case 8: return Notice::Driver;
    default: return Notice::None; // 4: the registry only
    }
}

// The window list writes "NONE" for a part that is not given; here it becomes empty text, so
// <NONE><Main> is logged as <><Main>.
std::string Part(const std::string& name)
{
    return name == "NONE" ? std::string() : name;
}

} // namespace

// Works in a fixed order: registry, notice, record. The notice only tells the module to read its
// level again, so the new value must already be stored when it goes out. The results of the
// notices are not looked at: TRUE means stored (or nothing to store), not that a running module
// has taken the level over. A null module counts as success.
BOOL CDbgLevelModel::ApplyLevel(CDbgModuleInfo* module, int32_t level)
{
    if (!module)
        return TRUE;
    const int32_t type = module->GetType();
    if (type < 1 || type > 8) {
        // Nothing was read for it, so nothing is written or sent.
        module->SetLevel(level);
        return TRUE;
    }
    if (!WriteDebugLevel(module, level)) {
        VerbosaOutput("Verbosa: could not write DebugLevel of <%s>\n", module->GetKeyPath().c_str());
        return FALSE; // the module keeps the level it had, and so does the page
    }
    switch (NoticeOf(type)) {
    case Notice::Window: PostLevelMessage(); break;
    case Notice::Library:
        // The configured special library is notified only while one of its host windows exists.
        // Other libraries are always notified, and an empty name in the configuration switches the
        // condition off.
        if (m_config.specialLibrary.empty() || module->GetContainer() != m_config.specialLibrary ||
            IsSpecialHostPresent())
            NotifyDll(module);
        break;
    case Notice::Driver: NotifyDriver(module); break;
    case Notice::None: break;
    }
    module->SetLevel(level);
    return TRUE;
}

// Goes through the whole window list, not just the window of the module being changed. With three
// entries, one NONE/NONE, one running and one not found, it posts once, broadcasts once and raises
// m_broadcasts by 1. Failures are only logged, so the result is always TRUE.
BOOL CDbgLevelModel::PostLevelMessage()
{
    const platform::Notice notice{CDbgLevelModel::ZR_DBG_MSG_GET_REGISTRY_LEVEL, 0, 0};
    for (const DbgWindowEntry& entry : m_windows) {
        if (entry.className == "NONE" && entry.windowName == "NONE")
            continue;
        platform::WindowRef window;
        if (platform::NoticeBus::FindWindow(entry.className, entry.windowName, window)) {
            VerbosaOutput("Verbosa: Found <%s><%s>\n", Part(entry.className).c_str(), Part(entry.windowName).c_str());
            if (!platform::NoticeBus::Post(window, notice))
                VerbosaOutput("Verbosa: could not POST message to <%s><%s>\n", Part(entry.className).c_str(),
                              Part(entry.windowName).c_str());
        } else {
            // Modules with a notice window of their own that the list does not name.
            platform::NoticeBus::Broadcast(notice);
            ++m_broadcasts;
        }
    }
    return TRUE;
}

// Loads the library into this process and calls its update function here. FALSE means that the
// library did not load or does not export the function.
BOOL CDbgLevelModel::NotifyDll(const CDbgModuleInfo* module)
{
    if (!module)
        return FALSE;
    // The loader makes "lib<name>.so" of the container name; the original's ".DLL" and
    // ".TSP" endings named the same file kinds.
    const std::string name = module->GetContainer();
    platform::ModuleLoader loader;
    std::string error;
    if (!loader.Load(name, &error)) {
        VerbosaOutput("LoadLibrary(%s) failed!\n", name.c_str());
        return FALSE;
    }
    // The cast fixes the contract with the libraries: the export takes no arguments and returns an
    // int, which is ignored.
    auto* update = reinterpret_cast<int (*)()>(loader.Symbol("dbg_UpdateAllDebugLevels"));
    if (!update)
        return FALSE;
    update();
    VerbosaOutput("UpdateInstance_DLL: Debug level in module set!\n");
    return TRUE;
}

// Sends one control request to the device named after the container, and judges the outcome by the
// step that failed. A failed request is only logged, while a failed close is shown to the user;
// both give FALSE.
BOOL CDbgLevelModel::NotifyDriver(const CDbgModuleInfo* module)
{
    if (!module)
        return FALSE;
    const platform::DeviceControlResult result = platform::DeviceControl(module->GetContainer(), DBG_IOCTL_UPDATE_LEVEL);
    switch (result.failedAt) {
    case platform::DeviceStep::None: return TRUE;
    case platform::DeviceStep::Open: return FALSE; // no such driver running: nothing to tell
    case platform::DeviceStep::Control:
        VerbosaOutput("SetDbgLevel_ToModule : DeviceIoControl Failed for Device = %s Error = 0x%x\n",
                      result.path.c_str(), unsigned(result.error));
        return FALSE;
    case platform::DeviceStep::Close: {
        char text[512];
        std::snprintf(text, sizeof text, "SetDbgLevel_ToModule : CloseHandle Failed for Device = %s Error = 0x%x\n",
                      result.path.c_str(), unsigned(result.error));
        VerbosaMessageBox(text, MB_OK);
        return FALSE;
    }
    }
    return FALSE;
}

BOOL CDbgLevelModel::IsSpecialHostPresent() const
{
    platform::WindowRef window;
    for (const DbgWindowEntry& host : m_config.specialHosts)
        if (platform::NoticeBus::FindWindow(host.className, host.windowName, window))
            return TRUE;
    return FALSE;
}

// With no current module the pointer is null, which ApplyLevel treats as success. ApplyToNamed
// behaves the same way for a name that is not found.
BOOL CDbgLevelModel::ApplyToCurrent(int32_t mode, int32_t level)
{
    return ApplyLevel(GetCurrentModule(mode), level);
}

BOOL CDbgLevelModel::ApplyToNamed(int32_t mode, int32_t level, const std::string& module, const std::string& container)
{
    return ApplyLevel(FindModule(mode, module, container), level);
}

// Carries on after a failure, so one module that cannot be written does not keep the later ones
// from getting the level.
BOOL CDbgLevelModel::ApplyToMode(int32_t mode, int32_t level)
{
    BOOL ok = TRUE;
    for (CDbgModuleInfo* info : Modules(mode))
        if (!ApplyLevel(info, level))
            ok = FALSE;
    return ok;
}

BOOL CDbgLevelModel::ApplyColumn(CDbgModuleInfo* module, int32_t column)
{
    if (!module)
        return TRUE;
    // The two writes are separate statements so that "MonLevel" is still written when the level
    // could not be applied. For columns 0 1 3 6 and column 2, "DebugLevel" becomes 3 and
    // "MonLevel" becomes "0 1 3 6".
    const BOOL applied = ApplyLevel(module, module->GetMonLevel(column));
    const BOOL written = WriteMonLevel(module);
    return applied && written;
}

// Here monLevel is a column index and not a debug level: each module gets its own value from that
// column. Failed modules are appended, so the caller passes in an empty list.
BOOL CDbgLevelModel::ApplyMonLevel(int32_t monLevel, std::vector<const CDbgModuleInfo*>* failed)
{
    if (monLevel < 0 || monLevel > 3)
        return FALSE; // a stored level that names no column sets nothing
    BOOL ok = TRUE;
    for (int32_t mode : {DBG_MODE_KERNEL, DBG_MODE_USER})
        for (CDbgModuleInfo* info : Modules(mode))
            if (!ApplyLevel(info, info->GetMonLevel(monLevel))) {
                ok = FALSE;
                if (failed)
                    failed->push_back(info);
            }
    return ok;
}

// Stores the level set before by SetTechSupportLevelValue. The order matters: as nothing is
// applied until "Last" is written, a FALSE result leaves all modules as they were.
BOOL CDbgLevelModel::SetTechSupportLevel(std::vector<const CDbgModuleInfo*>* failed)
{
    RegistryKey key;
    if (RegistryKey::Open(Hive::LocalMachine, kVerbosaTechKey, RegAccess::ReadWrite, key) != REG_OK)
        return FALSE;
    if (key.SetString("Last", std::to_string(m_techLevel)) != REG_OK)
        return FALSE;
    key.Close();
    // Stored: a module that cannot follow does not undo it (the caller says which).
    ApplyMonLevel(m_techLevel, failed);
    return TRUE;
}

// Gives FALSE when there is no current module, but TRUE when no listed window matches and nothing
// was done.
BOOL CDbgLevelModel::ReapplyNamedModules(int32_t mode)
{
    CDbgModuleInfo* module = GetCurrentModule(mode);
    if (!module)
        return FALSE;
    BOOL ok = TRUE;
    for (const DbgWindowEntry& entry : m_windows) {
        const std::string name = Part(entry.windowName);
        const size_t at = name.find(module->GetContainer());
        // Position 0 does not count: container "mon" matches window "zmon" (position 1) but not
        // "monitor". An empty container name is found at 0 and so never matches.
        if (at == std::string::npos || at == 0)
            continue;
        // Read before the drop, because ApplyLevel(module, 0) overwrites the level in the record.
        const int32_t level = module->GetLevel();
        if (!ApplyLevel(module, 0))
            ok = FALSE;
        // Leaves running modules time to read level 0 before the old level is written over it. The
        // calling thread is blocked meanwhile, 100 ms for each matching window.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!ApplyLevel(module, level))
            ok = FALSE;
    }
    return ok;
}

BOOL CDbgLevelModel::ToggleMode()
{
    const bool toTechSupport = m_pageSet == 6;
    if (VerbosaMessageBox(toTechSupport ? kTextToTechSupport : kTextToDeveloper, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return FALSE;
    // Any page set other than 6 switches to 6. The new set holds in memory even if the registry
    // value cannot be written; FALSE means only that the user did not confirm.
    m_pageSet = toTechSupport ? 1 : 6;
    RegistryKey key;
    if (RegistryKey::Create(Hive::LocalMachine, kVerbosaKey, RegAccess::ReadWrite, key) == REG_OK)
        key.SetDword("param_pages", uint32_t(m_pageSet));
    return TRUE;
}
