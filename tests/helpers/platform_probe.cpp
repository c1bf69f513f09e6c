// A second process for the platform tests: reads and writes the registry, receives and
// posts notices, holds instance locks and echoes its arguments, as told on its command
// line. Names and data that may hold any byte are passed as hex.
#include "platform/InstanceLock.h"
#include "platform/NoticeBus.h"
#include "platform/Registry.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace platform;

namespace {

std::string FromHex(const char* hex)
{
    std::string out;
    for (size_t i = 0; hex[i] && hex[i + 1]; i += 2)
        out += static_cast<char>(std::strtoul(std::string(hex + i, 2).c_str(), nullptr, 16));
    return out;
}

std::string ToHex(const std::string& bytes)
{
    std::string out;
    char buf[4];
    for (unsigned char c : bytes) {
        std::snprintf(buf, sizeof buf, "%02x", c);
        out += buf;
    }
    return out;
}

Hive HiveArg(const char* s)
{
    return s[0] == 'u' ? Hive::CurrentUser : Hive::LocalMachine;
}

// reg-get HIVE PATH NAMEHEX: prints "TYPE DATAHEX" or "error N".
int RegGet(char** a)
{
    RegistryKey key;
    RegResult r = RegistryKey::Open(HiveArg(a[0]), a[1], RegAccess::Read, key);
    std::string name = FromHex(a[2]);
    RegType type = RegType::None;
    if (r == REG_OK)
        r = key.QueryType(name, type);
    std::string data;
    if (r == REG_OK && type == RegType::Dword) {
        uint32_t d = 0;
        r = key.QueryDword(name, d);
        char buf[16];
        std::snprintf(buf, sizeof buf, "%08x", d);
        data = buf;
    } else if (r == REG_OK && type == RegType::String) {
        std::string s;
        r = key.QueryString(name, s);
        data = ToHex(s);
    } else if (r == REG_OK) {
        std::vector<uint8_t> b;
        r = key.QueryBinary(name, b);
        data = ToHex(std::string(b.begin(), b.end()));
    }
    if (r != REG_OK)
        std::printf("error %d\n", static_cast<int>(r));
    else
        std::printf("%u %s\n", static_cast<unsigned>(type), data.c_str());
    return 0;
}

// reg-set HIVE PATH NAMEHEX TYPE DATAHEX (a DWORD as 8 hex digits).
int RegSet(char** a)
{
    RegistryKey key;
    RegResult r = RegistryKey::Create(HiveArg(a[0]), a[1], RegAccess::ReadWrite, key);
    std::string name = FromHex(a[2]);
    auto type = static_cast<RegType>(std::atoi(a[3]));
    if (r == REG_OK) {
        if (type == RegType::Dword)
            r = key.SetDword(name, static_cast<uint32_t>(std::strtoul(a[4], nullptr, 16)));
        else if (type == RegType::String)
            r = key.SetString(name, FromHex(a[4]));
        else {
            std::string b = FromHex(a[4]);
            r = key.SetBinary(name, std::vector<uint8_t>(b.begin(), b.end()));
        }
    }
    return r == REG_OK ? 0 : 1;
}

// reg-enum HIVE PATH: subkey names, then "--", then value names, one a line.
int RegEnum(char** a)
{
    RegistryKey key;
    if (RegistryKey::Open(HiveArg(a[0]), a[1], RegAccess::Read, key) != REG_OK)
        return 1;
    std::string name;
    for (uint32_t i = 0; key.EnumSubKey(i, name) == REG_OK; ++i)
        std::printf("%s\n", name.c_str());
    std::printf("--\n");
    for (uint32_t i = 0; key.EnumValue(i, name) == REG_OK; ++i)
        std::printf("%s\n", name.c_str());
    return 0;
}

// reg-write-many PATH PREFIX COUNT: sets PREFIX0..PREFIX<COUNT-1> to 0..COUNT-1, each
// as its own change.
int RegWriteMany(char** a)
{
    RegistryKey key;
    if (RegistryKey::Create(Hive::LocalMachine, a[0], RegAccess::ReadWrite, key) != REG_OK)
        return 1;
    int count = std::atoi(a[2]);
    for (int i = 0; i < count; ++i)
        if (key.SetDword(a[1] + std::to_string(i), static_cast<uint32_t>(i)) != REG_OK)
            return 1;
    return 0;
}

// notice-receive CLASS WINDOW READYFILE COUNT: registers the window, makes READYFILE,
// then prints "message wParam lParam" for COUNT notices (gives up after 20 s).
int NoticeReceive(char** a)
{
    NoticeReceiver receiver;
    std::string error;
    if (!receiver.Register(a[0], a[1], &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::ofstream(a[2]) << "ready";
    int wanted = std::atoi(a[3]);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int got = 0; got < wanted && std::chrono::steady_clock::now() < until;) {
        pollfd pfd{receiver.Fd(), POLLIN, 0};
        ::poll(&pfd, 1, 100);
        Notice n;
        while (got < wanted && receiver.Receive(n)) {
            std::printf("%u %u %d\n", n.message, n.wParam, n.lParam);
            ++got;
        }
    }
    std::fflush(stdout);
    return 0;
}

// notice-post CLASS WINDOW MESSAGE WPARAM LPARAM: exit 0 posted, 1 not found, 2 failed.
int NoticePost(char** a)
{
    Notice n{static_cast<uint32_t>(std::strtoul(a[2], nullptr, 0)), static_cast<uint32_t>(std::strtoul(a[3], nullptr, 0)),
             static_cast<int32_t>(std::strtol(a[4], nullptr, 0))};
    return static_cast<int>(NoticeBus::PostTo(a[0], a[1], n));
}

// lock-hold NAME READYFILE: takes the lock, makes READYFILE and waits to be killed.
int LockHold(char** a)
{
    InstanceLock lock;
    if (lock.Acquire(a[0]) != InstanceLock::Result::Acquired)
        return 1;
    std::ofstream(a[1]) << "held";
    for (int i = 0; i < 600; ++i)
        ::sleep(1);
    return 0;
}

// lock-try NAME: exit 0 acquired, 1 held elsewhere, 2 failed.
int LockTry(char** a)
{
    InstanceLock lock;
    return static_cast<int>(lock.Acquire(a[0]));
}

// argv-dump OUTFILE ARGS...: writes each argument followed by a NUL byte.
int ArgvDump(char** a)
{
    std::ofstream out(a[0], std::ios::binary);
    for (char** p = a + 1; *p; ++p)
        out << *p << '\0';
    return 0;
}

struct Command {
    const char* name;
    int args;
    int (*run)(char** args);
};

const Command kCommands[] = {
    {"reg-get", 3, RegGet},
    {"reg-set", 5, RegSet},
    {"reg-enum", 2, RegEnum},
    {"reg-write-many", 3, RegWriteMany},
    {"notice-receive", 4, NoticeReceive},
    {"notice-post", 5, NoticePost},
    {"lock-hold", 2, LockHold},
    {"lock-try", 1, LockTry},
    {"argv-dump", 1, ArgvDump},
};

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2) {
        for (const auto& c : kCommands)
            if (std::strcmp(argv[1], c.name) == 0 && argc - 2 >= c.args)
                return c.run(argv + 2);
    }
    std::fprintf(stderr, "platform_probe: unknown command or missing arguments\n");
    return 100;
}
