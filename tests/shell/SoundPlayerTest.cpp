// The desktop's event-sound service as the console's player: a sound it cannot play is a
// code and a reason for the caller (which reports it), never a hang or a crash. The
// service's library is loaded by the first sound, so a start that plays none never loads it.
#include "shell/app/CanberraSoundPlayer.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fstream>

namespace {

class SoundPlayer : public corvane::test::IsolatedTest {};

constexpr const char* kLibrary = "libcanberra.so.0";

bool LibraryLoaded(const char* soname)
{
    void* handle = dlopen(soname, RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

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

TEST_F(SoundPlayer, TheLibraryIsLoadedByTheFirstSoundNotBefore)
{
    if (LibraryLoaded(kLibrary))
        GTEST_SKIP() << "something else in this process loaded " << kLibrary;
    CCanberraSoundPlayer player;
    EXPECT_FALSE(LibraryLoaded(kLibrary));
    std::string reason;
    player.Play(m_dir.file("missing.wav"), reason);
    EXPECT_TRUE(LibraryLoaded(kLibrary));
}

TEST_F(SoundPlayer, WithoutTheLibraryEverySoundSaysSoAndNothingElseHappens)
{
    const char* absent = "libcanberra-absent.so.0";
    CCanberraSoundPlayer player(absent);
    std::string first;
    const int32_t code = player.Play(m_dir.file("missing.wav"), first);
    EXPECT_NE(code, 0);
    EXPECT_NE(first.find(absent), std::string::npos) << first;
    std::string again;
    EXPECT_EQ(player.Play(m_dir.file("other.wav"), again), code);
    EXPECT_EQ(again, first);
}

} // namespace
