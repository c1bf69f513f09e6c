// The trace modules of the workstation and their levels, read once from the registry
// (HKEY_LOCAL_MACHINE "SOFTWARE\ZWQ\debug\krnl" and "...\user"), with the operations
// that write a level and tell the running module to re-read it.
//
// Modes are bit values: 1 kernel mode, 2 user mode; an operation uses the kernel data
// when bit 1 is set, else the user data when bit 2 is set, else does nothing.
#pragma once

#include "ui/WinDefs.h"
#include "verbosa/DbgModuleInfo.h"
#include "verbosa/VerbosaConfig.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

constexpr int32_t DBG_MODE_KERNEL = 1;
constexpr int32_t DBG_MODE_USER = 2;
// Key names longer than this are not ours; they are skipped.
constexpr size_t kDbgMaxKeyName = 29;

// The nine level names; a list index is a level.
extern const char* const kDbgLevelNames[9];

// Registry paths below HKEY_LOCAL_MACHINE.
extern const char* const kDbgKernelRoot;   // "SOFTWARE\ZWQ\debug\krnl"
extern const char* const kDbgUserRoot;     // "SOFTWARE\ZWQ\debug\user"
extern const char* const kVerbosaKey;      // "SOFTWARE\ZWQ\util\Verbosa"
extern const char* const kVerbosaTechKey;  // "SOFTWARE\ZWQ\util\Verbosa\TechSupp"

// One column of a "MonLevel" text: the single digit after `column` blanks, else 0.
int32_t ParseMonLevel(const std::string& text, int32_t column);

class CDbgLevelModel {
public:
    // The notice a program's window gets to re-read its levels (WM_USER + 200).
    static constexpr uint32_t ZR_DBG_MSG_GET_REGISTRY_LEVEL = 0x4C8;
    // The control code of the driver notice.
    static constexpr unsigned long DBG_IOCTL_UPDATE_LEVEL = 0xFF8;

    // The utility's own settings keys, made at start when missing ("TechSupp" with "Last"
    // "0"): storing the tech-support level opens the key and never makes it. Values that
    // are there are kept. FALSE when the key could not be made.
    static BOOL RegisterSettings();

    explicit CDbgLevelModel(const VerbosaConfig& config = DefaultVerbosaConfig());
    ~CDbgLevelModel();
    CDbgLevelModel(const CDbgLevelModel&) = delete;
    CDbgLevelModel& operator=(const CDbgLevelModel&) = delete;

    int32_t GetPlatform() const { return m_platform; }
    // The mode's records in load order (nullptr for a mode with neither bit).
    const std::vector<std::unique_ptr<CDbgModuleInfo>>* GetModuleList(int32_t mode) const;
    int32_t GetModuleCount(int32_t mode) const;
    CDbgModuleInfo* GetCurrentModule(int32_t mode) const;
    BOOL SetCurrentModule(int32_t mode, CDbgModuleInfo* module);
    // The first record of the mode with exactly these names (case counts).
    CDbgModuleInfo* FindModule(int32_t mode, const std::string& module, const std::string& container) const;
    CDbgModuleInfo* FindByDisplayText(int32_t mode, const std::string& text) const;
    // Walks at most count records of the mode, in list order.
    std::vector<CDbgModuleInfo*> Modules(int32_t mode) const;

    const std::vector<DbgWindowEntry>& GetWindowList() const { return m_windows; }
    int32_t GetPageSet() const { return m_pageSet; }
    int32_t GetTechSupportLevel() const { return m_techLevel; }
    void SetTechSupportLevelValue(int32_t level) { m_techLevel = level; }

    // Single values of a module's key (opened for setting values, never created).
    BOOL WriteDebugLevel(const CDbgModuleInfo* module, int32_t level);
    BOOL WriteMonLevel(const CDbgModuleInfo* module);

    // Writes "DebugLevel" as the module's type says, then tells the running module.
    // FALSE when the level could not be stored; the record keeps its old level then.
    BOOL ApplyLevel(CDbgModuleInfo* module, int32_t level);
    // Operations over several modules: FALSE when a level could not be stored for one
    // (the others are still applied).
    BOOL ApplyToCurrent(int32_t mode, int32_t level);
    BOOL ApplyToNamed(int32_t mode, int32_t level, const std::string& module, const std::string& container);
    BOOL ApplyToMode(int32_t mode, int32_t level);
    BOOL ApplyColumn(CDbgModuleInfo* module, int32_t column);
    // With failed, the modules whose level could not be stored are listed there.
    BOOL ApplyMonLevel(int32_t monLevel, std::vector<const CDbgModuleInfo*>* failed = nullptr);
    // Stores the tech-support level as "Last", then applies it to every module. FALSE
    // (nothing applied) when it could not be stored; TRUE once stored, the modules whose
    // level could not be written then listed in failed.
    BOOL SetTechSupportLevel(std::vector<const CDbgModuleInfo*>* failed = nullptr);
    // "Get Status": drops the current module to MUTE and back once per listed window
    // whose name holds its container name after the first character.
    BOOL ReapplyNamedModules(int32_t mode);
    // The confirmed switch between developer (6) and tech-support (1) page sets.
    BOOL ToggleMode();

    // The three notices.
    BOOL PostLevelMessage();
    BOOL NotifyDll(const CDbgModuleInfo* module);
    BOOL NotifyDriver(const CDbgModuleInfo* module);
    BOOL IsSpecialHostPresent() const;

    // How many window notices went out as broadcasts (a listed window was not running).
    int32_t BroadcastCount() const { return m_broadcasts; }

private:
    struct ModeData {
        std::vector<std::unique_ptr<CDbgModuleInfo>> modules;
        int32_t count = 0;
        CDbgModuleInfo* current = nullptr;
    };
    ModeData* Data(int32_t mode);
    const ModeData* Data(int32_t mode) const;
    void LoadModules(int32_t mode);
    void LoadSettings();

    VerbosaConfig m_config;
    int32_t m_platform = 2;
    ModeData m_kernel;
    ModeData m_user;
    std::vector<DbgWindowEntry> m_windows;
    int32_t m_pageSet = 1;
    int32_t m_techLevel = 0;
    int32_t m_broadcasts = 0;
};

// The utility's debugger output (stderr with TARN_DEBUG_OUTPUT=1). Outside text goes in
// as an argument, never as the format.
void VerbosaOutput(const char* format, ...) __attribute__((format(printf, 1, 2)));
