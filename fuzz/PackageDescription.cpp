// Fuzz target of the update package reader: any bytes as a package description file are
// refused or accepted with a message, never a crash, and a description that loads reads
// the same a second time.
#include "swupdate/PackageCheck.h"
#include "swupdate/SUxml.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

namespace {

// The description is read from a file, as the wizard reads it: one folder per process,
// gone when the process ends.
struct Folder {
    Folder()
    {
        char name[] = "/tmp/fuzz-package-XXXXXX";
        if (!::mkdtemp(name))
            std::abort();
        path = name;
    }
    ~Folder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

const std::string& PackagePath()
{
    static const Folder folder;
    static const std::string path = folder.path + "/package.xml";
    return path;
}

struct Texts {
    std::string rpx, app, build, name, desc, node, file, def;
    std::map<std::string, std::string> parameters;
    bool operator==(const Texts&) const = default;
};

Texts Read(const SUxml& x)
{
    return {x.GetVersionRPX(), x.GetVersionApp(),  x.GetVersionBuild(),   x.GetAppName(),   x.GetAppDesc(),
            x.GetAppNode(),    x.GetInstallFile(), x.GetInstallDefault(), x.GetParameters()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = PackagePath();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    SUxml first(path);
    SUMessage refusal;
    if (!AcceptPackage(first, refusal) && refusal.text.empty())
        __builtin_trap(); // a refusal always says why
    SUxml again(path);
    const bool loaded = first.Create() && first.Load();
    if (again.Create() && again.Load() != loaded)
        __builtin_trap();
    if (loaded && !(Read(first) == Read(again)))
        __builtin_trap();
    std::string installPath;
    if (loaded && InstallFilePath(path, first.GetInstallFile(), installPath) &&
        installPath.compare(0, path.rfind('/') + 1, path, 0, path.rfind('/') + 1) != 0)
        __builtin_trap(); // the install file stays beside its description
    return 0;
}
