// Kinds refined from a server's cached tables: the board type of a node's hardware
// record, the parent bridge of a bridge service, templates and lookups by key.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "infra/Trace.h"
#include "kernel/tables/DataSet.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/TableClasses.h"
#include "support/TestEnv.h"

namespace {

using Node = CNodeBaseData::Fields;
using Hw = CRPXHWGeneralData::Fields;

constexpr uint64_t TYPE_DESKTOP = 0x200;
constexpr uint64_t TYPE_KIVO = 0x1000;
constexpr uint64_t TYPE_CORSA = 0x2000;
constexpr uint64_t TYPE_BRIDGE = 0x8000;
constexpr uint64_t TYPE_ADMINISTRATOR = 0x1;
constexpr uint64_t TYPE_ZRB_SERVICE = uint64_t(0x8000) << 32;

// A server's cache with NodeBase and RPXHWGeneral tables, filled through the table classes.
class ServerCache : public corvane::test::IsolatedTest {
protected:
    ServerCache() : m_output("TARN_DEBUG_OUTPUT", "1")
    {
        m_nodes = static_cast<CNodeBaseData*>(m_cache.AddTable(std::make_unique<CNodeBaseData>()));
        m_hardware = static_cast<CRPXHWGeneralData*>(m_cache.AddTable(std::make_unique<CRPXHWGeneralData>()));
        dbg_SetModuleLevel("DBIn", 2);
    }
    ~ServerCache() override { dbg_SetModuleLevel("DBIn", 0); }

    // Adds a node; returns its row (valid until the next row is added).
    const uint8_t* AddNode(const std::string& number, uint64_t type, const std::string& mac = "",
                           const std::string& buildNumber = "", int32_t uniqueId = 0, int32_t parent = -1,
                           const std::string& description = "")
    {
        m_nodes->AddRow();
        m_nodes->Set(Node::Number, number);
        m_nodes->Set(Node::NodeTypeMask, int64_t(type));
        m_nodes->Set(Node::MACAddress, mac);
        m_nodes->Set(Node::BuildNumber, buildNumber);
        m_nodes->Set(Node::UniqueID, uniqueId);
        m_nodes->Set(Node::ParentUniqueID, parent);
        m_nodes->Set(Node::Description, description);
        m_nodes->SaveKeys(true);
        return m_nodes->GetCurrentRow();
    }
    void AddHardware(const std::string& hwUniqueId, int16_t boardType)
    {
        m_hardware->AddRow();
        m_hardware->Set(Hw::HWUniqueID, hwUniqueId);
        m_hardware->Set(Hw::BoardType, boardType);
        m_hardware->SaveKeys(true);
    }
    uint64_t KindOf(const std::string& number)
    {
        return GetNodeKindMaskByKey(&m_cache, number.c_str());
    }

    corvane::test::ScopedEnv m_output;
    CDataSet m_cache;
    CNodeBaseData* m_nodes = nullptr;
    CRPXHWGeneralData* m_hardware = nullptr;
};

}  // namespace

TEST_F(ServerCache, EndpointKindsByTheBoardTypeOfTheirHardware)
{
    AddHardware("mac-4", 4);
    AddHardware("mac-6", 6);
    AddHardware("MAC-K13", 13);
    AddHardware("mac-c13", 13);
    AddHardware("mac-k12", 12);
    AddNode("mivra", TYPE_DESKTOP, "mac-4");
    AddNode("tessin", TYPE_DESKTOP, "mac-6", "5.0 Tessin");
    AddNode("pernix", TYPE_DESKTOP, "mac-6", "5.0");
    AddNode("kivo13", TYPE_KIVO, "mac-k13");  // hardware ids compare without regard to case
    AddNode("corsa13", TYPE_CORSA, "mac-c13");
    AddNode("corsa12", TYPE_CORSA, "mac-k12");
    AddNode("nohw", TYPE_DESKTOP, "mac-none");

    EXPECT_EQ(NodeTypeMaskToKindMask(TYPE_DESKTOP, 0, nullptr), NODE_KIND_DESKTOP);
    EXPECT_EQ(KindOf("mivra"), NODE_KIND_MIVRA);
    EXPECT_EQ(KindOf("tessin"), NODE_KIND_TESSIN);
    EXPECT_EQ(KindOf("pernix"), NODE_KIND_PERNIX);
    EXPECT_EQ(KindOf("corsa12"), NODE_KIND_KIVO_HD);
    EXPECT_EQ(KindOf("nohw"), NODE_KIND_DESKTOP);

    testing::internal::CaptureStderr();
    EXPECT_EQ(KindOf("corsa13"), NODE_KIND_CORSA);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    testing::internal::CaptureStderr();
    EXPECT_EQ(KindOf("kivo13"), NODE_KIND_SOFTWARE_ONLY);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Unknown Kivo board type 13\n"), std::string::npos);

    // The hardware record found becomes the table's current record.
    KindOf("tessin");
    EXPECT_EQ(m_hardware->GetCurrentIndex(), 1u);
}

TEST_F(ServerCache, HardwareIsFoundThroughTheCachedRecordOfTheNode)
{
    AddHardware("mac-old", 4);
    AddHardware("mac-new", 9);
    AddHardware("mac-new", 1);  // the later of two equal keys wins
    AddNode("n1", TYPE_DESKTOP, "mac-new");
    // A record of the same node whose own MACAddress differs: the cached one decides.
    CNodeBaseData copy;
    copy.AddRow();
    copy.Set(Node::Number, "N1");
    copy.Set(Node::NodeTypeMask, int64_t(TYPE_DESKTOP));
    copy.Set(Node::MACAddress, "mac-old");
    EXPECT_EQ(GetNodeKindMask(copy.GetRow(0), &m_cache), NODE_KIND_TEVLO);
    // A node the cache does not hold is looked up with an empty hardware id.
    copy.Set(Node::Number, "unknown");
    EXPECT_EQ(GetNodeKindMask(copy.GetRow(0), &m_cache), NODE_KIND_DESKTOP);
    AddHardware("", 4);
    EXPECT_EQ(GetNodeKindMask(copy.GetRow(0), &m_cache), NODE_KIND_MIVRA);
    // Without a server, or without the hardware table, the kind stays unrefined.
    EXPECT_EQ(GetNodeKindMask(copy.GetRow(0), nullptr), NODE_KIND_DESKTOP);
    m_cache.DeleteTable(CRPXHWGeneralData::Fields::kId);
    EXPECT_EQ(KindOf("n1"), NODE_KIND_DESKTOP);
}

TEST_F(ServerCache, BridgeServicesByTheirParentBridge)
{
    AddNode("bridgeA", TYPE_BRIDGE, "", "ZRB-A 2.0", 10);
    AddNode("bridgeB", TYPE_BRIDGE, "", "ZRB-B 2.0", 11);
    AddNode("bridgeAB", TYPE_BRIDGE, "", "ZRB-A ZRB-B", 12);
    AddNode("plain", TYPE_BRIDGE, "", "2.0", 13);
    AddNode("svcA", TYPE_ZRB_SERVICE, "", "", 20, 10);
    AddNode("svcB", TYPE_ZRB_SERVICE, "", "", 21, 11);
    AddNode("svcAB", TYPE_ZRB_SERVICE, "", "", 22, 12);
    AddNode("svcPlain", TYPE_ZRB_SERVICE, "", "", 23, 13);
    AddNode("svcOrphan", TYPE_ZRB_SERVICE, "", "", 24, 99);
    AddNode("svcNone", TYPE_ZRB_SERVICE, "", "", 25, -1);

    EXPECT_EQ(KindOf("bridgeA"), NODE_KIND_ZRB_A_BRIDGES);
    EXPECT_EQ(KindOf("bridgeAB"), NODE_KIND_ZRB_B_BRIDGES);
    EXPECT_EQ(KindOf("plain"), NODE_KIND_QUORVEL_TARN_ZRB);
    EXPECT_EQ(KindOf("svcA"), NODE_KIND_ZRB_A_SERVICE);
    EXPECT_EQ(KindOf("svcB"), NODE_KIND_ZRB_B_SERVICE);
    EXPECT_EQ(KindOf("svcAB"), NODE_KIND_ZRB_B_SERVICE);
    EXPECT_EQ(KindOf("svcPlain"), NODE_KIND_ZRB_SERVICE);
    EXPECT_EQ(KindOf("svcOrphan"), NODE_KIND_ZRB_SERVICE);
    EXPECT_EQ(KindOf("svcNone"), NODE_KIND_ZRB_SERVICE);
    EXPECT_EQ(GetNodeKindMask(m_nodes->GetRow(4), nullptr), NODE_KIND_ZRB_SERVICE);

    // Of two nodes with the parent's UniqueID, the later one is the parent.
    AddNode("bridgeB2", TYPE_BRIDGE, "", "ZRB-B", 10);
    EXPECT_EQ(KindOf("svcA"), NODE_KIND_ZRB_B_SERVICE);
}

TEST_F(ServerCache, TemplatesAndLookupsByKey)
{
    AddNode("DeskTop", TYPE_DESKTOP, "", "", 1, -1, "Template");
    AddNode("Administrator", TYPE_ADMINISTRATOR, "", "", 2, -1, "Template");
    AddNode("other", TYPE_DESKTOP, "", "", 3, -1, "template");
    AddNode("Zone", 0x4, "", "", 4, -1, "Template");
    const uint8_t* desktop = m_nodes->GetRow(0);
    const uint8_t* admin = m_nodes->GetRow(1);
    const uint8_t* other = m_nodes->GetRow(2);
    const uint8_t* zone = m_nodes->GetRow(3);

    EXPECT_EQ(GetNodeKindMaskEx(desktop, &m_cache, true), NODE_KIND_TEMPLATE);
    EXPECT_EQ(GetNodeKindMaskEx(zone, nullptr, true), NODE_KIND_TEMPLATE);
    EXPECT_EQ(GetNodeKindMaskEx(admin, &m_cache, true), 0u);  // a hidden template type
    EXPECT_EQ(GetNodeKindMaskEx(other, &m_cache, true), NODE_KIND_DESKTOP);  // "template" is no template
    EXPECT_EQ(GetNodeKindMaskEx(desktop, &m_cache, false), NODE_KIND_DESKTOP);
    EXPECT_EQ(GetNodeKindMaskEx(admin, &m_cache, false), NODE_KIND_ADMINISTRATOR);

    EXPECT_EQ(KindOf("ZONE"), NODE_KIND_ZONE);  // keys compare without regard to case
    EXPECT_EQ(KindOf("absent"), 0u);
    EXPECT_EQ(GetNodeKindMaskByKey(nullptr, "Zone"), 0u);
    EXPECT_EQ(GetNodeKindMaskByKey(&m_cache, nullptr), 0u);
    // A key longer than a Number is compared as its first 32 characters.
    AddNode(std::string(32, 'k'), 0x4);
    EXPECT_EQ(KindOf(std::string(40, 'k')), NODE_KIND_ZONE);
    m_cache.DeleteTable(CNodeBaseData::Fields::kId);
    EXPECT_EQ(KindOf("Zone"), 0u);
}

// A kernel that sends its node table with another layout: the rows are not read at the
// catalogue's offsets, so nothing reads past them and the kinds stay unrefined.
TEST(NodeKindForeignLayout, ShortNodeTableIsNotReadByOffset)
{
    CDataSet cache;
    auto nodes = std::make_unique<CBaseData>();
    nodes->SetTypeId(76);
    nodes->SetName("NodeBase");
    nodes->AddField("Number", 33, FT_STRING, true);
    nodes->AddRow();
    nodes->SetField("Number", "n1", 3);
    nodes->SaveKeys();
    cache.AddTable(std::move(nodes));
    auto hardware = std::make_unique<CBaseData>();
    hardware->SetTypeId(126);
    hardware->SetName("RPXHWGeneral");
    hardware->AddField("HWUniqueID", 65, FT_STRING, true);
    hardware->AddRow();
    cache.AddTable(std::move(hardware));

    EXPECT_EQ(GetNodeKindMaskByKey(&cache, "n1"), 0u);
    CNodeBaseData record;
    record.AddRow();
    record.Set(Node::Number, "n1");
    record.Set(Node::NodeTypeMask, int64_t(TYPE_DESKTOP));
    EXPECT_EQ(GetNodeKindMask(record.GetRow(0), &cache), NODE_KIND_DESKTOP);
    record.Set(Node::NodeTypeMask, int64_t(TYPE_ZRB_SERVICE));
    record.Set(Node::ParentUniqueID, 0);
    EXPECT_EQ(GetNodeKindMask(record.GetRow(0), &cache), NODE_KIND_ZRB_SERVICE);
}
