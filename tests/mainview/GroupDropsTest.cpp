// The drops' database messages against the simulated kernel: members and sub-groups
// added to an administrative group by each choice of the dialog, refusals of a group
// into itself, pinning into bandwidth groups and taking members out of groups.
#include "mainview/commands/GroupDrops.h"
#include "document/NodeLifecycle.h"
#include "kernel/tables/RecordFields.h"
#include "mainview/MainTree.h"
#include "mainview/commands/TransferFlags.h"
#include "shell/commands/nodes/DocumentNodeLifecycle.h"
#include "tests/mainview/TreeTestSupport.h"
#include "tests/shell/LoggedInConsole.h"

#include <gtest/gtest.h>

#include <set>

namespace corvane::test {
namespace {

using A = tables::AdministrativeGroups;
using Members = std::set<std::pair<std::string, std::string>>; // group, member

// Fixture for drops inside one server's tree. A test finds its items by key, drops them with a
// prepared answer to the dialog, then reads the server's tables to see what the drop wrote.
// Message boxes are captured in boxes, so a test can also check that none appeared.
class GroupDropsTest : public LoggedInConsole {
protected:
    GroupDropsTest() : LoggedInConsole(12) {}
    void SetUp() override
    {
        // The extra rows are put into the simulated database here because the tree is built from
        // the document further down and has to find them.
        Connect([](CSimDatabase& db) {
            AddTreeExtras(db);
            // New administrative groups are numbered AG0, AG1... from their template.
            AddRow(db, tables::Groups::kId, {{"Name", "Administrative Group"}, {"Number", "AG"}});
            AddNodeRow(db, "Administrative Group", "Template", T(0x40000), 0);
        });
        // The view is registered with the document before its initial update.
        tree = std::make_unique<CMainTree>(doc);
        doc.AddView(tree.get());
        tree->OnInitialUpdate();
    }
    // The document was given a plain pointer, so the view is taken off while the tree still
    // exists; the unique_ptr destroys it only later, with the fixture.
    void TearDown() override { doc.RemoveView(tree.get()); }

    // A key can stand at several places in the tree, so the first item of the wanted kind is
    // taken; kind 0 accepts the first item of the key. Kinds are compared for equality, so a
    // folder of groups does not pass for a group. A miss fails the test but returns null, and the
    // test runs on.
    CTreeItem* Item(const std::string& key, uint64_t kind = 0)
    {
        for (CTreeItem* item : tree->FindItemsOfKey(server, key))
            if (!kind || item->GetKind() == kind)
                return item;
        ADD_FAILURE() << "no item " << key;
        return nullptr;
    }
    // Reads the membership table as a set of (group, member) pairs. Two snapshots can be compared
    // whatever the order of the rows, and the pairs missing from the earlier one are those a drop
    // added.
    Members Memberships()
    {
        Members out;
        CBaseData* rows = server->GetTable(A::kId);
        RecordField group(rows, A::AdministrativeGroupNumber), member(rows, A::MemberNumber);
        for (uint32_t r = 0; rows && r < rows->GetRowCount(); ++r)
            out.emplace(group.Get(rows->GetRow(r)), member.Get(rows->GetRow(r)));
        return out;
    }
    // Gives an empty string when no node has the key, which lets a test check with one comparison
    // that a sub-group was not created.
    std::string DescriptionOf(const std::string& key)
    {
        const uint8_t* row = server->FindRecord(key.c_str(), N::kId);
        return row ? RecordField(server->GetTable(N::kId), N::Description).Get(row) : std::string();
    }
    // Runs a drop without a user interface. The context answers two questions: whether an item is
    // selected, looked up in the given list, and what the dialog returns, which is the fixed
    // choice. The result is that of DropOntoItem.
    bool Drop(CTreeItem* target, std::vector<CTreeItem*> items, int choice, const std::vector<CTreeItem*>& selected = {})
    {
        DropContext context{doc,
                            [selected](const CTreeItem* i) { return std::count(selected.begin(), selected.end(), i) > 0; },
                            [this, choice](bool folders, bool parents) {
                                // The arguments are noted before the answer is given, so a test
                                // can tell that the question was asked even when the answer is
                                // Cancel.
                                asked.emplace_back(folders, parents);
                                return choice;
                            }};
        return DropOntoItem(context, target, items);
    }

    std::unique_ptr<CMainTree> tree;
    // One (folders, parents) pair for each time the dialog's question was asked. A test that drops
    // repeatedly clears it to count from zero again.
    std::vector<std::pair<bool, bool>> asked;
};

// The cases share one server, so each one measures only the difference between the memberships
// before and after its drop, and then undoes what it added.
TEST_F(GroupDropsTest, EachChoiceOfTheDialogSendsItsMemberships)
{
    struct Case {
        int choice;
        Members added;
        bool subGroup; // a new group "MCU 1" numbered AG0
    };
    // MCU 800 has the services 8001 and 8002 and is dropped onto group 601. With choice 0 a new
    // group AG0 stands in for the MCU, so 800 itself becomes no member; with choice 3 no group is
    // made and 800 joins 601 beside its services.
    const Case cases[] = {
        {0, {{"601", "AG0"}, {"AG0", "8001"}, {"AG0", "8002"}}, true},  // keep the hierarchy
        {1, {{"601", "800"}}, false},                                // the parent alone
        {2, {{"601", "AG0"}}, true},                                  // the parent as an empty group
        {3, {{"601", "800"}, {"601", "8001"}, {"601", "8002"}}, false}, // flat
        {-1, {}, false},                                            // Cancel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        // Taken inside the loop, since the comparison below needs the state right before this
        // drop.
        const Members before = Memberships();
        Drop(Item("601", NODE_KIND_GROUP), {Item("800")}, c.choice);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked.back(), std::make_pair(false, true)); // an MCU with services is a parent
        asked.clear();
        Members added;
        for (const auto& m : Memberships())
            if (!before.count(m))
                added.insert(m);
        EXPECT_EQ(added, c.added);
        // Where no sub-group is expected, AG0 must not exist, and the description of a missing
        // node reads as empty.
        EXPECT_EQ(DescriptionOf("AG0"), c.subGroup ? "MCU 1" : "");
        EXPECT_EQ(boxes.shown.size(), 0u);
        // Back to the start for the next case.
        if (!added.empty() || c.subGroup) {
            // The undo message takes the table's layout from the server and gets one row for each
            // added pair, so memberships that were there before the case stay.
            CDataSet undo;
            CBaseData* rows = undo.AddTableSchema(*server->GetTable(A::kId));
            for (const auto& [group, member] : added) {
                rows->AddRow(RowOf(*rows, {{"AdministrativeGroupNumber", group}, {"MemberNumber", member}}).data());
            }
            ASSERT_TRUE(server->SendDBMessage(undo, DB_DELETE, 1050));
            if (c.subGroup) {
                // The group node has to go as well as its memberships: case 0 creates AG0, and
                // case 2 expects its own new group to get that same number.
                CDataSet node;
                node.AddTableSchema(*server->GetTable(N::kId))->AddRow(server->FindRecord("AG0", N::kId));
                ASSERT_TRUE(server->SendDBMessage(node, DB_DELETE, 1050));
            }
        }
    }
}

TEST_F(GroupDropsTest, SecondDropFindsTheSubGroupWithoutCaseAndAddsNothingTwice)
{
    // The first drop creates AG0 with the description "MCU 1" below 601 and puts the services into
    // it; the second drop has to recognise this group.
    ASSERT_TRUE(Drop(Item("601", NODE_KIND_GROUP), {Item("800")}, 0));
    const Members once = Memberships();
    EXPECT_TRUE(once.count({"601", "AG0"}));
    // The kernel's keys compare without case: a member written otherwise is the same one,
    // and a group of the same name in other letters is the same sub-group.
    CDataSet rename;
    // The update starts from the stored record, so only the description changes. The length 6 is
    // the five characters of "mcu 1" and the terminating zero.
    CBaseData* nodes = rename.AddTableSchema(*server->GetTable(N::kId));
    nodes->AddRow(server->FindRecord("AG0", N::kId));
    nodes->SetField("Description", "mcu 1", 6);
    ASSERT_TRUE(server->SendDBMessage(rename, DB_UPDATE, 1029));
    // With nothing left to add the drop reports false. Had the name been compared with case, a
    // second sub-group would have appeared and the memberships would differ from the first time.
    EXPECT_FALSE(Drop(Item("601", NODE_KIND_GROUP), {Item("800")}, 0));
    EXPECT_EQ(Memberships(), once);
    EXPECT_EQ(boxes.shown.size(), 0u);
}

TEST_F(GroupDropsTest, TwoNewSubGroupsInOneDropGetConsecutiveNumbers)
{
    // Choice 2 makes an empty group for each dropped parent, so the second number has to take the
    // first into account: MCU 1 gets AG0 and MCU 2 gets AG1.
    ASSERT_TRUE(Drop(Item("601", NODE_KIND_GROUP), {Item("800"), Item("801")}, 2));
    EXPECT_EQ(DescriptionOf("AG0"), "MCU 1");
    EXPECT_EQ(DescriptionOf("AG1"), "MCU 2");
    const Members m = Memberships();
    EXPECT_TRUE(m.count({"601", "AG0"}) && m.count({"601", "AG1"}));
}

TEST_F(GroupDropsTest, PlainMembersNeedNoQuestionAndGroupsCannotGoIntoThemselves)
{
    // The prepared answer is Cancel, so this drop could not succeed if it depended on the dialog.
    ASSERT_TRUE(Drop(Item("601", NODE_KIND_GROUP), {Item("10003"), Item("10004")}, -1));
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(Memberships().count({"601", "10003"}) && Memberships().count({"601", "10004"}));

    const Members before = Memberships();
    CTreeItem* sales = Item("600", NODE_KIND_GROUP);
    // Group 601 can appear at more than one place. The refusal of a subfolder needs the item that
    // hangs directly below 600, which Item would not guarantee, as it returns the first match.
    CTreeItem* east = nullptr;
    for (CTreeItem* i : tree->FindItemsOfKey(server, "601"))
        if (i->GetParent() == sales)
            east = i;
    ASSERT_NE(east, nullptr);
    // Onto itself (it is the selected item), and a group onto one below it.
    EXPECT_FALSE(Drop(east, {east}, 0, {east}));
    // The dragged group is the parent of the target, so this would close a circle of groups; it
    // gets a message of its own, different from the one for the same folder.
    EXPECT_FALSE(Drop(east, {sales}, 0, {sales}));
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, "The destination folder is the same as the source folder");
    EXPECT_EQ(boxes.shown[1].text, "The destination folder is a subfolder of the source folder");
    EXPECT_EQ(Memberships(), before);
}

TEST_F(GroupDropsTest, PinningSetsTheBandwidthGroupAndReturningClearsIt)
{
    // The groups refer to one another by UniqueID, not by number, so the id behind 520 is what the
    // fields below are compared with.
    const int32_t branch = int32_t(RecordField(server->GetTable(N::kId), N::UniqueID).Get(server->FindRecord("520", N::kId)));
    RecordField bw(server->GetTable(N::kId), N::BWGroup);
    RecordField fixed(server->GetTable(N::kId), N::StaticallyFixedToBWGroup);
    RecordField parent(server->GetTable(N::kId), N::ParentUniqueID);
    // A node gets the group as its BWGroup; a bandwidth group becomes a child.
    ASSERT_TRUE(Drop(Item("520", NODE_KIND_BANDWIDTH_GROUP), {Item("10005")}, 0));
    EXPECT_EQ(bw.Get(server->FindRecord("10005", N::kId)), branch);
    EXPECT_EQ(fixed.Get(server->FindRecord("10005", N::kId)), 1);
    // The lookup returns its id through a reference, hence the wrapping lambda. It uses
    // EXPECT_TRUE because gtest's ASSERT macros cannot be used in a function that returns a value.
    const int32_t first = [&] { int32_t id = 0; EXPECT_TRUE(BandwidthGroupId(*server, 0, id)); return id; }();
    EXPECT_EQ(first, branch);
    // Group 521 is first taken out to parent -1, so that the pin after it starts from a known
    // state and visibly changes the parent to 520's id.
    ASSERT_TRUE(PinIntoBandwidthGroup(*server, -1, {"521"}));
    EXPECT_EQ(parent.Get(server->FindRecord("521", N::kId)), -1);
    ASSERT_TRUE(PinIntoBandwidthGroup(*server, branch, {"521"}));
    EXPECT_EQ(parent.Get(server->FindRecord("521", N::kId)), branch);
    // The same -1 acts on other fields for an ordinary node: its BWGroup becomes -1 and the fixed
    // flag goes back to 0, undoing both values the drop had set.
    ASSERT_TRUE(PinIntoBandwidthGroup(*server, -1, {"10005"}));
    EXPECT_EQ(bw.Get(server->FindRecord("10005", N::kId)), -1);
    EXPECT_EQ(fixed.Get(server->FindRecord("10005", N::kId)), 0);
    int32_t none = 0;
    // An index beyond the existing groups is refused.
    EXPECT_FALSE(BandwidthGroupId(*server, 99, none));
}

TEST_F(GroupDropsTest, RemovingMembersDeletesTheirMembershipsOnly)
{
    // Stands in for the node lifecycle and only notes how many nodes it was asked to delete. The
    // count must stay 0 while plain members are removed and become 1 for the sub-group.
    struct Lifecycle : NodeLifecycle {
        void DeleteNodes(CAdminDoc&, const SelectionInfo* s) override { deleted = s ? s->GetCount() : 0; }
        size_t deleted = 0;
    } lifecycle;
    SetNodeLifecycle(&lifecycle);
    CTreeItem* sales = Item("600", NODE_KIND_GROUP);
    std::vector<CTreeItem*> members;
    for (CTreeItem* child : sales->GetChildren())
        if (child->GetKey() == "10000" || child->GetKey() == "10001")
            members.push_back(child);
    // Both members must have been found below 600, or the checks after the removal would prove
    // nothing.
    ASSERT_EQ(members.size(), 2u);
    RemoveGroupNode(doc, members);
    const Members m = Memberships();
    EXPECT_FALSE(m.count({"600", "10000"}) || m.count({"600", "10001"}));
    // A member that was not passed in keeps its membership, so the removal works by pair and does
    // not empty the group.
    EXPECT_TRUE(m.count({"600", "10002"}));
    EXPECT_TRUE(server->FindRecord("10000", N::kId)); // the node itself stays
    EXPECT_EQ(lifecycle.deleted, 0u);
    // A group below a group is deleted as a node, through the node lifecycle.
    for (CTreeItem* child : sales->GetChildren())
        if (child->GetKey() == "601")
            RemoveGroupNode(doc, {child});
    EXPECT_EQ(lifecycle.deleted, 1u);
    // The lifecycle is a local object, so the registered pointer is cleared before it goes out of
    // scope.
    SetNodeLifecycle(nullptr);
}

} // namespace
} // namespace corvane::test

namespace corvane::test {
namespace {

// What the node lifecycle does for the import, reduced to the records the test needs: the
// node (and its H323 row) of the source server, placed below the parent on the target,
// over the existing node when there is one.
struct CopyingLifecycle : NodeLifecycle {
    // Only fills the set; sending it is left to the caller. It returns false when the source node
    // or the parent on the target is missing. An empty existing number means a new node under the
    // source's number, otherwise the node of that number is overwritten.
    bool CopyNodeRecords(CAdminDoc&, CKernelData& from, const std::string& key, CKernelData& to,
                         const std::string& parent, const std::string& existing, CDataSet& set) override
    {
        const uint8_t* source = from.FindRecord(key.c_str(), N::kId);
        const uint8_t* above = to.FindRecord(parent.c_str(), N::kId);
        const uint8_t* old = existing.empty() ? nullptr : to.FindRecord(existing.c_str(), N::kId);
        if (!source || !above)
            return false;
        CBaseData* nodes = to.GetTable(N::kId);
        const std::string number = old ? existing : key;
        CBaseData* rows = set.AddTableSchema(*nodes);
        // For an update the row is first added as the target's record and then overwritten with
        // the source's. That replaces the number, id and parent too, so these three are set again
        // below.
        rows->AddRow(old ? old : source);
        rows->SetRow(source);
        rows->SetField("Number", number.c_str(), number.size() + 1);
        const int32_t id = old ? int32_t(RecordField(nodes, N::UniqueID).Get(old)) : 0;
        // Ids belong to one server, so the parent's id is read from the target and the source's
        // value is not carried over.
        const int32_t parentId = int32_t(RecordField(nodes, N::UniqueID).Get(above));
        rows->SetField("UniqueID", &id, 4);
        rows->SetField("ParentUniqueID", &parentId, 4);
        // A node without an H323 row is copied alone. When the target's node exists but has no
        // such row, the source's row is used to add it.
        if (const uint8_t* h323 = from.FindRecord(key.c_str(), tables::H323::kId)) {
            CBaseData* aliases = set.AddTableSchema(*to.GetTable(tables::H323::kId));
            const uint8_t* oldAlias = old ? to.FindRecord(existing.c_str(), tables::H323::kId) : nullptr;
            aliases->AddRow(oldAlias ? oldAlias : h323);
            aliases->SetRow(h323);
            aliases->SetField("Number", number.c_str(), number.size() + 1);
        }
        ++copies;
        return true;
    }
    int copies = 0;
};

// The alias goes into the H323 row of the service's number. It is what a repeated import uses to
// match services, as their numbers may differ between the servers.
void AddService(CSimDatabase& db, const std::string& number, int32_t parent, const std::string& alias)
{
    AddNodeRow(db, number, "Service " + alias, T(0x100), parent);
    AddRow(db, tables::H323::kId, {{"Number", number}, {"Alias", alias}});
}

// Fixture with two simulated kernels and one tree over both. The source is the console's own
// server, the target a second one in the same document; a test drags MCU 870 from the first into
// zone 9002 of the second and reads the target's tables.
class ZoneImportTest : public LoggedInConsole {
protected:
    ZoneImportTest() : LoggedInConsole(4) {}
    void SetUp() override
    {
        // An MCU outside every zone, with two services, on the source server.
        Connect([](CSimDatabase& db) {
            // The id returned for the new MCU is passed on as the parent of both services.
            const int32_t mcu = AddNodeRow(db, "870", "Lab MCU", T(0x40000000), 0, "127.0.0.9");
            AddService(db, "8701", mcu, "conf");
            AddService(db, "8702", mcu, "adhoc");
        });
        ASSERT_TRUE(target.Start("127.0.0.2", 0));
        to = LogInTo(doc, ui, target, "admin", "admin");
        ASSERT_NE(to, nullptr);
        // The tree is created after the second login, so its initial update finds both servers in
        // the document.
        tree = std::make_unique<CMainTree>(doc);
        doc.AddView(tree.get());
        tree->OnInitialUpdate();
        SetNodeLifecycle(&lifecycle);
    }
    void TearDown() override
    {
        // The lifecycle is a member of this fixture, so it is deregistered before the fixture is
        // destroyed.
        SetNodeLifecycle(nullptr);
        doc.RemoveView(tree.get());
    }
    // Looks on one given server, since after an import the same key, 870, exists on both.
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
        // No selection test and no dialog are supplied: this way of dropping has to manage without
        // either, and its only question goes through a message box.
        DropContext context{doc, nullptr, nullptr};
        // The items are looked up anew for each import, so repeated calls work on the tree as it
        // is then.
        CTreeItem* zone = ItemOn(to, "9002", NODE_KIND_ZONE);
        CTreeItem* mcu = ItemOn(server, "870", NODE_KIND_MCU);
        EXPECT_TRUE(DropAllowed(zone, GetTransferFlags({mcu})));
        return DropOntoItem(context, zone, {mcu});
    }
    // A missing node gives -2, which keeps it apart from -1, the value for no parent, and from 0.
    int32_t ParentOf(const std::string& key)
    {
        const uint8_t* row = to->FindRecord(key.c_str(), N::kId);
        return row ? int32_t(RecordField(to->GetTable(N::kId), N::ParentUniqueID).Get(row)) : -2;
    }
    int32_t IdOf(const std::string& key)
    {
        const uint8_t* row = to->FindRecord(key.c_str(), N::kId);
        return row ? int32_t(RecordField(to->GetTable(N::kId), N::UniqueID).Get(row)) : -2;
    }

    SimKernel target{4};
    CKernelData* to = nullptr;
    std::unique_ptr<CMainTree> tree;
    CopyingLifecycle lifecycle;
};

TEST_F(ZoneImportTest, AnMcuGoesIntoAZoneOfAnotherServerWithItsServices)
{
    // Not yet there: created below the zone, its services below it.
    ASSERT_TRUE(Import());
    EXPECT_EQ(ParentOf("870"), IdOf("9002"));
    EXPECT_EQ(ParentOf("8701"), IdOf("870"));
    EXPECT_EQ(ParentOf("8702"), IdOf("870"));
    EXPECT_TRUE(boxes.shown.empty());

    // There now: the user is asked once; No leaves it.
    boxes.Answer(IDNO);
    // The count before the refused import is kept to show that No stops it before a single record
    // is copied.
    const int copies = lifecycle.copies;
    EXPECT_FALSE(Import());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.find("127.0.0.9"), std::string::npos);
    EXPECT_NE(boxes.shown[0].text.find("'South Zone'"), std::string::npos);
    EXPECT_EQ(lifecycle.copies, copies);

    // Yes: the device is updated, its services matched by alias, and a service the
    // dragged device lacks is deleted.
    CDataSet extra;
    // Builds a third service on the target from the record of 8701. It keeps the parent, so it
    // counts as a service of 870, but gets number 8599 and no H323 row in this message, so no
    // alias ties it to a dragged service.
    CBaseData* nodes = extra.AddTableSchema(*to->GetTable(N::kId));
    nodes->AddRow(to->FindRecord("8701", N::kId));
    nodes->SetField("Number", "8599", 5);
    const int32_t none = 0;
    nodes->SetField("UniqueID", &none, 4);
    nodes->SaveKeys();
    ASSERT_TRUE(to->SendDBMessage(extra, DB_ADDNEW, 1041));
    // The service must exist now, so that its absence after the import shows a deletion.
    ASSERT_NE(to->FindRecord("8599", N::kId), nullptr);
    boxes.Answer(IDYES);
    ASSERT_TRUE(Import());
    // One box from the refused import and one from this one: the question comes once per drop, not
    // once per service.
    EXPECT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(to->FindRecord("8599", N::kId), nullptr);
    EXPECT_EQ(ParentOf("8701"), IdOf("870"));
    EXPECT_EQ(ParentOf("8702"), IdOf("870"));
    EXPECT_EQ(boxes.unexpected, 0);
}

// The same import through the document's own node lifecycle, with the database messages
// the target gets byte by byte.
class DocumentZoneImportTest : public ZoneImportTest {
protected:
    void SetUp() override
    {
        ZoneImportTest::SetUp();
        // Keeping starts before a test imports anything, so the messages of the import can be read
        // back.
        target.KeepReceived(64, 1 << 20);
        nodes::InstallDocumentNodeLifecycle();
    }
    // Takes the number of database messages counted before an action and parses those that came
    // after. With 5 before and 8 now, the messages at index 5, 6 and 7 are returned in the order
    // received.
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
    // The source server's record of the table, as the copy under the number should be.
    template <class Table> std::vector<uint8_t> Copied(const std::string& source, const std::string& number)
    {
        // Starts from the source's raw record and replaces only the number, so a comparison with a
        // sent row covers the remaining bytes too. A missing record fails the test and gives an
        // empty vector.
        const uint8_t* row = server->FindRecord(source.c_str(), Table::kId);
        EXPECT_NE(row, nullptr);
        std::vector<uint8_t> copy(row, row + (row ? Table::kRowBytes : 0));
        if (row)
            simrow::PutText(copy.data(), Table::Number, number);
        return copy;
    }
    // Adds the two fields that belong to the target: the id, -1 for a node still to be created,
    // and the parent's id on that server.
    std::vector<uint8_t> CopiedNode(const std::string& source, const std::string& number, int32_t id, int32_t parent)
    {
        std::vector<uint8_t> copy = Copied<N>(source, number);
        simrow::PutInt(copy.data(), N::UniqueID, id);
        simrow::PutInt(copy.data(), N::ParentUniqueID, parent);
        return copy;
    }
    // Expects exactly one row in the table. With no table or no row the result is empty, so the
    // comparison fails without reading a row that is not there.
    static std::vector<uint8_t> Bytes(const CDataSet& set, int16_t table)
    {
        const CBaseData* t = set.GetTable(table);
        EXPECT_TRUE(t && t->GetRowCount() == 1);
        return t && t->GetRowCount() > 0 ? std::vector<uint8_t>(t->GetRow(0), t->GetRow(0) + t->GetRowLength())
                                         : std::vector<uint8_t>();
    }
};

TEST_F(DocumentZoneImportTest, TheDeviceKeepsItsFreeNumberAndItsServicesTakeTheTargetsOwnThenAllAreUpdated)
{
    // Messages may have been received before the import, so they are counted first and left out of
    // the result.
    size_t from = target.Received(MSG_DB).size();
    ASSERT_TRUE(Import());
    std::vector<CDataSet> sent = SentSince(from);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].GetAction(), DB_CREATENEW);
    EXPECT_EQ(Bytes(sent[0], N::kId), CopiedNode("870", "870", -1, IdOf("9002")));
    // The services are compared against the id the target gave the new device, which is known only
    // after its message has been handled.
    const int32_t mcu = IdOf("870");
    ASSERT_GT(mcu, 0);
    // The target's numbering refuses 8701 and 8702 below a node 870: each service takes
    // the target's default number, its records of other tables with it.
    std::string sources[3], numbers[3];
    // Index 0 is the device's message, so the arrays have three places and the services use 1 and
    // 2, matching the index in sent.
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(sent[i].GetAction(), DB_CREATENEW);
        const CBaseData* service = sent[i].GetTable(N::kId);
        ASSERT_NE(service, nullptr);
        // The order of the two services is not assumed; the description, which the copy leaves
        // unchanged, tells which source a message belongs to.
        sources[i] = simrow::GetText(service->GetRow(0), N::Description) == "Service conf" ? "8701" : "8702";
        numbers[i] = simrow::GetText(service->GetRow(0), N::Number);
        EXPECT_NE(numbers[i], sources[i]);
        EXPECT_EQ(Bytes(sent[i], N::kId), CopiedNode(sources[i], numbers[i], -1, mcu));
        EXPECT_EQ(Bytes(sent[i], tables::H323::kId), Copied<tables::H323>(sources[i], numbers[i]));
        EXPECT_EQ(ParentOf(numbers[i]), mcu);
    }
    EXPECT_NE(numbers[1], numbers[2]);

    // Dropped again, the user overrides: the device and its services are updated over
    // the target's own nodes, keeping their numbers and ids.
    const int32_t services[] = {IdOf(numbers[1]), IdOf(numbers[2])};
    boxes.Answer(IDYES);
    from = target.Received(MSG_DB).size();
    ASSERT_TRUE(Import());
    sent = SentSince(from);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].GetAction(), DB_UPDATE);
    EXPECT_EQ(Bytes(sent[0], N::kId), CopiedNode("870", "870", mcu, IdOf("9002")));
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(sent[i].GetAction(), DB_UPDATE);
        EXPECT_EQ(Bytes(sent[i], N::kId), CopiedNode(sources[i], numbers[i], services[i - 1], mcu));
        // The key row must carry the target's own number too, not the number the service has on
        // the source server.
        EXPECT_EQ(simrow::GetText(sent[i].GetTable(N::kId)->GetKeyRow(0), N::Number), numbers[i]);
    }
    // The fixture's copying lifecycle was never called, so the messages came from the document's
    // own.
    EXPECT_EQ(lifecycle.copies, 0);
    EXPECT_EQ(boxes.unexpected, 0);
}

} // namespace
} // namespace corvane::test
