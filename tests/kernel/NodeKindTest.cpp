// Node types and kinds: every row of the type and kind tables, the refinements by
// model code and board type, and the values that must map to nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "infra/Trace.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/TableCatalogue.h"
#include "support/TestEnv.h"
#include "tests/kernel/NodeRecord.h"

using corvane::test::NodeRecord;

namespace {

// One expected row of the type table. Each 64-bit mask is written as two 32-bit halves that
// MakeMask joins: a bit in the low half keeps its position, a bit in the high half moves up by 32.
// For "Brisa" the type {0, 0x1} is bit 32, while its kind 0x8000 sits in the low half as bit 15.
struct TypeCase {
    uint32_t low, high;
    const char* name;  // null: no name
    uint32_t kindLow, kindHigh;
};
// Each row sets a single type bit. A null name does not mean a null kind: type 0x800 has no name
// but still maps to kind bit 33. Two rows share the kind 0x400, the types 0x40000000 and high 0x8,
// so the mapping cannot be inverted from this table alone.
const TypeCase kTypeCases[] = {
    {0x1, 0, "Administrator", 0x2, 0},
    {0x4, 0, "Zone", 0x4000000, 0},
    {0x10, 0, "Short Dial", 0x40000000, 0},
    {0x20, 0, "Non-Registered Device", 0x10000000, 0},
    {0x40, 0, "Permanent Non-Registered Device", 0x20000000, 0},
    {0x80, 0, "Mitel Phone", 0, 0x4},
    {0x100, 0, "H.323 MCU Service", 0x800, 0},
    {0x200, 0, "DeskTop", 0x200, 0},
    {0x400, 0, "Halvo", 0x2000000, 0},
    {0x800, 0, nullptr, 0, 0x2},
    {0x1000, 0, "Kivo", 0, 0x1000},
    {0x2000, 0, "Corsa", 0, 0x100000},
    {0x8000, 0, "TARN Conference Bridge", 0, 0x1},
    {0x10000, 0, "Zephra", 0, 0x80000},
    {0x20000, 0, "Hunting Group", 0x8, 0},
    {0x40000, 0, "Administrative Group", 0x40, 0},
    {0x1000000, 0, "H.323 End Point", 0x10, 0},
    {0x8000000, 0, "H.323 Gatekeeper", 0x100, 0},
    {0x20000000, 0, "H.323 Gateway Service", 0x2000, 0},
    {0x40000000, 0, "H.323 MCU", 0x400, 0},
    {0x80000000, 0, "H.323 Gateway", 0x1000, 0},
    {0, 0x1, "Brisa", 0x8000, 0},
    {0, 0x2, "Gateway Service Hunting Group", 0x4000, 0},
    {0, 0x4, "LDAPProxy", 0x10000, 0},
    {0, 0x8, "Rurare MCU", 0x400, 0},
    {0, 0x10, "MCU Service Permission Group", 0x1000000, 0},
    {0, 0x20, "Rurare MCU Hunting Group", 0x800000, 0},
    {0, 0x40, "Rurare Meeting Room", 0x80000000, 0},
    {0, 0x80, "Rurare GW", 0, 0x400},
    {0, 0x100, nullptr, 0, 0x10},
    {0, 0x400, "SIP Proxy", 0, 0x100},
    {0, 0x800, "SIP User Agent", 0, 0x200},
    {0, 0x1000, nullptr, 0, 0x80},
    {0, 0x4000, "Ad-Hoc Permission Group", 0, 0x8000},
    {0, 0x8000, "ZRBService", 0, 0x10000},
    {0, 0x20000, nullptr, 0, 0x200000},
    {0, 0x80000, "KivoHD", 0, 0x800000},
    {0, 0x100000, "Vaultis Proxy", 0, 0x20000},
    {0, 0x200000, "BWGroup", 0, 0x40000},
};

// One expected row for a kind, read in the opposite direction: catLow and catHigh are the type
// mask the kind leads back to, with 0 for none. The image columns hold -1 where there is no
// picture; folderImage is the index expected once the top bit of the high half is set as well.
struct KindCase {
    uint32_t low, high;
    uint32_t catLow, catHigh;
    int image, folderImage;
};
// Going from type to kind and back need not return the starting type. Type 0x20000 gives kind 0x8,
// whose category here is 0x40000. Kinds 0x20000 to 0x100000 lead back to type 0x200, as 0x200
// itself does, because refined kinds keep the type they were refined from.
const KindCase kKindCases[] = {
    {0x1, 0, 0, 0, 0, -1},
    {0x2, 0, 0x1, 0, 1, 1},
    {0x4, 0, 0, 0, 3, 3},
    {0x8, 0, 0x40000, 0, 2, 2},  // Hunting Group: the Administrative Group type, as the kernel documents it
    {0x10, 0, 0x1000000, 0, 4, 4},
    {0x20, 0, 0, 0, 5, 5},
    {0x40, 0, 0x40000, 0, 6, 6},
    {0x80, 0, 0, 0, -1, 7},
    {0x100, 0, 0x8000000, 0, 8, -1},
    {0x200, 0, 0x200, 0, 13, 13},
    {0x400, 0, 0x40000000, 0, 10, 10},
    {0x800, 0, 0x100, 0, 12, -1},
    {0x1000, 0, 0x80000000, 0, 9, 9},
    {0x2000, 0, 0x20000000, 0, 11, -1},
    {0x4000, 0, 0, 0x2, 14, 14},
    {0x8000, 0, 0, 0x1, 15, 15},
    {0x10000, 0, 0, 0x4, 16, 17},
    {0x20000, 0, 0x200, 0, 18, 18},
    {0x40000, 0, 0x200, 0, 19, 19},
    {0x80000, 0, 0x200, 0, 20, 20},
    {0x100000, 0, 0x200, 0, 21, 21},
    {0x200000, 0, 0, 0, -1, 22},
    {0x400000, 0, 0, 0, -1, 23},
    {0x800000, 0, 0, 0x20, 25, 25},
    {0x1000000, 0, 0, 0x10, 24, 24},
    {0x2000000, 0, 0x400, 0, 26, -1},
    {0x4000000, 0, 0x4, 0, 27, 27},
    {0x10000000, 0, 0x20, 0, 28, 28},
    {0x20000000, 0, 0x40, 0, 29, 29},
    {0x40000000, 0, 0x10, 0, 30, 30},
    {0x80000000, 0, 0, 0x40, 31, 31},
    {0, 0x1, 0x8000, 0, 32, 32},
    {0, 0x2, 0x800, 0, 33, -1},
    {0, 0x4, 0x80, 0, 34, 34},
    {0, 0x8, 0x200, 0, 20, -1},
    {0, 0x10, 0, 0x100, 7, -1},
    {0, 0x80, 0, 0x1000, 37, -1},
    {0, 0x100, 0, 0x400, 38, -1},
    {0, 0x200, 0, 0x800, 39, 39},
    {0, 0x400, 0, 0x80, 40, 40},
    {0, 0x800, 0, 0, -1, -1},
    {0, 0x1000, 0x1000, 0, 41, 41},  // category without a record
    {0, 0x2000, 0x1000, 0, 21, 21},
    {0, 0x4000, 0x1000, 0, 42, 42},
    {0, 0x8000, 0, 0x4000, 43, 43},
    {0, 0x10000, 0, 0x8000, 12, -1},
    {0, 0x20000, 0, 0x100000, 7, 7},
    {0, 0x40000, 0, 0x200000, 7, 7},
    {0, 0x80000, 0x10000, 0, 44, 44},
    {0, 0x100000, 0x2000, 0, 45, 45},
    {0, 0x200000, 0, 0x20000, 37, -1},
    {0, 0x400000, 0x8000, 0, 32, 32},
    {0, 0x800000, 0, 0x80000, 42, 42},
    {0, 0x1000000, 0x8000, 0, 32, 32},
    {0, 0x2000000, 0, 0x8000, 12, -1},
    {0, 0x4000000, 0, 0x8000, 12, -1},
};

}  // namespace

// Walks the expected rows through both lookups, name and kind, without a node record.
TEST(NodeKind, EveryTypeHasItsNameAndKind)
{
    // The loop below sees just the rows listed here, so the sizes must agree first: a type added
    // to the real table without a row in kTypeCases stops the test at this point.
    ASSERT_EQ(NodeTypeTable().size(), std::size(kTypeCases));
    for (const TypeCase& c : kTypeCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.low << " " << c.high);
        const char* name = GetNodeTypeName(c.low, c.high);
        if (c.name) {
            EXPECT_STREQ(name, c.name);
        }
        else
            EXPECT_EQ(name, nullptr);
        // The null record rules out refinement by model code, so this is the base kind. For type
        // 0x8000 that is high 0x1, the general bridge kind.
        EXPECT_EQ(NodeTypeMaskToKindMask(c.low, c.high, nullptr), MakeMask(c.kindLow, c.kindHigh));
    }
}

TEST(NodeKind, ValuesOfNoSingleKnownTypeHaveNoNameAndNoKind)
{
    // The lookups must match the whole value, not test for a bit within it. 0x5 is Administrator
    // (0x1) plus Zone (0x4), and neither may win. The two MCU types each give the same kind when
    // alone, yet joined they must still give 0.
    const uint64_t values[] = {
        0,
        MakeMask(0x2, 0),  // bit 1: no type
        MakeMask(0x4000, 0),
        MakeMask(0x100000, 0),
        MakeMask(0x10000000, 0),
        MakeMask(0, 0x200),
        MakeMask(0, 0x2000),
        MakeMask(0, 0x400000),
        MakeMask(0, 0x80000000),
        MakeMask(0x5, 0),           // two known bits
        MakeMask(0x40000000, 0x8),  // the two MCU types at once
        ~uint64_t(0),
    };
    for (uint64_t v : values) {
        EXPECT_EQ(GetNodeTypeName(MaskLow(v), MaskHigh(v)), nullptr) << std::hex << v;
        EXPECT_EQ(NodeTypeMaskToKindMask(MaskLow(v), MaskHigh(v), nullptr), 0u) << std::hex << v;
    }
}

TEST(NodeKind, BridgeRefinedByModelCodeInBuildNumber)
{
    // The model code may stand anywhere in the text and is matched with case. The long entry has
    // 27 filler digits before the five letters of the code, so a search that stops one character
    // early would miss it and return the general bridge kind.
    struct Case {
        const char* buildNumber;
        uint64_t kind;
    } cases[] = {
        {"", NODE_KIND_QUORVEL_TARN_ZRB},
        {"3.1 ZRB-A", NODE_KIND_ZRB_A_BRIDGES},
        {"ZRB-B 3.1", NODE_KIND_ZRB_B_BRIDGES},
        {"ZRB-A ZRB-B", NODE_KIND_ZRB_B_BRIDGES},  // both: B wins
        {"zrb-b", NODE_KIND_QUORVEL_TARN_ZRB},     // case matters
        {"ZRB-", NODE_KIND_QUORVEL_TARN_ZRB},
        {"012345678901234567890123456ZRB-B", NODE_KIND_ZRB_B_BRIDGES},  // the last 5 of 32 characters
    };
    for (const Case& c : cases) {
        NodeRecord bridge(MakeMask(0x8000, 0));
        bridge.SetBuildNumber(c.buildNumber);
        EXPECT_EQ(NodeTypeMaskToKindMask(0x8000, 0, bridge.data()), c.kind) << c.buildNumber;
    }
    // With no record there is no BuildNumber to search, and the result equals that of an empty
    // one.
    EXPECT_EQ(NodeTypeMaskToKindMask(0x8000, 0, nullptr), NODE_KIND_QUORVEL_TARN_ZRB);

    // A BuildNumber that fills its field without a terminator is read within the field.
    NodeRecord full(MakeMask(0x8000, 0));
    full.FillBuildNumberUnterminated('x');
    // Offset plus size is the first byte after the field, and 6 counts the five letters and their
    // terminator. With no terminator inside the field, a plain C string search would run on into
    // this planted code and return the ZRB-B bridge kind.
    full.SetText(tables::NodeBase::BuildNumber.offset + tables::NodeBase::BuildNumber.size, "ZRB-B", 6);
    EXPECT_EQ(NodeTypeMaskToKindMask(0x8000, 0, full.data()), NODE_KIND_QUORVEL_TARN_ZRB);
}

TEST(NodeKind, CategoriesAndImagesOfEveryKind)
{
    // As with the types, the size check catches a kind added to the real table but not to
    // kKindCases. It is an EXPECT, so the listed rows are still checked after a mismatch.
    EXPECT_EQ(NodeKindTable().size(), std::size(kKindCases));
    for (const KindCase& c : kKindCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.low << " " << c.high);
        EXPECT_EQ(GetNodeCategoryMask(c.low, c.high, nullptr), MakeMask(c.catLow, c.catHigh));
        EXPECT_EQ(GetNodeImageIndex(c.low, c.high), c.image);
        // 0x80000000 in the high half is bit 63, which marks the folder of a kind. The two images
        // are independent: kind 0x1 has image 0 but no folder image, while kind 0x80 has no image
        // of its own but folder image 7.
        EXPECT_EQ(GetNodeImageIndex(c.low, c.high | 0x80000000), c.folderImage);
        // A folder stands for no kernel type.
        EXPECT_EQ(GetNodeCategoryMask(c.low, c.high | 0x80000000, nullptr), 0u);
        // An image of -1 is also what an unknown kind gives, so rows such as high 0x800, with
        // neither image nor category, need this check to prove that the kind exists.
        EXPECT_NE(FindNodeKind(MakeMask(c.low, c.high)), nullptr);
    }
}

TEST(NodeKind, KindTableNamesAndStringIds)
{
    // Neither the name nor the string id identifies a kind: NODE_KIND_PALO and NODE_KIND_KIVO_PALO
    // share both "Palo" and 1546. Code that needs the kind must keep the mask.
    struct Case {
        uint64_t kind;
        const char* name;
        uint32_t stringId;
    } cases[] = {
        {NODE_KIND_SERVER, "OVX", 1012},
        {NODE_KIND_LOGIN_REQUEST, "Login Request", 34013},
        {NODE_KIND_SYSTEM_ITEMS, "System Items", 2002},
        {NODE_KIND_PALO, "Palo", 1546},
        {NODE_KIND_KIVO_PALO, "Palo", 1546},
        {NODE_KIND_ZRB_B_SERVICE, "ZRB Service", 1685},
        {NODE_KIND_BANDWIDTH_GROUP, "Bandwidth Group", 1091},
        {NODE_KIND_GATEWAY_LOCATION, "Gateway Location", 1654},
    };
    for (const Case& c : cases) {
        const NodeKindInfo* k = FindNodeKind(c.kind);
        // Must be an ASSERT, since the next lines dereference the entry.
        ASSERT_NE(k, nullptr) << c.name;
        EXPECT_STREQ(k->name, c.name);
        EXPECT_EQ(k->stringId, c.stringId);
    }
    for (uint64_t folderOnly : {NODE_KIND_SYSTEM_ITEMS, NODE_KIND_GROUP_SYSTEMS, NODE_KIND_QUORVEL_TARN_SYSTEMS})
        EXPECT_TRUE(FindNodeKind(folderOnly)->folderOnly);
    // Unused bits and the folder bit itself are no kinds.
    for (int bit : {27, 37, 38, 59, 60, 61, 62, 63})
        EXPECT_EQ(FindNodeKind(uint64_t(1) << bit), nullptr) << bit;
}

TEST(NodeKind, ValuesOutsideTheKindTable)
{
    // Covers zero, the folder bit with no kind beneath it, two valid kinds joined, the unused bits
    // 37 and 27, and all bits set. As with types, a kind is recognised only as an exact value.
    const uint64_t values[] = {0, NODE_KIND_FOLDER, NODE_KIND_ZONE | NODE_KIND_GROUP, MakeMask(0, 0x20),
                               MakeMask(0x8000000, 0), ~uint64_t(0)};
    for (uint64_t v : values) {
        EXPECT_EQ(GetNodeImageIndex(MaskLow(v), MaskHigh(v)), -1) << std::hex << v;
        EXPECT_EQ(GetNodeCategoryMask(MaskLow(v), MaskHigh(v), nullptr), 0u) << std::hex << v;
    }
    // Zone alone belongs to the Zone type; the Zone folder to none.
    EXPECT_EQ(GetNodeCategoryMask(0x4000000, 0, nullptr), MakeMask(0x4, 0));
    EXPECT_EQ(GetNodeCategoryMask(0x4000000, 0x80000000, nullptr), 0u);
}

TEST(NodeKind, KivoKindsTakeTheirCategoryFromTheRecord)
{
    // This record's type, high 0x80000, deliberately differs from the 0x1000 that the table gives
    // for the three kinds below. The expected category shows which source was used: the record
    // when there is one, the table when the pointer is null.
    NodeRecord hd(MakeMask(0, 0x80000));
    for (uint64_t kind : {NODE_KIND_KIVO, NODE_KIND_KIVO_PALO, NODE_KIND_SOFTWARE_ONLY}) {
        EXPECT_EQ(GetNodeCategoryMask(MaskLow(kind), MaskHigh(kind), hd.data()), MakeMask(0, 0x80000));
        EXPECT_EQ(GetNodeCategoryMask(MaskLow(kind), MaskHigh(kind), nullptr), MakeMask(0x1000, 0));
    }
    // Every other kind ignores the record.
    EXPECT_EQ(GetNodeCategoryMask(0x200, 0, hd.data()), MakeMask(0x200, 0));
    // Kind high 0x100000 can also be refined by board type, but its category stays the table's
    // 0x2000 even though the record says high 0x80000.
    EXPECT_EQ(GetNodeCategoryMask(0, 0x100000, hd.data()), MakeMask(0x2000, 0));
}

TEST(NodeKind, McuTypesShareOneKind)
{
    // Two types fold into one kind, so the way back has to settle on one of them: it gives
    // 0x40000000, and the high 0x8 type cannot be recovered from the kind.
    EXPECT_EQ(NodeTypeMaskToKindMask(0, 0x8, nullptr), NODE_KIND_MCU);
    EXPECT_EQ(NodeTypeMaskToKindMask(0x40000000, 0, nullptr), NODE_KIND_MCU);
    EXPECT_EQ(GetNodeCategoryMask(0x400, 0, nullptr), MakeMask(0x40000000, 0));
}

TEST(NodeKind, HiddenTemplateTypesAreTheListedBits)
{
    // The bits are listed singly so that a change to the mask can be traced to one type. Some of
    // them, such as low 0x8, have no row in kTypeCases; being hidden does not depend on being a
    // known type.
    const uint32_t low[] = {0x1, 0x8, 0x800, 0x40000, 0x80000, 0x100000, 0x400000, 0x800000, 0x2000000, 0x4000000, 0x8000000};
    const uint32_t high[] = {0x4, 0x8, 0x20, 0x400, 0x1000, 0x2000, 0x10000, 0x20000, 0x40000, 0x200000};
    uint64_t mask = 0;
    for (uint32_t b : low)
        mask |= MakeMask(b, 0);
    for (uint32_t b : high)
        mask |= MakeMask(0, b);
    EXPECT_EQ(mask, HiddenTemplateTypes);
    // The same set as one literal: the low bits add up to 0x0EDC0809 and the high bits to
    // 0x0027342C.
    EXPECT_EQ(HiddenTemplateTypes, MakeMask(0x0EDC0809, 0x0027342C));
}

// Board type decides the endpoint kinds; values no model uses are traced (module DBIn,
// warning level) and fall back.
class BoardTypeTest : public corvane::test::IsolatedTest {
protected:
    // The tests read traces from stderr, so both the output variable and the module level are set
    // before a test body runs.
    BoardTypeTest() : m_output("TARN_DEBUG_OUTPUT", "1") { dbg_SetModuleLevel("DBIn", 2); }
    // The level is set through a free function and would outlive the fixture, so it is put back to
    // 0 here. This body runs before m_output is destroyed.
    ~BoardTypeTest() override { dbg_SetModuleLevel("DBIn", 0); }
    corvane::test::ScopedEnv m_output;
};

TEST_F(BoardTypeTest, RefinementTable)
{
    // The result depends on kind and board together. Board 9 makes a DeskTop a Palo and a Kivo a
    // Kivo Palo, but for a Corsa it is unknown and traced. Board 13 is silent for a Corsa and
    // traced for a Kivo. An unknown board leaves DeskTop and Corsa unchanged, whereas a Kivo falls
    // back to software only.
    struct Case {
        uint64_t kind;
        int board;
        const char* buildNumber;
        uint64_t result;
        const char* trace;  // null: none
    } cases[] = {
        {NODE_KIND_DESKTOP, 1, "", NODE_KIND_TEVLO, nullptr},
        {NODE_KIND_DESKTOP, 2, "", NODE_KIND_TEVLO, nullptr},
        {NODE_KIND_DESKTOP, 3, "", NODE_KIND_TEVLO, nullptr},
        {NODE_KIND_DESKTOP, 8, "", NODE_KIND_TEVLO, nullptr},
        {NODE_KIND_DESKTOP, 4, "", NODE_KIND_MIVRA, nullptr},
        {NODE_KIND_DESKTOP, 5, "", NODE_KIND_PERNIX, nullptr},
        {NODE_KIND_DESKTOP, 6, "v2 Tessin", NODE_KIND_TESSIN, nullptr},
        {NODE_KIND_DESKTOP, 7, "tessin", NODE_KIND_PERNIX, nullptr},
        {NODE_KIND_DESKTOP, 4, "Tessin", NODE_KIND_MIVRA, nullptr},  // only boards 5 to 7 look for Tessin
        {NODE_KIND_DESKTOP, 9, "", NODE_KIND_PALO, nullptr},
        {NODE_KIND_DESKTOP, 10, "", NODE_KIND_PALO, nullptr},
        {NODE_KIND_DESKTOP, 11, "", NODE_KIND_DESKTOP, nullptr},
        {NODE_KIND_DESKTOP, 0, "", NODE_KIND_DESKTOP, "Unknown ZWQ board type 0\n"},
        {NODE_KIND_DESKTOP, 12, "", NODE_KIND_DESKTOP, "Unknown ZWQ board type 12\n"},
        {NODE_KIND_DESKTOP, -3, "", NODE_KIND_DESKTOP, "Unknown ZWQ board type -3\n"},
        {NODE_KIND_KIVO, 9, "", NODE_KIND_KIVO_PALO, nullptr},
        {NODE_KIND_KIVO, 10, "", NODE_KIND_KIVO_PALO, nullptr},
        {NODE_KIND_KIVO, 11, "", NODE_KIND_SOFTWARE_ONLY, nullptr},
        {NODE_KIND_KIVO, 12, "", NODE_KIND_KIVO_HD, nullptr},
        {NODE_KIND_KIVO, 14, "", NODE_KIND_KIVO_HD, nullptr},
        {NODE_KIND_KIVO, 13, "", NODE_KIND_SOFTWARE_ONLY, "Unknown Kivo board type 13\n"},
        {NODE_KIND_KIVO, 1, "", NODE_KIND_SOFTWARE_ONLY, "Unknown Kivo board type 1\n"},
        {NODE_KIND_CORSA, 12, "", NODE_KIND_KIVO_HD, nullptr},
        {NODE_KIND_CORSA, 14, "", NODE_KIND_KIVO_HD, nullptr},
        {NODE_KIND_CORSA, 13, "", NODE_KIND_CORSA, nullptr},
        {NODE_KIND_CORSA, 9, "", NODE_KIND_CORSA, "Unknown Kivo board type 9\n"},
        {NODE_KIND_MCU, 4, "", NODE_KIND_MCU, nullptr},  // other kinds are left alone
        {NODE_KIND_TEVLO, 4, "", NODE_KIND_TEVLO, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.kind << std::dec << " board " << c.board);
        // The kind is passed in separately, so the record's type can be 0; what matters here is
        // its BuildNumber, for the Tessin check.
        NodeRecord node(0);
        node.SetBuildNumber(c.buildNumber);
        // Capture encloses just the call under test. Each capture must be ended by
        // GetCapturedStderr before the next round starts another, because GoogleTest allows one
        // stderr capture at a time.
        testing::internal::CaptureStderr();
        uint64_t kind = RefineKindByBoardType(c.kind, c.board, node.data());
        std::string trace = testing::internal::GetCapturedStderr();
        EXPECT_EQ(kind, c.result);
        if (c.trace) {
            // Searched for rather than compared whole, so other text around the message is
            // tolerated. The newline in the expected text closes the number: "type 1\n" cannot
            // match a trace for board 12 or 13.
            EXPECT_NE(trace.find(c.trace), std::string::npos) << trace;
        }
        else
            EXPECT_EQ(trace, "");
    }
}

TEST(NodeKind, ZrbServiceRefinedByItsParentBridge)
{
    // A null text and an empty one are different cases: null passes no parent at all, "" passes a
    // parent whose BuildNumber holds no model code. Both must leave the service kind unrefined.
    struct Case {
        const char* parentBuildNumber;  // null: no parent
        uint64_t result;
    } cases[] = {
        {nullptr, NODE_KIND_ZRB_SERVICE},
        {"", NODE_KIND_ZRB_SERVICE},
        {"ZRB-A", NODE_KIND_ZRB_A_SERVICE},
        {"ZRB-B", NODE_KIND_ZRB_B_SERVICE},
        {"ZRB-A and ZRB-B", NODE_KIND_ZRB_B_SERVICE},
        {"zrb-a", NODE_KIND_ZRB_SERVICE},
    };
    for (const Case& c : cases) {
        NodeRecord parent(MakeMask(0x8000, 0));
        if (c.parentBuildNumber)
            parent.SetBuildNumber(c.parentBuildNumber);
        EXPECT_EQ(RefineZrbServiceKind(NODE_KIND_ZRB_SERVICE, c.parentBuildNumber ? parent.data() : nullptr), c.result)
            << (c.parentBuildNumber ? c.parentBuildNumber : "(none)");
    }
    NodeRecord parent(MakeMask(0x8000, 0));
    parent.SetBuildNumber("ZRB-B");
    // The parent carries a valid ZRB-B code, so an unchanged result proves that the kind is
    // checked before the parent's code is applied.
    EXPECT_EQ(RefineZrbServiceKind(NODE_KIND_MCU_SERVICE, parent.data()), NODE_KIND_MCU_SERVICE);
}

TEST(NodeKind, NullRecordHasNoKind)
{
    // 0 is also the answer for an unknown type, so callers cannot tell a missing record from an
    // unmapped one. The last call asks for template recognition too, and must still give 0 without
    // a record to examine.
    EXPECT_EQ(NodeTypeOfRecord(nullptr), 0u);
    EXPECT_EQ(GetNodeKindMask(nullptr, nullptr), 0u);
    EXPECT_EQ(GetNodeKindMaskEx(nullptr, nullptr, true), 0u);
}
