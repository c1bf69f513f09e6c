// Database requests of a server over real TCP against a scripted server: the message
// as sent, acceptance with the server's pushed change merged before the call returns,
// refusal and silence with their texts shown or handed back, and unknown answers.
#include "CacheFixture.h"
#include "ScriptServer.h"

#include "kernel/link/AdminKernelConnection.h"
#include "res/StringTable.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <thread>

using namespace conntest;
using namespace corvane::test;

namespace {

// Runs the blocking SendDBMessage on the test's thread while a second thread, peer, plays the
// server over a real socket. The cache starts with one node, number 100, described as "before", so
// a test can tell a merged change from an untouched cache by reading Description().
class SendDB : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The entry merges what its link pushes by itself.
        kd.SetConnection(std::make_unique<CAdminKernelConnection>());
        // The socket has to listen before the link is started towards it.
        ASSERT_TRUE(server.Listen());
        ASSERT_TRUE(StartConnected(*kd.GetConnection(), server, ui, recorder, FastTimings(300)));
        kd.InitDatabase();
        // The first test expects this id back as the code in the header of the request it sends.
        kd.SetSessionId(42);
        Rows nodes(tables::NodeBase::kId);
        nodes.Add(Node("100", 0x200, 1, -1, "before"));
        kd.MergeSet(MakeSet(DB_ADDNEW, {&nodes}), 0);
    }
    void TearDown() override
    {
        // A failed ASSERT leaves a test before its own join, and destroying a thread that is still
        // joinable ends the whole program. Joining first also keeps the link in place while the
        // peer is still talking over it.
        if (peer.joinable())
            peer.join();
        kd.SetConnection(nullptr);
    }
    CDataSet Change(const char* description)
    {
        // The same leading values as the row merged in SetUp, so only the description differs.
        Rows nodes(tables::NodeBase::kId);
        nodes.Add(Node("100", 0x200, 1, -1, description));
        return MakeSet(DB_UPDATE, {&nodes});
    }
    // The server's side of one request: read it, then answer with what answer makes.
    void Serve(std::function<void(const Bytes& request)> answer)
    {
        // The lambda copies answer because Serve returns while the thread still needs it; whatever
        // answer captures by reference must live until the join. A second Serve needs the first
        // peer joined, since assigning over a joinable thread terminates the program. If no
        // request arrives, answer is not called.
        peer = std::thread([this, answer] {
            auto request = server.ReadRequest();
            if (request)
                answer(*request);
        });
    }
    std::string Description()
    {
        // Finds the record anew at each call, so no row pointer is kept across a merge.
        return TextOf(kd, tables::NodeBase::kId, kd.FindRecord("100", tables::NodeBase::kId), "Description");
    }

    ManualExecutor ui;
    Recorder recorder;
    ScriptServer server;
    ScriptedPrompter prompts;
    CKernelData kd;
    std::thread peer;
};

TEST_F(SendDB, AcceptedChangeIsInTheCacheWhenTheCallReturns)
{
    // Both are filled in on the peer's thread, so they are read only after peer.join() below.
    MSG_HEADER sent;
    CDataSet parsed;
    Serve([&](const Bytes& request) {
        sent = HeaderOf(request);
        parsed.ParseMessage(request.data(), request.size());
        // The server applies the change and pushes it before it acknowledges.
        CDataSet push = Change("after");
        std::vector<uint8_t>* pushed = push.BuildMessage(DB_UPDATE, true, true);
        server.Write(*pushed);
        // Both messages travel on one TCP stream, so the change arrives ahead of this
        // acknowledgement, which repeats the request's AckNumber to mark itself as the answer to
        // it.
        server.Write(Header(16, 0, 0, sent.AckNumber));
    });
    CDataSet change = Change("after");
    EXPECT_TRUE(kd.SendDBMessage(change, DB_UPDATE, 1029, nullptr));
    EXPECT_EQ(Description(), "after") << "merged before SendDBMessage returned, without a pump";
    peer.join();
    EXPECT_EQ(sent.msg_id, 18);
    EXPECT_EQ(sent.code, 42) << "the session id";
    EXPECT_EQ(sent.MoreInfo, 65);
    EXPECT_NE(sent.AckNumber, 0);
    EXPECT_EQ(parsed.GetAction(), DB_UPDATE);
    ASSERT_NE(parsed.GetTable(tables::NodeBase::kId), nullptr);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(SendDB, RefusalSilenceAndStrangeAnswers)
{
    const std::string address = "127.0.0.2";
    // An empty text means that the call fails without a prompt. Otherwise the text goes to the
    // caller's string if one is given and to a prompt if not; a refusal puts the server's words
    // into string 1050, silence only the address into 1030.
    struct Case {
        const char* what;
        int answer; // 0: silence
        bool withPointer;
        std::string text;
    } cases[] = {
        {"refused, shown", 43, false, FormatResString(1050, {address, "Name already in use"})},
        {"refused, handed back", 43, true, FormatResString(1050, {address, "Name already in use"})},
        {"silent, shown", 0, false, FormatResString(1030, {address})},
        {"silent, handed back", 0, true, FormatResString(1030, {address})},
        {"strange answer", 99, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Serve([&](const Bytes& request) {
            uint8_t ack = HeaderOf(request).AckNumber;
            if (c.answer == 43) {
                const char text[] = "Name already in use";
                // sizeof counts the closing NUL: 19 characters make 20 bytes, copied in from
                // offset 30.
                Bytes reply = Header(43, 0, 0, ack, sizeof text);
                std::memcpy(reply.data() + 30, text, sizeof text);
                server.Write(reply);
            } else if (c.answer) {
                // Answer 99 goes out with the right AckNumber, so only its message id is strange.
                // Answer 0 reaches neither branch, and the call has to give up waiting by itself.
                server.Write(Header(uint8_t(c.answer), 0, 0, ack));
            }
        });
        CDataSet change = Change("refused");
        std::string text;
        EXPECT_FALSE(kd.SendDBMessage(change, DB_DELETE, 1050, c.withPointer ? &text : nullptr));
        // Ends this case's thread so that the next Serve may assign peer again.
        peer.join();
        EXPECT_EQ(Description(), "before") << "the cache is not touched";
        if (c.withPointer) {
            EXPECT_EQ(text, c.text);
            EXPECT_TRUE(prompts.shown.empty());
        } else if (c.text.empty()) {
            EXPECT_TRUE(prompts.shown.empty());
        } else {
            ASSERT_EQ(prompts.shown.size(), 1u);
            EXPECT_EQ(prompts.shown[0].Text(), c.text);
        }
        // Without this the next case would count this one's prompt as its own.
        prompts.shown.clear();
        PumpFor(ui, 50); // a late reply goes its own way
    }
}

// A set that cannot go as one message (more blocks than a message counts) is reported
// to the caller with a text, and nothing is sent.
TEST_F(SendDB, RequestThatCannotBeBuiltIsReportedWithAText)
{
    CDataSet huge;
    // The bound is inclusive: 0 to 32767 makes 32768 tables, one more than a signed 16-bit count
    // can hold.
    for (int i = 0; i <= INT16_MAX; ++i) {
        auto t = std::make_unique<CBaseData>();
        t->SetName(std::string("T").append(std::to_string(i)));
        huge.AddTable(std::move(t));
    }
    for (bool withPointer : {true, false}) {
        std::string text;
        EXPECT_FALSE(kd.SendDBMessage(huge, DB_UPDATE, 1029, withPointer ? &text : nullptr));
        const std::string expected = FormatResString(1029, {"127.0.0.2", LoadResString(CKernelData::kStringRequestNotBuilt)});
        if (withPointer) {
            EXPECT_EQ(text, expected);
        } else {
            // The run with a pointer came first, so finding exactly one text here also shows that
            // it prompted nothing.
            EXPECT_EQ(prompts.Texts(), std::vector<std::string>{expected});
        }
    }
    EXPECT_EQ(kd.GetConnection()->GetAwaitedNumber(), 0) << "no request went out";
}

TEST(SendDBWithoutLink, FailsAtOnce)
{
    // No connection is set, so the call returns false and leaves the caller's string alone, unlike
    // a refusal or a silent server, which fill it.
    CKernelData kd;
    CDataSet set;
    std::string text = "unchanged";
    EXPECT_FALSE(kd.SendDBMessage(set, DB_UPDATE, 1029, &text));
    EXPECT_EQ(text, "unchanged");
    EXPECT_FALSE(kd.CreateNodes(set));
}

} // namespace
