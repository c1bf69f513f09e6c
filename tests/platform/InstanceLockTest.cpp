/*
 * Takes a named lock from this process and from probe processes in turn, to see who is refused
 * while another holds it. A probe answers through its exit code: 0 where the name was free, 1
 * where it was held. Different names do not block each other.
 */
#include "platform/InstanceLock.h"

#include "ProbeRunner.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <signal.h>

using namespace platform;
using namespace corvane::test;

namespace {

class InstanceLockTest : public IsolatedTest {};

TEST_F(InstanceLockTest, SecondInstanceIsRefusedUntilTheFirstDies)
{
    const std::string ready = m_dir.file("ready");
    int holder = StartProbe({"lock-hold", "CorvaneMainWnd", ready});
    // A probe that failed to start never creates the file, so this also keeps pid -1 from reaching
    // kill, where it would signal every process within reach.
    ASSERT_TRUE(WaitForFile(ready));

    EXPECT_EQ(1, RunProbe({"lock-try", "CorvaneMainWnd"}).exitCode);
    EXPECT_EQ(0, RunProbe({"lock-try", "OtherName"}).exitCode);
    InstanceLock mine;
    EXPECT_EQ(InstanceLock::Result::HeldElsewhere, mine.Acquire("CorvaneMainWnd"));
    EXPECT_FALSE(mine.IsHeld());

    // A killed holder leaves nothing behind that blocks the next start.
    kill(holder, SIGKILL);
    // Until the holder is reaped it may still be dying with the lock in hand, and the next try
    // could be refused.
    WaitProbe(holder);
    EXPECT_EQ(0, RunProbe({"lock-try", "CorvaneMainWnd"}).exitCode);
    ASSERT_EQ(InstanceLock::Result::Acquired, mine.Acquire("CorvaneMainWnd"));

    // Also within one process, and released on Release.
    InstanceLock second;
    EXPECT_EQ(InstanceLock::Result::HeldElsewhere, second.Acquire("CorvaneMainWnd"));
    EXPECT_EQ(1, RunProbe({"lock-try", "CorvaneMainWnd"}).exitCode);
    mine.Release();
    EXPECT_EQ(0, RunProbe({"lock-try", "CorvaneMainWnd"}).exitCode);
    EXPECT_EQ(InstanceLock::Result::Acquired, second.Acquire("CorvaneMainWnd"));
}

} // namespace
