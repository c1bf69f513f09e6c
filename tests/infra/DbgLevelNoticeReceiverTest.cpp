// The main window's side of the level notice: 0x4C8 re-reads the trace levels on the
// UI executor; every other notice (the second instance's activation) goes to the frame.
#include "infra/DbgLevelNoticeReceiver.h"
#include "infra/KQInstanceManager.h"
#include "infra/Trace.h"
#include "platform/Registry.h"
#include "support/TestEnv.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace corvane::test;

namespace {

class DbgLevelNoticeReceiverTest : public IsolatedTest {
protected:
    void SetLevel(uint32_t level)
    {
        // Create rather than open, since the isolated test may start without this key. A failing
        // ASSERT leaves only this helper, and the test body runs on.
        platform::RegistryKey key;
        ASSERT_EQ(platform::RegistryKey::Create(platform::Hive::LocalMachine, "SOFTWARE\\ZWQ\\Debug\\user\\Corvane\\RCI",
                                                platform::RegAccess::ReadWrite, key),
                  platform::REG_OK);
        ASSERT_EQ(key.SetDword("DebugLevel", level), platform::REG_OK);
    }
};

} // namespace

TEST_F(DbgLevelNoticeReceiverTest, LevelNoticeReReadsOnTheExecutorAndOthersGoToTheFrame)
{
    // Queued work stays queued until Pump, so the test can look at the level between the posting
    // of the notice and its effect.
    ManualExecutor executor;
    // Atomic, so that the handler may count on another thread while the test polls the value.
    std::atomic<int> others{0};
    CDbgLevelNoticeReceiver window(&executor);
    ASSERT_TRUE(window.Register("CorvaneMainWnd", "Corvane", [&](const platform::Notice& n) {
        if (CKQInstanceManager::IsActivateNotice(n))
            ++others;
    }));
    SetLevel(6);
    ASSERT_EQ(platform::NoticeBus::PostTo("CorvaneMainWnd", "NONE",
                                          {CKQInstanceManager::kActivateMessage, CKQInstanceManager::kActivateWParam, 0}),
              platform::PostResult::Posted);
    ASSERT_EQ(platform::NoticeBus::PostTo("CorvaneMainWnd", "NONE", {CDbgLevelNoticeReceiver::kLevelNotice, 0, 0}),
              platform::PostResult::Posted);
    // Both conditions together show the routing: one activation reached the handler, and exactly
    // one task, from the level notice, waits in the executor. Had the activation been queued too,
    // Pending would be 2.
    ASSERT_TRUE(WaitUntil([&] { return others == 1 && executor.Pending() == 1; }));
    EXPECT_NE(dbg_GetModuleLevel(DBG_RCI), 6) << "not before the UI thread runs it";
    executor.Pump();
    EXPECT_EQ(dbg_GetModuleLevel(DBG_RCI), 6);
    window.Close();
    EXPECT_FALSE(window.IsRegistered());
}
