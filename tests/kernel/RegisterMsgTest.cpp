// The login messages: request and reply round trips as both ends build and read them,
// the refusal of malformed messages, the version reader, and the bounded reading of a
// database refusal's text.
#include "CacheFixture.h"
#include "support/TestEnv.h"
#include "infra/MsgHeader.h"
#include "kernel/link/LoginRequest.h"
#include "kernel/link/RegisterMsg.h"
#include "kernel/link/ServerMsg.h"
#include "kernel/link/VersionNumber.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Gives the bytes of a filled-in login request, for the round-trip test to decode. The checks are
// EXPECT because a fatal ASSERT cannot be used in a function that returns a value. If Build yields
// null the result is an empty vector, so the caller's header decode fails instead of a null
// pointer being read.
std::vector<uint8_t> ConsoleRequest(bool compress)
{
    CTARNRegisterMsg request(CTARNRegisterMsg::kAdministratorNodeType, 0);
    EXPECT_TRUE(request.SetLoginName("admin"));
    // The text goes in already scrambled; the round-trip test expects the same characters back
    // from GetPassword.
    EXPECT_TRUE(request.SetPassword(corvane::test::ScrambledText("0A0F2I6V2L7N0795SGIYV")));
    EXPECT_TRUE(request.SetAppVersion(300));
    EXPECT_TRUE(request.SetBuildNumber("00012.00034"));
    EXPECT_TRUE(request.SetRPXVersion(CTARNRegisterMsg::kConsoleRPXVersion));
    // The class is named so that exactly this setter runs, and the test reads the value back
    // through the getter qualified the same way. CGKRegisterMsg has a SetIPAddress too.
    EXPECT_TRUE(request.CH323RegisterMsg::SetIPAddress("127.0.0.2"));
    EXPECT_TRUE(request.SetForce(true));
    auto* built = request.Build(true, compress);
    EXPECT_NE(built, nullptr);
    // The bytes are copied out because request is destroyed on return; nothing here frees the
    // pointer from Build.
    return built ? *built : std::vector<uint8_t>{};
}

TEST(RegisterMsg, RequestRoundTripCarriesEveryValueTheConsoleSets)
{
    for (bool compress : {false, true}) {
        SCOPED_TRACE(compress);
        std::vector<uint8_t> wire = ConsoleRequest(compress);
        MSG_HEADER h;
        ASSERT_TRUE(DecodeMsgHeader(wire.data(), wire.size(), h));
        EXPECT_EQ(h.msg_id, 8);
        EXPECT_EQ(h.AckNumber, 0);
        // Length counts the whole message as sent, header included, in both the plain and the
        // compressed pass.
        EXPECT_EQ(h.Length, int32_t(wire.size()));
        // The two sizes may differ only for a compressed message: with compress false they must be
        // equal, with true they must not.
        EXPECT_EQ(compress, h.lOriginUnCompressedSize != h.Length);

        // Parsing goes into a freshly made message that was given no values, so what the getters
        // return has to come from the wire.
        CTARNRegisterMsg parsed;
        ASSERT_TRUE(parsed.Parse(wire.data(), wire.size()));
        std::string text;
        ASSERT_TRUE(parsed.GetLoginName(text));
        EXPECT_EQ(text, "admin");
        ASSERT_TRUE(parsed.GetPassword(text));
        EXPECT_EQ(text, "0A0F2I6V2L7N0795SGIYV");
        ASSERT_TRUE(parsed.CH323RegisterMsg::GetIPAddress(text));
        EXPECT_EQ(text, "127.0.0.2");
        ASSERT_TRUE(parsed.GetBuildNumber(text));
        EXPECT_EQ(text, "00012.00034");
        int32_t value = 0;
        ASSERT_TRUE(parsed.GetRPXVersion(value));
        // The number is written out although the request was set from kConsoleRPXVersion, so a
        // change of that constant fails here.
        EXPECT_EQ(value, 50000);
        ASSERT_TRUE(parsed.GetAppVersion(value));
        EXPECT_EQ(value, 300);
        // Starts as the opposite of the value sent, so a getter that reports success without
        // writing is noticed.
        bool force = false;
        ASSERT_TRUE(parsed.GetForce(force));
        EXPECT_TRUE(force);
        int16_t type = 0;
        ASSERT_TRUE(parsed.GetMessageType(type));
        // ConsoleRequest never sets a message type; the value has to be supplied by the message
        // class itself.
        EXPECT_EQ(type, 10001);
        int64_t node = 0;
        ASSERT_TRUE(parsed.GetNodeType(node));
        EXPECT_EQ(node, 1);
        // The six tables in their order, each with the received row.
        const char* names[] = {"RegisterBaseData", "GKInfoFromRegisterMsgBaseData", "H323CallSignalRegisterBaseData",
                               "H323RegisterBaseData", "AdminRegisterBaseData", "TARNRegisterBaseData"};
        // This must stop the test on a mismatch: the loop below indexes names by the number of
        // tables walked, and a seventh would read past the array.
        ASSERT_EQ(parsed.GetDataSet().GetTableCount(), 6);
        // Walking the tables moves the set's current-table position, which needs non-const access.
        CDataSet& set = const_cast<CDataSet&>(parsed.GetDataSet());
        int i = 0;
        for (bool more = set.MoveFirstTable(); more; more = set.MoveNextTable())
            EXPECT_STREQ(set.GetCurrentTable()->GetName(), names[i++]);
    }
}

TEST(RegisterMsg, ReplyCarriesResultSessionAndNewerFlagInItsHeader)
{
    CRegisterReplyMsg reply(CTARNRegisterMsg::kAdministratorNodeType, 0, 4711);
    // In a reply MoreInfo holds the result, code the session and the call id the newer-version
    // flag.
    reply.SetMoreInfo(REGISTER_OK);
    reply.SetCode(4711);
    reply.SetCallID(1);
    ASSERT_TRUE(reply.SetCurrentlyLoggedIP("127.0.0.9"));
    auto* built = reply.Build(true, true);
    ASSERT_NE(built, nullptr);
    MSG_HEADER h;
    // The reply was built compressed, yet its header decodes straight from the bytes: the header
    // itself stays plain.
    ASSERT_TRUE(DecodeMsgHeader(built->data(), built->size(), h));
    EXPECT_EQ(h.msg_id, 8);
    EXPECT_EQ(h.MoreInfo, 1);
    EXPECT_EQ(h.code, 4711);
    EXPECT_EQ(h.lCallID, 1);
    EXPECT_EQ(h.lRemoteUniqueID, 4711);

    CRegisterReplyMsg parsed;
    EXPECT_EQ(parsed.GetMoreInfo(), REGISTER_NO_REPLY); // nothing parsed yet
    ASSERT_TRUE(parsed.Parse(built->data(), built->size()));
    EXPECT_EQ(parsed.GetMoreInfo(), 1);
    EXPECT_EQ(parsed.GetCode(), 4711);
    EXPECT_EQ(parsed.GetCallID(), 1);
    EXPECT_EQ(parsed.GetRemoteUniqueID(), 4711);
    std::string ip;
    ASSERT_TRUE(parsed.GetCurrentlyLoggedIP(ip));
    EXPECT_EQ(ip, "127.0.0.9");
}

TEST(RegisterMsg, CutMessagesAreRefusedAndLeaveTheResultUnset)
{
    CRegisterReplyMsg reply;
    reply.SetMoreInfo(REGISTER_OK);
    // Built uncompressed, and copied because the loop cuts pieces from it.
    std::vector<uint8_t> wire = *reply.Build(true, false);
    // Every cut of a whole message, in an exact-size buffer so an over-read shows.
    for (size_t cut = 0; cut < wire.size(); cut += 7) {
        // For cut 0 this is still a non-null pointer, to an array without elements, so Parse is
        // tried with a size of zero rather than with null.
        auto bytes = std::make_unique<uint8_t[]>(cut);
        if (cut)
            std::memcpy(bytes.get(), wire.data(), cut);
        CRegisterReplyMsg parsed;
        EXPECT_FALSE(parsed.Parse(bytes.get(), cut)) << cut;
        // The header takes 30 bytes, so cuts 0 to 28 end inside it, while from 35 on it is whole
        // and already holds REGISTER_OK. Even then a refused message must read as no reply, or a
        // broken login would pass for a successful one.
        EXPECT_EQ(parsed.GetMoreInfo(), REGISTER_NO_REPLY);
    }
}

// The result, session and newer-version flag are the header's: a reply whose table of a
// declared name has another layout still gives them, and only that table is refused.
TEST(RegisterMsg, ReplyWithAnOddTableGivesItsHeaderAndTheOtherTables)
{
    // Serves only to make a well-formed table with an address in it, which is copied into the set
    // sent beside the odd table.
    CGKRegisterMsg gk;
    ASSERT_TRUE(gk.SetIPAddress("10.1.2.3"));
    CDataSet tables;
    tables.AddTableCopy(*gk.GetDataSet().GetTableByName("GKInfoFromRegisterMsgBaseData"));
    const std::vector<uint8_t> wire = corvane::test::ReplyWithOddTable(REGISTER_OK, 4711, 1, std::move(tables));

    CRegisterReplyMsg parsed;
    // One refused table does not fail the parse, so a true result does not promise that each table
    // getter will succeed.
    EXPECT_TRUE(parsed.Parse(wire.data(), wire.size()));
    EXPECT_EQ(parsed.GetMoreInfo(), REGISTER_OK);
    EXPECT_EQ(parsed.GetCode(), 4711);
    EXPECT_EQ(parsed.GetCallID(), 1);
    std::string text;
    EXPECT_TRUE(parsed.GetIPAddress(text));
    EXPECT_EQ(text, "10.1.2.3");
    EXPECT_FALSE(parsed.GetE164(text)) << "the odd table is refused: no row to read";
}

TEST(RegisterMsg, CallSignalSetterGivesItsTableARow)
{
    CH323CSRegisterMsg msg;
    // Takes away any row the new message came with, so the setter has to add one before it can
    // store the address.
    msg.GetDataSet().GetTableByName("H323CallSignalRegisterBaseData")->RemoveAllRows();
    EXPECT_TRUE(msg.SetCallSignalIPAddress("127.0.0.3"));
    std::string ip;
    ASSERT_TRUE(msg.GetCallSignalIPAddress(ip));
    EXPECT_EQ(ip, "127.0.0.3");
}

// Both tests write version values to the LocalMachine hive, and the first needs its key to be
// absent at the start, so neither may see what the other left.
class VersionNumberTest : public corvane::test::IsolatedTest {};

TEST_F(VersionNumberTest, ReadsTheKeyOrFallsBack)
{
    CVersionNumber missing("SOFTWARE\\TARN\\Administrator\\1.0");
    EXPECT_EQ(missing.GetBuildNumber(), "00000.00000");
    EXPECT_EQ(missing.GetApplicationVersion(), 0u);

    platform::RegistryKey key;
    ASSERT_EQ(platform::RegistryKey::Create(platform::Hive::LocalMachine, "SOFTWARE\\TARN\\Administrator\\1.0",
                                            platform::RegAccess::ReadWrite, key),
              platform::REG_OK);
    ASSERT_EQ(key.SetString("BUILD_NUMBER", "00301.00007"), platform::REG_OK);
    ASSERT_EQ(key.SetDword("APPLICATION_VERSION", 300), platform::REG_OK);
    // A second object is made because the first was constructed before the key existed.
    CVersionNumber present("SOFTWARE\\TARN\\Administrator\\1.0");
    EXPECT_EQ(present.GetBuildNumber(), "00301.00007");
    EXPECT_EQ(present.GetApplicationVersion(), 300u);
}

// The request the console sends: the values it holds, its version from the machine key,
// the fixed RPXVersion, node type 1, built with the schema and compressed, no reply awaited.
TEST_F(VersionNumberTest, LoginRequestCarriesWhatTheConsoleHolds)
{
    platform::RegistryKey key;
    ASSERT_EQ(platform::RegistryKey::Create(platform::Hive::LocalMachine, kConsoleVersionKey,
                                            platform::RegAccess::ReadWrite, key),
              platform::REG_OK);
    // These values must be in place before BuildLoginRequest runs, as it takes no version
    // argument.
    ASSERT_EQ(key.SetString("BUILD_NUMBER", "00301.00007"), platform::REG_OK);
    ASSERT_EQ(key.SetDword("APPLICATION_VERSION", 300), platform::REG_OK);
    CEncryptedString password;
    password.SetPlainText("secret");
    for (bool force : {false, true}) {
        const std::vector<uint8_t> wire = BuildLoginRequest("admin", password, force, "10.1.2.3");
        MSG_HEADER h;
        ASSERT_TRUE(DecodeMsgHeader(wire.data(), wire.size(), h));
        EXPECT_EQ(h.msg_id, 8);
        EXPECT_EQ(h.AckNumber, 0);
        EXPECT_NE(h.lOriginUnCompressedSize, h.Length) << "compressed";
        CTARNRegisterMsg parsed;
        ASSERT_TRUE(parsed.Parse(wire.data(), wire.size()));
        std::string text;
        int32_t value = 0;
        // Starts opposite to the expected value: with force true it is false, so GetForce must
        // really write it.
        bool flag = !force;
        int64_t node = 0;
        // The value is compared only after its getter succeeded, since text and value are reused
        // and could hold an earlier field.
        EXPECT_TRUE(parsed.GetLoginName(text) && text == "admin");
        // The comparison is with the encrypted string object, not with the plain text it was set
        // from.
        EXPECT_TRUE(parsed.GetPassword(text) && text == password);
        EXPECT_TRUE(parsed.CH323RegisterMsg::GetIPAddress(text) && text == "10.1.2.3");
        EXPECT_TRUE(parsed.GetBuildNumber(text) && text == "00301.00007");
        EXPECT_TRUE(parsed.GetAppVersion(value) && value == 300);
        EXPECT_TRUE(parsed.GetRPXVersion(value) && value == CTARNRegisterMsg::kConsoleRPXVersion);
        EXPECT_TRUE(parsed.GetForce(flag) && flag == force);
        EXPECT_TRUE(parsed.GetNodeType(node) && node == 1);
    }
    EXPECT_TRUE(BuildLoginRequest("admin", CEncryptedString(), false, "10.1.2.3").empty()) << "no password, no request";
}

TEST(DbErrorText, IsBoundedByLengthAndTheBytesReceived)
{
    std::vector<uint8_t> built = BuildDbErrorMessage(9, 77, "Number already in use");
    std::string text;
    ASSERT_TRUE(ReadDbErrorText(built.data(), built.size(), text));
    EXPECT_EQ(text, "Number already in use");
    MSG_HEADER h;
    ASSERT_TRUE(DecodeMsgHeader(built.data(), built.size(), h));
    EXPECT_EQ(h.msg_id, 43);
    EXPECT_EQ(h.AckNumber, 9);

    // No NUL before Length: the text ends at Length, not at the bytes that follow.
    std::vector<uint8_t> unterminated = BuildHeaderMessage(43, 0);
    const char body[] = "abcdefXYZ";
    // Nine bytes leave out the literal's closing NUL, so only Length can end the text.
    unterminated.insert(unterminated.end(), body, body + 9);
    // Length sits at offset 5. It is set to 36, the 30-byte header and six characters, while 39
    // bytes are present, so XYZ must not be read.
    ByteWriter(unterminated).PatchU32(5, 30 + 6);
    // Copied after the patch, into an allocation of exactly 39 bytes, so a read beyond the message
    // leaves the buffer.
    auto exact = std::make_unique<uint8_t[]>(unterminated.size());
    std::memcpy(exact.get(), unterminated.data(), unterminated.size());
    ASSERT_TRUE(ReadDbErrorText(exact.get(), unterminated.size(), text));
    EXPECT_EQ(text, "abcdef");

    // A Length beyond the bytes received, or below the header, is refused.
    ByteWriter(unterminated).PatchU32(5, 30 + 100);
    EXPECT_FALSE(ReadDbErrorText(unterminated.data(), unterminated.size(), text));
    // 12 is less than the 30-byte header, so subtracting the header from it would give a negative
    // text size.
    ByteWriter(unterminated).PatchU32(5, 12);
    EXPECT_FALSE(ReadDbErrorText(unterminated.data(), unterminated.size(), text));
    // A bare header is a refusal with an empty text.
    std::vector<uint8_t> bare = BuildHeaderMessage(43, 0);
    ASSERT_TRUE(ReadDbErrorText(bare.data(), bare.size(), text));
    // The same string served the earlier reads, so a successful read has to leave it empty and not
    // merely untouched.
    EXPECT_EQ(text, "");
}

} // namespace
