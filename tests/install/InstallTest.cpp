// What `cmake --install` puts on a desktop: the console's entry, which opens both file
// types, and the file types themselves, known to the desktop's MIME database once it is
// installed into a prefix of the test's own.
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Runs a program with its arguments (no shell); its exit status, -1 when it did not run.
int RunProgram(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

std::string Read(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The "key=value" lines of a desktop entry's group.
std::map<std::string, std::string> DesktopKeys(const std::string& text)
{
    std::map<std::string, std::string> keys;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
        if (const size_t eq = line.find('='); eq != std::string::npos && line[0] != '#' && line[0] != '[')
            keys[line.substr(0, eq)] = line.substr(eq + 1);
    return keys;
}

class Install : public corvane::test::IsolatedTest {};

TEST_F(Install, TheDesktopEntryOpensConfigurationDocumentsAndWorkspacesWithTheConsole)
{
    const std::string prefix = m_dir.file("prefix");
    ASSERT_EQ(RunProgram({"cmake", "--install", CORVANE_BINARY_DIR, "--prefix", prefix, "--component", "desktop"}), 0);

    const std::map<std::string, std::string> entry = DesktopKeys(Read(prefix + "/share/applications/corvane.desktop"));
    ASSERT_FALSE(entry.empty()) << "no desktop entry";
    EXPECT_EQ(entry.at("Type"), "Application");
    EXPECT_EQ(entry.at("Exec"), "corvane %f") << "the file is handed to the console";
    EXPECT_EQ(entry.at("MimeType"), "application/x-corvane-configuration;application/x-corvane-workspace;");
    // One main category of the desktop menus, or the console shows up in two
    // places of the applications menu.
    const std::vector<std::string> mainCategories = {"AudioVideo", "Audio",    "Video",   "Development", "Education",
                                                     "Game",       "Graphics", "Network", "Office",      "Science",
                                                     "Settings",   "System",   "Utility"};
    std::istringstream categories(entry.at("Categories"));
    std::vector<std::string> main;
    for (std::string category; std::getline(categories, category, ';');)
        if (std::find(mainCategories.begin(), mainCategories.end(), category) != mainCategories.end())
            main.push_back(category);
    EXPECT_EQ(main, std::vector<std::string>{"Network"}) << entry.at("Categories");

    // The database made from the installed types knows both endings.
    const std::string globs = Read(prefix + "/share/mime/globs2");
    EXPECT_NE(globs.find("application/x-corvane-configuration:*.crv"), std::string::npos) << globs;
    EXPECT_NE(globs.find("application/x-corvane-workspace:*.crw"), std::string::npos) << globs;
}

} // namespace
