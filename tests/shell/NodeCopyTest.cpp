// A device dropped on a zone of another server is copied there by the document's node
// lifecycle: two simulated kernels on 127.0.0.2, the database messages the target gets
// byte by byte, and the target's pushes merged back.
#include "kernel/tables/RecordFields.h"
#include "mainview/MainTree.h"
#include "mainview/commands/GroupDrops.h"
#include "mainview/commands/NodeLifecycle.h"
#include "mainview/commands/TransferFlags.h"
#include "shell/document/nodes/DocumentNodeLifecycle.h"
#include "tests/mainview/TreeTestSupport.h"
#include "tests/shell/LoggedInConsole.h"

#include <gtest/gtest.h>

namespace corvane::test {
namespace {

using H = tables::H323;

class NodeCopy : public LoggedInConsole {
protected:
    NodeCopy() : LoggedInConsole(4) {}
    void SetUp() override
    {
        // An MCU outside every zone with two services, on the source server. The target's
        // numbering refuses 8502 below a node 850, so that service is renumbered there.
        Connect([](CSimDatabase& db) {
            const int32_t mcu = AddNodeRow(db, "850", "Lab MCU", T(0x40000000), 0, "127.0.0.9");
            AddRow(db, H::kId, {{"Number", "850"}, {"Alias", "lab-mcu"}});
            for (const auto& [number, alias] : {std::pair{"8601", "conf"}, {"8502", "adhoc"}}) {
                AddNodeRow(db, number, std::string("Service ") + alias, T(0x100), mcu, "127.0.0.9");
                AddRow(db, H::kId, {{"Number", number}, {"Alias", alias}});
                AddRow(db, tables::MCUService::kId, {{"Number", number}, {"LayoutSchema", "2x2"}});
            }
        });
        target.KeepReceived(64, 1 << 20);
        ASSERT_TRUE(target.Start("127.0.0.2", 0));
        to = LogInTo(doc, ui, target, "admin", "admin");
        ASSERT_NE(to, nullptr);
        tree = std::make_unique<CMainTree>(doc);
        doc.AddView(tree.get());
        tree->OnInitialUpdate();
        nodes::InstallDocumentNodeLifecycle();
    }
    void TearDown() override
    {
        SetNodeLifecycle(nullptr);
        doc.RemoveView(tree.get());
    }
    CTreeItem* ItemOn(CKernelData* on, const std::string& key, uint64_t kind)
    {
        for (CTreeItem* item : tree->FindItemsOfKey(on, key))
            if (item->GetKind() == kind)
                return item;
        ADD_FAILURE() << "no item " << key;
        return nullptr;
    }
    bool Import()
    {
        DropContext context{doc, nullptr, nullptr};
        return DropOntoItem(context, ItemOn(to, "9002", NODE_KIND_ZONE), {ItemOn(server, "850", NODE_KIND_MCU)});
    }
    std::vector<CDataSet> SentSince(size_t from)
    {
        std::vector<CDataSet> sets;
        const std::vector<SimRecord> got = target.Received(MSG_DB);
        for (size_t i = from; i < got.size(); ++i) {
            CDataSet set;
            EXPECT_TRUE(set.ParseMessage(got[i].bytes.data(), got[i].bytes.size()));
            sets.push_back(std::move(set));
        }
        return sets;
    }
    // The row as the source server holds it, with what the copy changes.
    std::vector<uint8_t> SourceRow(const std::string& number, int32_t id, int32_t parent, std::string copied = {})
    {
        const uint8_t* row = server->FindRecord(number.c_str(), N::kId);
        EXPECT_NE(row, nullptr);
        std::vector<uint8_t> copy(row, row + N::kRowBytes);
        simrow::PutText(copy.data(), N::Number, copied.empty() ? number : copied);
        simrow::PutInt(copy.data(), N::UniqueID, id);
        simrow::PutInt(copy.data(), N::ParentUniqueID, parent);
        return copy;
    }
    int32_t IdOf(const std::string& key)
    {
        const uint8_t* row = to->FindRecord(key.c_str(), N::kId);
        return row ? int32_t(RecordField(to->GetTable(N::kId), N::UniqueID).Get(row)) : -2;
    }
    static std::vector<uint8_t> Bytes(const CBaseData* t, uint32_t r)
    {
        return std::vector<uint8_t>(t->GetRow(r), t->GetRow(r) + t->GetRowLength());
    }

    SimKernel target{4};
    CKernelData* to = nullptr;
    std::unique_ptr<CMainTree> tree;
};

TEST_F(NodeCopy, AnMcuIsCreatedInTheZoneWithItsServicesThenUpdatedOverItself)
{
    size_t from = target.Received(MSG_DB).size();
    ASSERT_TRUE(Import());
    std::vector<CDataSet> sent = SentSince(from);
    ASSERT_EQ(sent.size(), 3u);
    // The device under the zone, keeping its number (free on the target).
    EXPECT_EQ(sent[0].GetAction(), DB_CREATENEW);
    const CBaseData* device = sent[0].GetTable(N::kId);
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(device->GetRowCount(), 1u);
    EXPECT_EQ(Bytes(device, 0), SourceRow("850", -1, IdOf("9002")));
    const int32_t mcu = IdOf("850");
    ASSERT_GT(mcu, 0);
    // Each service under the new device (in the tree's order), with its records of other
    // tables, under the number it has on the target.
    std::string sources[3], numbers[3];
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(sent[i].GetAction(), DB_CREATENEW);
        const CBaseData* service = sent[i].GetTable(N::kId);
        ASSERT_NE(service, nullptr);
        const std::string number = sources[i] =
            simrow::GetText(service->GetRow(0), N::Description) == "Service conf" ? "8601" : "8502";
        numbers[i] = simrow::GetText(service->GetRow(0), N::Number);
        EXPECT_EQ(numbers[i] == number, number == "8601") << numbers[i];
        EXPECT_EQ(Bytes(service, 0), SourceRow(number, -1, mcu, numbers[i]));
        const CBaseData* alias = sent[i].GetTable(H::kId);
        ASSERT_NE(alias, nullptr);
        const uint8_t* sourceAlias = server->FindRecord(number.c_str(), H::kId);
        std::vector<uint8_t> expectedAlias(sourceAlias, sourceAlias + H::kRowBytes);
        simrow::PutText(expectedAlias.data(), H::Number, numbers[i]);
        EXPECT_EQ(Bytes(alias, 0), expectedAlias);
        const CBaseData* layout = sent[i].GetTable(tables::MCUService::kId);
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(simrow::GetText(layout->GetRow(0), tables::MCUService::Number), numbers[i]);
        EXPECT_EQ(sent[i].GetTable(tables::HuntingGroups::kId), nullptr);
        const uint8_t* pushed = to->FindRecord(numbers[i].c_str(), N::kId);
        ASSERT_NE(pushed, nullptr);
        EXPECT_EQ(RecordField(to->GetTable(N::kId), N::ParentUniqueID).Get(pushed), mcu);
    }

    // Dropped again, the user agrees to override: the device and its services are
    // updated over the target's own nodes, keeping their ids.
    const int32_t services[] = {IdOf(numbers[1]), IdOf(numbers[2])};
    boxes.Answer(IDYES);
    from = target.Received(MSG_DB).size();
    ASSERT_TRUE(Import());
    sent = SentSince(from);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].GetAction(), DB_UPDATE);
    EXPECT_EQ(Bytes(sent[0].GetTable(N::kId), 0), SourceRow("850", mcu, IdOf("9002")));
    EXPECT_EQ(simrow::GetText(sent[0].GetTable(N::kId)->GetKeyRow(0), N::Number), "850");
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(sent[i].GetAction(), DB_UPDATE);
        EXPECT_EQ(Bytes(sent[i].GetTable(N::kId), 0),
                  SourceRow(sources[i], services[i - 1], mcu, numbers[i]));
    }
    EXPECT_EQ(boxes.unexpected, 0);
}

} // namespace
} // namespace corvane::test
