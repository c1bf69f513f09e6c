// The whole road: the utility sets a module's level, posts the notice, and a running
// program with the real trace facility (the stand-in console) traces at the new level.
#include "support/VerbosaTestSupport.h"
#include "verbosa/DbgLevelModel.h"

#include <gtest/gtest.h>

using namespace corvane::test;

namespace {

class VerbosaEndToEnd : public IsolatedTest {
protected:
    VerbosaEndToEnd() { SeedModule("user", "Corvane", "Network", {1, 0, "0 1 4 8"}); }
};

} // namespace

TEST_F(VerbosaEndToEnd, LevelSetByTheUtilityTakesEffectInTheRunningConsole)
{
    ConsoleChild console(m_dir.file("trace.txt"));
    ASSERT_TRUE(console.WaitFor("ready"));
    EXPECT_FALSE(console.Emit(1)) << "level 0 writes no level-8 line";

    CDbgLevelModel model;
    ASSERT_TRUE(model.ApplyToNamed(DBG_MODE_USER, 8, "Network", "Corvane"));
    ASSERT_TRUE(console.Updated());
    EXPECT_TRUE(console.Emit(2));

    ASSERT_TRUE(model.ApplyToNamed(DBG_MODE_USER, 0, "Network", "Corvane"));
    ASSERT_TRUE(console.Updated());
    EXPECT_FALSE(console.Emit(3));

    // Tech-support monitoring level EXTENSIVE gives this module 8 again.
    WriteString(kVerbosaTechKey, "Last", "0");
    model.SetTechSupportLevelValue(3);
    ASSERT_TRUE(model.SetTechSupportLevel());
    ASSERT_TRUE(console.Updated());
    EXPECT_TRUE(console.Emit(4));
}

TEST_F(VerbosaEndToEnd, WithoutTheNoticeTheConsoleKeepsItsLevel)
{
    ConsoleChild console(m_dir.file("trace.txt"));
    ASSERT_TRUE(console.WaitFor("ready"));
    CDbgLevelModel model;
    ASSERT_TRUE(model.WriteDebugLevel(model.FindModule(DBG_MODE_USER, "Network", "Corvane"), 8));
    EXPECT_FALSE(console.Updated(1500));
    EXPECT_FALSE(console.Emit(1)) << "the level is read on the notice only";
}
