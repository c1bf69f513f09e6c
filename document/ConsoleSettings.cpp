/*
 * Builds the registry path of the per-user settings, reads and writes them through the profile
 * functions, and prepares the user data folder. The path grows in steps: version text, profile
 * name, registry base, and the message box key below it. ApplyProfileBase hands the base to the
 * profile, which the getters and setters then address by section and value name only.
 */
#include "document/ConsoleSettings.h"

#include "res/StringTable.h"
#include "ui/AppProfile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace {

constexpr const char* kRegistryKey = "TARN";
constexpr const char* kWorkspaces = "Workspaces";
constexpr const char* kIdleLimit = "MaxIdleDisconnectTime";
constexpr uint32_t kDefaultIdleMinutes = 15;

// Makes one folder owner-only; an existing one is left as it is.
bool MakeFolder(const std::string& path, std::string* error)
{
    // EEXIST is also reported when a plain file has the name, so stat must confirm a folder before
    // this counts as success.
    if (mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) {
        struct stat st;
        if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            return true;
    }
    if (error)
        *error = path + ": " + std::strerror(errno);
    return false;
}

} // namespace

std::string ConsoleSettings::AppVersionText(uint32_t major, uint32_t minor, bool withPrefix)
{
    char text[16];
    // The digits are hexadecimal: 3 and 0 give "3.00", 10 and 16 give "A.10". The masks limit the
    // longest text to "FFFF.FFFF", which fits the buffer.
    std::snprintf(text, sizeof text, "%X.%02X", major & 0xFFFF, minor & 0xFFFF);
    return withPrefix ? LoadResString(IDS_VERSION) + " " + text : std::string(text);
}

std::string ConsoleSettings::ProfileName()
{
    // Title and version are part of the key, so changing either makes the console read and write
    // under another key.
    return LoadResString(IDS_APP_TITLE) + " " + AppVersionText(kProfileMajor, kProfileMinor, false);
}

std::string ConsoleSettings::RegistryBase()
{
    return std::string("Software\\") + kRegistryKey + "\\" + ProfileName();
}

std::string ConsoleSettings::MessageBoxesKey()
{
    return RegistryBase() + "\\Message Boxes";
}

void ConsoleSettings::ApplyProfileBase()
{
    SetProfileRegistryBase(RegistryBase());
}

bool ConsoleSettings::LoadOnStart()
{
    // A missing value reads as on, and so does any stored number but 0.
    return GetProfileInt(kWorkspaces, "LoadOnStart", 1) != 0;
}

void ConsoleSettings::SetLoadOnStart(bool on)
{
    WriteProfileInt(kWorkspaces, "LoadOnStart", on ? 1 : 0);
}

bool ConsoleSettings::SaveOnExit()
{
    return GetProfileInt(kWorkspaces, "SaveOnExit", 1) != 0;
}

void ConsoleSettings::SetSaveOnExit(bool on)
{
    WriteProfileInt(kWorkspaces, "SaveOnExit", on ? 1 : 0);
}

bool ConsoleSettings::RegistryMode()
{
    return GetProfileInt(kWorkspaces, "RegistryMode", 1) != 0;
}

void ConsoleSettings::SetRegistryMode(bool on)
{
    WriteProfileInt(kWorkspaces, "RegistryMode", on ? 1 : 0);
}

uint32_t ConsoleSettings::MaxIdleDisconnectTime()
{
    return GetProfileInt("", kIdleLimit, kDefaultIdleMinutes);
}

void ConsoleSettings::SetMaxIdleDisconnectTime(uint32_t minutes)
{
    WriteProfileInt("", kIdleLimit, minutes);
}

bool ConsoleSettings::UserDataFolder(std::string& folder, std::string* error)
{
    // XDG: only an absolute XDG_DATA_HOME counts.
    std::string data;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        data = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/') {
            if (error)
                *error = "neither XDG_DATA_HOME nor HOME names a folder";
            return false;
        }
        data = std::string(home) + "/.local";
        // mkdir makes one level only, so the home folder itself must already exist here.
        if (!MakeFolder(data, error))
            return false;
        data += "/share";
    }
    // Parents the user has not made yet are made owner-only too.
    for (size_t at = data.find('/', 1); at != std::string::npos; at = data.find('/', at + 1)) {
        // For "/home/u/.local/share" the parts tried are "/home", "/home/u" and "/home/u/.local".
        // The search starts at 1 to skip the root slash, and the last part is left to the call
        // after the loop.
        struct stat st;
        const std::string part = data.substr(0, at);
        if (stat(part.c_str(), &st) != 0 && !MakeFolder(part, error))
            return false;
    }
    if (!MakeFolder(data, error) || !MakeFolder(data + "/corvane", error))
        return false;
    // Set only once everything exists, so on failure the caller's string is unchanged.
    folder = data + "/corvane";
    return true;
}
