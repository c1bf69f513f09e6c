/*
 * Keeps at most one shared library open per object and hands out symbols from it. Load and
 * LoadSystemLibrary both begin with Unload, so even a refused name gives up the library held
 * before, and pointers taken from Symbol must not be used after that. Load builds full paths from
 * Folders, while LoadSystemLibrary leaves the search to dlopen.
 */
#include "platform/ModuleLoader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace platform {

ModuleLoader::~ModuleLoader()
{
    Unload();
}

bool ModuleLoader::IsValidName(const std::string& name)
{
    // The explicit length 3 keeps the NUL in the set; without it the string would end after the
    // backslash, and a name with an embedded NUL would pass and be cut short at c_str().
    return !name.empty() && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos &&
           name.find("..") == std::string::npos;
}

std::vector<std::string> ModuleLoader::Folders()
{
    if (const char* dir = std::getenv("TARN_MODULE_DIR"); dir && *dir)
        return {dir};
    char exe[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return {"lib"};
    // readlink writes no closing NUL, so n marks the end. "/opt/t/bin/app" gives
    // "/opt/t/bin/../lib", then "/opt/t/bin/lib".
    std::string path(exe, static_cast<size_t>(n));
    const std::string dir = path.substr(0, path.rfind('/'));
    return {dir + "/../lib", dir + "/lib"};
}

bool ModuleLoader::Load(const std::string& name, std::string* error)
{
    Unload();
    if (!IsValidName(name)) {
        if (error)
            *error = "not a module name";
        return false;
    }
    const std::string file = "lib" + name + ".so";
    const std::vector<std::string> folders = Folders();
    for (const std::string& folder : folders) {
        const std::string path = folder + "/" + file;
        if (::access(path.c_str(), F_OK) != 0)
            continue;
        // A full path, so the loader never searches elsewhere for it.
        m_handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!m_handle && error) {
            const char* why = ::dlerror();
            *error = why ? why : "cannot load " + path;
        }
        // The first folder that has the file settles the result: when dlopen fails there, later
        // folders are not tried.
        return m_handle != nullptr;
    }
    if (error) {
        *error = file + " is not in";
        for (size_t i = 0; i < folders.size(); ++i)
            *error += (i ? " nor " : " ") + folders[i];
    }
    return false;
}

bool ModuleLoader::LoadSystemLibrary(const std::string& soname, std::string* error)
{
    Unload();
    if (soname.empty() || soname.find('/') != std::string::npos) {
        if (error)
            *error = "not a library name";
        return false;
    }
    m_handle = ::dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle && error) {
        const char* why = ::dlerror();
        *error = why ? why : "cannot load " + soname;
    }
    return m_handle != nullptr;
}

void* ModuleLoader::Symbol(const char* name) const
{
    return m_handle ? ::dlsym(m_handle, name) : nullptr;
}

void ModuleLoader::Unload()
{
    if (m_handle)
        ::dlclose(m_handle);
    m_handle = nullptr;
}

} // namespace platform
