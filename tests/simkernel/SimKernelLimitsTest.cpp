// The simulated kernel under hostile and broken clients, over real TCP: links that do
// not log in or stop halfway, bytes sent without a login, a flood of idle links while
// descriptors run out (also when idle links hold them all), a console that never reads,
// and password guessing.
#include "SimKernelFixture.h"
#include "SimKernelProcess.h"
#include "kernel/data/KernelData.h"
#include "kernel/link/AdminKernelConnection.h"
#include "kernel/tables/TableCatalogue.h"
#include "tests/kernel/ScriptServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <algorithm>
#include <dirent.h>
#include <set>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <time.h>
#include <unistd.h>

using namespace simtest;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// A message of that id with a body of the given size (and Length saying so, or announce).
std::vector<uint8_t> Padded(uint8_t id, size_t body, int32_t announce = 0)
{
    std::vector<uint8_t> m = BuildHeaderMessage(id, -1);
    m.resize(m.size() + body, 0x5A);
    ByteWriter(m).PatchU32(MSG_LENGTH_OFFSET, uint32_t(announce ? announce : int32_t(m.size())));
    return m;
}

int32_t LoginResult(WireClient& c)
{
    auto r = c.NextOf(MSG_REGISTER, 10000ms);
    CRegisterReplyMsg reply;
    return r && reply.Parse(r->bytes.data(), r->bytes.size()) ? reply.GetMoreInfo() : -1;
}

// True once the server has closed the link (what it still sends is read and dropped).
bool ClosedByServer(WireClient& c)
{
    const auto deadline = Clock::now() + 10s;
    while (!c.closed() && Clock::now() < deadline)
        c.Next(100ms);
    return c.closed();
}

double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

int HighestOpenDescriptor()
{
    int highest = 2;
    DIR* dir = opendir("/proc/self/fd");
    while (dirent* e = dir ? readdir(dir) : nullptr) {
        const int fd = std::atoi(e->d_name);
        if (fd != dirfd(dir))
            highest = std::max(highest, fd);
    }
    if (dir)
        closedir(dir);
    return highest;
}

class SimKernelLimits : public SimKernelFixture {
protected:
    void Set(const std::function<void(SimLimits&)>& change)
    {
        SimLimits limits = kernel.Limits();
        change(limits);
        kernel.SetLimits(limits);
    }
};

TEST_F(SimKernelLimits, LinksThatDoNotLogInOrStopHalfwayAreClosed)
{
    Set([](SimLimits& l) { l.loginTimeout = l.stallTimeout = 300ms; });
    auto idle = Connected();
    auto admin = Connected();
    ASSERT_EQ(admin->Login("admin", "admin")->GetMoreInfo(), REGISTER_OK);
    auto halfway = Connected();
    ASSERT_EQ(halfway->Login("monitor", "monitor")->GetMoreInfo(), REGISTER_OK);
    const auto message = Padded(MSG_KEEPALIVE, 1000);
    ASSERT_TRUE(halfway->Send({message.begin(), message.begin() + 100}));

    EXPECT_TRUE(ClosedByServer(*idle));
    EXPECT_TRUE(ClosedByServer(*halfway));
    // A logged-in console with nothing to say stays.
    ASSERT_TRUE(kernel.WaitUntil([&] { return kernel.Consoles().size() == 1; }, 5s));
    EXPECT_EQ(kernel.Consoles().front().admin, "admin");
    EXPECT_FALSE(admin->closed());
}

TEST_F(SimKernelLimits, MegabytesSentWithoutLoginLeaveNothingHeld)
{
    kernel.KeepReceived(3, 1 << 20);
    const size_t before = kernel.HeldBytes();
    const auto big = Padded(MSG_KEEPALIVE, 256 * 1024);
    for (size_t link = 1; link <= 4; ++link) {
        auto c = Connected();
        for (int i = 0; i < 16; ++i)
            ASSERT_TRUE(c->Send(big));
        ASSERT_TRUE(kernel.WaitUntil([&] { return kernel.ReceivedCount(MSG_KEEPALIVE) == 16 * link; }, 20s));
    }
    ASSERT_TRUE(kernel.WaitUntil([&] { return kernel.Consoles().empty(); }, 5s));
    EXPECT_EQ(kernel.HeldBytes(), before);
    EXPECT_TRUE(kernel.Received().empty()) << "nothing of links that never logged in is kept";

    // Of a logged-in console, the latest messages within the bound.
    auto admin = Connected();
    ASSERT_EQ(admin->Login("admin", "admin")->GetMoreInfo(), REGISTER_OK);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(admin->Send(BuildHeaderMessage(MSG_KEEPALIVE, -1, i)));
    ASSERT_TRUE(kernel.WaitUntil([&] { return kernel.ReceivedCount(MSG_KEEPALIVE) == 64 + 5; }, 5s));
    const auto kept = kernel.Received();
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept.back().moreInfo, 4);
}

TEST_F(SimKernelLimits, ReceiveBuffersOfLinksNotLoggedInAreBoundedTogether)
{
    const size_t bound = 1024 * 1024;
    Set([&](SimLimits& l) { l.maxUnloggedReceiveBytes = bound; });
    // Each announces 16 MiB and sends 600 KiB of it: it holds what came, and two hold
    // more than the bound.
    const auto start = Padded(MSG_KEEPALIVE, 600 * 1024, 16 << 20);
    auto first = Connected();
    ASSERT_TRUE(first->Send(start));
    ASSERT_TRUE(kernel.WaitUntil([&] { return kernel.HeldBytes() >= start.size(); }, 10s));
    EXPECT_LE(kernel.HeldBytes(), bound) << "what a header announces is not held before it comes";

    auto second = Connected();
    second->Send(start); // the server may close it before all is sent
    EXPECT_TRUE(ClosedByServer(*second));
    ASSERT_TRUE(kernel.WaitUntil([&] { return kernel.Consoles().size() == 1; }, 5s));
    EXPECT_LE(kernel.HeldBytes(), bound);
    EXPECT_FALSE(first->closed());
}

TEST_F(SimKernelLimits, IdleLinkFloodNeitherSpinsTheServerNorKeepsAConsoleOut)
{
    Set([](SimLimits& l) { l.maxLinks = 8; });
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(kernel.Port());
    inet_pton(AF_INET, "127.0.0.2", &to.sin_addr);
    // The idle links' sockets are made first and connected once no descriptor is left,
    // so that the server's accept fails for want of one while connects wait for it.
    std::vector<int> idle(40);
    for (int& fd : idle)
        ASSERT_GE(fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0), 0);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit tight = saved;
    tight.rlim_cur = rlim_t(HighestOpenDescriptor() + 1);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    std::vector<int> fillers; // every free number below the limit
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        fillers.push_back(fd);
    size_t connected = 0;
    for (int fd : idle)
        connected += ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0 ? 1 : 0;

    const double cpuBefore = ProcessCpuSeconds();
    const auto wallBefore = Clock::now();
    std::this_thread::sleep_for(1s); // the window the server's processor time is measured over
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    const double wall = std::chrono::duration<double>(Clock::now() - wallBefore).count();
    const size_t taken = kernel.Consoles().size();
    // Checked with descriptors back: the sanitizers need one to report a failure.
    for (int fd : fillers)
        ::close(fd);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    ASSERT_EQ(connected, idle.size());
    EXPECT_EQ(taken, 0u) << "no descriptor was left to take a link with";
    EXPECT_LT(cpu, 0.25 * wall) << "the server spins on its listening socket";

    // The idle links stay open; a real console logs in all the same.
    ManualExecutor ui;
    CKernelData console;
    KernelLoginResults login{"127.0.0.2", kernel.Port(), "admin", {}, false};
    login.password.SetPlainText("admin");
    console.TakeLoginResults(login);
    ASSERT_TRUE(console.Connect(&ui));
    EXPECT_TRUE(conntest::PumpUntil(
        ui, [&] { return console.GetTable(tables::NodeBase::kId) && !console.IsInitialLoadPending(); }, std::chrono::seconds(20)));
    EXPECT_EQ(console.GetLastLoginResult(), REGISTER_OK);
    EXPECT_LE(kernel.Consoles().size(), 8u);
    console.SetConnection(nullptr);
    for (int fd : idle)
        ::close(fd);
}

// The server's descriptors, all taken by links that never log in (within its link limit
// and long before their login time-out): a console still gets in, in place of the oldest.
TEST(SimKernelDescriptors, IdleLinksHoldingEveryDescriptorDoNotKeepALoginOut)
{
    corvane::test::SimKernelProcess server(
        {"--listen", "127.0.0.2", "--port", "0", "--nodes", "3", "--login-timeout", "600000"});
    ASSERT_NE(server.port(), 0) << server.first();
    const std::string fds = "/proc/" + std::to_string(server.pid()) + "/fd";
    auto open = [&] {
        std::set<int> numbers;
        DIR* dir = opendir(fds.c_str());
        while (dirent* e = dir ? readdir(dir) : nullptr)
            if (e->d_name[0] != '.')
                numbers.insert(std::atoi(e->d_name));
        if (dir)
            closedir(dir);
        return numbers;
    };
    // Room for four links: the lowest free numbers, below the limit.
    int limit = 0;
    for (const std::set<int> taken = open(); taken.count(limit);)
        ++limit;
    limit += 4;
    rlimit tight{};
    ASSERT_EQ(prlimit(server.pid(), RLIMIT_NOFILE, nullptr, &tight), 0);
    tight.rlim_cur = rlim_t(limit);
    ASSERT_EQ(prlimit(server.pid(), RLIMIT_NOFILE, &tight, nullptr), 0);
    std::vector<std::unique_ptr<WireClient>> idle;
    for (int i = 0; i < 12; ++i) {
        idle.push_back(std::make_unique<WireClient>());
        ASSERT_TRUE(idle.back()->Connect(server.port()));
    }
    // Every number below the limit taken; the server may hold one for a moment for
    // something else, and with it freed have no link left waiting to take it.
    auto full = [&] {
        const std::set<int> taken = open();
        return std::count_if(taken.begin(), taken.end(), [&](int fd) { return fd < limit; }) >= limit - 1;
    };
    ASSERT_TRUE(corvane::test::WaitUntil(full, 10s)) << "the idle links did not take the server's descriptors";

    // The console's link is taken in place of the oldest idle one, as each idle link
    // past the first four was: nine of them closed by the server.
    WireClient console;
    ASSERT_TRUE(console.Connect(server.port()));
    auto closedIdle = [&] {
        size_t closed = 0;
        for (auto& c : idle) {
            if (!c->closed())
                c->Next(20ms);
            closed += c->closed() ? 1 : 0;
        }
        return closed;
    };
    ASSERT_TRUE(corvane::test::WaitUntil([&] { return closedIdle() >= idle.size() - 4 + 1; }, 10s))
        << "the console's link was not taken (" << closedIdle() << " idle links closed)";
    EXPECT_TRUE(idle.front()->closed()) << "the oldest idle link gave up its place";
    // The sanitizers of this build need descriptors of their own to check the login.
    tight.rlim_cur = tight.rlim_max;
    ASSERT_EQ(prlimit(server.pid(), RLIMIT_NOFILE, &tight, nullptr), 0);
    ASSERT_TRUE(console.Send(WireClient::LoginRequest("admin", "admin")));
    const auto reply = console.NextOf(MSG_REGISTER, 10000ms);
    ASSERT_TRUE(reply) << "the login was not answered";
    CRegisterReplyMsg parsed;
    ASSERT_TRUE(parsed.Parse(reply->bytes.data(), reply->bytes.size()));
    EXPECT_EQ(parsed.GetMoreInfo(), REGISTER_OK);
}

TEST_F(SimKernelLimits, MonitorThatNeverReadsIsDropped)
{
    Set([](SimLimits& l) { l.maxQueuedBytes = 256 * 1024; });
    auto monitor = Connected();
    ASSERT_EQ(monitor->Login("monitor", "monitor")->GetMoreInfo(), REGISTER_OK);
    // It asks for the whole database again and again and reads none of it.
    const auto again = BuildHeaderMessage(MSG_SESSION, monitor->session());
    for (int i = 0; i < 20000 && monitor->Send(again); ++i)
        if (i % 50 == 0 && kernel.Consoles().empty())
            break;
    ASSERT_TRUE(kernel.WaitUntil([&] { return kernel.Consoles().empty(); }, 10s));
    EXPECT_GT(kernel.ReceivedCount(MSG_SESSION), 1u);
    EXPECT_TRUE(kernel.WaitUntil([&] { return kernel.HeldBytes() == 0; }, 5s)) << "what waited for it is gone";
}

// A guesser is slowed down on every link it fails on, and the address's failures count
// on a new link too; a console of the same address with the right password is answered
// at once, whatever the guesser did.
TEST_F(SimKernelLimits, GuessingDelaysTheFailingLinksNotAGoodLoginFromTheSameAddress)
{
    Set([](SimLimits& l) {
        l.loginFailDelay = 300ms;
        l.loginFailDelayMax = 1200ms;
    });
    auto guesser = Connected();
    const auto sent = Clock::now();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(guesser->Send(WireClient::LoginRequest("admin", "guess" + std::to_string(i), false)));
    ASSERT_TRUE(kernel.WaitForReceived(MSG_REGISTER, 1, 5s)); // the first guess has failed

    auto good = Connected();
    const auto asked = Clock::now();
    ASSERT_TRUE(good->Send(WireClient::LoginRequest("admin", "admin", false)));
    EXPECT_EQ(LoginResult(*good), REGISTER_OK);
    EXPECT_LT(Clock::now() - asked, 1s);

    // Each answer, and the read of the next guess, waited 300, 600, then 1200 ms.
    std::vector<Clock::time_point> answered;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(LoginResult(*guesser), REGISTER_BAD_PASSWORD) << i;
        answered.push_back(Clock::now());
    }
    EXPECT_GE(answered[0] - sent, 300ms);
    EXPECT_GE(answered[2] - sent, 2100ms);

    // A new link per guess gains nothing: its failure is the address's fourth.
    auto next = Connected();
    const auto again = Clock::now();
    ASSERT_TRUE(next->Send(WireClient::LoginRequest("admin", "guess3", false)));
    EXPECT_EQ(LoginResult(*next), REGISTER_BAD_PASSWORD);
    EXPECT_GE(Clock::now() - again, 1200ms);
}

TEST(SimKernelLimitOptions, ParsedFromTheCommandLineAndListed)
{
    struct Case {
        const char* name;
        const char* value;
        int result;
    } cases[] = {
        {"--max-links", "8", 1},         {"--login-timeout", "250", 1},   {"--max-queued", "64", 1},
        {"--login-fail-delay", "0", 1},  {"--max-links", "0", -1},        {"--stall-timeout", "1s", -1},
        {"--max-unlogged-receive", "-1", -1}, {"--max-links", nullptr, -1}, {"--nodes", "8", 0},
        // No wait after failed logins outlasts a console's patience.
        {"--login-fail-delay-max", "60000", -1}, {"--login-fail-delay", "10001", -1},
        {"--login-fail-delay-max", "10000", 1},
    };
    SimLimits limits;
    for (const Case& c : cases)
        EXPECT_EQ(ParseLimitOption(c.name, c.value, limits), c.result) << c.name << " " << (c.value ? c.value : "");
    EXPECT_EQ(limits.maxLinks, 8u);
    EXPECT_EQ(limits.loginTimeout, 250ms);
    EXPECT_EQ(limits.maxQueuedBytes, 64u * 1024);
    EXPECT_EQ(limits.loginFailDelay, 0ms);
    EXPECT_EQ(limits.loginFailDelayMax, 10000ms);
    SimLimits patient;
    patient.loginFailDelayMax = 60s; // set past the option's check
    EXPECT_EQ(LoginFailDelay(30, patient), kLongestLoginFailDelay);
    const std::string usage = LimitOptionsUsage();
    for (const char* name : {"--max-links", "--login-timeout", "--stall-timeout", "--max-queued",
                             "--max-unlogged-receive", "--login-fail-delay", "--login-fail-delay-max"})
        EXPECT_NE(usage.find(name), std::string::npos) << name;
    EXPECT_NE(usage.find("(default 256)"), std::string::npos);
}

} // namespace
