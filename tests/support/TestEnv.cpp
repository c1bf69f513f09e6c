/*
 * Gives a test its own folder and environment, and undoes both when the objects die. IsolatedTest
 * joins the two: its folder member is built first so that the four variables can point into it,
 * and is destroyed last, after they are restored. The two lookup functions prefer a non-empty
 * variable over the build folder.
 */
#include "TestEnv.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace corvane::test {

TempDir::TempDir()
{
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/corvane-test-XXXXXX";
    if (!mkdtemp(templ.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = templ;
}

TempDir::~TempDir()
{
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : m_name(name)
{
    if (const char* old = std::getenv(name))
        m_old = old;
    setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv()
{
    // An empty m_old means the variable was unset before, which differs from set but empty, so it
    // is removed again.
    if (m_old)
        setenv(m_name.c_str(), m_old->c_str(), 1);
    else
        unsetenv(m_name.c_str());
}

IsolatedTest::IsolatedTest()
    : m_registry("TARN_REGISTRY", m_dir.file("registry")),
      m_config("XDG_CONFIG_HOME", m_dir.file("config")),
      m_data("XDG_DATA_HOME", m_dir.file("data")),
      m_runtime("XDG_RUNTIME_DIR", m_dir.file("run"))
{
    std::filesystem::create_directories(m_dir.file("run"));
    // XDG wants the runtime folder open to its owner only, hence mode 0700.
    std::filesystem::permissions(m_dir.file("run"), std::filesystem::perms::owner_all);
}

static std::string FromEnv(const char* name, const char* fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? v : std::string(CORVANE_BINARY_DIR) + fallback;
}

std::string HelperProgram(const std::string& name)
{
    return FromEnv("TARN_TEST_HELPERS", "/tests/helpers") + "/" + name;
}

std::string TestModuleDir()
{
    return FromEnv("TARN_TEST_MODULES", "/tests/modules");
}

} // namespace corvane::test
