// The real console program under SIGTERM (a logout, a system shutdown): it closes as when
// the user closes it, so the workspace it is to save on exit is saved and the test
// agent's socket is taken away, and it ends normally.
#include "document/ConsoleSettings.h"
#include "support/TestEnv.h"
#include "support/Wait.h"

#include "document/AdminDoc.h"
#include "platform/Spawn.h"
#include "shell/agent/TestAgent.h"
#include "shell/workspace/AdminWorkspaceManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using corvane::test::WaitUntil;

bool Exists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

class ConsoleTermination : public corvane::test::IsolatedTest {};

TEST_F(ConsoleTermination, SigtermClosesTheConsoleWithItsWorkspaceSavedAndTheAgentSocketGone)
{
    ConsoleSettings::SetRegistryMode(false);
    ConsoleSettings::SetSaveOnExit(true);
    std::string folder;
    ASSERT_TRUE(ConsoleSettings::UserDataFolder(folder));
    const std::string workspace = folder + "/" + CAdminWorkspaceManager::kDefaultName + ".crw";
    ASSERT_FALSE(Exists(workspace));
    const std::string document = m_dir.file("empty.crv");
    ASSERT_TRUE(CAdminDoc().OnSaveDocument(document));

    // GTK keeps caches for the process lifetime: the sanitizer's leak report at the end
    // would be noise in the exit code.
    corvane::test::ScopedEnv noLeakReport("ASAN_OPTIONS", "detect_leaks=0");
    pid_t pid = 0;
    ASSERT_EQ(platform::Spawn({std::string(CORVANE_BINARY_DIR) + "/corvane", document}, &pid), 0);
    const std::string socket = agent::TestAgent::DefaultSocketPath(pid);
    ASSERT_FALSE(socket.empty());
    int status = 0;
    const bool up = WaitUntil([&] { return Exists(socket) || ::waitpid(pid, &status, WNOHANG) == pid; },
                              std::chrono::seconds(60));
    if (!up || !Exists(socket)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        FAIL() << "the console did not come up";
    }

    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    pid_t ended = 0;
    if (!WaitUntil([&] { return (ended = ::waitpid(pid, &status, WNOHANG)) == pid; }, std::chrono::seconds(60))) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        FAIL() << "the console did not close";
    }
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
    EXPECT_FALSE(Exists(socket)) << "the agent's socket was left behind";
    EXPECT_TRUE(Exists(workspace)) << "the workspace was not saved";
}

} // namespace
