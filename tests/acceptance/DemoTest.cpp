// `make demo` on a person's desktop: the demo's console comes up on its kernel and, once
// closed, has left nothing in the person's own settings, so the next plain start of the
// console does not look for the demo's document, gone with the demo's folder.
#include "acceptance/harness/Harness.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>

namespace {

using namespace acc;

// A port free on 127.0.0.2 now, for the demo's kernel.
int FreePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = inet_addr("127.0.0.2");
    socklen_t length = sizeof at;
    int port = 0;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&at), &length) == 0)
        port = ntohs(at.sin_port);
    if (fd >= 0)
        close(fd);
    return port;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The process id of the console whose agent socket is in the runtime folder; 0 for none.
pid_t ConsoleOf(const std::string& runtime)
{
    pid_t pid = 0;
    if (DIR* dir = opendir((runtime + "/tarn/agent").c_str())) {
        while (const dirent* entry = readdir(dir))
            if (std::string(entry->d_name).rfind("corvane-", 0) == 0)
                pid = pid_t(std::atoi(entry->d_name + 8));
        closedir(dir);
    }
    return pid;
}

class Demo : public ::testing::Test {
protected:
    Profile profile;
    Display display;
    WindowManager windowManager;
};

TEST_F(Demo, LeavesThePersonsWorkspaceAndSettingsAlone)
{
    std::string error;
    ASSERT_TRUE(display.Start(profile, error)) << error;
    ASSERT_TRUE(windowManager.Start(profile, display, error)) << error;
    const int port = FreePort();
    ASSERT_GT(port, 0);
    std::vector<std::string> env = profile.Environment(display.Name());
    env.push_back("CORVANE_DEMO_PORT=" + std::to_string(port));
    env.push_back("TMPDIR=" + profile.Root()); // the demo's folder, to look into
    Process demo;
    ASSERT_TRUE(demo.Start({std::string(CORVANE_SOURCE_DIR) + "/tools/demo", CORVANE_BINARY_DIR}, env,
                           profile.File("demo.out"), profile.File("demo.err")));

    // The console comes up and logs in to the demo's kernel by itself.
    pid_t console = 0;
    ASSERT_TRUE(WaitFor([&] { return (console = ConsoleOf(profile.RuntimeDir())) > 0; }, kStartWait))
        << ReadFile(profile.File("demo.err"));
    std::string journal;
    if (DIR* dir = opendir(profile.Root().c_str())) {
        while (const dirent* entry = readdir(dir))
            if (std::string(entry->d_name).rfind("corvane-demo.", 0) == 0)
                journal = profile.Root() + "/" + entry->d_name + "/journal.txt";
        closedir(dir);
    }
    ASSERT_FALSE(journal.empty()) << "no demo folder in " << profile.Root();
    EXPECT_TRUE(Journal(journal).WaitFor({"msg 5 session"}, 0, kStartWait));

    // Closed as a logout closes it: the workspace is saved on the way out.
    ASSERT_EQ(kill(console, SIGTERM), 0);
    int status = -1;
    ASSERT_TRUE(demo.WaitExit(kWait, &status)) << "the demo did not end with its console";
    const std::string stderrText = ReadFile(profile.File("demo.err"));
    for (const char* fault : {"CRITICAL", "ssert", "Sanitizer"})
        EXPECT_FALSE(Contains(stderrText, fault)) << stderrText;

    // The person's own registry holds nothing of the demo: no workspace naming its
    // document, no recent file.
    for (const char* hive : {"/registry/user.reg", "/registry/machine.reg"}) {
        const std::string text = ReadFile(profile.Root() + hive);
        EXPECT_FALSE(Contains(text, "corvane-demo.")) << hive << ":\n" << text;
        EXPECT_FALSE(Contains(text, "Workspaces\\Saved")) << hive << ":\n" << text;
    }
}

} // namespace
