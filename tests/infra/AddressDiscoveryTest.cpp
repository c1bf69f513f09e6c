/*
 * Checks how the socket manager learns this machine's IPv4 addresses, chooses the one it calls
 * local and reacts when the list changes. Most tests put a made-up list behind the manager's
 * static address source, write IpToUse to the registry where it matters, and call Init, which
 * reads both. Others run against the machine's real addresses and adapters, so they compare
 * answers with each other instead of with fixed values. Change notices are handed to
 * OnKqSocketNotify directly, except in one test that starts a helper process to cause a real
 * change. The last test proves the chosen address by making a connection to it.
 */
#include "FireWallTestSupport.h"

#include "infra/KQRegistry.h"
#include "infra/KQSockMgr.h"

#include <arpa/inet.h>
#include <spawn.h>
#include <sys/wait.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>

// Passed to posix_spawn so that the helper runs with this test's environment.
extern char** environ;

using namespace corvane::test;

namespace {

// SetIpToUse writes under this key and Init is given the same one; if they differed, the tests
// would set a value that the manager never reads.
const char* const kAdminKey = "SOFTWARE\\TARN\\Administrator\\1.0";

// The parsed addresses are held in network byte order, which is why the tests apply ntohl before
// they look at the top byte. A bad literal marks the test as failed but still returns an entry.
LocalAddress Entry(const char* name, uint32_t index, const char* address, const char* mask)
{
    LocalAddress a;
    a.name = name;
    a.index = index;
    EXPECT_TRUE(ParseDottedAddress(address, a.address));
    EXPECT_TRUE(ParseDottedAddress(mask, a.mask));
    return a;
}

class AddressDiscoveryTest : public IsolatedTest {
protected:
    // The source is static and so shared by all managers; without this reset, one test's made-up
    // list would still be served in the next.
    void TearDown() override { CKQSockMgr::SetLocalAddressSource(nullptr); }

    // Null removes the value and "" stores an empty one, so a test can tell the two cases apart.
    // The manager notices the change only at its next Init.
    static void SetIpToUse(const char* value)
    {
        CKQRegistry reg;
        reg.Connect(platform::Hive::LocalMachine);
        ASSERT_TRUE(reg.Create(kAdminKey));
        if (value) {
            ASSERT_TRUE(reg.SetStringValue("IpToUse", value));
        }
        else
            reg.DeleteValue("IpToUse");
    }
    // The lambda keeps its own copy of the list, so the caller's may go out of scope. A manager
    // already set up keeps its old answers until Init or an address-change notice makes it read
    // again.
    static void UseAddresses(std::vector<LocalAddress> list)
    {
        CKQSockMgr::SetLocalAddressSource([list] { return list; });
    }
};

TEST_F(AddressDiscoveryTest, ThisMachineListsLoopbackWithItsMaskAndIndexAfterTheOtherAddresses)
{
    std::vector<LocalAddress> list = ReadLocalAddresses();
    auto lo = std::find_if(list.begin(), list.end(), [](const LocalAddress& a) { return DottedAddress(a.address) == "127.0.0.1"; });
    ASSERT_NE(lo, list.end());
    EXPECT_EQ(DottedAddress(lo->mask), "255.0.0.0");
    EXPECT_EQ(lo->index, if_nametoindex(lo->name.c_str()));
    // if_nametoindex returns 0 for an unknown name, so the equality above could hold with both
    // sides 0.
    EXPECT_NE(lo->index, 0u);
    // The first address is the one by which other machines know this one, when there is one.
    bool seenLoopback = false;
    for (const LocalAddress& a : list) {
        bool loopback = (ntohl(a.address) >> 24) == 127;
        EXPECT_FALSE(seenLoopback && !loopback) << DottedAddress(a.address);
        seenLoopback |= loopback;
    }

    CKQSockMgr mgr(DBG_NETWORK, "CORVANE", E_APP_CORVANE);
    mgr.Init(30, 5, kAdminKey);
    EXPECT_TRUE(mgr.CheckIfAddressIsLocal("127.0.0.1"));
    // This address falls under the loopback mask but is not in the list: the check compares whole
    // addresses, not networks.
    EXPECT_FALSE(mgr.CheckIfAddressIsLocal("127.0.0.254"));
    EXPECT_EQ(mgr.GetNumberOfLocalIPAddress(), int(list.size()));
    auto entries = CKQSockMgr::GetLocalAddressEntries();
    ASSERT_EQ(entries.size(), list.size());
    EXPECT_EQ(CKQSockMgr::m_anLocalIPAddressArray.size(), list.size());
}

TEST_F(AddressDiscoveryTest, IpToUseIsTheLocalAddressOnlyWhenItIsLocal)
{
    UseAddresses({Entry("eth0", 2, "192.0.2.10", "255.255.255.0"), Entry("eth1", 3, "10.0.0.1", "255.0.0.0"),
                  Entry("lo", 1, "127.0.0.1", "255.0.0.0")});
    struct Case {
        const char* ipToUse;
        const char* bind;
        uint32_t position;
        const char* local;
        const char* hex;
    } cases[] = {
        {nullptr, "0.0.0.0", 0xFFFFFFFF, "192.0.2.10", "c000020a"},
        {"", "0.0.0.0", 0xFFFFFFFF, "192.0.2.10", "c000020a"},
        {"LocalHost", "0.0.0.0", 0xFFFFFFFF, "192.0.2.10", "c000020a"},
        {"10.0.0.1", "10.0.0.1", 1, "10.0.0.1", "a000001"},
        {"127.0.0.1", "127.0.0.1", 2, "127.0.0.1", "7f000001"},
        {"10.9.9.9", "10.9.9.9", 0xFFFFFFFF, "192.0.2.10", "c000020a"},  // foreign: ignored as the local one
    };
    CKQSockMgr mgr(DBG_NETWORK, "CORVANE", E_APP_CORVANE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ipToUse ? c.ipToUse : "(absent)");
        SetIpToUse(c.ipToUse);
        mgr.Init(30, 5, kAdminKey);
        EXPECT_EQ(mgr.GetAddressToBind(), c.bind);
        EXPECT_EQ(CKQSockMgr::m_dwIndexOfIpToBind, c.position);
        EXPECT_EQ(mgr.GetLocalIPAddress(false), c.local);
        EXPECT_EQ(mgr.GetLocalIPAddress(true), c.hex);
        in_addr expected;
        inet_pton(AF_INET, c.local, &expected);
        // inet_pton yields network order while the manager answers in host order, hence the swap.
        EXPECT_EQ(mgr.GetLocalIPAddressDw(), ntohl(expected.s_addr));
    }
}

TEST_F(AddressDiscoveryTest, IpToUseOnThisMachine)
{
    CKQSockMgr mgr(DBG_NETWORK, "CORVANE", E_APP_CORVANE);
    SetIpToUse("127.0.0.1");
    mgr.Init(30, 5, kAdminKey);
    EXPECT_EQ(mgr.GetLocalIPAddress(false), "127.0.0.1");
    // An address from a block reserved for documentation, so this machine should not own it. The
    // bind address still follows the setting, while the local address falls back to the first in
    // the list.
    SetIpToUse("203.0.113.9");
    mgr.Init(30, 5, kAdminKey);
    EXPECT_EQ(mgr.GetAddressToBind(), "203.0.113.9");
    EXPECT_EQ(mgr.GetLocalIPAddress(false), DottedAddress(ReadLocalAddresses().front().address));
}

TEST_F(AddressDiscoveryTest, IndexedAndEmptyListAnswers)
{
    UseAddresses({Entry("eth0", 2, "192.0.2.10", "255.255.255.0"), Entry("lo", 1, "127.0.0.1", "255.0.0.0")});
    CKQSockMgr mgr(DBG_NETWORK, "CORVANE", E_APP_CORVANE);
    mgr.Init(30, 5, kAdminKey);
    // An int selects by position, whereas a bool selects dotted or hex text. With two entries, 0
    // and 1 are valid positions; 2 and -1 fall back to the first address.
    EXPECT_EQ(mgr.GetLocalIPAddress(1), "127.0.0.1");
    EXPECT_EQ(mgr.GetLocalIPAddress(2), "192.0.2.10");
    EXPECT_EQ(mgr.GetLocalIPAddress(-1), "192.0.2.10");

    // With no addresses at all each form still answers with a zero address, and position 0 is out
    // of range too.
    UseAddresses({});
    mgr.Init(30, 5, kAdminKey);
    EXPECT_EQ(mgr.GetNumberOfLocalIPAddress(), 0);
    EXPECT_EQ(mgr.GetLocalIPAddress(0), "0.0.0.0");
    EXPECT_EQ(mgr.GetLocalIPAddress(false), "0.0.0.0");
    EXPECT_EQ(mgr.GetLocalIPAddress(true), "0");
    EXPECT_EQ(mgr.GetLocalIPAddressDw(), 0u);
}

TEST_F(AddressDiscoveryTest, AdapterListAndLookups)
{
    CKQSockMgr mgr(DBG_NETWORK, "CORVANE", E_APP_CORVANE);
    // The real adapters are used and there may be none, so the expectations below are tied to the
    // count.
    int count = mgr.GetNumberOfAdapters();
    EXPECT_EQ(mgr.GetAdpterAtIndex(-1), "");
    EXPECT_EQ(mgr.GetAdpterAtIndex(count), "");
    std::string first;
    EXPECT_EQ(mgr.GetAdapterInfo(first), count > 0);
    for (int i = 0; i < count; ++i) {
        std::string text = mgr.GetAdpterAtIndex(i);
        uint8_t bytes[6];
        // Six pairs of digits and five colons make 17 characters. Scanning accepts either letter
        // case, so formatting the bytes again is what pins the exact spelling.
        EXPECT_TRUE(text.size() == 17 && std::sscanf(text.c_str(), "%2hhX:%2hhX:%2hhX:%2hhX:%2hhX:%2hhX", &bytes[0],
                                                     &bytes[1], &bytes[2], &bytes[3], &bytes[4], &bytes[5]) == 6)
            << text;
        EXPECT_EQ(FormatMac(bytes), text);
        std::string lower = text;
        for (char& ch : lower)
            ch = char(std::tolower(static_cast<unsigned char>(ch)));
        // The lookup must ignore letter case.
        EXPECT_TRUE(mgr.IsValidAdapter(lower.c_str()));
    }
    EXPECT_FALSE(mgr.IsValidAdapter("00:00:00:00:00:00"));
    ASSERT_EQ(mgr.GetAdapterInfo() != nullptr, count > 0);
    if (count == 0)
        return;
    // The first adapter is expected from each lookup below, and its MAC text must match the one
    // that GetAdapterInfo put into first.
    const AdapterInfo& a = mgr.GetAdapterInfo()->front();
    std::string found;
    EXPECT_EQ(mgr.GetIPAndMACByAdapterDescription(a.description, found), a.ipAddresses.front());
    EXPECT_EQ(found, first);
    found.clear();
    // Eight characters are the first three bytes of the MAC with the two colons between them.
    EXPECT_EQ(mgr.GetIPAndMACByMACPrefix(first.substr(0, 8), found), a.ipAddresses.front());
    EXPECT_EQ(found, first);
    EXPECT_EQ(mgr.GetIPByAdapter(first), a.ipAddresses.front());
    // A failed lookup returns an empty string and leaves the output argument as it was.
    std::string untouched = "keep";
    EXPECT_EQ(mgr.GetIPAndMACByAdapterDescription("no such adapter", untouched), "");
    EXPECT_EQ(untouched, "keep");
    EXPECT_NE(mgr.GetAdapterNameAndDescription().find(a.description + " MAC:" + first + "\n"), std::string::npos);
}

// Notes callbacks in the order they come. The two address callbacks also record how many addresses
// the manager holds at that moment, so mgr must be set before a notice is delivered.
struct RecordingReceiver : CKQSockCallBack {
    std::vector<std::string> calls;
    CKQSockMgr* mgr = nullptr;
    void OnReceive(KQSOCKET, int, CKQSocket*) override { calls.push_back("receive"); }
    void OnSend(KQSOCKET, int, CKQSocket*) override { calls.push_back("send"); }
    void OnAccept(KQSOCKET, int, CKQSocket*) override { calls.push_back("accept"); }
    void OnConnect(KQSOCKET, int, CKQSocket*) override { calls.push_back("connect"); }
    void OnClose(KQSOCKET, int, CKQSocket*) override { calls.push_back("close"); }
    void OnAddressListChanging(KQSOCKET, int) override
    {
        calls.push_back("changing " + std::to_string(mgr->GetNumberOfLocalIPAddress()));
    }
    void OnAddressListChanged(KQSOCKET, int) override
    {
        calls.push_back("changed " + std::to_string(mgr->GetNumberOfLocalIPAddress()));
    }
    void OnInvalidSocket(KQSOCKET, int error) override { calls.push_back("invalid " + std::to_string(error)); }
};

TEST_F(AddressDiscoveryTest, AddressChangeReadsTheListAgainBetweenChangingAndChanged)
{
    UseAddresses({Entry("lo", 1, "127.0.0.1", "255.0.0.0")});
    RecordingReceiver receiver;
    CKQSockMgr mgr(&receiver, DBG_NETWORK, "CORVANE", E_APP_CORVANE);
    receiver.mgr = &mgr;
    mgr.Init(30, 5, kAdminKey);

    std::vector<intptr_t> posted;
    mgr.SetChangesSocket([&](uint32_t, uintptr_t, intptr_t l) { posted.push_back(l); return true; }, 1591);
    CKQSocket* changes = mgr.GetChangesSocket();
    ASSERT_NE(changes, nullptr);
    EXPECT_EQ(mgr.GetSocketsArraySize(), 1);
    KQSOCKET handle = changes->GetSocket();

    // Only the source changes here; the manager still holds one address until the notice below.
    UseAddresses({Entry("eth0", 2, "192.0.2.10", "255.255.255.0"), Entry("lo", 1, "127.0.0.1", "255.0.0.0")});
    mgr.OnKqSocketNotify(handle, KQMakeSelectParam(FD_ADDRESS_LIST_CHANGE, 0));
    // The counts prove the order: the old list of one is still in place at "changing", and the new
    // list of two at "changed".
    EXPECT_EQ(receiver.calls, (std::vector<std::string>{"changing 1", "changed 2"}));
    EXPECT_EQ(mgr.GetLocalIPAddress(false), "192.0.2.10");

    // A second change socket replaces the first.
    mgr.SetChangesSocket([](uint32_t, uintptr_t, intptr_t) { return true; }, 1591);
    EXPECT_EQ(mgr.GetSocketsArraySize(), 1);
    EXPECT_NE(mgr.GetChangesSocket(), nullptr);
}

// A real change of the address list, made in a network namespace of the helper's own.
TEST_F(AddressDiscoveryTest, RouteSocketReportsARealChangeToTheWindow)
{
    std::string program = HelperProgram("AddressChangeProbe");
    // argv needs writable characters, so it points into the string itself, which must outlive the
    // spawn call.
    char* argv[] = {program.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
    int status = 0;
    // A signal can interrupt the wait, which is then simply repeated.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A helper ended by a signal has no exit code to read, so this comes before WEXITSTATUS.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no network namespace can be made here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "step that failed";
}

// The manager hands back the pointer given to its constructor, here the test's counter.
void CountingCallback(int, KQSOCKET, int, void* param) { ++*static_cast<int*>(param); }

TEST_F(AddressDiscoveryTest, WithACallbackFunctionTheManagerNeitherCallsTheReceiverNorRereads)
{
    UseAddresses({Entry("lo", 1, "127.0.0.1", "255.0.0.0")});
    int calls = 0;
    RecordingReceiver receiver;
    CKQSockMgr mgr(&CountingCallback, &calls, DBG_NETWORK, "CORVANE", E_APP_CORVANE);
    // A receiver is set as well, to show that the callback function takes its place.
    mgr.SetCallBack(&receiver);
    mgr.Init(30, 5, kAdminKey);
    mgr.SetChangesSocket([](uint32_t, uintptr_t, intptr_t) { return true; }, 1591);
    UseAddresses({Entry("eth0", 2, "192.0.2.10", "255.255.255.0")});
    mgr.OnKqSocketNotify(mgr.GetChangesSocket()->GetSocket(), KQMakeSelectParam(FD_ADDRESS_LIST_CHANGE, 0));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(receiver.calls.empty());
    EXPECT_EQ(mgr.GetLocalIPAddress(false), "127.0.0.1");
}

// The rewrite of a local name goes to the manager's local address; the listener sits on
// 127.0.0.2, so a connection that lands proves where it went.
TEST_F(AddressDiscoveryTest, ConnectRewritesLocalNamesToTheLocalAddress)
{
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.2", &addr.sin_addr);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(listener, 8), 0);
    socklen_t len = sizeof addr;
    // The port was left at 0 for the system to choose, so it must be read back before anyone can
    // connect.
    getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    unsigned port = ntohs(addr.sin_port);

    struct Case {
        std::vector<LocalAddress> list;
        const char* name;
    };
    const Case cases[] = {
        {{Entry("lo", 1, "127.0.0.2", "255.0.0.0")}, "localhost"},
        {{Entry("lo", 1, "127.0.0.2", "255.0.0.0")}, "LOCALHOST"},
        {{Entry("lo", 1, "127.0.0.2", "255.0.0.0")}, "127.0.0.1"},
        {{Entry("lo", 1, "127.0.0.2", "255.0.0.0")}, "0.0.0.0"},
        // The local address is itself a local name: the second address of the list is taken.
        {{Entry("lo", 1, "127.0.0.1", "255.0.0.0"), Entry("lo", 1, "127.0.0.2", "255.0.0.0")}, "localhost"},
    };
    CKQSockMgr mgr(DBG_NETWORK, "CORVANE", E_APP_CORVANE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseAddresses(c.list);
        mgr.Init(30, 5, kAdminKey);
        CKQSocket* s = mgr.AllocNewSocket(30, 5);
        ASSERT_NE(s, nullptr);
        ASSERT_NE(s->Create(0, 0, SOCK_STREAM, true), INVALID_SOCKET);
        EXPECT_EQ(s->Connect(c.name, port), 0);
        std::string peer;
        unsigned peerPort = 0;
        // The peer address shows where the connection really went, whatever name was asked for.
        EXPECT_TRUE(s->GetPeerName(peer, peerPort));
        EXPECT_EQ(peer, "127.0.0.2");
        // Takes this row's connection off the listener's queue before the next row makes its own.
        int accepted = accept(listener, nullptr, nullptr);
        EXPECT_GE(accepted, 0);
        close(accepted);
        mgr.RemoveSocket(s);
    }
    close(listener);
}

} // namespace
