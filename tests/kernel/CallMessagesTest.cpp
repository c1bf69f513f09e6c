// The call requests byte for byte: the remote call initiation (64), the hang-up (69) and
// the node commands (79), what each refuses to build, and the peer's reading of them,
// which refuses malformed messages whole.
#include "FrameCuts.h"
#include "GoldenBytes.h"

#include "infra/MsgHeader.h"
#include "kernel/link/NodeCommand.h"
#include "kernel/link/RemoteCall.h"
#include "kernel/tables/BodyCodec.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using corvane::test::Golden;
using corvane::test::HeapCopy;

// A field descriptor: name (64), type, size, key flag.
void Descriptor(Golden& g, const char* name, const char* type, const char* size, bool key)
{
    // 64 + 4 + 2 + 1 = 71 bytes for one field, the factor in the length sums below. Type and size
    // are given low byte first, so "4100" is 65.
    g.text(name, 64).hex(type).hex(size).hex(key ? "01" : "00");
}

// The 88-byte header of a block inside a database message (MoreInfo 2, unwritten bytes 0x01).
void BlockHeader(Golden& g, const char* length, const char* id, const char* rowLen, const char* keyLen,
                 const char* rows, const char* fields, const char* name)
{
    // The first 38 bytes have the shape of a message header (1 + 4 + 4 + 4 + 4 + 21), then come 17
    // bytes of table figures and 33 for the name: 88. The length goes in twice because the block
    // is written uncompressed, so both lengths agree.
    g.hex("12").fill(0x01, 4).hex(length).hex(length).hex("02000000").fill(0x01, 21);
    g.hex(id).hex("01").hex(rowLen).hex(keyLen).hex(rows).hex(fields);
    g.text(name, 32).fill(0x01, 1);
}

RemoteCallParties DemoCall()
{
    RemoteCallParties call;
    call.callName = "Call 1";
    call.partyA = "10000";
    call.partyB = "10001";
    call.bandwidth = 384000;
    call.initiator = "10000";
    call.ignoreBandwidthLimits = true;
    call.conferenceDescription = "Call 1";
    return call;
}

// The body of a demo call with encryption: both blocks as they go, uncompressed.
Golden RemoteCallBody()
{
    Golden g;
    // 88 + (245 + 245) + 15 x 71 = 1643 (0x66B).
    BlockHeader(g, "6B060000", "18270000", "F5000000", "F5000000", "0100", "0F00", "RemoteCallInitiationBaseData");
    // The row is 65 + 33 + 33 + 4 + 33 = 168 bytes, then 1 + 4 + 1 + 6 bring it to 180, and the
    // description's 65 to 245 (0xF5). The bandwidth 384000 is 0x5DC00, hence 00DC0500.
    g.text("Call 1", 65).text("10000", 33).text("10001", 33).hex("00DC0500").text("10000", 33);
    g.hex("00").hex("00000000").hex("01").hex("00 00 00 00 00 00").text("Call 1", 65);
    // All fifteen fields are keys, so the saved keys are as long as the row. They stay zero
    // although the row has values.
    g.fill(0, 245); // the saved keys of the row as it was appended
    const struct {
        const char* name;
        const char* type;
        const char* size;
    } fields[] = {
        {"CallName", "0A000000", "4100"}, {"NodeA", "0A000000", "2100"}, {"NodeB", "0A000000", "2100"},
        {"lBW", "04000000", "0400"}, {"NodeInitator", "0A000000", "2100"}, {"IsAdHocReason", "01000000", "0100"},
        {"CallType", "04000000", "0400"}, {"IgnoreBandwithLimits", "01000000", "0100"},
        {"DoNotForceAutoAnswerForNodeA", "01000000", "0100"}, {"DoNotForceAutoAnswerForNodeB", "01000000", "0100"},
        {"AudioMuteForNodeA", "01000000", "0100"}, {"VideoMuteForNodeA", "01000000", "0100"},
        {"AudioMuteForNodeB", "01000000", "0100"}, {"VideoMuteForNodeB", "01000000", "0100"},
        {"ConferenceDescription", "0A000000", "4100"},
    };
    for (const auto& f : fields)
        Descriptor(g, f.name, f.type, f.size, true);
    // 88 + (2 + 2) + 2 x 71 = 234 (0xEA); the name is cut to 32 characters.
    BlockHeader(g, "EA000000", "1D270000", "02000000", "02000000", "0100", "0200", "GlobalRemoteCallInitiationBaseDa");
    g.hex("00 01").hex("00 00");
    Descriptor(g, "ForceConf", "01000000", "0100", true);
    Descriptor(g, "Encryption", "01000000", "0100", true);
    return g;
}

// Builds the same request plain and compressed. The plain form is compared byte for byte; of the
// compressed one only the header and the expanded body are, since the packed bytes depend on the
// compressor.
TEST(CallMessages, RemoteCallInitiationGoldenBytes)
{
    CRemoteCallInitiation request;
    request.SetSessionId(77);
    ASSERT_TRUE(request.SetCall(DemoCall()));
    ASSERT_TRUE(request.SetEncryption(true));
    EXPECT_EQ(request.GetType(), 10000);

    std::vector<uint8_t>* plain = request.Build(true, false);
    ASSERT_NE(plain, nullptr);
    // 42 + 1643 + 234 = 1919 (0x77F); code and lRemoteUniqueID the session, MoreInfo 0, two tables, DB_UPDATE.
    Golden g;
    g.hex("40 4D000000 7F070000 7F070000 00000000 4D000000 00000000 00000000 00");
    g.hex("95BB8544 00000000 0200 0200").bytes(RemoteCallBody().get());
    EXPECT_EQ(*plain, g.get());

    // As the dialog sends it: compressed, the same body once expanded.
    const std::vector<uint8_t> packed = *request.Build(true, true);
    MSG_HEADER h;
    ASSERT_TRUE(DecodeMsgHeader(packed.data(), packed.size(), h));
    EXPECT_EQ(h.msg_id, 64);
    EXPECT_EQ(h.Length, int32_t(packed.size()));
    // Length counts the bytes as sent, while this field keeps the plain total with the 42 bytes in
    // front included: 42 + 1643 + 234.
    EXPECT_EQ(h.lOriginUnCompressedSize, 1919);
    std::vector<uint8_t> body(1919 - 42);
    ASSERT_TRUE(DecompressBody(packed.data() + 42, packed.size() - 42, body.data(), body.size()));
    EXPECT_EQ(body, RemoteCallBody().get());
}

// Texts that are too long are cut, not refused. The cut is seen through a second object that
// parses the built bytes, so Build and Parse are checked together.
TEST(CallMessages, RemoteCallInitiationCutsLongTextsAndNeedsACall)
{
    CRemoteCallInitiation empty;
    EXPECT_EQ(empty.Build(true, true), nullptr);

    CRemoteCallInitiation request;
    RemoteCallParties call = DemoCall();
    // 70 characters go into a field of 65 bytes and 40 into one of 33. The last byte is kept for
    // the terminator, which leaves 64 and 32.
    call.callName = std::string(70, 'n');
    call.partyA = std::string(40, 'a');
    ASSERT_TRUE(request.SetCall(call));
    std::vector<uint8_t>* built = request.Build(true, true);
    ASSERT_NE(built, nullptr);

    CRemoteCallInitiation peer;
    ASSERT_TRUE(peer.Parse(built->data(), built->size()));
    ASSERT_EQ(peer.GetCallCount(), 1u);
    RemoteCallParties got;
    ASSERT_TRUE(peer.GetCall(0, got));
    EXPECT_EQ(got.callName, std::string(64, 'n'));
    EXPECT_EQ(got.partyA, std::string(32, 'a'));
    EXPECT_EQ(got.partyB, "10001");
    EXPECT_EQ(got.bandwidth, 384000);
    EXPECT_TRUE(got.ignoreBandwidthLimits);
    // The flags around the one that was set must stay clear; a row read one byte off would show up
    // here.
    EXPECT_FALSE(got.adHoc || got.audioMuteA || got.videoMuteB);
    EXPECT_FALSE(peer.GetEncryption());
}

// 88 + (8 + 8) + 2 x 71 = 246 (0xF6).
Golden HangUpBody(const char* uniqueId, const char* callId)
{
    Golden g;
    BlockHeader(g, "F6000000", "19270000", "08000000", "08000000", "0100", "0200", "RemoteCallOnHookBaseData");
    // Both ids are keys, and here the saved keys repeat the row, unlike those of the call
    // initiation, which are zero.
    g.hex(uniqueId).hex(callId).hex(uniqueId).hex(callId);
    Descriptor(g, "UniqueID", "04000000", "0400", true);
    Descriptor(g, "CallID", "04000000", "0400", true);
    return g;
}

TEST(CallMessages, HangUpGoldenBytesAndItsRefusals)
{
    const struct {
        int32_t uniqueId, callId;
        const char *uniqueHex, *callHex;
    } rows[] = {
        {-1, -1, "FFFFFFFF", "FFFFFFFF"}, // every call of the system
        {1234, -1, "D2040000", "FFFFFFFF"}, // every call of a node
        {1234, 7, "D2040000", "07000000"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.uniqueId);
        CRemoteCallOnHook request;
        ASSERT_TRUE(request.AddCall(row.uniqueId, row.callId));
        // The refusal must leave the added call in place, since the same object builds it once the
        // id is set.
        EXPECT_EQ(request.Build(), nullptr); // no request id yet
        request.SetRequestId(77);
        std::vector<uint8_t>* built = request.Build();
        ASSERT_NE(built, nullptr);

        MSG_HEADER h;
        ASSERT_TRUE(DecodeMsgHeader(built->data(), built->size(), h));
        EXPECT_EQ(h.msg_id, 69);
        EXPECT_EQ(h.code, 77);
        EXPECT_EQ(h.MoreInfo, 65);
        EXPECT_EQ(h.AckNumber, 0);
        EXPECT_EQ(h.Length, int32_t(built->size()));
        ASSERT_EQ(h.lOriginUnCompressedSize, 42 + 246);
        Golden head;
        // One table, then the action 2 (DB_UPDATE). These 12 bytes lie between the 30-byte message
        // header and the first block.
        head.hex("95BB8544 00000000 0100 0200");
        EXPECT_EQ(std::vector<uint8_t>(built->begin() + 30, built->begin() + 42), head.get());
        std::vector<uint8_t> body(246);
        ASSERT_TRUE(DecompressBody(built->data() + 42, built->size() - 42, body.data(), 246));
        EXPECT_EQ(body, HangUpBody(row.uniqueHex, row.callHex).get());

        CRemoteCallOnHook peer;
        ASSERT_TRUE(peer.Parse(built->data(), built->size()));
        EXPECT_EQ(peer.GetRequestId(), 77);
        EXPECT_EQ(peer.GetCalls(), (std::vector<std::pair<int32_t, int32_t>>{{row.uniqueId, row.callId}}));
    }
    CRemoteCallOnHook noRows;
    noRows.SetRequestId(77);
    EXPECT_EQ(noRows.Build(), nullptr);
}

// A node command has no 12-byte part between header and block: one 88-byte header serves as both,
// with id 79 (0x4F) where a block inside a database message has 0x12. Code, lengths and target lie
// in its first 21 bytes, and the row starts at byte 88.
TEST(CallMessages, RebootNodeCommandGoldenBytes)
{
    CNodeCommand reboot(CNodeCommand::kReboot);
    std::vector<uint8_t>* built = reboot.Build(77, 1234);
    ASSERT_NE(built, nullptr);
    // 88 + (4 + 4) + 71 = 167 (0xA7): MoreInfo 0 for action 0, what the builder leaves stays 0x01.
    Golden g;
    g.hex("4F 4D000000 A7000000 A7000000 00000000 D2040000").fill(0x01, 9).fill(0x01, 8);
    g.hex("00000000 01 04000000 04000000 0100 0100").fill(0, 32).fill(0x01, 1);
    // The command type, 2 for kReboot, then its saved key, which stays zero.
    g.hex("02000000").hex("00000000");
    Descriptor(g, "CommandType", "04000000", "0400", true);
    EXPECT_EQ(*built, g.get());

    CNodeCommand peer;
    ASSERT_TRUE(peer.Parse(built->data(), built->size()));
    EXPECT_EQ(peer.GetCommandType(), 2);
    EXPECT_EQ(peer.GetCode(), 77);
    EXPECT_EQ(peer.GetTarget(), 1234);
}

// Only the command type, name, bandwidth and call type are keys: 4 + 64 + 4 + 4 = 76 bytes (0x4C).
// The saved keys are therefore shorter than the row of 269 bytes (0x10D), and the last seven
// descriptors carry no key flag.
TEST(CallMessages, IsdnCallCommandGoldenBytes)
{
    CISDNRCICommand command("ISDN call", 128000, 1, true, {"5551234", "5551235", "", "", "", ""});
    std::vector<uint8_t>* built = command.Build(77, 1010);
    ASSERT_NE(built, nullptr);
    // Row 4 + 64 + 4 + 4 + 1 + 6 x 32 = 269, saved keys 76, eleven descriptors: 88 + 345 + 781 = 1214 (0x4BE).
    Golden g;
    g.hex("4F 4D000000 BE040000 BE040000 00000000 F2030000").fill(0x01, 9).fill(0x01, 8);
    g.hex("00000000 01 0D010000 4C000000 0100 0B00").fill(0, 32).fill(0x01, 1);
    // The command type is 0 here, and 128000 is 0x1F400, hence 00F40100. CallName has 64 bytes in
    // this table, not the 65 it has in the call initiation.
    g.hex("00000000").text("ISDN call", 64).hex("00F40100 01000000 01");
    g.text("5551234", 32).text("5551235", 32).fill(0, 4 * 32);
    g.fill(0, 76);
    Descriptor(g, "CommandType", "04000000", "0400", true);
    Descriptor(g, "CallName", "0A000000", "4000", true);
    Descriptor(g, "lBW", "04000000", "0400", true);
    Descriptor(g, "CallType", "04000000", "0400", true);
    Descriptor(g, "Restricted", "01000000", "0100", false);
    for (const char* name : {"ISDNNumber1", "ISDNNumber2", "ISDNNumber3", "ISDNNumber4", "ISDNNumber5", "ISDNNumber6"})
        Descriptor(g, name, "0A000000", "2000", false);
    EXPECT_EQ(*built, g.get());

    CISDNRCICommand peer;
    ASSERT_TRUE(peer.Parse(built->data(), built->size()));
    EXPECT_EQ(peer.GetCommandType(), CNodeCommand::kIsdnCall);
    std::string text;
    int32_t value = 0;
    bool restricted = false;
    EXPECT_TRUE(peer.GetCallName(text) && text == "ISDN call");
    EXPECT_TRUE(peer.GetBandwidth(value) && value == 128000);
    EXPECT_TRUE(peer.GetCallType(value) && value == 1);
    EXPECT_TRUE(peer.GetRestricted(restricted) && restricted);
    EXPECT_TRUE(peer.GetNumber(1, text) && text == "5551235");
    // Numbers are counted from 0, so 5551235 is number 1, and 6 is the first index past the six
    // fields.
    EXPECT_FALSE(peer.GetNumber(6, text));
}

// The peer reads every request from an exact-size buffer and refuses any cut of it, and a
// message of another id, without taking anything.
TEST(CallMessages, ThePeerRefusesCutAndForeignMessages)
{
    CRemoteCallInitiation call;
    call.SetCall(DemoCall());
    const std::vector<uint8_t> callWire = *call.Build(true, true);
    CRemoteCallOnHook hangUp;
    hangUp.AddCall(-1, -1);
    hangUp.SetRequestId(5);
    const std::vector<uint8_t> hangUpWire = *hangUp.Build();
    CNodeCommand reboot(CNodeCommand::kReboot);
    const std::vector<uint8_t> rebootWire = *reboot.Build(5, 9);

    // The wire members refer to the vectors above, which must outlive this table. Each parse uses
    // a fresh object, so nothing left from an accepted message can influence a later one.
    const struct {
        const char* what;
        const std::vector<uint8_t>& wire;
        bool compressed;
        std::function<bool(const uint8_t*, size_t)> parse;
    } cases[] = {
        {"call", callWire, true, [](const uint8_t* p, size_t n) { return CRemoteCallInitiation().Parse(p, n); }},
        {"hang-up", hangUpWire, true, [](const uint8_t* p, size_t n) { return CRemoteCallOnHook().Parse(p, n); }},
        {"command", rebootWire, false, [](const uint8_t* p, size_t n) { return CNodeCommand().Parse(p, n); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto whole = HeapCopy(c.wire);
        // The uncut message must be accepted first; otherwise a parser that refuses everything
        // would pass the rest.
        EXPECT_TRUE(c.parse(whole.get(), c.wire.size()));
        corvane::test::ForEachCut(c.wire, c.compressed, [&](const std::vector<uint8_t>& cut, const std::string& how) {
            auto exact = HeapCopy(cut);
            EXPECT_FALSE(c.parse(exact.get(), cut.size())) << how;
        });
        // Only the id byte changes, so lengths and body still fit and the refusal has to come from
        // the id. 18 (0x12) is the id the inner blocks carry.
        std::vector<uint8_t> foreign = c.wire;
        foreign[0] = 18;
        auto other = HeapCopy(foreign);
        EXPECT_FALSE(c.parse(other.get(), foreign.size()));
    }
}

} // namespace
