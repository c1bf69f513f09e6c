/*
 * Checks the single-instance guard across real processes by starting a helper program that claims
 * an instance name and reports the outcome as its exit code. The tests read 0 as "was first" and 1
 * as "another one runs". The first manager lives in the test process, and a notice receiver
 * registered under the instance name stands for its main window, where the helper's activation
 * request must arrive.
 */
#include "infra/KQInstanceManager.h"
#include "support/TestEnv.h"

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

using namespace corvane::test;

namespace {

// Runs the second-start helper for an instance name; its exit code, or -1.
int SecondStart(const std::string& name)
{
    std::string program = HelperProgram("InstanceSecondStart");
    char* argv[] = {program.data(), const_cast<char*>(name.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawn returns the error number itself, so any nonzero result means that no child was
    // started.
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        return -1;
    int status = 0;
    // A signal may interrupt the wait, so it is repeated; otherwise the child would stay unreaped
    // and status unset.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A helper killed by a signal gives -1, so a crash cannot pass for either answer.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool WaitForNotice(platform::NoticeReceiver& receiver, platform::Notice& out, int ms)
{
    pollfd p{receiver.Fd(), POLLIN, 0};
    return poll(&p, 1, ms) == 1 && receiver.Receive(out);
}

class InstanceManagerTest : public IsolatedTest {};

TEST_F(InstanceManagerTest, SecondProcessIsNotFirstAndAsksTheFirstToComeForward)
{
    CKQInstanceManager first;
    ASSERT_TRUE(first.IsFirstInstance("CorvaneMainWnd", false));
    std::string frameClass = "AfxFrameOrView";
    // The call replaces the class name passed in with the instance name. The receiver below must
    // register under that new name to be found by the second start.
    EXPECT_EQ(first.RegisterWindowClass(frameClass, 401), 1);
    EXPECT_EQ(frameClass, "CorvaneMainWnd");
    platform::NoticeReceiver mainWindow;
    ASSERT_TRUE(mainWindow.Register(frameClass, "Corvane"));

    EXPECT_EQ(SecondStart("CorvaneMainWnd"), 1);
    platform::Notice notice;
    ASSERT_TRUE(WaitForNotice(mainWindow, notice, 5000));
    EXPECT_TRUE(CKQInstanceManager::IsActivateNotice(notice));

    // Another instance name is a program of its own.
    EXPECT_EQ(SecondStart("VerbosaMainWnd"), 0);
    EXPECT_FALSE(WaitForNotice(mainWindow, notice, 50));
}

TEST_F(InstanceManagerTest, SecondStartBeforeTheMainWindowExistsJustStops)
{
    CKQInstanceManager first;
    ASSERT_TRUE(first.IsFirstInstance("CorvaneMainWnd", false));
    EXPECT_EQ(SecondStart("CorvaneMainWnd"), 1);

    // The guard lasts until the manager lets it go.
    first.ReleaseInstance();
    EXPECT_EQ(SecondStart("CorvaneMainWnd"), 0);
}

TEST_F(InstanceManagerTest, SkipCheckAndDefaultName)
{
    CKQInstanceManager first;
    ASSERT_TRUE(first.IsFirstInstance(nullptr, false));
    EXPECT_EQ(first.GetInstanceName(), std::string("Global\\CKQInstanceManager-") + program_invocation_short_name);

    // The guard belongs to the manager object, so a second manager is refused even within the same
    // process.
    CKQInstanceManager again;
    EXPECT_FALSE(again.IsFirstInstance(nullptr, false));
    CKQInstanceManager skipping;
    EXPECT_TRUE(skipping.IsFirstInstance(nullptr, true));
}

} // namespace
