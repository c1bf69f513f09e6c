// Fixtures shared by the tests: private temp folders and an environment in which
// the registry and the runtime folder point into them, so tests run in parallel
// and never touch the user's real settings.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace corvane::test {

// A folder made fresh for one test and removed with everything in it afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Sets an environment variable for the lifetime of the object and restores it after.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

// Base fixture: TARN_REGISTRY, XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR inside
// a temp folder.
class IsolatedTest : public ::testing::Test {
protected:
    IsolatedTest();
    TempDir m_dir;
    ScopedEnv m_registry;
    ScopedEnv m_config;
    ScopedEnv m_data;
    ScopedEnv m_runtime;
};

// Path of a test helper program (tests/helpers/<name>.cpp) or module folder.
std::string HelperProgram(const std::string& name);
std::string TestModuleDir();

} // namespace corvane::test
