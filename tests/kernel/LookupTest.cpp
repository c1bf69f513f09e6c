// Record lookups and numbering rules of a server's cache: keys, parents, zones,
// templates, hardware records, dial strings, number and alias checks and the number
// proposed for a new node, with the boxes a user would see.
#include "CacheFixture.h"

#include "kernel/tables/NodeKind.h"
#include "res/StringTable.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>

using namespace corvane::test;

namespace {

constexpr uint64_t DESKTOP = 0x200;
constexpr uint64_t ADMIN_GROUP = 0x40000;

// The fixture supplies the server entry kd and Load, which fills its cache. Each test loads just
// the tables it needs, and the prompter catches the boxes the lookups raise.
class Lookup : public CacheFixture, public ::testing::Test {
protected:
    // Texts of the boxes shown since the last call.
    std::vector<std::string> Shown() { return prompts.Texts(); }
    std::string Number(const uint8_t* row) { return NumberOf(row); }

    ScriptedPrompter prompts;
};

TEST_F(Lookup, ByKeyByParentAndUpTheTree)
{
    Rows nodes(tables::NodeBase::kId);
    // Parents are linked through UniqueID, not Number: 100 points to 20 (G), which points to 10
    // (Zone1). Node 200 names its bandwidth group by id 40, and loopA and loopB are each other's
    // parent.
    nodes.Add(Node("Zone1", NODE_TYPE_ZONE, 10))
        .Add(Node("G", ADMIN_GROUP, 20, 10))
        .Add(Node("100", DESKTOP, 30, 20))
        .Add(Node("100", DESKTOP, 31, 20, "later")) // a duplicate key: the later row wins
        .Add(Node("BW", NODE_TYPE_BANDWIDTH_GROUP, 40, 20))
        .Add({{"Number", std::string("200")}, {"UniqueID", 50}, {"ParentUniqueID", -1}, {"BWGroup", 40}})
        .Add(Node("loopA", DESKTOP, 60, 61))
        .Add(Node("loopB", DESKTOP, 61, 60))
        .Add(Node("DeskTop", DESKTOP, 70, -1, "Template"));
    Load({&nodes});

    EXPECT_EQ(TextOf(kd, tables::NodeBase::kId, kd.FindRecord("100", tables::NodeBase::kId), "Description"), "later");
    EXPECT_EQ(Number(kd.FindRecord("zone1", tables::NodeBase::kId)), "Zone1") << "keys compare without regard to case";
    EXPECT_EQ(kd.FindRecord("nope", tables::NodeBase::kId), nullptr);
    // An unloaded table gives null like a missing key does.
    EXPECT_EQ(kd.FindRecord("100", tables::Admin::kId), nullptr) << "a table the cache lacks";

    std::vector<uint8_t*> rows;
    // The rows come back in the order asked for, and a key without a record is left out, so the
    // result can be shorter than the request and its positions need not match.
    kd.GetNodeRecords({"G", "missing", "Zone1"}, rows);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Number(rows[0]), "G");
    EXPECT_EQ(Number(rows[1]), "Zone1");

    uint8_t* node = kd.FindRecord("100", tables::NodeBase::kId);
    EXPECT_EQ(Number(kd.GetParentNode(node)), "G");
    EXPECT_EQ(kd.GetParentNode(kd.FindRecord("Zone1", tables::NodeBase::kId)), nullptr) << "no parent";
    // Climbs from 100 over G to the first zone above it.
    EXPECT_EQ(Number(kd.GetZoneNode(node)), "Zone1");
    // The climb goes 60, 61, 60 and meets no zone; it has to notice the cycle, or the lookup would
    // never return.
    EXPECT_EQ(kd.GetZoneNode(kd.FindRecord("loopA", tables::NodeBase::kId)), nullptr) << "a parent cycle ends";
    EXPECT_EQ(Number(kd.GetBWGroupNode("200")), "BW");
    EXPECT_EQ(Number(kd.GetBWGroupNode("BW")), "G") << "a bandwidth group's own group is its parent";
    EXPECT_EQ(kd.GetBWGroupNode("missing"), nullptr);

    CBaseData scratch;
    // The scratch table takes the node table's schema first, because the template is handed back
    // as a row added to it and must fit its fields.
    scratch.CopySchema(*kd.GetTable(tables::NodeBase::kId));
    // A template is an ordinary node row, numbered with its type's name and described as
    // "Template"; the type bit 0x200 leads to "DeskTop".
    EXPECT_EQ(Number(kd.GetTemplateNode(0x200, 0, &scratch)), "DeskTop");
    EXPECT_EQ(scratch.GetRowCount(), 1u);
    EXPECT_EQ(kd.GetTemplateNode(0x4, 0), nullptr) << "no Zone template";
    // 0x204 has two bits set and so names no single type to find a template for.
    EXPECT_EQ(kd.GetTemplateNode(0x204, 0), nullptr) << "not a single type";
}

TEST_F(Lookup, HardwareAndAddresses)
{
    Rows nodes(tables::NodeBase::kId);
    nodes.Add({{"Number", std::string("1")}, {"MACAddress", std::string("00AA")}})
        .Add({{"Number", std::string("2")}, {"MACAddress", std::string("00aa")}})
        .Add({{"Number", std::string("3")}, {"MACAddress", std::string("00BB")}});
    // The hardware table is keyed by HWUniqueID, which holds a node's MAC address. Going from a
    // node number to its hardware record therefore takes two steps: 3 gives 00BB, and 00BB gives
    // the record.
    Rows brisa(37);
    brisa.Add({{"HWUniqueID", std::string("00BB")}, {"MixOption", 4}});
    Rows groups(tables::Groups::kId);
    groups.Add({{"Name", std::string("Zone")}, {"Number", std::string("8")}});
    Rows system(tables::System::kId);
    system.Add({{"PresidioURL", std::string("http://p")}});
    Load({&nodes, &brisa, &groups, &system});

    EXPECT_EQ(kd.CountNodesWithMACAddress("00Aa"), 2);
    // Here the first match wins, unlike a key lookup, where the later of two equal rows does.
    // Nodes 1 and 2 share the address apart from case.
    EXPECT_EQ(Number(kd.FindNodeByMACAddress("00AA")), "1") << "the first from the top";
    EXPECT_EQ(kd.GetNodeMACAddress("3"), "00BB");
    EXPECT_EQ(kd.GetNodeMACAddress("9"), "");
    std::vector<std::string> macs;
    kd.GetNodeMACAddresses({"3", "9", "1"}, macs);
    // The unknown node 9 adds no empty entry; the others keep the order of the request.
    EXPECT_EQ(macs, (std::vector<std::string>{"00BB", "00AA"}));
    EXPECT_NE(kd.FindHardwareRecord("3", 37), nullptr);
    // Node 1 exists and has an address, but no hardware record carries it.
    EXPECT_EQ(kd.FindHardwareRecord("1", 37), nullptr);
    std::vector<uint8_t*> hw;
    kd.GetHardwareRecords({"1", "3", "9"}, hw, 37);
    // Of the three only node 3 yields a record: 1 has no hardware and 9 is no node.
    EXPECT_EQ(hw.size(), 1u);
    std::string number;
    EXPECT_TRUE(kd.GetGroupNumber("zone", number));
    EXPECT_EQ(number, "8");
    EXPECT_FALSE(kd.GetGroupNumber("none", number));
    EXPECT_EQ(kd.GetPresidioURL(), "http://p");
}

TEST_F(Lookup, DialStringsResolveToNodes)
{
    Rows nodes(tables::NodeBase::kId);
    // The numbers overlap on purpose: 12 is a prefix of 123, the short dial 55 leads to 1239, and
    // 56 and 57 lead to each other.
    nodes.Add(Node("12", DESKTOP))
        .Add(Node("123", DESKTOP))
        .Add({{"Number", std::string("7")}, {"NodeTypeMask", int64_t(DESKTOP)}, {"StrIPAddress", std::string("10.0.0.9")}})
        .Add({{"Number", std::string("55")}, {"NodeTypeMask", int64_t(NODE_TYPE_SHORT_DIAL)}, {"FONEnabled", 1},
              {"FollowOnNumber", std::string("1239")}})
        .Add({{"Number", std::string("56")}, {"NodeTypeMask", int64_t(NODE_TYPE_SHORT_DIAL)}, {"FONEnabled", 1},
              {"FollowOnNumber", std::string("57")}})
        .Add({{"Number", std::string("57")}, {"NodeTypeMask", int64_t(NODE_TYPE_SHORT_DIAL)}, {"FONEnabled", 1},
              {"FollowOnNumber", std::string("56")}})
        .Add(Node("9", NODE_TYPE_GATEKEEPER))
        .Add(Node("", DESKTOP)); // an empty number matches nothing
    Rows h323(tables::H323::kId);
    h323.Add({{"Number", std::string("7")}, {"Alias", std::string("Room")}, {"AliasType", 3}});
    Rows secondary(tables::SecondaryAliases::kId);
    // The two secondary aliases differ in type, and so in how they match: the digits 88 serve as a
    // prefix, while me@x is given in full.
    secondary.Add({{"Number", std::string("12")}, {"Alias", std::string("88")}, {"AliasType", 0}})
        .Add({{"Number", std::string("123")}, {"Alias", std::string("me@x")}, {"AliasType", 4}});
    Load({&nodes, &h323, &secondary});

    // The full number is the dial string after aliases, short dials and the gatekeeper prefix have
    // been replaced. In 8812 the alias 88 gives way to its node's number 12 and the rest is kept,
    // making 1212; 91234 loses the 9 and becomes 1234, which node 123 begins.
    struct Case {
        const char* dial;
        bool found;
        const char* node;
        const char* full;
        int kind;
    } cases[] = {
        {"12345", true, "123", "12345", MATCH_BY_NUMBER}, // the later of 12 and 123
        {"10.0.0.9", true, "7", "7", MATCH_BY_ADDRESS},
        {"ROOM", true, "7", "7", 3},                      // H323 alias, without regard to case
        {"8812", true, "12", "1212", MATCH_BY_NUMBER},    // E.164 secondary alias as a prefix
        {"me@x", true, "123", "123", 4},
        {"55", true, "123", "1239", MATCH_BY_NUMBER},     // short dial followed
        {"91234", true, "123", "1234", MATCH_BY_NUMBER},  // own gatekeeper prefix stripped
        {"56", true, "56", "56", MATCH_BY_NUMBER},        // a short-dial cycle ends at itself
        {"", false, "", "", MATCH_BY_NUMBER},
        {"4", false, "", "", MATCH_BY_NUMBER},
    };
    for (const Case& c : cases) {
        std::string node, full;
        int kind = -1;
        // A failed lookup is held to its outputs as well: both strings empty and the kind
        // MATCH_BY_NUMBER. For the aliases Room and me@x the kind is the alias's own type, 3 and
        // 4.
        EXPECT_EQ(kd.FindNodeForDialString(c.dial, node, &full, &kind), c.found) << c.dial;
        EXPECT_EQ(node, c.node) << c.dial;
        EXPECT_EQ(full, c.full) << c.dial;
        EXPECT_EQ(kind, c.kind) << c.dial;
    }
}

TEST_F(Lookup, DialableNumbers)
{
    Rows nodes(tables::NodeBase::kId);
    // Node 300 exists for its forward to 100, which the forward-target check below depends on, and
    // it is given no type. DeskTop is a template and must not count as a number to dial.
    nodes.Add(Node("100", DESKTOP))
        .Add(Node("200", NODE_TYPE_HUNTING_GROUP))
        .Add(Node("201", NODE_TYPE_HUNTING_GROUP))
        .Add(Node("9", NODE_TYPE_EXTERNAL_NUMBER))
        .Add(Node("5", NODE_TYPE_ZONE))
        .Add(Node("G1", ADMIN_GROUP))
        .Add(Node("DeskTop", DESKTOP, 0, -1, "Template"))
        .Add({{"Number", std::string("300")}, {"ForwardOnBusyNumber", std::string("100")}});
    Rows hunting(tables::HuntingGroupsDir::kId);
    // The two groups differ only in type, so the refusal of 200 and the acceptance of 201 come
    // from type 7 alone.
    hunting.Add({{"HuntingGroupNumber", std::string("200")}, {"HuntingGroupType", 7}})
        .Add({{"HuntingGroupNumber", std::string("201")}, {"HuntingGroupType", 1}});
    Load({&nodes, &hunting});

    // The exclude and require masks are 64-bit node types. 9555 shows both: it is reached through
    // the external number 9, so excluding that type or requiring a desktop refuses it, and
    // requiring the external type lets it through.
    struct Case {
        const char* number;
        uint64_t exclude;
        uint64_t require;
        bool prefix;
        bool dialable;
    } cases[] = {
        {"100", 0, 0, false, true},
        {"1005", 0, 0, false, false},
        {"1005", 0, 0, true, true},           // by prefix
        {"200", 0, 0, false, false},          // hunting group of type 7
        {"201", 0, 0, false, true},
        {"9555", 0, 0, false, true},          // external
        {"9555", NODE_TYPE_EXTERNAL_NUMBER, 0, false, false},
        {"9555", 0, DESKTOP, false, false},
        {"9555", 0, NODE_TYPE_EXTERNAL_NUMBER, false, true},
        {"5100", 0, 0, false, true},          // inter-zone
        {"DeskTop", 0, 0, false, false},      // a template
        {"G1", 0, 0, false, true},
        {"G1", NODE_TYPES_NON_PARTY, 0, false, false},
        {"100", 0, ADMIN_GROUP, false, false},
        {"", 0, 0, false, false},
    };
    for (const Case& c : cases) {
        uint32_t error = 0;
        // The call takes each mask as two 32-bit halves, low before high.
        bool dialable = kd.IsDialableNumber(c.number, &error, MaskLow(c.exclude), MaskHigh(c.exclude),
                                            MaskLow(c.require), MaskHigh(c.require), c.prefix);
        EXPECT_EQ(dialable, c.dialable) << c.number;
        // The error output is 1019 on refusal and 0 on success.
        EXPECT_EQ(error, dialable ? 0u : 1019u) << c.number;
    }
    EXPECT_TRUE(Shown().empty()) << "with an error output nothing is shown";
    // With no error output the same refusal is shown as a box instead, and with a different text,
    // 1015.
    EXPECT_FALSE(kd.IsDialableNumber("77", nullptr, 0, 0, 0, 0, false));
    EXPECT_EQ(Shown(), std::vector<std::string>{LoadResString(1015)});

    EXPECT_TRUE(kd.IsExternalNumber("91"));
    // At least one digit has to follow the external prefix.
    EXPECT_FALSE(kd.IsExternalNumber("9")) << "a proper prefix only";
    EXPECT_TRUE(kd.IsValidCallParty("100", false));
    EXPECT_FALSE(kd.IsValidCallParty("G1", false)) << "a non-party type";
    EXPECT_FALSE(kd.IsValidCallParty("DeskTop", false));
    // Node 300 forwards to 100 when busy, which is enough to make 100 a target.
    EXPECT_TRUE(kd.IsForwardTarget("100"));
    EXPECT_FALSE(kd.IsForwardTarget("101"));

    std::vector<uint8_t*> out;
    std::vector<std::string> numbers;
    // An exclusion list that matches no node yields an empty result, not the full list.
    kd.GetDialableNodes({"missing"}, out, MaskLow(DESKTOP), 0, &numbers);
    EXPECT_TRUE(out.empty()) << "no excluded key names a node";
    // Only 100 is left: 201 is excluded by key, 200 is of type 7, DeskTop is a template and 300
    // has neither of the wanted types.
    kd.GetDialableNodes({"201"}, out, MaskLow(DESKTOP | NODE_TYPE_HUNTING_GROUP), 0, &numbers);
    EXPECT_EQ(numbers, (std::vector<std::string>{"100"}));
}

TEST_F(Lookup, NumbersAndAliasesThatMayBeAssigned)
{
    Rows nodes(tables::NodeBase::kId);
    nodes.Add(Node("1234", DESKTOP, 1, -1, "Desk"))
        .Add(Node("56", NODE_TYPE_ZONE, 2, -1, "Zone56"))
        .Add(Node("77", DESKTOP, 3, -1, "Seven"));
    Rows groups(tables::Groups::kId);
    // The group "Broken" has an empty number, which is a prefix of any text. It has to be passed
    // over, or the free number 3 would be refused.
    groups.Add({{"Name", std::string("Hunting Group")}, {"Number", std::string("12")}})
        .Add({{"Name", std::string("Broken")}, {"Number", std::string("")}});
    Rows h323(tables::H323::kId);
    h323.Add({{"Number", std::string("77")}, {"Alias", std::string("890")}, {"AliasType", 0}})
        .Add({{"Number", std::string("77")}, {"Alias", std::string("host")}, {"AliasType", 5}});
    Load({&nodes, &groups, &h323});

    const std::string used1234 = FormatResString(1032, {"12", "Hunting Group"});
    // A clash works in both directions: 1299 begins with group 12, and 1 would itself be a prefix
    // of 12. A zone is the exception, so 567 is free beside zone 56. An unchanged number passes
    // before these rules are applied, as 1234 does although 12 begins it.
    struct Case {
        const char* number;
        const char* current;
        bool ok;
        std::string box;
    } cases[] = {
        {"1299", "", false, used1234},                                  // group 12 is its prefix
        {"123", "", false, FormatResString(1032, {"12", "Hunting Group"})},
        {"3", "", true, ""},
        {"1", "", false, FormatResString(1032, {"12", "Hunting Group"})}, // it is a prefix of 12
        {"567", "", true, ""},                                          // a zone clashes only when equal
        {"56", "", false, FormatResString(1032, {"56", "Zone56"})},
        {"8901", "", false, FormatResString(1032, {"890", "Seven"})},   // an E.164 alias
        {"8901", "77", true, ""},                                       // the alias belongs to the current number
        {"1234", "1234", true, ""},                                     // unchanged
        {"12a4", "", false, LoadResString(1557)},
        {"", "5", false, LoadResString(1557)},
        {"333333333333333333333333333333333", "", false, FormatResString(1561, {"32"})},
        {"33333333333333333333333333333333", "", true, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kd.CheckE164Number(c.number, c.current, true), c.ok) << c.number;
        std::vector<std::string> shown = Shown();
        // Exactly one box is expected per refusal and none on success, so a check that went on to
        // report a second clash would fail here.
        EXPECT_EQ(shown, c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box}) << c.number;
    }
    EXPECT_FALSE(kd.CheckE164Number("1299", "", false));
    EXPECT_TRUE(Shown().empty()) << "no box without the show flag";

    // The type decides the rule. Type 0 is judged like a number and gives the same box as 1299
    // above, type 4 needs text on both sides of an @, and type 5 has to be unused among aliases of
    // its own type, which is why "host" passes as type 6.
    struct AliasCase {
        const char* alias;
        int type;
        bool show;
        bool ok;
        std::string box;
    } aliases[] = {
        {"anything", 2, true, true, ""},
        {"mail", 4, false, false, LoadResString(1567)}, // shown even without the show flag
        {"@mail", 4, false, false, LoadResString(1567)},
        {"mail@", 4, false, false, LoadResString(1567)},
        {"m@il", 4, true, true, ""},
        {"host", 5, true, false, FormatResString(1184, {"Seven", "77"})},
        {"host", 6, true, true, ""},
        {"1299", 0, true, false, used1234},
    };
    for (const AliasCase& a : aliases) {
        EXPECT_EQ(kd.CheckAlias(a.alias, "", a.type, false, a.show), a.ok) << a.alias;
        std::vector<std::string> shown = Shown();
        EXPECT_EQ(shown, a.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{a.box}) << a.alias;
    }
    EXPECT_TRUE(kd.CheckAlias("host", "host", 5, false, true)) << "the current alias";
    // With the fourth argument set, the current value no longer excuses the alias, so 1299 is
    // judged as new and clashes with group 12.
    EXPECT_FALSE(kd.CheckAlias("1299", "1299", 0, true, false)) << "the current value cleared";
}

TEST_F(Lookup, NumberProposedForANewNode)
{
    // The search starts at the System record's first number and takes the first one free of
    // clashes, prefixes included. With 100 and 1011 taken, 101 would be a prefix of 1011, so the
    // search continues behind that node, at 1012.
    struct Case {
        const char* name;
        std::vector<const char*> numbers;
        const char* first;
        const char* proposal;
    } cases[] = {
        {"gap", {"100", "101", "103"}, "100", "102"},
        {"no numeric nodes", {"abc"}, "100", "100"},
        {"none at all", {}, "100", "100"},
        {"below the start", {"5", "100", "101"}, "100", "102"},
        {"a clash skips past the clashing node", {"100", "1011", "abc"}, "100", "1012"},
        {"numbers behind the start run", {"100", "102", "103"}, "100", "101"},
    };
    for (const Case& c : cases) {
        // A cache of its own for each case keeps the nodes of one from taking numbers in the next.
        CacheFixture f;
        Rows nodes(tables::NodeBase::kId);
        for (const char* n : c.numbers)
            nodes.Add(Node(n, DESKTOP));
        Rows system(tables::System::kId);
        system.Add({{"SysFirstNumberInNumberingPlan", std::string(c.first)}});
        f.Load({&nodes, &system});
        std::string proposal;
        EXPECT_TRUE(f.kd.GetDefaultNodeNumber(MaskLow(DESKTOP), 0, proposal, false)) << c.name;
        EXPECT_EQ(proposal, c.proposal) << c.name;
    }

    Rows nodes(tables::NodeBase::kId);
    // The proposal is one above the highest number behind the group's prefix, compared without
    // regard to case: G1 and g5 give G6, not the gap at G2. H9 has another prefix and does not
    // count.
    nodes.Add(Node("G1", ADMIN_GROUP)).Add(Node("g5", ADMIN_GROUP)).Add(Node("H9", ADMIN_GROUP));
    Rows groups(tables::Groups::kId);
    // The group record supplies the prefix, found by the type's name; the Hunting Group's is
    // empty, so there is nothing to build a proposal on.
    groups.Add({{"Name", std::string("Administrative Group")}, {"Number", std::string("G")}})
        .Add({{"Name", std::string("Hunting Group")}, {"Number", std::string("")}});
    Load({&nodes, &groups});
    std::string proposal;
    EXPECT_TRUE(kd.GetDefaultNodeNumber(MaskLow(ADMIN_GROUP), 0, proposal, false)) << "a non-party type goes by name";
    EXPECT_EQ(proposal, "G6");
    EXPECT_FALSE(kd.GetDefaultNodeNumber(MaskLow(NODE_TYPE_HUNTING_GROUP), 0, proposal, true))
        << "a group without a number proposes nothing";
    // This cache was loaded without a System table, so a desktop number has no starting point.
    EXPECT_FALSE(kd.GetDefaultNodeNumber(MaskLow(DESKTOP), 0, proposal, false)) << "no System record";
    // The last argument asks for the group's prefix even for a party type, and no group is named
    // for desktops here.
    EXPECT_FALSE(kd.GetDefaultNodeNumber(0x200, 0, proposal, true)) << "no DeskTop group";
}

// Before a first load the entry has no cache at all, and the lookups must answer with null, an
// empty result or false instead of reaching for a table.
TEST(LookupNoCache, EverythingAnswersNothing)
{
    CKernelData kd;
    std::vector<uint8_t*> rows;
    std::string s;
    kd.GetNodeRecords({"1"}, rows);
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(kd.FindRecord("1", tables::NodeBase::kId), nullptr);
    EXPECT_EQ(kd.GetTemplateNode(0x200, 0), nullptr);
    EXPECT_EQ(kd.GetGatekeeperNumber(), "");
    EXPECT_FALSE(kd.FindNodeForDialString("1", s));
    EXPECT_FALSE(kd.GetDefaultNodeNumber(0x200, 0, s, false));
    EXPECT_EQ(kd.GetAdminLevel(), 0);
    EXPECT_EQ(kd.GetSystemRecord(), nullptr);
}

} // namespace
