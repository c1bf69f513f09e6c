// The simulated kernel's login: every result code, passwords compared by what they
// unscramble to, the forced takeover that tells the displaced console, and the session
// message answered with the whole database.
#include "SimKernelFixture.h"
#include "simkernel/RowImage.h"

#include <gtest/gtest.h>

using namespace simtest;
using namespace std::chrono_literals;

namespace {

// Sends login and session messages over client links and checks both the replies and what the
// kernel object reports about itself. A login reply carries its result in MoreInfo and, on
// success, the session id in Code. That id is also the UniqueID of the administrator's node, which
// is how a loaded database is tied to the login that asked for it. A refusal leaves the link
// usable, so some tests try again on the same one.
class SimKernelLogin : public SimKernelFixture {};

// All rows run against one kernel, so each sets both versions anew and logs out before the next.
// Their order fixes the report checked at the end: the two accepted rows give a login and a logout
// line each, the three refused rows one line each, 2 * 2 + 3 = 7.
TEST_F(SimKernelLogin, ResultCodesOfSingleLogins)
{
    struct Case {
        const char* user;
        const char* password;
        int32_t acceptedRpx;
        int32_t latestVersion;
        int32_t result;
        int32_t newer;
    } cases[] = {
        {"admin", "admin", 50000, 400, REGISTER_OK, 1},  // older console: newer-version flag
        {"ADMIN", "admin", 50000, 0, REGISTER_OK, 0},    // names compare without case
        {"admin", "Admin", 50000, 0, REGISTER_BAD_PASSWORD, 0},
        {"nobody", "admin", 50000, 0, REGISTER_BAD_USER, 0},
        {"admin", "admin", 40000, 0, REGISTER_VERSION_REFUSED, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + "/" + c.password + " rpx " + std::to_string(c.acceptedRpx));
        kernel.SetAcceptedRPXVersion(c.acceptedRpx);
        kernel.SetLatestAppVersion(c.latestVersion);
        auto console = Connected();
        ASSERT_TRUE(console->Send(WireClient::LoginRequest(c.user, c.password)));
        auto r = console->NextOf(MSG_REGISTER);
        ASSERT_TRUE(r);
        CRegisterReplyMsg reply;
        ASSERT_TRUE(reply.Parse(r->bytes.data(), r->bytes.size()));
        EXPECT_EQ(reply.GetMoreInfo(), c.result);
        EXPECT_EQ(reply.GetCallID(), c.newer);
        // Only an accepted login has an id to compare. Zero would mean that the administrator has
        // no node.
        if (c.result == REGISTER_OK) {
            EXPECT_EQ(reply.GetCode(), kernel.SessionIdOf("admin"));
            EXPECT_NE(reply.GetCode(), 0);
        }
        console.reset();
        // The kernel notices the closed link some time later. Going on at once could meet admin
        // still logged in, and the next row would get REGISTER_LOGGED_ELSEWHERE instead of its own
        // result.
        ASSERT_TRUE(kernel.WaitUntil([&] { return kernel.LoggedInCount() == 0; }, 5s));
    }
    // A person watching the server sees each login with its result, and each logout.
    ASSERT_TRUE(kernel.WaitUntil([&] { return Reported().size() >= 7; }, 5s));
    const std::vector<std::string> lines = Reported();
    const std::string lead = "login admin from 127.0.0.1: ";
    // Searching backwards from position 0 can match only at the start, so these are prefix checks
    // and the rest of the line is left open. Index 4 is the third row's refusal, after two pairs
    // of login and logout at 0 to 3.
    EXPECT_EQ(lines[0].rfind(lead + "accepted", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("logout admin from 127.0.0.1", 0), 0u) << lines[1];
    EXPECT_EQ(lines[4].rfind(lead + "refused (wrong password)", 0), 0u) << lines[4];
    EXPECT_EQ(lines[5].rfind("login nobody from 127.0.0.1: refused (unknown user)", 0), 0u) << lines[5];
}

TEST_F(SimKernelLogin, EveryScramblingOfThePasswordIsAccepted)
{
    // Login gets the letter to choose the scrambling. It is printed on failure, to name the form
    // that was refused.
    for (char letter : {'A', 'F', 'Q', 'R', 'T'}) {
        auto console = Connected();
        EXPECT_EQ(console->Login("admin", "admin", false, letter)->GetMoreInfo(), REGISTER_OK) << letter;
    }
}

TEST_F(SimKernelLogin, SecondLoginOfTheSameAdministratorAndTheForcedTakeover)
{
    auto first = Connected();
    ASSERT_EQ(first->Login("admin", "admin")->GetMoreInfo(), REGISTER_OK);
    // Read before the second console connects, while the first one's entry is the only one in the
    // list.
    const auto firstPeer = kernel.Consoles().front().peerAddress;

    auto second = Connected();
    auto refused = second->Login("admin", "admin");
    EXPECT_EQ(refused->GetMoreInfo(), REGISTER_LOGGED_ELSEWHERE);
    std::string ip;
    ASSERT_TRUE(refused->GetCurrentlyLoggedIP(ip));
    EXPECT_EQ(ip, firstPeer);

    // The forced attempt goes out on the link that was just refused; the third argument asks for
    // the takeover.
    auto taken = second->Login("admin", "admin", true);
    EXPECT_EQ(taken->GetMoreInfo(), REGISTER_OK);
    EXPECT_EQ(taken->GetCode(), kernel.SessionIdOf("admin"));
    // The displaced console is told, with the address that took over.
    auto told = first->NextOf(MSG_REGISTER);
    ASSERT_TRUE(told);
    CRegisterReplyMsg displaced;
    ASSERT_TRUE(displaced.Parse(told->bytes.data(), told->bytes.size()));
    EXPECT_EQ(displaced.GetMoreInfo(), REGISTER_TAKEN_OVER);
    ASSERT_TRUE(displaced.GetCurrentlyLoggedIP(ip));
    EXPECT_FALSE(ip.empty());
    // The displaced link is still open, as the request below shows, but it no longer counts as
    // logged in.
    EXPECT_EQ(kernel.LoggedInCount(), 1u);

    // The displaced console's session no longer changes anything.
    CDataSet none;
    // The request carries the session id of the login now in force, yet comes over the displaced
    // link. It must be refused all the same: the right id is not enough, the link has to be the
    // one that is logged in.
    ASSERT_TRUE(first->Send(first->Request(none, DB_UPDATE, 3, taken->GetCode())));
    auto answer = first->Next();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->header.msg_id, MSG_DB_ERROR);
    EXPECT_EQ(answer->header.AckNumber, 3);
}

// Force helps only against a login of the same administrator. Chief and admin are different
// writers, so chief is turned away with and without it, while monitor gets in beside admin. That
// leaves 2 logged in.
TEST_F(SimKernelLogin, OneWriterAtATimeButMonitorsAlongside)
{
    kernel.SetAdmin("chief", "chief", 3);
    auto writer = Connected();
    ASSERT_EQ(writer->Login("admin", "admin")->GetMoreInfo(), REGISTER_OK);
    auto monitor = Connected();
    EXPECT_EQ(monitor->Login("monitor", "monitor")->GetMoreInfo(), REGISTER_OK);
    auto other = Connected();
    EXPECT_EQ(other->Login("chief", "chief")->GetMoreInfo(), REGISTER_WRITER_LOGGED_IN);
    EXPECT_EQ(other->Login("chief", "chief", true)->GetMoreInfo(), REGISTER_WRITER_LOGGED_IN);
    EXPECT_EQ(kernel.LoggedInCount(), 2u);
}

TEST_F(SimKernelLogin, SessionMessageIsAnsweredWithTheWholeDatabase)
{
    auto console = Connected();
    ASSERT_EQ(console->Login("admin", "admin")->GetMoreInfo(), REGISTER_OK);
    CDataSet db;
    MSG_HEADER h;
    ASSERT_TRUE(console->LoadDatabase(db, &h));
    EXPECT_EQ(h.msg_id, MSG_DB);
    EXPECT_EQ(h.MoreInfo, DB_MOREINFO_TABLES);
    EXPECT_EQ(h.lRemoteUniqueID, console->session());
    EXPECT_EQ(h.AckNumber, 0);
    EXPECT_NE(h.lOriginUnCompressedSize, h.Length); // compressed
    EXPECT_EQ(db.GetAction(), DB_ADDNEW);

    // Every table of the catalogue with its schema, the empty ones too.
    EXPECT_EQ(db.GetTableCount(), int(TableCatalogue().size()));
    // Field count and row length must both fit the catalogue, because simrow reads the fields
    // straight out of the row's bytes.
    for (const CatalogueTable& entry : TableCatalogue()) {
        const CBaseData* t = db.GetTable(entry.id);
        ASSERT_NE(t, nullptr) << entry.name;
        EXPECT_EQ(t->GetFieldCount(), int(entry.fields.size())) << entry.name;
        EXPECT_EQ(t->GetRowLength(), entry.rowBytes) << entry.name;
    }
    EXPECT_FALSE(db.GetRelations().empty());

    // The logged-in administrator's node carries the session id; the system its name.
    using N = tables::NodeBase;
    const CBaseData* nodes = db.GetTable(N::kId);
    bool own = false;
    // If no node has the session id, the checks inside the loop never run; own stays false and
    // makes that a failure.
    for (uint32_t r = 0; r < nodes->GetRowCount(); ++r) {
        const uint8_t* row = nodes->GetRow(r);
        if (simrow::GetInt(row, N::UniqueID) == console->session()) {
            own = true;
            EXPECT_EQ(simrow::GetText(row, N::Description), "admin");
            EXPECT_EQ(simrow::GetInt(row, N::NodeTypeMask), 1);
        }
    }
    EXPECT_TRUE(own);
    // A lower bound, because administrators have nodes in this table besides the endpoints.
    EXPECT_GE(nodes->GetRowCount(), uint32_t(CSimDatabase::kDefaultEndpoints));
    EXPECT_EQ(simrow::GetText(db.GetTable(tables::System::kId)->GetRow(0), tables::System::SysName), "Demo OVX");
    const CBaseData* admins = db.GetTable(tables::Admin::kId);
    // admin, monitor and operator.
    EXPECT_EQ(admins->GetRowCount(), 3u);

    // Every console gets the one message under a header of its own.
    auto monitor = Connected();
    ASSERT_EQ(monitor->Login("monitor", "monitor")->GetMoreInfo(), REGISTER_OK);
    // With equal ids, the check of the second header's lRemoteUniqueID would prove nothing.
    ASSERT_NE(monitor->session(), console->session());
    CDataSet again;
    MSG_HEADER h2;
    ASSERT_TRUE(monitor->LoadDatabase(again, &h2));
    EXPECT_EQ(h2.lRemoteUniqueID, monitor->session());
    EXPECT_EQ(h2.Length, h.Length);
    EXPECT_EQ(again.GetTable(N::kId)->GetRowCount(), nodes->GetRowCount());
}

TEST_F(SimKernelLogin, SessionMessageWithoutLoginGetsNothing)
{
    auto console = Connected();
    // The id is the right one for admin, so the missing login on this link is the only reason for
    // the silence.
    ASSERT_TRUE(console->Send(BuildHeaderMessage(MSG_SESSION, kernel.SessionIdOf("admin"))));
    ASSERT_TRUE(console->Send(BuildHeaderMessage(MSG_KEEPALIVE, -1)));
    // The keep-alive is a marker sent behind the session message: once it is recorded, the session
    // message has been read too, and a database sent for it would come ahead of the login reply.
    ASSERT_TRUE(kernel.WaitForReceived(MSG_KEEPALIVE, 1, 5s));
    // The login that follows is answered first: no database was sent before it.
    ASSERT_TRUE(console->Send(WireClient::LoginRequest("admin", "admin", false)));
    auto first = console->Next();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->header.msg_id, MSG_REGISTER);
    EXPECT_EQ(first->header.MoreInfo, REGISTER_OK);
}

// The kernel finds an administrator's node again on every login: after his node moved
// to another row it is the same node, and once his node goes he has none.
TEST(SimKernelAdministrators, TheSessionFollowsTheAdministratorsNodeAsTheNetworkChanges)
{
    using N = tables::NodeBase;
    SimKernel kernel{4};
    const int32_t session = kernel.SessionIdOf("admin");
    ASSERT_NE(session, 0);
    ASSERT_EQ(kernel.SessionIdOf("admin"), session);
    // Gives UINT32_MAX for an id that no row has, which fails the range check below before it can
    // be used as an index.
    const auto rowOf = [](CBaseData& nodes, int32_t id) {
        for (uint32_t r = 0; r < nodes.GetRowCount(); ++r)
            if (simrow::GetInt(nodes.GetRow(r), N::UniqueID) == id)
                return r;
        return UINT32_MAX;
    };
    kernel.WithDatabase([&](CSimDatabase& db) {
        CBaseData& nodes = *db.Tables().GetTable(N::kId);
        const uint32_t his = rowOf(nodes, session);
        // The row must not be the last one already, or deleting and appending it would put it back
        // where it was. With 6 rows, row 2 would end up as row 5.
        ASSERT_LT(his, nodes.GetRowCount() - 1);
        // Copied out first, because the row's bytes are needed again after it is deleted from the
        // table.
        const std::vector<uint8_t> row(nodes.GetRow(his), nodes.GetRow(his) + nodes.GetRowLength());
        const std::vector<uint8_t> key(nodes.GetKeyRow(his), nodes.GetKeyRow(his) + nodes.GetKeyRowLength());
        ASSERT_TRUE(nodes.DeleteRow(his));
        ASSERT_TRUE(nodes.AddRow(row.data(), key.data()));
        ASSERT_EQ(rowOf(nodes, session), nodes.GetRowCount() - 1);
    });
    EXPECT_EQ(kernel.SessionIdOf("admin"), session);
    kernel.WithDatabase([&](CSimDatabase& db) {
        CBaseData& nodes = *db.Tables().GetTable(N::kId);
        ASSERT_TRUE(nodes.DeleteRow(rowOf(nodes, session)));
    });
    // An id remembered from the earlier calls would still show the old value here; 0 shows that
    // the node was looked up again and not found.
    EXPECT_EQ(kernel.SessionIdOf("admin"), 0);
}

} // namespace
