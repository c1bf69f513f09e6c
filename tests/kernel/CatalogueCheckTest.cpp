// The table catalogue is large and typed in once; these tests make any slip in it
// (an offset, a size, a stated length, an id) fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "kernel/tables/TableCatalogue.h"

namespace {

// One line of the hand-kept list. It is compared with TableCatalogue() by position, so it must
// keep the catalogue's order as well as its ids. Example: Admin has fields of 33, 129 and 1 bytes,
// the first of them its key, which gives 3 fields, 163 row bytes and 33 key bytes.
struct ExpectedTable {
    int id;
    const char* name;
    unsigned fields;
    unsigned rowBytes;
    unsigned keyBytes;
};

// The table list as the kernel documents it: id, name, field count, row length,
// key-row length. Independent of the field lists, so an edit of both fails here.
const ExpectedTable kExpected[] = {
    {1, "AccordGW", 2, 66, 33},
    {2, "RurazoVevudezUdaz", 2, 66, 33},
    {3, "Admin", 3, 163, 33},
    {4, "AdministrativeGroups", 2, 66, 66},
    {5, "ALGMulticastDistribution", 2, 50, 50},
    {6, "ApplicationVersions", 15, 1434, 4},
    {7, "AppUpgrade", 19, 2400, 33},
    {8, "DorneBind", 5, 266, 8},
    {9, "DorneHabilitation", 9, 1423, 4},
    {10, "DornePopulation", 11, 1553, 8},
    {11, "DorneResult", 12, 2500, 106},
    {12, "DorneSearch", 6, 657, 8},
    {13, "DorneSearchField", 7, 405, 12},
    {14, "DorneServers", 12, 1624, 4},
    {15, "Billing", 21, 2592, 4},
    {16, "BWGroup", 11, 67, 33},
    {17, "BWGroupMasks", 3, 67, 67},
    {18, "CCService", 2, 37, 33},
    {19, "CCView", 13, 351, 12},
    {20, "CCViewMembers", 3, 261, 260},
    {21, "Conference", 22, 3378, 4},
    {22, "ConferenceMember", 18, 1409, 8},
    {23, "ConferenceMemberStatus", 15, 1160, 8},
    {24, "DedicatedMCUServiceGroups", 2, 66, 66},
    {25, "DeskTopAddressBook", 3, 35, 33},
    {26, "DeskTopCallManagement", 7, 40, 33},
    {27, "DeskTopCamera", 2, 34, 33},
    {28, "DeskTopData", 5, 37, 33},
    {29, "DeskTopIPTV", 3, 35, 33},
    {30, "DeskTopLANCall", 3, 35, 33},
    {31, "DeskTopLDAPDirectories", 3, 35, 33},
    {32, "DeskTopMultiCast", 3, 35, 33},
    {33, "DeskTopUserData", 24, 1971, 33},
    {34, "DeskTopVideo", 3, 35, 33},
    {35, "DistributionGroups", 5, 84, 68},
    {36, "DistributionTabs", 3, 68, 35},
    {37, "BrisaAudio", 7, 71, 65},
    {38, "BrisaData", 3, 67, 65},
    {39, "BrisaGeneral", 8, 183, 65},
    {40, "BrisaISDN", 16, 440, 65},
    {41, "BrisaLAN", 9, 226, 65},
    {42, "BrisaUser", 18, 834, 33},
    {43, "BrisaVideo", 2, 66, 65},
    {44, "BastiaServers", 7, 2216, 19},
    {45, "GateWayServiceListRules", 6, 47, 33},
    {46, "GenericBox", 2, 289, 33},
    {47, "GKRelay", 31, 795, 33},
    {48, "Groups", 2, 66, 33},
    {49, "H323", 17, 1087, 33},
    {50, "H323EndPoint", 1, 33, 33},
    {51, "H323Gateway", 5, 88, 33},
    {52, "H323GatewayService", 2, 34, 33},
    {53, "H323PhysicalDevice", 10, 489, 33},
    {54, "H323Registration", 20, 1304, 2},
    {55, "HardwareInfo", 29, 485, 65},
    {56, "CorsaProperties", 27, 2337, 33},
    {57, "HDProperties", 46, 2099, 33},
    {58, "HuntingGroups", 3, 68, 68},
    {59, "HuntingGroupsDir", 3, 35, 33},
    {60, "Strovia", 12, 1198, 33},
    {61, "Layouts", 3, 75, 2},
    {62, "LayoutTransitions", 4, 197, 2},
    {63, "LDAPEntries", 5, 1064, 37},
    {64, "LDAPFieldMsg", 3, 293, 37},
    {65, "LDAPLogin", 11, 972, 4},
    {66, "LDAPMap", 6, 523, 4},
    {67, "LDAPObjectClasses", 3, 73, 8},
    {68, "LDAPServers", 54, 2906, 4},
    {71, "LoginStatus", 25, 6904, 106},
    {72, "MCUService", 10, 115, 33},
    {73, "MitelPBX", 7, 76, 17},
    {74, "MitelPhone", 12, 88, 33},
    {75, "NeighboringGatekeepers", 15, 334, 33},
    {76, "NodeBase", 48, 5159, 33},
    {77, "NonRegisteredEndPoint", 3, 163, 33},
    {78, "NumberManipulationGroups", 3, 291, 2},
    {79, "NumberManipulationMembers", 3, 6, 4},
    {80, "NumberManipulationRules", 7, 169, 4},
    {81, "NumberManipulationTable", 2, 35, 2},
    {82, "PendingLDAPProxyMessages", 50, 5152, 4},
    {83, "PickupGroups", 2, 66, 66},
    {84, "ProductTemplate", 5, 79, 2},
    {85, "ReportFiles", 3, 261, 260},
    {86, "Reports", 3, 311, 4},
    {87, "RoutingBlockRules", 5, 72, 71},
    {88, "RoutingData", 5, 63, 38},
    {89, "RoutingLocations", 5, 327, 4},
    {90, "RoutingPrefixes", 2, 21, 21},
    {91, "RunTimeStatMsg", 6, 329, 66},
    {92, "RunTimeStats", 36, 422, 33},
    {93, "SDPSessions", 43, 9746, 256},
    {94, "SecondaryAliases", 3, 290, 290},
    {95, "Servers", 2, 35, 35},
    {96, "SIPua", 1, 33, 33},
    {97, "System", 64, 1034, 2},
    {98, "SystemServers", 6, 59, 2},
    {99, "TextSize", 5, 114, 0},
    {100, "TraceLog", 10, 333, 4},
    {101, "ZRBridgeMCU", 13, 624, 33},
    {102, "ZRBridgeService", 68, 1601, 33},
    {103, "TARN", 27, 1686, 33},
    {104, "TARNHWTevloAudio", 2, 66, 65},
    {105, "TARNHWGeneral", 4, 323, 65},
    {106, "TARNHWOstrelAudio", 2, 66, 65},
    {107, "TARNHWRing", 4, 578, 65},
    {108, "TARNHWPaloAudio", 2, 67, 65},
    {109, "RPXDeskTopAdvancedAudio", 14, 46, 33},
    {110, "RPXDeskTopAdvancedVideo", 43, 93, 33},
    {111, "RPXDeskTopAudio", 6, 41, 33},
    {112, "RPXDeskTopCamera", 2, 34, 33},
    {113, "RPXDeskTopTevloAudio", 2, 34, 33},
    {114, "RPXDeskTopData", 3, 35, 33},
    {115, "RPXDeskTopIPTV", 2, 37, 33},
    {116, "RPXDeskTopLANCall", 4, 36, 33},
    {117, "RPXDeskTopOstrelAudio", 5, 37, 33},
    {118, "RPXDeskTopMultiCast", 11, 138, 33},
    {119, "RPXDeskTopQOS", 4, 36, 33},
    {120, "RPXDeskTopUserData", 5, 229, 33},
    {121, "RPXDeskTopVideo", 6, 38, 33},
    {122, "RPXHWBChannelNumbers", 7, 263, 65},
    {123, "RPXHWCamera", 5, 69, 65},
    {124, "RPXHWTevloAudio", 5, 643, 65},
    {125, "RPXHWDialing", 6, 137, 65},
    {126, "RPXHWGeneral", 11, 241, 65},
    {127, "RPXHWISDNGeneral", 10, 107, 65},
    {128, "RPXHWOstrelAudio", 4, 68, 65},
    {129, "RPXHWMSNNumbers", 11, 395, 65},
    {130, "RPXHWSPIDNumbers", 8, 264, 65},
    {131, "RPXHWPaloAudio", 5, 69, 65},
    {132, "KelvoCodec", 6, 38, 33},
    {133, "KelvoISDN", 13, 801, 33},
    {134, "KelvoLAN", 10, 248, 33},
    {135, "VIPAudioDelay", 5, 11, 9},
};

bool ContainsProblem(const std::vector<std::string>& problems, const std::string& text)
{
    // Looks for a part of the message, so a case can quote only the words that matter, and further
    // problems found in the same table do not disturb it.
    return std::any_of(problems.begin(), problems.end(),
                       [&](const std::string& p) { return p.find(text) != std::string::npos; });
}

}  // namespace

// Runs the real catalogue through the check that the last test proves able to fail. Each problem
// becomes a failure of its own and the loop goes on, so one run lists all that the check returns.
TEST(CatalogueCheck, DeclaredLayoutsAreSound)
{
    std::vector<std::string> problems = CheckCatalogue(TableCatalogue());
    for (const std::string& p : problems)
        ADD_FAILURE() << p;
}

// CheckCatalogue can only tell whether a table agrees with itself. A field dropped together with
// its stated count and lengths would pass there; held against the separate list, it fails here.
TEST(CatalogueCheck, TablesIdsAndLengthsAreTheDocumentedOnes)
{
    auto catalogue = TableCatalogue();
    // 135 ids less the unused 69 and 70 make 133. Both sizes are asserted because the loop below
    // indexes the two lists with the same i.
    ASSERT_EQ(catalogue.size(), 133u);
    ASSERT_EQ(std::size(kExpected), 133u);
    for (size_t i = 0; i < catalogue.size(); ++i) {
        const CatalogueTable& t = catalogue[i];
        const ExpectedTable& e = kExpected[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(t.id, e.id);
        EXPECT_STREQ(t.name, e.name);
        EXPECT_EQ(t.fields.size(), e.fields);
        EXPECT_EQ(t.rowBytes, e.rowBytes);
        EXPECT_EQ(t.keyBytes, e.keyBytes);
    }
    // A set drops duplicates, so 133 entries mean 133 different ids. As the loop after it finds
    // 133 of them between 1 and 135, none can lie outside that range.
    std::set<int> ids;
    for (const CatalogueTable& t : catalogue)
        ids.insert(t.id);
    EXPECT_EQ(ids.size(), 133u);
    for (int id = 1; id <= 135; ++id)
        EXPECT_EQ(ids.count(id), (id == 69 || id == 70) ? 0u : 1u) << id;
}

TEST(CatalogueCheck, OnlyTheKernelsTypeCodesWithTheirWidths)
{
    // Text is the one type whose size is chosen field by field, so it is held to a range; for the
    // other codes the width follows from the type.
    const std::set<uint32_t> codes = {1, 2, 3, 4, 7, 8, 10};
    for (const CatalogueTable& t : TableCatalogue())
        for (const CatalogueField& f : t.fields) {
            EXPECT_TRUE(codes.count(f.type)) << t.name << "." << f.name;
            if (f.type == CATALOGUE_TEXT) {
                EXPECT_TRUE(f.size >= 5 && f.size <= 2049) << t.name << "." << f.name;
            }
            else
                EXPECT_EQ(f.size, CatalogueTypeWidth(f.type)) << t.name << "." << f.name;
        }
}

// Key k lies in the saved-key record at the sum of the sizes of the table's first k
// fields: keys come first everywhere except in SDPSessions and VIPAudioDelay, where
// the rule still holds. Code that builds key records relies on it.
TEST(CatalogueCheck, KeyConventions)
{
    // The counters guard the two size checks in the loop. Those run only for a table whose single
    // key has the expected name, so a renamed or added key would skip them silently; the totals at
    // the end would then no longer match.
    int byNumber = 0, byHwUniqueId = 0;
    for (const CatalogueTable& t : TableCatalogue()) {
        std::vector<const CatalogueField*> keys;
        for (const CatalogueField& f : t.fields)
            if (f.IsKey())
                keys.push_back(&f);
        uint32_t leading = 0;
        for (size_t k = 0; k < keys.size(); ++k) {
            EXPECT_EQ(uint32_t(keys[k]->keyOffset), leading) << t.name << "." << keys[k]->name;
            // Adds the size of field k, not of key k. In VIPAudioDelay the first three fields take
            // 2 + 2 + 4 = 8 bytes, which is where its fourth key, RecordType, is saved.
            leading += t.fields[k].size;
        }
        if (keys.size() == 1 && std::string(keys[0]->name) == "Number") {
            ++byNumber;
            EXPECT_EQ(keys[0]->size, 33) << t.name;
        }
        if (keys.size() == 1 && std::string(keys[0]->name) == "HWUniqueID") {
            ++byHwUniqueId;
            EXPECT_EQ(keys[0]->size, 65) << t.name;
        }
        bool leadingKeys = true;
        for (size_t k = 0; k < keys.size(); ++k)
            leadingKeys = leadingKeys && keys[k] == &t.fields[k];
        std::string name = t.name;
        // Works both ways: another table with a plain field in front of a key fails, and so does
        // either exception once its keys are moved to the front. A table without keys counts as
        // leading.
        EXPECT_EQ(leadingKeys, name != "SDPSessions" && name != "VIPAudioDelay") << name;
    }
    EXPECT_EQ(byNumber, 52);
    EXPECT_EQ(byHwUniqueId, 21);

    const CatalogueTable* textSize = FindCatalogueTable("TextSize");
    ASSERT_NE(textSize, nullptr);
    EXPECT_EQ(textSize->keyBytes, 0u);

    // The two tables whose keys do not all lead.
    static_assert(tables::SDPSessions::Origin.index == 1 && tables::SDPSessions::Origin.keyOffset == 0);
    // The compiler checks these, so a moved key stops the build. Origin is field 1 and yet has key
    // offset 0, because key offsets count within the saved-key record and not within the row.
    static_assert(tables::SDPSessions::kKeyBytes == 256);
    static_assert(tables::VIPAudioDelay::TxNodeType.keyOffset == 0 && tables::VIPAudioDelay::RxNodeType.keyOffset == 2);
    static_assert(tables::VIPAudioDelay::CallBW.keyOffset == 4 && tables::VIPAudioDelay::RecordType.keyOffset == 8);
    static_assert(!tables::VIPAudioDelay::Delay.IsKey() && tables::VIPAudioDelay::kKeyBytes == 9);
}

// Offsets that readers use directly on packed rows.
TEST(CatalogueCheck, OffsetsReadDirectly)
{
    // Rows are packed without padding, so an offset is the sum of the sizes in front of it. The
    // key fills bytes 0 to 32, and Description follows at 33.
    static_assert(tables::NodeBase::Description.offset == 33);
    static_assert(tables::NodeBase::StrIPAddress.offset == 66);
    // An 8-byte integer at an odd offset: it has to be copied out of the row, for instance with
    // memcpy, since reading it through a cast pointer would be a misaligned access.
    static_assert(tables::NodeBase::NodeTypeMask.offset == 185 && tables::NodeBase::NodeTypeMask.size == 8);
    static_assert(tables::NodeBase::UniqueID.offset == 195);
    static_assert(tables::NodeBase::MACAddress.offset == 199 && tables::NodeBase::MACAddress.size == 65);
    static_assert(tables::NodeBase::BuildNumber.offset == 308 && tables::NodeBase::BuildNumber.size == 33);
    static_assert(tables::NodeBase::ParentUniqueID.offset == 349);
    static_assert(tables::NodeBase::BWGroup.offset == 5120 && tables::NodeBase::StaticallyFixedToBWGroup.offset == 5124);
    static_assert(tables::RPXHWGeneral::BoardType.offset == 65 && tables::RPXHWGeneral::BoardType.size == 2);
    static_assert(tables::RPXHWGeneral::kId == 126 && tables::NodeBase::kId == 76);
    // 33 + 129 = 162, the last byte of the 163-byte row.
    static_assert(tables::Admin::AdminLevel.offset == 162);
    static_assert(tables::TARN::RPXVersion.offset == 356 && tables::TARN::AppVersion.offset == 646);
    SUCCEED();
}

TEST(CatalogueCheck, LookupByIdAndName)
{
    // The ids without a table are edges: 0 and 136 lie just outside the range, 69 and 70 are the
    // gaps inside it, and -1 and 32767 would run far out of bounds if an id were used as an index
    // unchecked.
    struct Case {
        int id;
        const char* name;  // null: no table
    } cases[] = {{1, "AccordGW"}, {76, "NodeBase"}, {126, "RPXHWGeneral"}, {135, "VIPAudioDelay"},
                 {0, nullptr},    {69, nullptr},    {70, nullptr},         {136, nullptr},
                 {-1, nullptr},   {32767, nullptr}};
    for (const Case& c : cases) {
        const CatalogueTable* t = FindCatalogueTable(c.id);
        if (!c.name) {
            EXPECT_EQ(t, nullptr) << c.id;
            continue;
        }
        ASSERT_NE(t, nullptr) << c.id;
        EXPECT_STREQ(t->name, c.name);
        // The same address, not just equal contents: both lookups must lead to one entry.
        EXPECT_EQ(FindCatalogueTable(c.name), t);
    }
    // Names match exactly: case counts, and a longer name that merely starts with a table's name
    // is not found.
    EXPECT_EQ(FindCatalogueTable("nodebase"), nullptr);
    EXPECT_EQ(FindCatalogueTable(""), nullptr);
    EXPECT_EQ(FindCatalogueTable("NodeBaseX"), nullptr);
}

// The check itself must catch each kind of slip; each case spoils one copy of a table.
TEST(CatalogueCheck, CheckCatchesEverySlip)
{
    // Small enough to follow by hand: offsets 0, 33 and 162, row 163, key 33. It has a key, a text
    // that is no key and a one-byte integer, so the field slips below can all be made in it.
    const CatalogueTable& admin = *FindCatalogueTable("Admin");  // AdminName key 33, AdminPassword 129, AdminLevel 1
    // A plain function pointer, so the lambdas cannot capture and work only on the copies passed
    // in. A keyOffset of -1 marks a field that is no key, which is why -2 is a slip and why -1 on
    // the first field brings the key length to 0. The short text also moves the next offset to 33
    // + 4 = 37, so that no offset problem is mixed in.
    struct Case {
        const char* what;
        void (*spoil)(std::vector<CatalogueField>&, CatalogueTable&);
        const char* problem;
    } cases[] = {
        {"offset", [](auto& f, auto&) { f[2].offset = 161; }, "Admin.AdminLevel: offset 161"},
        {"integer size", [](auto& f, auto&) { f[2].size = 2; }, "size 2 for type code 2"},
        {"short text", [](auto& f, auto&) { f[1].size = 4; f[2].offset = 37; }, "text of 4 bytes"},
        {"unknown type", [](auto& f, auto&) { f[2].type = 5; }, "type code 5"},
        {"row length", [](auto&, auto& t) { t.rowBytes = 164; }, "row length 163, stated 164"},
        {"key length", [](auto&, auto& t) { t.keyBytes = 34; }, "key-row length 33, stated 34"},
        {"field count", [](auto&, auto& t) { t.fieldCount = 4; }, "3 fields, stated 4"},
        {"key offset", [](auto& f, auto&) { f[0].keyOffset = 1; }, "key offset 1, expected 0"},
        {"stray key offset", [](auto& f, auto&) { f[1].keyOffset = -2; }, "key offset -2"},
        {"duplicate field", [](auto& f, auto&) { f[2].name = "AdminName"; }, "declared twice"},
        {"key flag lost", [](auto& f, auto&) { f[0].keyOffset = -1; }, "key-row length 0, stated 33"},
    };
    for (const Case& c : cases) {
        // Copies, so the shared catalogue stays as it is and each case starts from a sound table.
        std::vector<CatalogueField> fields(admin.fields.begin(), admin.fields.end());
        CatalogueTable copy = admin;
        c.spoil(fields, copy);
        copy.fields = fields;
        std::vector<std::string> problems = CheckCatalogueTable(copy);
        EXPECT_TRUE(ContainsProblem(problems, c.problem)) << c.what;
    }

    // Duplicates show only across tables, hence CheckCatalogue on a short list of the first three,
    // with ids 1, 2 and 3.
    std::vector<CatalogueTable> twice(TableCatalogue().begin(), TableCatalogue().begin() + 3);
    twice[2].id = twice[0].id;
    EXPECT_TRUE(ContainsProblem(CheckCatalogue(twice), "id 1 used twice"));
    // Gives the third table an id of its own again, so that the id is no longer doubled when the
    // name is.
    twice[2].id = 70;
    twice[2].name = twice[1].name;
    EXPECT_TRUE(ContainsProblem(CheckCatalogue(twice), "name used twice"));
    twice[2].id = 136;
    EXPECT_TRUE(ContainsProblem(CheckCatalogue(twice), "id 136"));
}
