// Each built program asked for help prints its usage and ends well; given an option it does
// not know, it prints the usage as its complaint and ends with 2. Neither opens a window:
// the programs run with a display that does not exist, where a start of the window system
// would fail otherwise.
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

struct Outcome {
    int status = -1; // the exit code; -1 when it did not run or did not end by itself
    std::string out, err;
};

std::string Read(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ProgramOptions : public corvane::test::IsolatedTest {
protected:
    Outcome Start(std::vector<std::string> args)
    {
        Outcome run;
        const std::string out = m_dir.file("out"), err = m_dir.file("err");
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        int status = 0;
        if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) == 0 && waitpid(pid, &status, 0) == pid &&
            WIFEXITED(status))
            run.status = WEXITSTATUS(status);
        posix_spawn_file_actions_destroy(&files);
        run.out = Read(out);
        run.err = Read(err);
        return run;
    }

    corvane::test::ScopedEnv noDisplay{"DISPLAY", ":32767"};
    corvane::test::ScopedEnv noWayland{"WAYLAND_DISPLAY", ""};
};

TEST_F(ProgramOptions, HelpPrintsTheUsageAndAnUnknownOptionEndsWithTheUsageAndTwo)
{
    const std::string bin = CORVANE_BINARY_DIR;
    const struct {
        std::string program;
        std::vector<std::string> mentions; // what the usage must name
    } programs[] = {
        {bin + "/corvane", {"usage: corvane", "--write-demo-document", ".crv", ".crw", "--help"}},
        {bin + "/verbosa/verbosa", {"usage: verbosa", "--help"}},
        {bin + "/simkernel/simkernel", {"usage:", "--listen", "--journal", "--max-links", "--help"}},
    };
    for (const auto& p : programs) {
        SCOPED_TRACE(p.program);
        for (const char* help : {"--help", "-h"}) {
            const Outcome run = Start({p.program, help});
            EXPECT_EQ(run.status, 0) << run.err;
            for (const std::string& mention : p.mentions)
                EXPECT_NE(run.out.find(mention), std::string::npos) << mention << " in:\n" << run.out;
            EXPECT_EQ(run.out.rfind("usage:", 0), 0u) << run.out;
        }
        for (const char* wrong : {"--no-such-option", "-x"}) {
            const Outcome run = Start({p.program, wrong});
            EXPECT_EQ(run.status, 2) << run.err;
            EXPECT_NE(run.err.find("usage:"), std::string::npos) << run.err;
            EXPECT_EQ(run.out, "");
        }
    }
}

} // namespace
