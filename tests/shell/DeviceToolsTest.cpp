// The maker's tool programs and telnet: found through the registry, started with an
// argument vector on a checked address.
#include "infra/KQRegistry.h"
#include "res/StringTable.h"
#include "shell/tools/DeviceTools.h"
#include "support/TestEnv.h"

#include "DeviceFakes.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using namespace tools;
using namespace corvane::test;

namespace {

// Follows a device tool from its registry entry to the started program. A test registers a path,
// the lookup accepts it only if a program is there, and the start adds the checked address as an
// argument. One test runs a real script and reads back what it received; another puts a recorder
// in the starter's place to compare whole argument vectors. The starter is shared by the process,
// so the fixture resets it after each test.
class DeviceToolsTest : public IsolatedTest {
protected:
    ~DeviceToolsTest() override { SetProgramStarter(nullptr); }

    void Register(DeviceTool tool, const std::string& program)
    {
        CKQRegistry reg;
        ASSERT_TRUE(reg.Connect(platform::Hive::LocalMachine));
        ASSERT_TRUE(reg.Create(ToolOf(tool).key));
        ASSERT_TRUE(reg.SetStringValue(ToolOf(tool).value, program));
    }

    // An executable script in a folder with blanks that writes its arguments, one a line.
    std::string MakeTool(const std::string& out)
    {
        // The blanks in the folder and file name would break a start that split the path into
        // words.
        const std::string folder = m_dir.file("My Tools");
        std::filesystem::create_directories(folder);
        const std::string path = folder + "/upgrade tool";
        // The script writes to a .tmp file and renames it at the end, so the output file appears
        // only when it is complete and a reader waiting for it cannot see half of it.
        std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out << ".tmp'\nmv '"
                            << out << ".tmp' '" << out << "'\n";
        chmod(path.c_str(), 0755);
        return path;
    }
};

TEST_F(DeviceToolsTest, ToolsAreFoundOnlyWhenRegisteredAndPresent)
{
    for (const ToolEntry& tool : ToolTable()) {
        EXPECT_EQ("", FindToolProgram(tool.tool)) << tool.key;
        EXPECT_FALSE(LoadResString(tool.missingMessage).empty()) << tool.missingMessage;
    }
    // The value name is compared letter for letter because the registry lookup goes by it; another
    // spelling would not find the entry.
    EXPECT_STREQ("HD Upgarde Utility", ToolOf(DeviceTool::HdUpgrade).value);

    const std::string program = MakeTool(m_dir.file("unused"));
    Register(DeviceTool::DataUtility, program);
    EXPECT_EQ(program, FindToolProgram(DeviceTool::DataUtility));
    // Registering one tool does not make another one found, and a start reports Missing even
    // though the address is good.
    EXPECT_EQ("", FindToolProgram(DeviceTool::QdxUtility));
    EXPECT_EQ(StartResult::Missing, StartDeviceTool(DeviceTool::QdxUtility, "10.0.0.1"));

    // The key stays but the program was removed: missing again.
    std::filesystem::remove(program);
    EXPECT_EQ("", FindToolProgram(DeviceTool::DataUtility));
    Register(DeviceTool::DataUtility, m_dir.path()); // a folder is no program
    EXPECT_EQ("", FindToolProgram(DeviceTool::DataUtility));
}

TEST_F(DeviceToolsTest, AToolStartsWithItsPathAndTheAddressAsOneArgument)
{
    const std::string out = m_dir.file("args");
    Register(DeviceTool::BrisaUpgrade, MakeTool(out));
    std::string error;
    ASSERT_EQ(StartResult::Started, StartDeviceTool(DeviceTool::BrisaUpgrade, " 10.20.30.40 ", &error)) << error;

    // The start does not wait for the script to end, so the test looks for its output every 10 ms
    // for up to 10 seconds. If it never comes, the text stays empty and the comparison fails.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(out) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ("10.20.30.40\n", text.str());
}

TEST_F(DeviceToolsTest, ArgumentVectorsAndRefusedAddresses)
{
    RecordingStarter starter;
    SetProgramStarter(&starter);
    Register(DeviceTool::HdUpgrade, MakeTool(m_dir.file("unused")));
    const std::string program = FindToolProgram(DeviceTool::HdUpgrade);

    const struct {
        const char* address;
        StartResult result;
    } cases[] = {
        {"192.168.7.8", StartResult::Started},
        {"", StartResult::NoAddress},
        {"   ", StartResult::NoAddress},
        {"192.168.7.8; reboot", StartResult::BadAddress},
        {"$(id)", StartResult::BadAddress},
        {"-l root", StartResult::BadAddress},
        {"300.1.1.1", StartResult::BadAddress},
    };
    // Each address goes through both the tool and telnet, which must give the same result. A good
    // one leaves two recorded vectors, the others none, so a refusal happens before the starter is
    // called.
    for (const auto& c : cases) {
        starter.started.clear();
        std::string error;
        EXPECT_EQ(c.result, StartDeviceTool(DeviceTool::HdUpgrade, c.address, &error)) << c.address;
        EXPECT_EQ(c.result, StartTelnet(c.address, &error)) << c.address;
        if (c.result == StartResult::Started) {
            const std::vector<std::vector<std::string>> expected = {{program, c.address}, {"telnet", c.address}};
            EXPECT_EQ(expected, starter.started);
        } else {
            EXPECT_TRUE(starter.started.empty()) << c.address;
        }
        if (c.result == StartResult::BadAddress) {
            EXPECT_NE(std::string::npos, error.find("not an IPv4 address"));
        }
    }

    // The address is good here, so the failure comes from the starter's error code alone, and the
    // message has to name the program.
    starter.result = ENOENT;
    std::string error;
    EXPECT_EQ(StartResult::Failed, StartTelnet("10.0.0.1", &error));
    EXPECT_NE(std::string::npos, error.find("telnet"));
}

} // namespace
