// The console's per-user settings in one typed place, so no caller spells a registry
// name: the profile key under "TARN" (named after the application title and version),
// the "Message Boxes" key of the remembered answers, the workspace behaviour, the idle
// limit, and the user data folder where workspace files go by default.
#pragma once

#include <cstdint>
#include <string>

struct ConsoleSettings {
    static constexpr uint32_t kProfileMajor = 3;
    static constexpr uint32_t kProfileMinor = 0;

    // "3.00", or "Version 3.00" with the prefix (major and minor as 16-bit values).
    static std::string AppVersionText(uint32_t major, uint32_t minor, bool withPrefix);
    // "Quorvel-TARN OVX Administrator 3.00".
    static std::string ProfileName();
    // "Software\TARN\" + the profile name: the key of every per-user setting.
    static std::string RegistryBase();
    // RegistryBase + "\Message Boxes".
    static std::string MessageBoxesKey();
    // Makes the profile (ui/AppProfile) use RegistryBase; the application does it at start.
    static void ApplyProfileBase();

    // Section "Workspaces".
    static bool LoadOnStart();
    static void SetLoadOnStart(bool on);
    static bool SaveOnExit();
    static void SetSaveOnExit(bool on);
    static bool RegistryMode();
    static void SetRegistryMode(bool on);

    // "MaxIdleDisconnectTime" at the profile root: minutes, 0 = off, 15 when absent.
    static uint32_t MaxIdleDisconnectTime();
    static void SetMaxIdleDisconnectTime(uint32_t minutes);

    // The folder of the user's workspace files: $XDG_DATA_HOME/corvane, else
    // ~/.local/share/corvane; made (owner only) when missing. False when it cannot be.
    static bool UserDataFolder(std::string& folder, std::string* error = nullptr);
};
