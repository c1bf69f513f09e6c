// The desktop's event-sound service as the console's player: a sound it cannot play is a
// code and a reason for the caller (which reports it), never a hang or a crash.
#include "shell/app/CanberraSoundPlayer.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class SoundPlayer : public corvane::test::IsolatedTest {};

TEST_F(SoundPlayer, FilesItCannotPlayGiveACodeAndAReason)
{
    const std::string notSound = m_dir.file("not-a-sound.wav");
    std::ofstream(notSound) << "plain text";
    CCanberraSoundPlayer player;
    for (const std::string& path : {m_dir.file("missing.wav"), notSound}) {
        SCOPED_TRACE(path);
        std::string reason;
        EXPECT_NE(player.Play(path, reason), 0);
        EXPECT_FALSE(reason.empty());
    }
}

} // namespace
