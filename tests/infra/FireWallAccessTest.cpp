/*
 * Drives CFireWallAccess against a recording transport and checks both places where a rule ends
 * up: the command texts delivered to the firewall and the values under the application's registry
 * key. A test builds the object through Make, adds or removes rules, then compares the transport's
 * list with what StoredValues reads back. The first command sets off a flush ahead of it, so tests
 * that count commands or arrange failures have to allow for that flush. Destruction sends commands
 * too, which is why the transport is shared and outlives the object under test.
 */
#include "FireWallTestSupport.h"

#include "infra/FireWallAccess.h"
#include "infra/KQRegistry.h"

#include <memory>

using namespace corvane::test;

namespace {

const char* const kUdpRule = "pass in on eth0 proto udp from 10.0.0.5 port = 5000 to 10.0.0.5 port = 5000;";
const char* const kAppKey = "SOFTWARE\\TARN\\FW\\Rules\\CORVANE";

class FireWallAccessTest : public IsolatedTest {
protected:
    // Shared ownership lets a test read the commands that the destructor of CFireWallAccess sent.
    std::shared_ptr<RecordingFirewall> m_fw = std::make_shared<RecordingFirewall>();

    std::unique_ptr<CFireWallAccess> Make(bool clearAtStart = true, bool removeAtExit = true)
    {
        return std::make_unique<CFireWallAccess>("CORVANE", E_APP_CORVANE, DBG_NETWORK, clearAtStart, removeAtExit,
                                                 m_fw);
    }
    // Values of the application's key, "name=value" (DWORDs in decimal), in key order.
    static std::vector<std::string> StoredValues()
    {
        CKQRegistry reg;
        reg.Connect(platform::Hive::LocalMachine);
        std::vector<std::string> out;
        // A marker instead of an empty list, so that a deleted key can be told from a key without
        // values.
        if (!reg.Open(kAppKey))
            return {"<no key>"};
        std::string name;
        platform::RegType type;
        // The index runs until EnumValue reports anything but REG_OK, which also covers the end of
        // the list.
        for (uint32_t i = 0; reg.Key().EnumValue(i, name, &type) == platform::REG_OK; ++i) {
            std::string text;
            uint32_t dw = 0;
            if (type == platform::RegType::Dword && reg.GetDWordValue(name, dw))
                text = std::to_string(dw);
            else
                reg.GetStringValue(name, text);
            out.push_back(name + "=" + text);
        }
        return out;
    }
};

TEST_F(FireWallAccessTest, SameRuleTwiceStoresOneRuleAndSendsOneAddAfterTheFlush)
{
    auto fw = Make();
    fw->AddRule("10.0.0.5", 5000, 17);
    fw->AddRule("10.0.0.5", 5000, 17);
    EXPECT_EQ(fw->GetRuleCount(), 1u);
    // The second AddRule finds its text already stored and sends nothing. Building the object sent
    // nothing either: the flush travels just before the first ADD.
    EXPECT_EQ(m_fw->commands, (std::vector<std::string>{"FLUSH;7;none", std::string("ADD;7;") + kUdpRule}));
    EXPECT_EQ(StoredValues(), (std::vector<std::string>{"AppID=7", std::string("Rule1=") + kUdpRule}));
}

TEST_F(FireWallAccessTest, RuleTextNamesProtocolAddressAndPortTwice)
{
    auto fw = Make();
    // 17 and 6 are the IP protocol numbers of UDP and TCP. Protocol 1, ICMP, has no word of its
    // own in the rule and comes out as "all".
    struct Case { int protocol; const char* text; } cases[] = {
        {17, kUdpRule},
        {6, "pass in on eth0 proto tcp from 10.0.0.5 port = 5000 to 10.0.0.5 port = 5000;"},
        {1, "pass in on eth0 proto all from 10.0.0.5 port = 5000 to 10.0.0.5 port = 5000;"},
    };
    for (const Case& c : cases) {
        std::string rule;
        fw->BuildRule("10.0.0.5", 5000, c.protocol, rule);
        EXPECT_EQ(rule, c.text);
    }
}

TEST_F(FireWallAccessTest, RemovingAnUnknownRuleStillSendsRemoveAndLeavesTheRegistry)
{
    auto fw = Make();
    fw->AddRule("10.0.0.5", 5000, 17);
    auto before = StoredValues();
    // This rule was not added, yet the command goes out, since the firewall may hold rules the
    // object does not know. Only the stored list and the count stay as they were.
    fw->RemoveRule("10.0.0.5", 6000, 6);
    EXPECT_EQ(m_fw->commands.back(),
              "REMOVE;7;pass in on eth0 proto tcp from 10.0.0.5 port = 6000 to 10.0.0.5 port = 6000;");
    EXPECT_EQ(StoredValues(), before);
    EXPECT_EQ(fw->GetRuleCount(), 1u);

    fw->RemoveRule("10.0.0.5", 5000, 17);
    EXPECT_EQ(StoredValues(), (std::vector<std::string>{"AppID=7"}));
    EXPECT_EQ(fw->GetRuleCount(), 0u);
}

TEST_F(FireWallAccessTest, FlushGoesFirstOnceEvenWhenItsDeliveryFails)
{
    auto fw = Make();
    m_fw->failuresLeft = 2;  // both tries of the flush fail
    fw->RemoveRule("10.0.0.5", 5000, 17);
    fw->RemoveRule("10.0.0.5", 5001, 17);
    // Two failed tries of the flush plus one successful try for each removal make 4. A flush
    // repeated before the second removal would raise the count.
    EXPECT_EQ(m_fw->attempts, 4);
    // The transport records accepted commands only, so the lost flush does not show up here.
    ASSERT_EQ(m_fw->commands.size(), 2u);
    EXPECT_EQ(m_fw->commands[0].rfind("REMOVE;7;", 0), 0u);
    EXPECT_EQ(m_fw->commands[1].rfind("REMOVE;7;", 0), 0u);
}

TEST_F(FireWallAccessTest, DeliveryIsTriedTwiceThenTracedAndReported)
{
    auto fw = Make();
    // Without this call the flush would use up the failures arranged below, and the command under
    // test would get through.
    fw->RemoveRule("1.2.3.4", 1, 6);  // the flush is behind us
    TraceCapture trace;
    // Two refusals use up both tries. The transport's error is still 0 here, which is traced as a
    // timeout; the next case sets 1460 and gets the error line with the number.
    m_fw->failuresLeft = 2;
    EXPECT_FALSE(fw->WriteRuleIntoDriver(CFireWallAccess::FW_ADD, "r"));
    m_fw->failuresLeft = 2;
    m_fw->error = 1460;
    EXPECT_FALSE(fw->WriteRuleIntoDriver(CFireWallAccess::FW_ADD, "r"));
    // A single refusal is made good by the second try, so the call succeeds although LastError
    // still returns 1460.
    m_fw->failuresLeft = 1;
    EXPECT_TRUE(fw->WriteRuleIntoDriver(CFireWallAccess::FW_ADD, "r"));
    std::string text = trace.Text();
    EXPECT_NE(text.find("CFireWallAccess::WriteRuleIntoDriver timeout\n"), std::string::npos);
    EXPECT_NE(text.find("CFireWallAccess::WriteRuleIntoDriver error is 1460\n"), std::string::npos);
    EXPECT_EQ(m_fw->commands.back(), "ADD;7;r");
}

TEST_F(FireWallAccessTest, WithoutFirewallProgramCommandsAreTracedAndDroppedButRulesKept)
{
    // No transport is handed over here, unlike in Make, so there is no firewall to find.
    auto fw = std::make_unique<CFireWallAccess>("CORVANE", E_APP_CORVANE, DBG_NETWORK, true, true);
    TraceCapture trace;
    // A dropped command counts as success, so callers go on as if it had been delivered.
    EXPECT_TRUE(fw->WriteRuleIntoDriver(CFireWallAccess::FW_REMOVE, "x"));
    fw->AddRule("10.0.0.5", 5000, 17);
    std::string text = trace.Text();
    size_t first = text.find("CFireWallAccess::WriteRuleIntoDriver can not find FW\n");
    ASSERT_NE(first, std::string::npos);
    // The search resumes one character after the first hit to find a second line: one comes from
    // the direct call, the other from AddRule.
    EXPECT_NE(text.find("CFireWallAccess::WriteRuleIntoDriver can not find FW\n", first + 1), std::string::npos);
    EXPECT_EQ(text.find("flush rules"), std::string::npos);
    EXPECT_EQ(StoredValues(), (std::vector<std::string>{"AppID=7", std::string("Rule1=") + kUdpRule}));
}

TEST_F(FireWallAccessTest, CommandBlockIsLengthThenNulTerminatedText)
{
    auto block = CFireWallAccess::BuildCommandBlock("FLUSH;7;none");
    ASSERT_EQ(block.size(), 260u);
    // The length field counts the whole block with its own 4 bytes: 4 + 256 = 260 = 0x0104, stored
    // low byte first as 04 01 00 00.
    EXPECT_EQ(std::vector<uint8_t>(block.begin(), block.begin() + 4), (std::vector<uint8_t>{0x04, 0x01, 0, 0}));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data() + 4)), "FLUSH;7;none");

    auto longBlock = CFireWallAccess::BuildCommandBlock(std::string(400, 'a'));
    ASSERT_EQ(longBlock.size(), 260u);
    // Of the 400 characters 255 fit, in bytes 4 to 258; byte 259 is kept for the terminator.
    EXPECT_EQ(longBlock[259], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(longBlock.data() + 4)).size(), 255u);
}

TEST_F(FireWallAccessTest, ExitRemovesEveryRuleAndTheKeyAndStartClearsOldRules)
{
    {
        auto fw = Make(true, false);  // leaves its rules behind
        fw->AddRule("10.0.0.5", 5000, 17);
    }
    // AppID and Rule1 outlive the object, because it was built with removeAtExit false.
    EXPECT_EQ(StoredValues().size(), 2u);
    {
        auto fw = Make(true, true);
        EXPECT_EQ(StoredValues(), (std::vector<std::string>{"AppID=7"}));
        fw->AddRule("10.0.0.5", 5000, 17);
        fw->AddRule("10.0.0.5", 5001, 6);
        // Drops the flush and the two ADD commands, so that what is counted below comes from the
        // destructor alone.
        m_fw->commands.clear();
    }
    EXPECT_EQ(m_fw->commands.size(), 2u);
    EXPECT_EQ(m_fw->commands[0], std::string("REMOVE;7;") + kUdpRule);
    EXPECT_EQ(StoredValues(), (std::vector<std::string>{"<no key>"}));
}

TEST_F(FireWallAccessTest, WrappedIdsSkipThoseStillInUse)
{
    auto fw = Make();
    fw->AddRule("10.0.0.5", 1, 6);  // id 1
    // With the counter at 65534 the next id is 0, so 65535 is not handed out. After 0 the counter
    // reaches 1, which the first rule still holds, and moves on to 2.
    fw->SetRuleCounter(65534);
    fw->AddRule("10.0.0.5", 2, 6);  // wraps to 0
    fw->AddRule("10.0.0.5", 3, 6);  // 1 is taken: 2
    auto values = StoredValues();
    ASSERT_EQ(values.size(), 4u);
    // Index 0 is AppID. The rules follow in the order they were added, not sorted by id, so Rule1
    // stands before Rule0.
    EXPECT_EQ(values[1], "Rule1=pass in on eth0 proto tcp from 10.0.0.5 port = 1 to 10.0.0.5 port = 1;");
    EXPECT_EQ(values[2], "Rule0=pass in on eth0 proto tcp from 10.0.0.5 port = 2 to 10.0.0.5 port = 2;");
    EXPECT_EQ(values[3], "Rule2=pass in on eth0 proto tcp from 10.0.0.5 port = 3 to 10.0.0.5 port = 3;");
}

TEST_F(FireWallAccessTest, WriteRulesJoinsLastRuleFirst)
{
    auto fw = Make();
    fw->AddRule("10.0.0.5", 1, 6);
    fw->AddRule("10.0.0.5", 2, 17);
    fw->WriteRules();
    CKQRegistry reg;
    reg.Connect(platform::Hive::LocalMachine);
    ASSERT_TRUE(reg.Open(kAppKey));
    std::string all;
    ASSERT_TRUE(reg.GetStringValue(std::string("Rules"), all));
    // The rules are joined without a separator; the semicolon that ends a rule is the only
    // boundary.
    EXPECT_EQ(all, "pass in on eth0 proto udp from 10.0.0.5 port = 2 to 10.0.0.5 port = 2;"
                   "pass in on eth0 proto tcp from 10.0.0.5 port = 1 to 10.0.0.5 port = 1;");
}

} // namespace
