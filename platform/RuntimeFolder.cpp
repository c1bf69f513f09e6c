/*
 * Makes folders that only the current user can enter, and turns free text into file names and
 * back. RuntimeFolder picks the base folder and RuntimeSubfolder adds one level to it; both go
 * through MakePrivateFolder and return an empty string when it fails, with the reason in error if
 * the caller gave one.
 */
#include "platform/RuntimeFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {

bool MakePrivateFolder(const std::string& path, std::string* error)
{
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        if (error)
            *error = "cannot make " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st{};
    // lstat does not follow links, so a link to a folder is refused, as is a folder another user
    // made first, which is possible under /tmp.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
        if (error)
            *error = path + " is not a folder of this user";
        return false;
    }
    // An existing folder keeps its old mode through mkdir: one with 0755 has group and other bits
    // set and is cut to 0700.
    if ((st.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0) {
        if (error)
            *error = "cannot restrict " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

namespace {

bool IsKeptByte(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
           c == '-';
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string RuntimeFolder(std::string* error)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st{};
    std::string folder;
    // The runtime folder must be an absolute path that exists; otherwise the user id keeps users
    // apart in /tmp.
    if (runtime && runtime[0] == '/' && ::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode))
        folder = std::string(runtime) + "/tarn";
    else
        folder = "/tmp/tarn-" + std::to_string(::getuid());
    return MakePrivateFolder(folder, error) ? folder : std::string();
}

std::string RuntimeSubfolder(const std::string& name, std::string* error)
{
    std::string base = RuntimeFolder(error);
    if (base.empty())
        return base;
    std::string folder = base + "/" + name;
    return MakePrivateFolder(folder, error) ? folder : std::string();
}

std::string EncodeFileName(std::string_view text)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (IsKeptByte(c)) {
            out += ch;
        } else {
            // The percent sign is not a kept byte, so it is encoded too: "a/b%" becomes
            // "a%2Fb%25".
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

bool DecodeFileName(std::string_view name, std::string& text)
{
    text.clear();
    for (size_t i = 0; i < name.size(); ++i) {
        auto c = static_cast<unsigned char>(name[i]);
        if (IsKeptByte(c)) {
            text += name[i];
            continue;
        }
        // Two digits must follow: "%4" is refused, while "%2F" gives a slash. Lower case digits
        // are refused as well.
        if (c != '%' || i + 2 >= name.size() || HexValue(name[i + 1]) < 0 || HexValue(name[i + 2]) < 0)
            return false;
        text += static_cast<char>(HexValue(name[i + 1]) * 16 + HexValue(name[i + 2]));
        i += 2;
    }
    return true;
}

} // namespace platform
