// Loading the module model and writing single values.
#include "verbosa/DbgLevelModel.h"

#include "platform/Registry.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using platform::Hive;
using platform::RegAccess;
using platform::RegistryKey;
using platform::REG_OK;

const char* const kDbgLevelNames[9] = {"MUTE", "ERROR", "WARN", "TRACE1", "TRACE2", "TRACE3", "TRACE4", "TRACE5", "TRACE6"};
const char* const kDbgKernelRoot = "SOFTWARE\\ZWQ\\debug\\krnl";
const char* const kDbgUserRoot = "SOFTWARE\\ZWQ\\debug\\user";
const char* const kVerbosaKey = "SOFTWARE\\ZWQ\\util\\Verbosa";
const char* const kVerbosaTechKey = "SOFTWARE\\ZWQ\\util\\Verbosa\\TechSupp";

namespace {

// Longest registry text kept, in characters; a longer one is cut, not refused.
constexpr size_t kMaxValueText = 255;

// A registry text cut to what the layout allows.
bool ReadText(const RegistryKey& key, const char* name, size_t limit, std::string& out)
{
    if (key.QueryString(name, out) != REG_OK)
        return false;
    if (out.size() > limit)
        out.resize(limit);
    return true;
}

// Subkey names of a key in index order; names that are too long are skipped with a line,
// so one stray key does not hide the ones after it.
std::vector<std::string> SubKeys(const RegistryKey& key)
{
    std::vector<std::string> names;
    std::string name;
    for (uint32_t i = 0; key.EnumSubKey(i, name) == REG_OK; ++i) {
        if (name.size() > kDbgMaxKeyName) {
            VerbosaOutput("Verbosa: key name too long, skipped: <%s\\%s>\n", key.Path().c_str(), name.c_str());
            continue;
        }
        names.push_back(name);
    }
    return names;
}

// Reads the values in stages and stops at the first one missing. Without "ModuleType" the record
// gets neither display text nor levels from here, and without "DebugLevel" the "MonLevel" text is
// not looked at. Whatever is not read keeps the record's initial value.
void ReadModuleValues(CDbgModuleInfo& info, const std::string& path, const RegistryKey& key)
{
    info.SetKeyPath(path);
    uint32_t value = 0;
    if (key.QueryDword("ModuleType", value) != REG_OK)
        return;
    info.SetType(int32_t(value));
    // This text is also a lookup key: FindByDisplayText compares it in full, so list entries must
    // show it unchanged.
    info.SetDisplayText(std::string(CDbgModuleInfo::TypePrefix(int32_t(value))) + info.GetContainer() + " - " +
                        info.GetModuleName());
    if (key.QueryDword("DebugLevel", value) != REG_OK)
        return;
    info.SetLevel(int32_t(value));
    std::string mon;
    if (!ReadText(key, "MonLevel", kMaxValueText, mon))
        return;
    for (int32_t column = 0; column < 4; ++column)
        info.SetMonLevel(column, ParseMonLevel(mon, column));
}

} // namespace

void VerbosaOutput(const char* format, ...)
{
    // Looked up on each call, and only the exact text "1" turns the output on.
    const char* on = std::getenv("TARN_DEBUG_OUTPUT");
    if (!on || std::strcmp(on, "1") != 0)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
}

// Steps over one blank per column. For "0 1 3 6" and column 2 the blanks are at 1 and 3, so the
// digit at position 4 gives 3. Two blanks in a row count as an empty column, which reads as 0, and
// only the first digit of a longer number is used.
int32_t ParseMonLevel(const std::string& text, int32_t column)
{
    size_t pos = 0;
    for (int32_t i = 0; i < column; ++i) {
        const size_t blank = text.find(' ', pos);
        if (blank == std::string::npos)
            return 0;
        pos = blank + 1;
    }
    // The size test comes first because a text may end in a blank: "0 1 " with column 2 puts pos
    // at 4, just past the end.
    if (pos >= text.size() || text[pos] < '0' || text[pos] > '9')
        return 0;
    return text[pos] - '0';
}

BOOL CDbgLevelModel::RegisterSettings()
{
    RegistryKey key;
    if (RegistryKey::Create(Hive::LocalMachine, kVerbosaTechKey, RegAccess::ReadWrite, key) != REG_OK)
        return FALSE;
    std::string last;
    if (key.QueryString("Last", last) == REG_OK)
        return TRUE;
    return key.SetString("Last", "0") == REG_OK;
}

// Reports no failure: a key that cannot be read leaves empty module lists, page set 1 or
// tech-support level 0. Neither mode has a current module until SetCurrentModule is called.
CDbgLevelModel::CDbgLevelModel(const VerbosaConfig& config) : m_config(config)
{
    // This system is always of the NT family as far as the version query goes.
    m_platform = 2;
    LoadModules(DBG_MODE_KERNEL);
    LoadModules(DBG_MODE_USER);
    LoadSettings();
}

CDbgLevelModel::~CDbgLevelModel() = default;

CDbgLevelModel::ModeData* CDbgLevelModel::Data(int32_t mode)
{
    // Shares the lookup of the const overload; casting const away is sound because this overload
    // runs only on a non-const model.
    return const_cast<ModeData*>(static_cast<const CDbgLevelModel*>(this)->Data(mode));
}

const CDbgLevelModel::ModeData* CDbgLevelModel::Data(int32_t mode) const
{
    if (mode & DBG_MODE_KERNEL)
        return &m_kernel;
    if (mode & DBG_MODE_USER)
        return &m_user;
    return nullptr;
}

// Walks two levels of keys, containers below the root and modules below each container, and makes
// one record per module key. A container that cannot be opened is passed over.
void CDbgLevelModel::LoadModules(int32_t mode)
{
    ModeData* data = Data(mode);
    const std::string root = mode == DBG_MODE_KERNEL ? kDbgKernelRoot : kDbgUserRoot;
    // Added before the root key is opened, so the built-in windows are listed even when there is
    // no user-mode key. Windows found under kernel containers stand ahead of them, as the kernel
    // mode is loaded first.
    if (mode == DBG_MODE_USER)
        m_windows.insert(m_windows.end(), m_config.builtInWindows.begin(), m_config.builtInWindows.end());
    RegistryKey rootKey;
    if (RegistryKey::Open(Hive::LocalMachine, root, RegAccess::Read, rootKey) != REG_OK)
        return;
    for (const std::string& container : SubKeys(rootKey)) {
        const std::string containerPath = root + "\\" + container;
        RegistryKey containerKey;
        if (rootKey.OpenSubKey(container, RegAccess::Read, containerKey) != REG_OK)
            continue;
        std::string className, windowName;
        // A container adds a window only when both values can be read; one alone is ignored.
        if (ReadText(containerKey, "ClassName", kMaxValueText, className) &&
            ReadText(containerKey, "WindowName", kMaxValueText, windowName))
            m_windows.push_back({className, windowName});
        for (const std::string& module : SubKeys(containerKey)) {
            auto info = std::make_unique<CDbgModuleInfo>();
            info->SetContainer(container);
            info->SetModuleName(module);
            const std::string path = containerPath + "\\" + module;
            // Set before the key is opened: a module whose key cannot be opened is still listed,
            // with just its names and path.
            info->SetKeyPath(path);
            RegistryKey moduleKey;
            if (containerKey.OpenSubKey(module, RegAccess::Read, moduleKey) == REG_OK)
                ReadModuleValues(*info, path, moduleKey);
            // Each record is allocated on its own, so pointers to it, such as the current module,
            // stay valid while the vector grows. The counter moves with the vector because Modules
            // stops at whichever ends first.
            data->modules.push_back(std::move(info));
            ++data->count;
        }
    }
}

void CDbgLevelModel::LoadSettings()
{
    RegistryKey key;
    uint32_t pages = 0;
    if (RegistryKey::Open(Hive::LocalMachine, kVerbosaKey, RegAccess::Read, key) == REG_OK &&
        key.QueryDword("param_pages", pages) == REG_OK)
        m_pageSet = int32_t(pages);
    RegistryKey tech;
    std::string last;
    // Text that does not start with a number gives 0. The range is not checked here, so users of
    // the level test for 0 to 3 themselves, as ApplyMonLevel does.
    if (RegistryKey::Open(Hive::LocalMachine, kVerbosaTechKey, RegAccess::Read, tech) == REG_OK &&
        ReadText(tech, "Last", 19, last))
        m_techLevel = int32_t(std::strtol(last.c_str(), nullptr, 10));
}

const std::vector<std::unique_ptr<CDbgModuleInfo>>* CDbgLevelModel::GetModuleList(int32_t mode) const
{
    const ModeData* data = Data(mode);
    return data ? &data->modules : nullptr;
}

int32_t CDbgLevelModel::GetModuleCount(int32_t mode) const
{
    const ModeData* data = Data(mode);
    return data ? data->count : 0;
}

// Hands out pointers that the model still owns; they are valid as long as the model lives. A mode
// with neither bit gives an empty list, so loops over it simply do nothing.
std::vector<CDbgModuleInfo*> CDbgLevelModel::Modules(int32_t mode) const
{
    std::vector<CDbgModuleInfo*> out;
    const ModeData* data = Data(mode);
    if (!data)
        return out;
    for (size_t i = 0; i < data->modules.size() && int32_t(i) < data->count; ++i)
        out.push_back(data->modules[i].get());
    return out;
}

CDbgModuleInfo* CDbgLevelModel::GetCurrentModule(int32_t mode) const
{
    const ModeData* data = Data(mode);
    return data ? data->current : nullptr;
}

// Null clears the choice. The module is not checked against the mode, so the caller must pass one
// of that mode's own records.
BOOL CDbgLevelModel::SetCurrentModule(int32_t mode, CDbgModuleInfo* module)
{
    ModeData* data = Data(mode);
    if (!data)
        return FALSE;
    data->current = module;
    return TRUE;
}

CDbgModuleInfo* CDbgLevelModel::FindModule(int32_t mode, const std::string& module, const std::string& container) const
{
    for (CDbgModuleInfo* info : Modules(mode))
        if (info->GetContainer() == container && info->GetModuleName() == module)
            return info;
    return nullptr;
}

CDbgModuleInfo* CDbgLevelModel::FindByDisplayText(int32_t mode, const std::string& text) const
{
    for (CDbgModuleInfo* info : Modules(mode))
        if (info->GetDisplayText() == text)
            return info;
    return nullptr;
}

// Writes only the registry; the record is left to ApplyLevel, which updates it once this has
// succeeded.
BOOL CDbgLevelModel::WriteDebugLevel(const CDbgModuleInfo* module, int32_t level)
{
    RegistryKey key;
    if (!module || RegistryKey::Open(Hive::LocalMachine, module->GetKeyPath(), RegAccess::ReadWrite, key) != REG_OK)
        return FALSE;
    return key.SetDword("DebugLevel", uint32_t(level)) == REG_OK;
}

// Rewrites all four columns even if one changed. The form has to match ParseMonLevel, one digit
// and one blank at a time, so each column must stay a single digit: 12 would be read back as 1.
BOOL CDbgLevelModel::WriteMonLevel(const CDbgModuleInfo* module)
{
    RegistryKey key;
    if (!module || RegistryKey::Open(Hive::LocalMachine, module->GetKeyPath(), RegAccess::ReadWrite, key) != REG_OK)
        return FALSE;
    // Large enough for any values: four ints of up to 11 characters, three blanks and the end mark
    // make 48.
    char text[64];
    std::snprintf(text, sizeof text, "%d %d %d %d", int(module->GetMonLevel(0)), int(module->GetMonLevel(1)),
                  int(module->GetMonLevel(2)), int(module->GetMonLevel(3)));
    return key.SetString("MonLevel", text) == REG_OK;
}
