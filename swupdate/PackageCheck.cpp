/*
 * Decides whether a software update package is accepted and builds the message when it is not.
 * AcceptPackage makes its checks in a fixed order, since each relies on the ones before: the texts
 * can be tested only once the description is loaded, and the install file only once its path is
 * built. InstallFilePath judges the path as text alone; CheckInstallFile then asks the file
 * system, where links can lead elsewhere than the text says.
 */
#include "swupdate/PackageCheck.h"

#include "res/StringIds.h"
#include "res/StringTable.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>

namespace {

// The path with every link resolved; empty when it cannot be.
std::string RealPath(const std::string& path)
{
    // Given a null buffer, realpath allocates the result with malloc, so it must be released with
    // free.
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : std::string();
}

// The install file itself, not what a link names: a regular file whose resolved path lies
// inside the resolved folder. A link would publish whatever it points at.
bool IsPlainFileInside(const std::string& path, const std::string& folder)
{
    struct stat st;
    // lstat looks at a link itself, so a link as the last step fails here. A link among the
    // folders on the way is caught by comparing the resolved paths.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const std::string real = RealPath(path);
    std::string base = RealPath(folder.empty() ? std::string(".") : folder);
    if (real.empty() || base.empty())
        return false;
    // Without the closing slash, the folder /a/pkg would also match /a/pkg2/file.
    if (base.back() != '/')
        base += '/';
    return real.size() > base.size() && real.compare(0, base.size(), base) == 0;
}

// Follows links, unlike the install file's test, so the description may be reached through one.
bool IsRegularFile(const std::string& path, struct stat* st = nullptr)
{
    struct stat local;
    struct stat& s = st ? *st : local;
    return ::stat(path.c_str(), &s) == 0 && S_ISREG(s.st_mode);
}

} // namespace

SUMessage ReportMissingElement(const char* tag)
{
    return {IDS_SU_ELEMENT_MISSING, std::string(tag) + LoadResString(IDS_SU_ELEMENT_MISSING), false};
}

bool InstallFilePath(const std::string& xmlPath, const std::string& fileText, std::string& out)
{
    if (fileText.empty() || fileText[0] == '/' || fileText[0] == '\\' ||
        (fileText.size() >= 2 && fileText[1] == ':'))
        return false;
    std::string relative;
    size_t start = 0;
    for (;;) {
        // Either separator ends a step and is written as a slash, so sub\a.bin becomes sub/a.bin.
        // Only a whole step of two points is refused; a name such as a..b passes.
        const size_t sep = fileText.find_first_of("/\\", start);
        const std::string step = fileText.substr(start, sep == std::string::npos ? std::string::npos : sep - start);
        if (step == "..")
            return false;
        relative += step;
        if (sep == std::string::npos)
            break;
        relative += '/';
        start = sep + 1;
    }
    const size_t slash = xmlPath.rfind('/');
    out = (slash == std::string::npos ? std::string() : xmlPath.substr(0, slash + 1)) + relative;
    return true;
}

bool CheckInstallFile(const std::string& path, const std::string& folder, SUMessage& refusal)
{
    struct stat st;
    // A missing file gets its own message. A link to nothing still exists for lstat, so it is
    // refused as not plain instead.
    if (::lstat(path.c_str(), &st) != 0) {
        refusal = {IDS_SU_INSTALL_FILE_MISSING, FormatInOrder(LoadResString(IDS_SU_INSTALL_FILE_MISSING), {path}), true};
        return false;
    }
    if (!IsPlainFileInside(path, folder)) {
        refusal = {IDS_SU_INSTALL_FILE_NOT_PLAIN, FormatInOrder(LoadResString(IDS_SU_INSTALL_FILE_NOT_PLAIN), {path}),
                   true};
        return false;
    }
    // The path is known to be no link here, so st holds the file's own size: 20 bytes pass and 19
    // do not.
    if (st.st_size < kMinInstallFileSize) {
        refusal = {IDS_SU_INSTALL_FILE_INVALID, LoadResString(IDS_SU_INSTALL_FILE_INVALID), true};
        return false;
    }
    return true;
}

bool AcceptPackage(SUxml& xml, SUMessage& refusal)
{
    auto plain = [&](uint32_t id) {
        refusal = {id, LoadResString(id), false};
        return false;
    };
    if (!IsRegularFile(xml.GetPath()))
        return plain(IDS_SU_BAD_FOLDER);
    if (!xml.Create())
        return plain(IDS_SU_NO_XML_PARSER);
    if (!xml.Load())
        return plain(IDS_SU_NOT_XML);
    const struct {
        const std::string& text;
        const char* tag;
    } required[] = {
        {xml.GetAppName(), "<Name>"},        {xml.GetAppNode(), "<Node>"},
        {xml.GetVersionRPX(), "<RPX>"},      {xml.GetVersionApp(), "<App>"},
        {xml.GetVersionBuild(), "<Build>"},  {xml.GetInstallFile(), "<File>"},
    };
    for (const auto& r : required)
        if (r.text.empty()) {
            refusal = ReportMissingElement(r.tag);
            return false;
        }
    std::string installFile;
    // A path that is refused gets the same message as an empty File element.
    if (!InstallFilePath(xml.GetPath(), xml.GetInstallFile(), installFile)) {
        refusal = ReportMissingElement("<File>");
        return false;
    }
    const size_t slash = xml.GetPath().rfind('/');
    // A description named without a folder passes an empty one, which IsPlainFileInside takes as
    // the current folder.
    return CheckInstallFile(installFile, slash == std::string::npos ? std::string() : xml.GetPath().substr(0, slash),
                            refusal);
}
