// Loading a library by name at run time, in place of LoadLibrary + GetProcAddress: the
// name "X" loads "lib" + X + ".so" from the module folder: $TARN_MODULE_DIR when set, else
// the "lib" folder beside the install's program folder (<exe dir>/../lib) or, in a build
// tree, the "lib" folder among the programs (<exe dir>/lib), the first that holds it. A
// name is never a path: names holding '/', '\' or ".." are refused, so no outside text
// picks a file elsewhere.
#pragma once

#include <string>
#include <vector>

namespace platform {

class ModuleLoader {
public:
    ModuleLoader() = default;
    ~ModuleLoader();
    ModuleLoader(const ModuleLoader&) = delete;
    ModuleLoader& operator=(const ModuleLoader&) = delete;

    static bool IsValidName(const std::string& name);
    // Where modules are looked for, in order.
    static std::vector<std::string> Folders();

    // Unloads what was loaded before. False with a reason in error when refused or failed.
    bool Load(const std::string& name, std::string* error = nullptr);
    bool IsLoaded() const { return m_handle != nullptr; }
    // A library of the system by its soname ("libz.so.1"), found where the system's loader
    // looks: for the program's own fixed names, never outside text, so names holding '/'
    // are refused. Unloads what was loaded before.
    bool LoadSystemLibrary(const std::string& soname, std::string* error = nullptr);
    // The exported symbol, or nullptr.
    void* Symbol(const char* name) const;
    void Unload();

private:
    void* m_handle = nullptr;
};

} // namespace platform
