// Creating, deleting and importing nodes against the simulated kernel on 127.0.0.2: the
// database messages each command sends, row by row and byte by byte, the kernel's pushes
// merged back, and scripted answers to every question the commands ask.
#include "DocTestSupport.h"
#include "LoggedInConsole.h"

#include "infra/EncryptedString.h"
#include "kernel/tables/RecordFields.h"
#include "kernel/tables/TableFactory.h"
#include "shell/commands/nodes/NewServicesDlg.h"
#include "shell/commands/nodes/ZRBGrantServicesDlg.h"
#include "pages/node/NodePages.h"
#include "res/dialogs/GeneralPageIds.h"
#include "res/StringTable.h"
#include "shell/commands/nodes/ChangeNumbers.h"
#include "shell/commands/nodes/DeleteNodes.h"
#include "shell/commands/nodes/GrantLogin.h"
#include "shell/commands/nodes/MeetingRoom.h"
#include "shell/commands/nodes/NodeCreation.h"
#include "shell/commands/nodes/UsersImport.h"
#include "simkernel/RowImage.h"
#include "ui/ScriptedDialogHost.h"
#include "ui/UserInput.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

using namespace corvane::test;

namespace {

using N = tables::NodeBase;
using H = tables::H323;

// Builds a node row from zeroed bytes, so a field not written here is zero in the database. The
// tests compare whole rows byte by byte and rely on that. The address is fixed, so a command that
// clears or replaces it makes a visible change.
std::vector<uint8_t> NodeRow(const std::string& number, const std::string& description, uint64_t type,
                             int32_t id, int32_t parent, const std::string& mac = {})
{
    std::vector<uint8_t> row(N::kRowBytes, 0);
    simrow::PutText(row.data(), N::Number, number);
    simrow::PutText(row.data(), N::Description, description);
    simrow::PutInt(row.data(), N::NodeTypeMask, int64_t(type));
    simrow::PutInt(row.data(), N::UniqueID, id);
    simrow::PutInt(row.data(), N::ParentUniqueID, parent);
    simrow::PutText(row.data(), N::MACAddress, mac);
    simrow::PutText(row.data(), N::StrIPAddress, "127.0.8.1");
    return row;
}

// The row as the test wants it: a row of the demo network with the same key gives way.
template <class Table> void AddKeyed(CSimDatabase& db, const std::vector<uint8_t>& row)
{
    // The row goes in first and its key is taken from the table afterwards: Move selects the new
    // last row and SaveKeys stores the key of that row. The callers therefore pass just the row
    // and need not know which fields form the key of the table.
    CBaseData* t = db.Tables().GetTable(Table::kId);
    t->AddRow(row.data());
    t->Move(t->GetRowCount() - 1);
    t->SaveKeys(true);
    // The key is copied out of the table, so the comparisons below do not depend on the table's
    // own storage while rows are being deleted from it.
    const std::vector<uint8_t> key(t->GetKeyRow(t->GetRowCount() - 1),
                                   t->GetKeyRow(t->GetRowCount() - 1) + t->GetKeyRowLength());
    // The index is lowered before the body runs, so the new row itself is skipped: with 4 rows r
    // starts at 3 and the body sees 2, 1 and 0. Going downwards also means that a deletion moves
    // no row still to be looked at. With a single row the body does not run.
    for (uint32_t r = t->GetRowCount() - 1; r-- > 0;)
        if (std::memcmp(t->GetKeyRow(r), key.data(), key.size()) == 0)
            t->DeleteRow(r);
}

// Works for a table class that has kRowBytes and a Number field. The remaining bytes are zero, so
// the result serves both as seed data and as the starting point of an expected row to which a test
// adds the fields it wants.
template <class Table> std::vector<uint8_t> NumberedRow(const std::string& number)
{
    std::vector<uint8_t> row(Table::kRowBytes, 0);
    simrow::PutText(row.data(), Table::Number, number);
    return row;
}

// The counterpart of NumberedRow for this table, whose number lies in the field
// HuntingGroupNumber.
std::vector<uint8_t> GroupDirRow(const std::string& number)
{
    std::vector<uint8_t> row(tables::HuntingGroupsDir::kRowBytes, 0);
    simrow::PutText(row.data(), tables::HuntingGroupsDir::HuntingGroupNumber, number);
    return row;
}

// Seeds the kernel's database, logs a console in and gives the tests their common pattern: take
// Mark(), queue the scripted answers, run a command, then compare SentSince() with expected rows
// and Cached() with what the kernel pushed back. The scripts for dialogs and message boxes have to
// be queued before the command, because it opens them while it runs.
class NodeLifecycle : public LoggedInConsole {
protected:
    NodeLifecycle() : LoggedInConsole(8), m_scope(&host) {}

    // The demo server is added before Connect adds the logged-in one, so it is server 0 of the
    // document and a command that simply took the first server would act on the wrong one. The
    // import test asserts this order and checks that the demo server did not get the new user.
    void SetUp() override
    {
        // A server ahead of the logged-in one: commands must act on the selected server.
        m_first = doc.AddServer(DemoServer("admin"));
        // Connect runs this function on the database before the kernel starts, so these rows are
        // already part of the initial load and the tests find them in the cache without waiting
        // for a push.
        Connect([](CSimDatabase& db) {
            // The prefixes of the numbers of devices numbered by their type's group.
            for (const auto& [name, prefix] : {std::pair{"BWGroup", "BW"}, {"H.323 Gateway", "GW"},
                                               {"TARN Conference Bridge", "ZRB"}, {"Hunting Group", "HG"}}) {
                // The tests see these prefixes again in generated numbers: a new bandwidth group
                // must start with BW and the hidden group of a meeting room with HG.
                std::vector<uint8_t> group(tables::Groups::kRowBytes, 0);
                simrow::PutText(group.data(), tables::Groups::Name, name);
                simrow::PutText(group.data(), tables::Groups::Number, prefix);
                AddKeyed<tables::Groups>(db, group);
            }
            // A template is an ordinary node row whose Number is the name of its kind. The
            // commands look it up under that name and copy it, so the tests can take the cached
            // template as the base of the row they expect.
            AddKeyed<N>(db, NodeRow("BWGroup", "Template", nodes::TYPE_BANDWIDTH_GROUP, 3001, 0));
            AddKeyed<N>(db, NodeRow("KivoHD", "Template", nodes::TYPE_KIVO_HD, 3002, 0));
            for (const char* name : {"Kivo", "KivoHD", "H.323 End Point"}) {
                std::vector<uint8_t> h323 = NumberedRow<H>(name);
                // A marker that shows where a created H.323 record came from: a new end point must
                // still carry this text, while the services of a granted device must carry the
                // vendor of the login request instead.
                simrow::PutText(h323.data(), H::VendorID, "template vendor");
                AddKeyed<H>(db, h323);
            }
            for (const char* name : {"Kivo", "KivoHD"}) {
                // The users import sends a record of both tables with each new user, and the
                // import test reads the application name from one and the first and last name from
                // the other.
                AddKeyed<tables::TARN>(db, NumberedRow<tables::TARN>(name));
                AddKeyed<tables::RPXDeskTopUserData>(db, NumberedRow<tables::RPXDeskTopUserData>(name));
            }
            // Two desks on one machine, one on a machine of its own, a freed device.
            AddKeyed<N>(db, NodeRow("3101", "Desk A", MakeMask(0x200, 0), 3101, 0, "AA-01"));
            // The last argument is the machine. AA-01 carries 3101 and 3102, AA-02 carries 3103
            // and 3104, AA-03 carries 3105 alone. Deleting 3101, 3103 and 3105 thus meets two
            // machines still used by another desk and one that is not. Moving a desk changes how
            // many questions the deletion test sees.
            AddKeyed<N>(db, NodeRow("3102", "Desk B", MakeMask(0x200, 0), 3102, 0, "AA-01"));
            AddKeyed<N>(db, NodeRow("3103", "Desk C", MakeMask(0x200, 0), 3103, 0, "AA-02"));
            AddKeyed<N>(db, NodeRow("3104", "Desk D", MakeMask(0x200, 0), 3104, 0, "AA-02"));
            AddKeyed<N>(db, NodeRow("3105", "Desk E", MakeMask(0x200, 0), 3105, 0, "AA-03"));
            AddKeyed<N>(db, NodeRow("3200", "Visitor", nodes::TYPE_NON_REGISTERED, 3200, 0));
            // Two hunting groups of the same type that the renumbering test expects to be treated
            // differently: CanChangeNumbers accepts 3300 and refuses 3301.
            AddKeyed<N>(db, NodeRow("3300", "Attendant", nodes::TYPE_HUNTING_GROUP, 3300, 0));
            AddKeyed<N>(db, NodeRow("3301", "No Group", nodes::TYPE_HUNTING_GROUP, 3301, 0));
            // Templates of the devices granted with services, and their requests.
            const std::pair<const char*, uint64_t> templates[] = {
                {"H.323 Gateway", nodes::TYPE_GATEWAY}, {"H.323 Gateway Service", nodes::TYPE_GATEWAY_SERVICE},
                {"TARN Conference Bridge", nodes::TYPE_BRIDGE}, {"ZRBService", nodes::TYPE_ZRB_SERVICE}};
            // The four templates take the ids 3400 to 3403 in the order of the array, which stays
            // below 3410, the next id used by hand. A longer list must not run into it, since
            // parents are found by these ids.
            for (int i = 0; const auto& [name, type] : templates) {
                AddKeyed<N>(db, NodeRow(name, "Template", type, 3400 + i++, 0));
                std::vector<uint8_t> h323 = NumberedRow<H>(name);
                simrow::PutText(h323.data(), H::VendorID, "template vendor");
                AddKeyed<H>(db, h323);
            }
            // The meeting room template hunts through a group of two desks.
            AddKeyed<N>(db, NodeRow("Hunting Group", "Template", nodes::TYPE_HUNTING_GROUP, 3410, 0));
            AddKeyed<tables::HuntingGroupsDir>(db, GroupDirRow("Hunting Group"));
            AddKeyed<N>(db, NodeRow("Rurare Meeting Room", "Template", nodes::TYPE_MEETING_ROOM, 3411, 0));
            AddKeyed<N>(db, NodeRow("HG7", "Room members", nodes::TYPE_HUNTING_GROUP, 3412, 0));
            // The template room names HG7 as its group, and the rows below give HG7 its members.
            // The meeting room test follows this chain: the members of HG7 must turn up in the new
            // hidden group of the new room.
            std::vector<uint8_t> room = NumberedRow<tables::RurazoVevudezUdaz>("Rurare Meeting Room");
            simrow::PutText(room.data(), tables::RurazoVevudezUdaz::HuntingGroup, "HG7");
            AddKeyed<tables::RurazoVevudezUdaz>(db, room);
            // Both rows carry the same group number. They survive AddKeyed together because the
            // key of this table also tells the members apart; with a key of the group alone the
            // second row would remove the first.
            for (const char* member : {"3101", "3102"}) {
                std::vector<uint8_t> row(tables::HuntingGroups::kRowBytes, 0);
                simrow::PutText(row.data(), tables::HuntingGroups::HuntingGroupNumber, "HG7");
                simrow::PutText(row.data(), tables::HuntingGroups::MemberNumber, member);
                AddKeyed<tables::HuntingGroups>(db, row);
            }
            using L = tables::LoginStatus;
            // The services and types are parallel lists with a semicolon after each entry. For
            // gw-9 the first service is 5501 with alias type 0 and the second is Video GW with
            // alias type 1. The bridges announce none, so their services come from the dialog that
            // asks for a count.
            const struct {
                uint64_t type;
                const char* name;
                const char* address;
                const char* services;
                const char* types;
            } requests[] = {{nodes::TYPE_GATEWAY, "gw-9", "127.0.6.1", "5501;Video GW;", "0;1;"},
                            {nodes::TYPE_BRIDGE, "zrb-9", "127.0.6.2", "", ""},
                            {nodes::TYPE_BRIDGE, "zrb-8", "127.0.6.3", "", ""}};
            // The login name is reused as the alias and inside the MAC address, for example
            // 00-22-gw-9, so a value found in a created node can be traced to its request. The
            // addresses differ per request for the same reason.
            for (const auto& r : requests) {
                std::vector<uint8_t> row(L::kRowBytes, 0);
                simrow::PutInt(row.data(), L::NodeTypeMask, int64_t(r.type));
                simrow::PutText(row.data(), L::LoginName, r.name);
                simrow::PutText(row.data(), L::StrMACAddress, std::string("00-22-") + r.name);
                simrow::PutText(row.data(), L::StrIPAddress, r.address);
                simrow::PutText(row.data(), L::H323EndPointAlias, r.name);
                simrow::PutInt(row.data(), L::H323AliasType, 1);
                simrow::PutText(row.data(), L::H323ServiceAliases, r.services);
                simrow::PutText(row.data(), L::H323ServiceAliasesTypes, r.types);
                // These three values must reappear in the H.323 records of the services granted
                // with a bridge, and the vendor also in the gateway's service, in place of the
                // template's.
                simrow::PutText(row.data(), L::VendorID, "vendor 9");
                simrow::PutText(row.data(), L::ProductID, "product 9");
                simrow::PutText(row.data(), L::VersionID, "version 9");
                AddKeyed<L>(db, row);
            }
            // One hardware record per machine used by the desks above. The deletion test expects
            // to find them in the message to the kernel and gone from the cache afterwards.
            for (const char* mac : {"AA-01", "AA-02", "AA-03"}) {
                std::vector<uint8_t> hw(tables::RPXHWGeneral::kRowBytes, 0);
                simrow::PutText(hw.data(), tables::RPXHWGeneral::HWUniqueID, mac);
                AddKeyed<tables::RPXHWGeneral>(db, hw);
            }
        });
    }

    // The database requests sent since the mark, parsed.
    std::vector<CDataSet> SentSince(size_t from)
    {
        // The argument is an index into the list of database messages this kernel has received,
        // taken with Mark() before the command. With 5 messages before and 7 now, the sets of
        // messages 5 and 6 come back in the order of arrival. A message that does not parse fails
        // the test but still takes its place, so the count stays that of the messages.
        std::vector<CDataSet> sets;
        const std::vector<SimRecord> got = kernel.Received(MSG_DB);
        for (size_t i = from; i < got.size(); ++i) {
            CDataSet set;
            EXPECT_TRUE(set.ParseMessage(got[i].bytes.data(), got[i].bytes.size()));
            sets.push_back(std::move(set));
        }
        return sets;
    }
    // Counts messages instead of clearing them, so a test can take several marks and look back at
    // each stretch on its own.
    size_t Mark() const { return kernel.Received(MSG_DB).size(); }

    // The cached node row as the console holds it.
    std::vector<uint8_t> Cached(const std::string& number)
    {
        // Returns a copy, not a pointer into the cache, so a row taken before a command can still
        // be compared after a push has changed or removed the original. An empty vector means that
        // the cache has no such node, and the tests use that as the check for a deleted one.
        const uint8_t* row = server->FindRecord(number.c_str(), N::kId);
        return row ? std::vector<uint8_t>(row, row + N::kRowBytes) : std::vector<uint8_t>();
    }
    std::vector<std::string> Numbers(const CBaseData* table)
    {
        std::vector<std::string> out;
        // A null table gives an empty list, because the pointer is tested before the row count. A
        // message without node rows therefore fails the caller's comparison instead of crashing
        // the test.
        for (uint32_t r = 0; table && r < table->GetRowCount(); ++r)
            out.push_back(RecordField(table, N::Number).Get(table->GetRow(r)));
        return out;
    }
    // The user goes through the wizard; where the General page refuses to go on, the user
    // gives it what a new node must have: a description, then an alias type.
    static void GoThroughWizard(CPropertySheet& s, const std::string& description = "New node")
    {
        // Presses Next until the wizard offers Finish. A refused Next is accepted on the General
        // page alone, where the missing input is typed before another try; on another page the
        // assertion fails and the walk ends. The bound of 40 keeps a wizard that never reaches its
        // last page from looping for ever, and the Finish press after the loop then reports it.
        for (int i = 0; i < 40 && !s.GetWizardButtonState().finishShown; ++i) {
            if (s.PressButton(PSBTN_NEXT))
                continue;
            auto* general = dynamic_cast<CGeneralPage*>(s.GetActivePage());
            ASSERT_NE(general, nullptr);
            DialogUser user(*general);
            // A description the wizard already filled in is kept. The tests for granted devices
            // depend on it: their nodes must be described by the login name, such as gw-9, and not
            // by the default text.
            if (general->GetDlgItemText(GeneralPageIds::IDC_DESCRIPTION).empty())
                user.Type(GeneralPageIds::IDC_DESCRIPTION, description);
            if (s.PressButton(PSBTN_NEXT))
                continue;
            // Reached when Next is still refused with a description in place. The first alias type
            // is chosen, after which the end point test finds alias type 0 and the number of the
            // node as its alias. This time Next has to succeed.
            user.Select(GeneralPageIds::IDC_ALIAS_TYPE, 0);
            ASSERT_TRUE(s.PressButton(PSBTN_NEXT));
        }
        EXPECT_TRUE(s.PressButton(PSBTN_FINISH));
    }
    // Just queues the script; the sheet is played when a command opens it. Call it before the
    // command, and in the order in which the dialogs will appear when there are several.
    void FinishWizard()
    {
        host.ExpectSheet([](CPropertySheet& s) { GoThroughWizard(s); });
    }
    // A bridge's General page shows no alias of the records: the user types one first.
    void FinishBridgeWizard(const std::string& alias)
    {
        // The alias is captured by value because the script runs after this function has returned.
        // The General page must be the first page of the wizard, as the alias is typed before the
        // first Next.
        host.ExpectSheet([alias](CPropertySheet& s) {
            auto* general = dynamic_cast<CGeneralPage*>(s.GetActivePage());
            ASSERT_NE(general, nullptr);
            DialogUser(*general).Type(GeneralPageIds::IDC_ALIAS, alias);
            GoThroughWizard(s);
        });
    }
    SelectionInfo Zone() { return Items({"9001"}); }
    // The kernel changes one forward of a node, and the console has it.
    template <class Field> void SetForward(const char* number, const Field& field, const char* target)
    {
        // The change is made on a copy of the kernel's row and sent with the old key, the way
        // another console's update would arrive. Calling it repeatedly for one node adds up, since
        // each call starts from the row the kernel holds by then.
        CDataSet forward;
        kernel.WithDatabase([&](CSimDatabase& db) {
            const CBaseData* t = db.Tables().GetTable(N::kId);
            CBaseData* rows = forward.AddTableSchema(*t);
            // The key length 5 is four digits and the terminating zero, so this helper is for
            // four-digit numbers such as 3101.
            const int64_t at = t->FindRowIndexByKeyValue(0, number, 5);
            ASSERT_GE(at, 0);
            std::vector<uint8_t> row(t->GetRow(uint32_t(at)), t->GetRow(uint32_t(at)) + N::kRowBytes);
            simrow::PutText(row.data(), field, target);
            rows->AddRow(row.data(), t->GetKeyRow(uint32_t(at)));
        });
        ASSERT_TRUE(kernel.ApplyChange(forward, DB_UPDATE));
        // Applying the change in the kernel does not yet change the console, so the executor is
        // run until the push is merged. Without the wait a command started next could still read
        // the old forward.
        ASSERT_TRUE(conntest::PumpUntil(ui, [&] { return simrow::GetText(Cached(number).data(), field) == target; },
                                        std::chrono::seconds(10)));
    }
    // The cached login request of that name (null when none).
    const uint8_t* Request(const std::string& name)
    {
        using L = tables::LoginStatus;
        // The result points into the cached table, so it is to be used at once: a push that
        // changes the table can make it stale. Callers pass it straight to the grant command.
        const CBaseData* t = server->GetTable(L::kId);
        for (uint32_t r = 0; t && r < t->GetRowCount(); ++r)
            if (RecordField(t, L::LoginName).Get(t->GetRow(r)) == name)
                return t->GetRow(r);
        return nullptr;
    }
    // A granted device's node as the wizard sent it, and its id once the kernel made it.
    int32_t GrantedId(const CDataSet& sent, const std::string& description)
    {
        // The number is read from the message because the wizard chose it, and the id from the
        // cache because the message goes out before the kernel has assigned one. It returns -1
        // when the message does not hold exactly one node or the node has not come back, so
        // callers assert an id above 0 before they use it as a parent.
        const CBaseData* t = sent.GetTable(N::kId);
        EXPECT_NE(t, nullptr);
        if (!t || t->GetRowCount() != 1)
            return -1;
        EXPECT_EQ(simrow::GetText(t->GetRow(0), N::Description), description);
        const std::vector<uint8_t> cached = Cached(simrow::GetText(t->GetRow(0), N::Number));
        return cached.empty() ? -1 : int32_t(simrow::GetInt(cached.data(), N::UniqueID));
    }

    ScriptedDialogHost host;
    CKernelData* m_first = nullptr;

private:
    // Declared after host, so the host exists when the scope takes its address and is destroyed
    // after the scope has ended.
    ScopedDialogHost m_scope;
};

TEST_F(NodeLifecycle, NewNodeChecksFollowTheSelection)
{
    const struct {
        uint64_t type;
        std::vector<const char*> items;
        bool enabled;
    } cases[] = {
        {nodes::TYPE_H323_END_POINT, {"9001"}, true},        // creatable under a zone
        {nodes::TYPE_ADMINISTRATIVE_GROUP, {"9001"}, false}, // not under a zone
        {nodes::TYPE_ADMINISTRATIVE_GROUP, {"10000"}, true},
        {nodes::TYPE_ZONE, {"9001"}, true},
        {nodes::TYPE_H323_END_POINT, {}, false},
        {MakeMask(0x8, 0), {"10000"}, false}, // not a creatable type
    };
    // The selection is built with the kinds the cache reports for the keys, as the console would
    // build it. A case without items leaves the selection empty, for which the check must say no.
    for (const auto& c : cases) {
        SelectionInfo s;
        for (const char* key : c.items)
            s.Add(GetNodeKindMaskByKey(server->GetCache(), key), key, server);
        EXPECT_EQ(nodes::CanNewNode(c.type, &s), c.enabled) << std::hex << c.type << " on " << c.items.size();
    }
    SelectionInfo zones = Zone();
    // The command itself must also refuse, not just the check that enables it. No sheet is
    // scripted here, so the refusal has to come before a wizard opens.
    EXPECT_FALSE(nodes::NewGroup(doc, &zones, "")) << "no group on a single zone";
    EXPECT_TRUE(host.AllPlayed());
}

TEST_F(NodeLifecycle, EveryAddCommandOfTheDemoOpensItsWizardAndAMissingTemplateOrNumberIsSaid)
{
    SelectionInfo root;
    root.Add(NODE_KIND_SERVER, "", server);
    const SelectionInfo zone = Zone();
    // Each command is stored as a function, so that the loop can queue the script for the sheet
    // first and start the command afterwards. They capture the selections by reference, which live
    // until the end of the test.
    const struct {
        const char* what;
        std::function<bool()> run;
    } commands[] = {
        {"New Hunting Group", [&] { return nodes::NewNode(doc, nodes::TYPE_HUNTING_GROUP, &root); }},
        {"New Administrator", [&] { return nodes::NewNode(doc, nodes::TYPE_ADMINISTRATOR, &root); }},
        {"New Zone", [&] { return nodes::NewNode(doc, nodes::TYPE_ZONE, &root); }},
        {"New Short Dial", [&] { return nodes::NewNode(doc, nodes::TYPE_SHORT_DIAL, &root); }},
        {"New Permanent Non-Registered Device",
         [&] { return nodes::NewNode(doc, nodes::TYPE_PERMANENT_NON_REGISTERED, &root); }},
        {"New Gateway Service Hunting Group",
         [&] { return nodes::NewNode(doc, nodes::TYPE_GW_SERVICE_HUNTING_GROUP, &root); }},
        {"New MCU Permission Group", [&] { return nodes::NewNode(doc, nodes::TYPE_MCU_PERMISSION_GROUP, &root); }},
        {"New Ad-Hoc Permission Group", [&] { return nodes::NewNode(doc, nodes::TYPE_ADHOC_PERMISSION_GROUP, &root); }},
        {"New Rurare Gateway", [&] { return nodes::NewNode(doc, nodes::TYPE_RURARE_GATEWAY, &root); }},
        {"New Kivo HD", [&] { return nodes::NewNode(doc, nodes::TYPE_KIVO_HD, &root); }},
        {"Add End Point", [&] { return nodes::NewNode(doc, nodes::TYPE_H323_END_POINT, &zone); }},
        {"Add MCU", [&] { return nodes::NewNode(doc, nodes::TYPE_MCU, &zone); }},
        {"Add Gateway", [&] { return nodes::NewNode(doc, nodes::TYPE_GATEWAY, &zone); }},
        {"New Mitel Phone", [&] { return nodes::NewMitelPhone(doc, &root); }},
        {"New Administrative Group", [&] { return nodes::NewAdministrativeGroup(doc, nullptr, &root); }},
        {"New Group", [&] { return nodes::NewGroup(doc, &root, ""); }},
        {"New Gateway Service", [&] {
             // A service is made below an existing device, so the selection is the gateway 700
             // here and the MCU 800 in the next entry, and the device's number is passed along
             // with it.
             const SelectionInfo gateway = Items({"700"});
             return nodes::NewService(doc, nodes::TYPE_GATEWAY_SERVICE, "700", &gateway);
         }},
        {"New MCU Service", [&] {
             const SelectionInfo mcu = Items({"800"});
             return nodes::NewService(doc, nodes::TYPE_MCU_SERVICE, "800", &mcu);
         }},
    };
    // Each wizard is opened and cancelled, so no command leaves a node behind that could change
    // the outcome of the next. The flag is needed because false alone would not tell a cancelled
    // wizard from a command that never opened one.
    for (const auto& c : commands) {
        bool shown = false;
        host.ExpectSheet([&](CPropertySheet& s) {
            shown = true;
            EXPECT_TRUE(s.PressButton(PSBTN_CANCEL));
        });
        EXPECT_FALSE(c.run()) << c.what << ": cancelled";
        EXPECT_TRUE(shown) << c.what << ": no wizard";
        EXPECT_TRUE(host.AllPlayed()) << c.what;
        // The text of the first box is read only when the expectation fails, that is when the list
        // is not empty.
        EXPECT_TRUE(boxes.shown.empty()) << c.what << ": " << boxes.shown.front().text;
        boxes.shown.clear();
    }

    // Without the template, or without the group that numbers the kind, the user is told.
    const struct {
        int16_t table;
        const char* key;
        std::function<bool()> run;
        const char* said;
    } missing[] = {
        {N::kId, "Hunting Group", [&] { return nodes::NewNode(doc, nodes::TYPE_HUNTING_GROUP, &root); },
         "A new Hunting Group cannot be added: the OVX has no template for this kind."},
        {tables::Groups::kId, "Mitel Phone", [&] { return nodes::NewMitelPhone(doc, &root); },
         "A new Mitel Phone cannot be added: the OVX has no number group for this kind."},
    };
    for (const auto& m : missing) {
        // The row is removed on the kernel's side and the deletion pushed, so the console loses
        // the template or number group as it would in use. The loop works for both tables because
        // the table id comes from the case.
        CDataSet gone;
        kernel.WithDatabase([&](CSimDatabase& db) {
            const CBaseData* t = db.Tables().GetTable(m.table);
            CBaseData* rows = gone.AddTableSchema(*t);
            // The length includes the terminating zero: Mitel Phone has 11 characters, so 12 bytes
            // are compared.
            const int64_t at = t->FindRowIndexByKeyValue(0, m.key, std::strlen(m.key) + 1);
            ASSERT_GE(at, 0) << m.key;
            rows->AddRow(t->GetRow(uint32_t(at)), t->GetKeyRow(uint32_t(at)));
        });
        ASSERT_TRUE(kernel.ApplyChange(gone, DB_DELETE));
        // The command looks in the console's cache, so it may start only once the deletion has
        // arrived there.
        ASSERT_TRUE(conntest::PumpUntil(ui, [&] { return !server->FindRecord(m.key, m.table); }, std::chrono::seconds(10)));
        boxes.Answer(IDOK);
        EXPECT_FALSE(m.run());
        ASSERT_EQ(boxes.shown.size(), 1u) << m.key;
        EXPECT_EQ(boxes.shown[0].text, m.said);
        boxes.shown.clear();
    }
    EXPECT_TRUE(host.AllPlayed());
    EXPECT_EQ(boxes.unexpected, 0);
}

TEST_F(NodeLifecycle, ANewEndpointUnderAZoneIsTheTemplateCopiedAndComesBackFromTheKernel)
{
    const std::vector<uint8_t> templ = Cached("H.323 End Point");
    ASSERT_FALSE(templ.empty());
    std::string number;
    // Asked before the command runs, since creating the node takes this number. The wizard must
    // come to the same one.
    ASSERT_TRUE(server->GetDefaultNodeNumber(MaskLow(nodes::TYPE_H323_END_POINT), MaskHigh(nodes::TYPE_H323_END_POINT),
                                             number, false));
    const size_t from = Mark();
    const SelectionInfo zone = Zone();
    FinishWizard();
    ASSERT_TRUE(nodes::NewNode(doc, nodes::TYPE_H323_END_POINT, &zone));

    const std::vector<CDataSet> sent = SentSince(from);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].GetAction(), DB_CREATENEW);
    const CBaseData* nodeTable = sent[0].GetTable(N::kId);
    ASSERT_NE(nodeTable, nullptr);
    ASSERT_EQ(nodeTable->GetRowCount(), 1u);
    // The expected row is the cached template with just the listed fields replaced. As the whole
    // row is compared, a further field changed by the command would fail the test too.
    std::vector<uint8_t> expected = templ;
    simrow::PutText(expected.data(), N::Number, number);
    // The wizard's General page makes the user describe the node.
    simrow::PutText(expected.data(), N::Description, "New node");
    simrow::PutText(expected.data(), N::StrIPAddress, "");
    // A new node goes out with the id -1; the kernel assigns the real one, which the end of the
    // test finds above 0 in the row pushed back.
    simrow::PutInt(expected.data(), N::UniqueID, -1);
    simrow::PutInt(expected.data(), N::ParentUniqueID, RecordField(server->GetTable(N::kId), N::UniqueID).Get(
                                                           server->FindRecord("9001", N::kId)));
    EXPECT_EQ(std::vector<uint8_t>(nodeTable->GetRow(0), nodeTable->GetRow(0) + N::kRowBytes), expected);
    // The template's H.323 record under the new number, with the alias the user chose on
    // the General page: the template's empty one was refused, and E.164 takes the number.
    const CBaseData* h323 = sent[0].GetTable(H::kId);
    ASSERT_NE(h323, nullptr);
    ASSERT_EQ(h323->GetRowCount(), 1u);
    // Built from zeros and not from the cached template, so this also proves that the copied
    // record holds nothing beyond the vendor, the new number and the alias.
    std::vector<uint8_t> alias = NumberedRow<H>(number);
    simrow::PutText(alias.data(), H::VendorID, "template vendor");
    simrow::PutText(alias.data(), H::Alias, number);
    simrow::PutInt(alias.data(), H::AliasType, 0);
    EXPECT_EQ(std::vector<uint8_t>(h323->GetRow(0), h323->GetRow(0) + H::kRowBytes), alias);

    // The kernel's push is merged before the command returns: the node has its id.
    const std::vector<uint8_t> created = Cached(number);
    ASSERT_FALSE(created.empty());
    EXPECT_GT(simrow::GetInt(created.data(), N::UniqueID), 0);
    EXPECT_NE(server->FindRecord(number.c_str(), H::kId), nullptr);
    EXPECT_TRUE(host.AllPlayed());
    EXPECT_EQ(boxes.unexpected, 0);
}

TEST_F(NodeLifecycle, NewGroupTakesTheGroupsNumberAndParentAndACancelledWizardSendsNothing)
{
    const SelectionInfo desk = Items({"10001"});
    std::string number;
    // Asked once for both runs. The cancelled wizard must not use the number up, because the
    // second run is expected to send this same one.
    ASSERT_TRUE(server->GetDefaultNodeNumber(0, 0x200000, number, false));
    size_t from = Mark();
    host.ExpectSheet([](CPropertySheet& s) { EXPECT_TRUE(s.PressButton(PSBTN_CANCEL)); });
    EXPECT_FALSE(nodes::NewGroup(doc, &desk, "10001"));
    EXPECT_TRUE(SentSince(from).empty());

    from = Mark();
    FinishWizard();
    ASSERT_TRUE(nodes::NewGroup(doc, &desk, "10001"));
    const std::vector<CDataSet> sent = SentSince(from);
    ASSERT_EQ(sent.size(), 1u);
    const CBaseData* nodeTable = sent[0].GetTable(N::kId);
    ASSERT_NE(nodeTable, nullptr);
    EXPECT_EQ(number.substr(0, 2), "BW");
    EXPECT_EQ(Numbers(nodeTable), (std::vector<std::string>{number}));
    // The group gets the parent of a node below 10001: the parent field holds the unique id of
    // that node, not its number.
    EXPECT_EQ(simrow::GetInt(nodeTable->GetRow(0), N::ParentUniqueID),
              simrow::GetInt(Cached("10001").data(), N::UniqueID));
    EXPECT_FALSE(Cached(number).empty());
    EXPECT_TRUE(host.AllPlayed());
}

TEST_F(NodeLifecycle, DeletingAGatewayAsksAboutItsServices)
{
    const SelectionInfo gateway = Items({"700"});
    ASSERT_TRUE(nodes::CanDeleteNodes(&gateway));
    // No keeps the gateway and its services; Cancel sends nothing either.
    for (int32_t answer : {IDNO, IDCANCEL}) {
        const size_t from = Mark();
        boxes.Answer(answer);
        nodes::DeleteNodes(doc, &gateway);
        EXPECT_TRUE(SentSince(from).empty());
        EXPECT_FALSE(Cached("700").empty());
    }
    // One box per round: after No or Cancel to the question about the services the final question
    // no longer comes.
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text,
              FormatInOrder(LoadResString(1501), {"Gateway", "Gateway 1", "127.0.0.2"}));

    // Yes, and Yes to the last question: the gateway and both services in one message.
    const size_t from = Mark();
    // The two answers are used in order: the first for the services, the second for the final
    // question, whose text counts all 3 nodes.
    boxes.Answer(IDYES);
    boxes.Answer(IDYES);
    nodes::DeleteNodes(doc, &gateway);
    const std::vector<CDataSet> sent = SentSince(from);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].GetAction(), DB_DELETE);
    // The gateway comes first and its services follow, although just the gateway was selected. The
    // comparison includes the order.
    EXPECT_EQ(Numbers(sent[0].GetTable(N::kId)), (std::vector<std::string>{"700", "7001", "7002"}));
    // Nodes of a zone are no automatically created H.323 nodes: no note.
    EXPECT_EQ(boxes.shown.back().text, FormatResString(1037, {"3 Nodes"}));
    for (const char* gone : {"700", "7001", "7002"})
        EXPECT_TRUE(Cached(gone).empty()) << gone;
    EXPECT_EQ(boxes.unexpected, 0);
}

TEST_F(NodeLifecycle, SharedMachinesAskWithYesToAllAndNoToAll)
{
    using HW = tables::RPXHWGeneral;
    struct Case {
        std::vector<int32_t> answers; // to the machine questions, then Yes to the last one
        std::vector<std::string> machinesDeleted;
    } cases[] = {
        // Yes To All at the first shared machine keeps every later one, shared or not.
        {{IDYESTOALL}, {}},
        // No To All deletes every later one without asking.
        {{IDNOTOALL}, {"AA-01", "AA-02", "AA-03"}},
        // No deletes, Yes keeps, each asked.
        {{IDNO, IDYES}, {"AA-01", "AA-03"}},
    };
    // Each round answers No to the final question, so the kernel's data and the cache stay as they
    // were and all three rounds can run on the same desks.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers.size());
        // Fresh machines each round: a fresh console is cheaper to reason about than undoing.
        const SelectionInfo desks = Items({"3101", "3103", "3105"});
        for (int32_t answer : c.answers)
            boxes.Answer(answer);
        boxes.Answer(IDNO); // the final question: nothing is sent
        const size_t shownBefore = boxes.shown.size();
        const size_t from = Mark();
        nodes::DeleteNodes(doc, &desks);
        EXPECT_TRUE(SentSince(from).empty());
        // One box per given answer and one for the final question. Yes To All or No To All settles
        // the second shared machine as well, which makes 2 boxes. With single answers AA-01 and
        // AA-02 are each asked about, which makes 3; AA-03 has one desk and raises no question.
        ASSERT_EQ(boxes.shown.size() - shownBefore, c.answers.size() + 1);
        EXPECT_EQ(boxes.shown[shownBefore].text, LoadResString(1551));
    }
    // The round for real: No To All sends the three desks and their three machines.
    const SelectionInfo desks = Items({"3101", "3103", "3105"});
    const size_t from = Mark();
    boxes.Answer(IDNOTOALL);
    boxes.Answer(IDYES);
    nodes::DeleteNodes(doc, &desks);
    const std::vector<CDataSet> sent = SentSince(from);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Numbers(sent[0].GetTable(N::kId)), (std::vector<std::string>{"3101", "3103", "3105"}));
    const CBaseData* hw = sent[0].GetTable(HW::kId);
    ASSERT_NE(hw, nullptr);
    std::vector<std::string> macs;
    for (uint32_t r = 0; r < hw->GetRowCount(); ++r)
        macs.push_back(simrow::GetText(hw->GetRow(r), HW::HWUniqueID));
    EXPECT_EQ(macs, (std::vector<std::string>{"AA-01", "AA-02", "AA-03"}));
    // Desk 3102 was not selected and is not in the message, but it shared AA-01 with 3101. Its
    // hardware record is gone with the machine, which is the effect the question warns the user
    // about.
    EXPECT_EQ(server->FindHardwareRecord("3102", HW::kId), nullptr) << "the kernel dropped the shared machine";
    EXPECT_EQ(boxes.unexpected, 0);
}

TEST_F(NodeLifecycle, ANonRegisteredDeviceIsFreedNotDeleted)
{
    const SelectionInfo visitor = Items({"3200"});
    const size_t from = Mark();
    boxes.Answer(IDYES);
    nodes::DeleteNodes(doc, &visitor);
    const std::vector<CDataSet> sent = SentSince(from);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].GetAction(), DB_UPDATE);
    // The expected row is taken from the cache after the command, so the test proves two things at
    // once: the update was merged back, and the row sent was the complete row with nothing but
    // agreed values. The address check shows that the device was really freed.
    std::vector<uint8_t> expected = Cached("3200");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(simrow::GetText(expected.data(), N::StrIPAddress), "0.0.0.0");
    const CBaseData* nodeTable = sent[0].GetTable(N::kId);
    ASSERT_NE(nodeTable, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(nodeTable->GetRow(0), nodeTable->GetRow(0) + N::kRowBytes), expected);
}

TEST(CollectChildNodes, EveryDepthOnceAndCyclesEnd)
{
    CBaseData nodes;
    {
        // The schema is copied from a table made by the factory, which is needed before rows can
        // be added; the table itself can go at the end of this block.
        auto table = CreateTable(N::kId);
        nodes.CopySchema(*table);
    }
    // 1 <- 2 <- 3, and 4 <-> 5 pointing at each other, 6 its own parent.
    const std::pair<int32_t, int32_t> links[] = {{2, 1}, {3, 2}, {4, 5}, {5, 4}, {6, 6}};
    for (const auto& [id, parent] : links)
        nodes.AddRow(NodeRow(std::to_string(id), "", 0, id, parent).data());
    // Starting at 1 the walk finds 2 and below it 3. Starting at 4 it finds 5, whose child is 4
    // again, and stops without listing the start. Node 6 is its own parent and is not its own
    // child here, and 7 has no children at all.
    const struct {
        int32_t parent;
        std::vector<std::string> found;
    } cases[] = {{1, {"2", "3"}}, {4, {"5"}}, {6, {}}, {7, {}}};
    for (const auto& c : cases) {
        CBaseData out;
        out.CopySchema(nodes);
        nodes::CollectChildNodes(c.parent, out, nodes);
        std::vector<std::string> got;
        for (uint32_t r = 0; r < out.GetRowCount(); ++r)
            got.push_back(simrow::GetText(out.GetRow(r), N::Number));
        EXPECT_EQ(got, c.found) << c.parent;
    }
}

TEST(UsersFile, LinesFieldsAndBadLines)
{
    // A record has seven fields: missing ones are filled up as empty, and of the nine in the third
    // case the last two are dropped. Blanks around a field are cut off and blank lines skipped. A
    // bad line is counted from 1, with 0 for none, and leaves no records, not even the good ones
    // before it. The length 21 is given because the text contains a zero byte, at which the string
    // would otherwise end.
    const struct {
        std::string bytes;
        std::vector<std::vector<std::string>> records; // fields of each record
        int badLine;
    } cases[] = {
        {"", {}, 0},
        {"KV;ann;pw;Ann;Lee;a@x;100\r\nkvhd ; bob \n", {{"KV", "ann", "pw", "Ann", "Lee", "a@x", "100"}, {"kvhd", "bob", "", "", "", "", ""}}, 0},
        {"KV;a;b;c;d;e;f;g;h", {{"KV", "a", "b", "c", "d", "e", "f"}}, 0},
        {"\r\n   \nKV;x", {{"KV", "x", "", "", "", "", ""}}, 0},
        {std::string("KV;ok\nKV;b\0d\nKV;never", 21), {}, 2},
        {"KV;ok\n" + std::string(5000, 'x'), {}, 2},
    };
    for (const auto& c : cases) {
        std::vector<nodes::UserLine> lines;
        int bad = 0;
        std::string reason;
        // The result and the line number have to agree: success exactly when no bad line is
        // reported.
        const bool ok = nodes::ParseUsersFile(c.bytes, lines, bad, reason);
        EXPECT_EQ(ok, c.badLine == 0) << c.bytes.substr(0, 20);
        EXPECT_EQ(bad, c.badLine);
        std::vector<std::vector<std::string>> got;
        for (const nodes::UserLine& l : lines)
            got.emplace_back(l.fields.begin(), l.fields.end());
        EXPECT_EQ(got, c.records);
    }
}

TEST_F(NodeLifecycle, ImportCreatesEachUserOnTheSelectedServerWithTheirAccents)
{
    // Makes sure that the logged-in server is not the first one, without which the last check of
    // this test would prove nothing.
    ASSERT_EQ(doc.GetServer(0), m_first);
    const std::string path = m_dir.file("users.txt");
    {
        std::ofstream out(path, std::ios::binary);
        // The bytes are single-byte accented characters, not UTF-8. The literal is split after
        // \xE9 because the c of the next part is itself a hexadecimal digit and would be read as
        // part of the escape.
        out << "KV; Jos\xE9 ;s\xE9" "cret;Jos\xE9;Mu\xF1oz;jose@example.test;4100\r\n"
            << "kvhd;Zo\xEB;;Zo\xEB;Ba;z@example.test;4101\r\n";
    }
    const SelectionInfo zone = Zone();
    const size_t from = Mark();
    EXPECT_EQ(nodes::ImportUsersFile(doc, &zone, path), 2);
    const std::vector<CDataSet> sent = SentSince(from);
    ASSERT_EQ(sent.size(), 4u) << "a creation and a password update per user";
    const int32_t zoneId = RecordField(server->GetTable(N::kId), N::UniqueID).Get(server->FindRecord("9001", N::kId));
    const struct {
        std::string number, name, first, last, app;
        uint64_t type;
        bool password;
    } users[] = {
        {"4100", "Jos\xE9", "Jos\xE9", "Mu\xF1oz", "TARN Kivo 5.1 Version", nodes::TYPE_KIVO, true},
        {"4101", "Zo\xEB", "Zo\xEB", "Ba", "TARN Kivo HD", nodes::TYPE_KIVO_HD, false},
    };
    for (size_t i = 0; i < 2; ++i) {
        const auto& u = users[i];
        // Each user takes two messages, so the creation of user i is at 2 * i and the password
        // update right after it: 0 and 1 for the first, 2 and 3 for the second.
        const CDataSet& create = sent[2 * i];
        EXPECT_EQ(create.GetAction(), DB_CREATENEW);
        const uint8_t* node = create.GetTable(N::kId)->GetRow(0);
        EXPECT_EQ(simrow::GetText(node, N::Number), u.number);
        EXPECT_EQ(simrow::GetText(node, N::Description), u.name);
        EXPECT_EQ(simrow::GetText(node, N::LoginName), u.name);
        EXPECT_EQ(simrow::GetText(node, N::StrIPAddress), "0.0.0.0");
        EXPECT_EQ(uint64_t(simrow::GetInt(node, N::NodeTypeMask)), u.type);
        EXPECT_EQ(simrow::GetInt(node, N::ParentUniqueID), zoneId);
        // The password is stored encrypted, so it is decrypted and the plain text compared. The
        // second user has an empty password field in the file, which must come out as empty text.
        CDecryptedString plain;
        plain.SetEncryptedText(simrow::GetText(node, N::LoginPassword).c_str());
        EXPECT_EQ(plain, u.password ? "s\xE9" "cret" : "");
        const uint8_t* desk = create.GetTable(tables::RPXDeskTopUserData::kId)->GetRow(0);
        EXPECT_EQ(simrow::GetText(desk, tables::RPXDeskTopUserData::FirstName), u.first);
        EXPECT_EQ(simrow::GetText(desk, tables::RPXDeskTopUserData::LastName), u.last);
        EXPECT_EQ(simrow::GetText(create.GetTable(tables::TARN::kId)->GetRow(0), tables::TARN::AppName), u.app);
        const uint8_t* alias = create.GetTable(H::kId)->GetRow(0);
        EXPECT_EQ(simrow::GetText(alias, H::Alias), u.name);
        EXPECT_EQ(simrow::GetInt(alias, H::AliasType), 1);
        EXPECT_EQ(sent[2 * i + 1].GetAction(), DB_UPDATE);
        // Merged back, accents intact.
        const std::vector<uint8_t> cached = Cached(u.number);
        ASSERT_FALSE(cached.empty());
        EXPECT_EQ(simrow::GetText(cached.data(), N::Description), u.name);
    }
    EXPECT_EQ(m_first->FindRecord("4100", N::kId), nullptr) << "not the document's first server";
}

TEST_F(NodeLifecycle, ALineThatMakesNoNodeIsSkippedAndSaidAfterTheOthersAreImported)
{
    // The kernel has no Kivo HD template.
    CDataSet gone;
    // Removing the template makes the second line of the file fail for a reason that lies on the
    // server and not in the file, so the file itself parses without a bad line.
    kernel.WithDatabase([&](CSimDatabase& db) {
        const CBaseData* t = db.Tables().GetTable(N::kId);
        CBaseData* rows = gone.AddTableSchema(*t);
        const int64_t at = t->FindRowIndexByKeyValue(0, "KivoHD", 7);
        ASSERT_GE(at, 0);
        rows->AddRow(t->GetRow(uint32_t(at)), t->GetKeyRow(uint32_t(at)));
    });
    ASSERT_TRUE(kernel.ApplyChange(gone, DB_DELETE));
    ASSERT_TRUE(conntest::PumpUntil(ui, [&] { return Cached("KivoHD").empty(); }, std::chrono::seconds(10)));
    const std::string path = m_dir.file("users.txt");
    {
        std::ofstream out(path, std::ios::binary);
        out << "KV;ann;pw;Ann;Lee;ann@example.test;4300\n"
            << "kvhd;bob;pw;Bob;Ray;bob@example.test;4301\n";
    }
    boxes.Answer(IDOK);
    const SelectionInfo zone = Zone();
    // The result counts the users created: 1 of 2. A failure of one line does not undo or stop the
    // others, unlike a line that cannot be parsed, which stops the whole file.
    EXPECT_EQ(nodes::ImportUsersFile(doc, &zone, path), 1);
    EXPECT_FALSE(Cached("4300").empty());
    EXPECT_TRUE(Cached("4301").empty());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "These lines of the users file " + path +
                                       " were not imported:\nLine 2 (KivoHD): the OVX has no template for this kind.");
    EXPECT_EQ(boxes.unexpected, 0);
}

TEST_F(NodeLifecycle, AFileWithABadLineImportsNothingAndNamesTheLine)
{
    const std::string path = m_dir.file("bad.txt");
    {
        std::ofstream out(path, std::ios::binary);
        // The zero byte is written as a character of its own, because a string literal sent to the
        // stream would end there. The first line is a good one, so the test shows that nothing is
        // created before the whole file has been parsed.
        out << "KV;ann;pw;;;;4200\nKV;b" << '\0' << "b;;;;;4201\n";
    }
    const SelectionInfo zone = Zone();
    const size_t from = Mark();
    EXPECT_EQ(nodes::ImportUsersFile(doc, &zone, path), 0);
    EXPECT_TRUE(SentSince(from).empty());
    ASSERT_EQ(boxes.shown.size(), 1u);
    // The message is put together from the line number, the path and the reason, in this order.
    EXPECT_EQ(boxes.shown[0].text, FormatResString(41702, {"2", path, LoadResString(41703)}));

    // A file that is not there: the system's reason, nothing sent.
    EXPECT_EQ(nodes::ImportUsersFile(doc, &zone, m_dir.file("missing.txt")), 0);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].text, std::strerror(ENOENT));
    EXPECT_TRUE(SentSince(from).empty());
}

// What the file dialog lets an administrator pick that is no users file: a FIFO (whose
// opening waits for a writer), an endless device, a folder, a file past the size a users
// file has. Each is refused at once with a message naming it; nothing is read whole or sent.
TEST_F(NodeLifecycle, AFileThatIsNoRegularUsersFileIsRefusedAtOnce)
{
    const std::string fifo = m_dir.file("pipe.txt");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(mkdir(m_dir.file("folder.txt").c_str(), 0700), 0);
    const std::string huge = m_dir.file("huge.txt");
    {
        std::ofstream out(huge, std::ios::binary);
    }
    // One byte beyond the limit, the smallest size that must be refused.
    ASSERT_EQ(truncate(huge.c_str(), off_t(nodes::kMaxUsersFileBytes) + 1), 0); // sparse: nothing written
    const SelectionInfo zone = Zone();
    const size_t from = Mark();
    for (const std::string& path : {fifo, std::string("/dev/zero"), m_dir.file("folder.txt"), huge}) {
        boxes.shown.clear();
        // The import runs on a thread of its own so that the test can give up waiting for it. It
        // uses the test's objects by reference, so it has to be finished before the test moves on.
        auto import = std::async(std::launch::async, [&] { return nodes::ImportUsersFile(doc, &zone, path); });
        // Five seconds separate a refusal at once from an import that waits for a writer or reads
        // without end.
        if (import.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            // Let an import stuck on the FIFO go, so that the test fails instead of hanging.
            const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            // Opening a FIFO for writing without blocking succeeds only while somebody is opening
            // or reading it; otherwise it fails at once and there is nothing to close. Closing the
            // writer gives a waiting reader its end of file.
            if (writer >= 0)
                close(writer);
            import.wait();
            FAIL() << path << " kept the import waiting";
        }
        EXPECT_EQ(import.get(), 0) << path;
        ASSERT_EQ(boxes.shown.size(), 1u) << path;
        EXPECT_NE(boxes.shown[0].text.find(path), std::string::npos) << boxes.shown[0].text;
    }
    // The list is emptied before each path, so after the loop it holds the message for the last
    // one, the file that is too large.
    EXPECT_NE(boxes.shown[0].text.find("larger than 64 MB"), std::string::npos) << boxes.shown[0].text;
    EXPECT_TRUE(SentSince(from).empty());
}

TEST(ChangeNumberRange, GeneratedNumbers)
{
    // Just the digits at the end of the start number are counted on: 12#3*45 becomes 12#3*46 and
    // the part before stays. A start without digits at its end begins at 0, so # gives #0 and #1.
    // Counting down from 100 gives 99, without a leading zero.
    const struct {
        const char* start;
        size_t count;
        bool descending;
        std::vector<std::string> numbers;
    } cases[] = {
        {"*10", 3, false, {"*10", "*11", "*12"}}, {"100", 3, true, {"100", "99", "98"}},
        {"#", 2, false, {"#0", "#1"}},            {"12#3*45", 2, false, {"12#3*45", "12#3*46"}},
        {"999999999", 1, false, {"999999999"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nodes::GenerateNumbers(c.start, c.count, c.descending), c.numbers) << c.start;
}

TEST_F(NodeLifecycle, RenumberingKeepsForwardsAmongTheNodesAndRefusesABadRange)
{
    const struct {
        std::vector<const char*> items;
        bool enabled;
    } checks[] = {{{"3300"}, true}, {{"3301"}, false}, {{"3101", "3102"}, true}, {{"7001"}, false}};
    for (const auto& c : checks) {
        SelectionInfo s;
        for (const char* key : c.items)
            s.Add(GetNodeKindMaskByKey(server->GetCache(), key), key, server);
        EXPECT_EQ(nodes::CanChangeNumbers(&s), c.enabled) << c.items[0];
    }

    // The first desk forwards on busy to the second.
    SetForward("3101", N::ForwardOnBusyNumber, "3102");

    const SelectionInfo desks = Items({"3101", "3102"});
    // Copies of both rows before the change. They become the expected rows further down, when
    // their nodes no longer exist in the cache under these numbers.
    std::vector<uint8_t> first = Cached("3101"), second = Cached("3102");
    // Descending from 1 over two nodes runs below 0: refused, the dialog stays.
    host.Expect(nodes::CChangeNumberRangeDlg::IDD, [&](CDialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Change Number Range (2 Nodes)");
        EXPECT_FALSE(d.GetDlgItem(IDOK)->IsWindowEnabled()) << "nothing typed yet";
        DialogUser user(d);
        // The typing itself succeeds, while the edit field drops the x and keeps the 1.
        EXPECT_TRUE(user.Type(nodes::CChangeNumberRangeDlg::IDC_START_NUMBER, "1x"));
        EXPECT_EQ(d.GetDlgItemText(nodes::CChangeNumberRangeDlg::IDC_START_NUMBER), "1") << "digits, * and # only";
        EXPECT_TRUE(user.Click(nodes::CChangeNumberRangeDlg::IDC_DESCENDING));
        // Queued before the click, since the refusal opens its message box during the click. The
        // dialog stays open afterwards, so the same script can correct the input and confirm
        // again.
        boxes.Answer(IDOK);
        EXPECT_TRUE(user.Click(IDOK));
        EXPECT_EQ(boxes.shown.back().text, LoadResString(1143));
        EXPECT_TRUE(user.Retype(nodes::CChangeNumberRangeDlg::IDC_START_NUMBER, "*450"));
        EXPECT_TRUE(user.Click(nodes::CChangeNumberRangeDlg::IDC_ASCENDING));
        EXPECT_TRUE(user.Click(IDOK));
    });
    const size_t from = Mark();
    nodes::ChangeNumbers(doc, &desks);
    EXPECT_TRUE(host.AllPlayed());
    EXPECT_TRUE(host.errors.empty());
    const std::vector<CDataSet> sent = SentSince(from);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].GetAction(), DB_UPDATE);
    const CBaseData* rows = sent[0].GetTable(N::kId);
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->GetRowCount(), 2u);
    // The start *450 gives *450 and *451 in the order of the selection. The first desk forwarded
    // on busy to 3102, so that field must follow to *451; all other bytes stay as they were.
    simrow::PutText(first.data(), N::Number, "*450");
    simrow::PutText(first.data(), N::ForwardOnBusyNumber, "*451");
    simrow::PutText(second.data(), N::Number, "*451");
    EXPECT_EQ(std::vector<uint8_t>(rows->GetRow(0), rows->GetRow(0) + N::kRowBytes), first);
    EXPECT_EQ(std::vector<uint8_t>(rows->GetRow(1), rows->GetRow(1) + N::kRowBytes), second);
    // The key rows still hold the old numbers. They tell the kernel which rows to update, as the
    // rows themselves already carry the new numbers.
    EXPECT_EQ(simrow::GetText(rows->GetKeyRow(0), N::Number), "3101");
    EXPECT_EQ(simrow::GetText(rows->GetKeyRow(1), N::Number), "3102");
    // The kernel's push renumbered the cache.
    EXPECT_TRUE(Cached("3101").empty());
    EXPECT_EQ(simrow::GetText(Cached("*450").data(), N::ForwardOnBusyNumber), "*451");
    EXPECT_EQ(boxes.unexpected, 0);
}

TEST_F(NodeLifecycle, RenumberingRewritesEachForwardOnceFromTheOldNumbers)
{
    // D forwards to C and C to D; C takes D's old number and D a new one. A forward rewritten to
    // D's old number must not then be taken for D and rewritten again.
    SetForward("3104", N::ForwardOnBusyNumber, "3103");
    SetForward("3104", N::FollowOnNumber, "3104");
    SetForward("3103", N::ForwardOnNoAnswerNumber, "3104");
    SetForward("3103", N::FollowOnNumber, "3999");
    CDataSet set;
    // The new numbers belong to the items by position: 3103 becomes 3104 and 3104 becomes 77777.
    // This call just fills the set and sends nothing, so the overlap of old and new numbers can be
    // checked without a kernel's answer.
    ASSERT_TRUE(nodes::BuildRenumbering(*server, Items({"3103", "3104"}), {"3104", "77777"}, set));
    const CBaseData* rows = set.GetTable(N::kId);
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->GetRowCount(), 2u);
    // Row 0 was 3103: its no-answer forward 3104 becomes 77777, and 3999 stays because that node
    // is not being renumbered. Row 1 was 3104: its busy forward 3103 becomes 3104 and stops there,
    // where a second pass would make it 77777, and its follow-on to itself becomes 77777.
    const struct {
        uint32_t row;
        const char* number;
        const char* busy;
        const char* noAnswer;
        const char* followOn;
    } expected[] = {{0, "3104", "", "77777", "3999"}, {1, "77777", "3104", "", "77777"}};
    for (const auto& e : expected) {
        const uint8_t* row = rows->GetRow(e.row);
        EXPECT_EQ(simrow::GetText(row, N::Number), e.number);
        EXPECT_EQ(simrow::GetText(row, N::ForwardOnBusyNumber), e.busy) << e.number;
        EXPECT_EQ(simrow::GetText(row, N::ForwardOnNoAnswerNumber), e.noAnswer) << e.number;
        EXPECT_EQ(simrow::GetText(row, N::FollowOnNumber), e.followOn) << e.number;
    }
}

TEST_F(NodeLifecycle, GrantingALoginRequestMakesItsNodeEvenWhenTheRequestGoesMeanwhile)
{
    using L = tables::LoginStatus;
    // Looks the request up anew on each call instead of keeping a pointer, because the test
    // deletes the row while the wizard is open.
    auto request = [&]() -> const uint8_t* {
        const CBaseData* t = server->GetTable(L::kId);
        for (uint32_t r = 0; t && r < t->GetRowCount(); ++r)
            if (RecordField(t, L::LoginName).Get(t->GetRow(r)) == "room-1")
                return t->GetRow(r);
        return nullptr;
    };
    ASSERT_NE(request(), nullptr);
    const std::string question =
        FormatInOrder(LoadResString(1528), {"H.323 End Point room-1 (Address: 127.0.3.1, Alias: room-1)"});
    size_t from = Mark();
    // Cancel at the question ends the command before a wizard opens, and the request stays
    // available for the second attempt.
    boxes.Answer(IDCANCEL);
    EXPECT_FALSE(nodes::GrantLoginPermission(doc, *server, request()));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, question);
    EXPECT_TRUE(SentSince(from).empty());

    std::string number;
    ASSERT_TRUE(server->GetDefaultNodeNumber(0x1000000, 0, number, false));
    boxes.Answer(IDOK);
    // The request disappears between the user's consent and the end of the wizard. The pointer
    // given to the command no longer leads to the request by then, so the command must have taken
    // what it needs before it opened the sheet.
    host.ExpectSheet([&](CPropertySheet& s) {
        // Another console grants it first: the kernel drops the request and the cache follows.
        CDataSet gone;
        kernel.WithDatabase([&](CSimDatabase& db) {
            const CBaseData* t = db.Tables().GetTable(L::kId);
            CBaseData* rows = gone.AddTableSchema(*t);
            for (uint32_t r = 0; r < t->GetRowCount(); ++r)
                if (simrow::GetText(t->GetRow(r), L::LoginName) == "room-1")
                    rows->AddRow(t->GetRow(r), t->GetKeyRow(r));
        });
        ASSERT_TRUE(kernel.ApplyChange(gone, DB_DELETE));
        // The executor is run inside the script, so the cache has lost the request before the
        // wizard goes on.
        ASSERT_TRUE(conntest::PumpUntil(ui, [&] { return request() == nullptr; }, std::chrono::seconds(10)));
        GoThroughWizard(s);
    });
    from = Mark();
    EXPECT_TRUE(nodes::GrantLoginPermission(doc, *server, request()));
    const std::vector<CDataSet> sent = SentSince(from);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].GetAction(), DB_CREATENEW);
    // Name, address and MAC address come from the request that no longer exists, which shows that
    // the values were kept and not read again at the end.
    const uint8_t* node = sent[0].GetTable(N::kId)->GetRow(0);
    EXPECT_EQ(simrow::GetText(node, N::Number), number);
    EXPECT_EQ(simrow::GetText(node, N::Description), "room-1");
    EXPECT_EQ(simrow::GetText(node, N::StrIPAddress), "127.0.3.1");
    EXPECT_EQ(simrow::GetText(node, N::MACAddress), "00-11-22-33-44-01");
    EXPECT_FALSE(Cached(number).empty());
    EXPECT_TRUE(host.AllPlayed());
}

TEST_F(NodeLifecycle, AGrantedBridgeGetsItsServicesFromTheTemplateOrStopsWhenTheUserSaysNo)
{
    const std::vector<uint8_t> templ = Cached("ZRBService");
    ASSERT_FALSE(templ.empty());
    boxes.Answer(IDOK);
    // The scripts are queued in the order the dialogs come: first the wizard for the bridge, then
    // the dialog that asks for its services.
    FinishBridgeWizard("bridge alias");
    host.Expect(CZRBGrantServicesDlg::IDD, [](CDialog& d) {
        DialogUser user(d);
        EXPECT_TRUE(user.Retype(CZRBGrantServicesDlg::IDC_SERVICE_COUNT, "2"));
        EXPECT_TRUE(user.Click(CZRBGrantServicesDlg::IDC_FROM_TEMPLATE));
        EXPECT_TRUE(user.Click(IDOK));
    });
    size_t from = Mark();
    ASSERT_TRUE(nodes::GrantLoginPermission(doc, *server, Request("zrb-9")));
    std::vector<CDataSet> sent = SentSince(from);
    // The bridge and two services, each in a message of its own, so a service can name the id the
    // kernel gave the bridge.
    ASSERT_EQ(sent.size(), 3u);
    const int32_t bridge = GrantedId(sent[0], "zrb-9");
    ASSERT_GT(bridge, 0);
    std::vector<std::string> numbers;
    for (size_t i = 1; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].GetAction(), DB_CREATENEW);
        const CBaseData* t = sent[i].GetTable(N::kId);
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(t->GetRowCount(), 1u);
        const std::string number = simrow::GetText(t->GetRow(0), N::Number);
        numbers.push_back(number);
        // The service is the template with its own number, which also serves as the description,
        // the address of the bridge's request and the bridge as parent.
        std::vector<uint8_t> expected = templ;
        simrow::PutText(expected.data(), N::Number, number);
        simrow::PutText(expected.data(), N::Description, number);
        simrow::PutText(expected.data(), N::StrIPAddress, "127.0.6.2");
        simrow::PutInt(expected.data(), N::UniqueID, -1);
        simrow::PutInt(expected.data(), N::ParentUniqueID, bridge);
        EXPECT_EQ(std::vector<uint8_t>(t->GetRow(0), t->GetRow(0) + N::kRowBytes), expected);
        const CBaseData* h323 = sent[i].GetTable(H::kId);
        ASSERT_NE(h323, nullptr);
        ASSERT_EQ(h323->GetRowCount(), 1u);
        // Started from zeros, not from the template's record: the vendor, product and version are
        // those the bridge sent with its login request, and the template vendor must not show
        // through.
        std::vector<uint8_t> alias = NumberedRow<H>(number);
        simrow::PutText(alias.data(), H::Alias, number);
        simrow::PutText(alias.data(), H::VendorID, "vendor 9");
        simrow::PutText(alias.data(), H::ProductID, "product 9");
        simrow::PutText(alias.data(), H::VersionID, "version 9");
        EXPECT_EQ(std::vector<uint8_t>(h323->GetRow(0), h323->GetRow(0) + H::kRowBytes), alias);
        // The kernel's push is in before the next service takes its default number.
        EXPECT_EQ(simrow::GetInt(Cached(number).data(), N::ParentUniqueID), bridge);
    }
    // The second service could get a different default number because the first was already merged
    // into the cache.
    EXPECT_NE(numbers[0], numbers[1]);
    EXPECT_TRUE(host.AllPlayed());

    // Set up in the wizard: the first is cancelled, and No to the rest ends it.
    boxes.Answer(IDOK);
    FinishBridgeWizard("bridge alias");
    // The option to take the services from the template is not clicked this time, so each of the
    // two services would get its own wizard.
    host.Expect(CZRBGrantServicesDlg::IDD, [](CDialog& d) {
        DialogUser user(d);
        EXPECT_TRUE(user.Retype(CZRBGrantServicesDlg::IDC_SERVICE_COUNT, "2"));
        EXPECT_TRUE(user.Click(IDOK));
    });
    // Just one sheet is queued for two services: it is cancelled, and the No that follows must
    // keep the second from opening.
    host.ExpectSheet([](CPropertySheet& s) { EXPECT_TRUE(s.PressButton(PSBTN_CANCEL)); });
    boxes.Answer(IDNO);
    from = Mark();
    // Boxes shown before this point belong to the first bridge and must not be counted below.
    const size_t asked = boxes.shown.size();
    ASSERT_TRUE(nodes::GrantLoginPermission(doc, *server, Request("zrb-8")));
    sent = SentSince(from);
    // One message, the bridge itself. Giving up on the services does not take back the device that
    // was already granted.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_GT(GrantedId(sent[0], "zrb-8"), 0);
    size_t restAsked = 0;
    for (size_t i = asked; i < boxes.shown.size(); ++i)
        restAsked += boxes.shown[i].text == LoadResString(1530);
    EXPECT_EQ(restAsked, 1u);
    EXPECT_EQ(boxes.shown.back().text, LoadResString(1530));
    EXPECT_TRUE(host.AllPlayed());
    EXPECT_EQ(boxes.unexpected, 0);
}

TEST_F(NodeLifecycle, AGrantedGatewayGetsTheServicesTheUserTicksWithTheirOwnAliasTypes)
{
    // Three scripts follow one another here: the wizard of the gateway, the list of its announced
    // services and the wizard of the ticked service.
    boxes.Answer(IDOK);
    FinishWizard();
    host.Expect(CNewServicesDlg::IDD, [](CDialog& d) {
        EXPECT_EQ(d.GetDlgItemText(CNewServicesDlg::IDC_DEVICE_TEXT),
                  "H.323 Gateway gw-9 (Address: 127.0.6.1, Alias: gw-9) was added to the system. It has the "
                  "following &services:");
        // Only the second: it keeps its own announced type, a name alias.
        EXPECT_TRUE(UserInput::ToggleListBoxCheck(*d.FindState(CNewServicesDlg::IDC_SERVICES), 1));
        EXPECT_TRUE(DialogUser(d).Click(IDOK));
    });
    FinishWizard();
    const size_t from = Mark();
    ASSERT_TRUE(nodes::GrantLoginPermission(doc, *server, Request("gw-9")));
    const std::vector<CDataSet> sent = SentSince(from);
    // The gateway and one service. The first service, 5501, was left unticked and must not be
    // sent.
    ASSERT_EQ(sent.size(), 2u);
    const int32_t gateway = GrantedId(sent[0], "gw-9");
    ASSERT_GT(gateway, 0);
    const CBaseData* t = sent[1].GetTable(N::kId);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->GetRowCount(), 1u);
    EXPECT_EQ(simrow::GetInt(t->GetRow(0), N::NodeTypeMask), int64_t(nodes::TYPE_GATEWAY_SERVICE));
    EXPECT_EQ(simrow::GetText(t->GetRow(0), N::Description), "Video GW");
    EXPECT_EQ(simrow::GetText(t->GetRow(0), N::StrIPAddress), "127.0.6.1");
    EXPECT_EQ(simrow::GetInt(t->GetRow(0), N::ParentUniqueID), gateway);
    const CBaseData* h323 = sent[1].GetTable(H::kId);
    ASSERT_NE(h323, nullptr);
    ASSERT_EQ(h323->GetRowCount(), 1u);
    EXPECT_EQ(simrow::GetText(h323->GetRow(0), H::Alias), "Video GW");
    // The type is the second entry of the list 0;1; in the request, matching Video GW as the
    // second service. Taking the first entry would give 0.
    EXPECT_EQ(simrow::GetInt(h323->GetRow(0), H::AliasType), 1);
    EXPECT_EQ(simrow::GetText(h323->GetRow(0), H::VendorID), "vendor 9");
    EXPECT_TRUE(host.AllPlayed());
    EXPECT_EQ(boxes.unexpected, 0);
}

TEST_F(NodeLifecycle, AMeetingRoomComesWithItsHiddenHuntingGroupWhichGoesAgainWhenTheRoomIsNotMade)
{
    const struct {
        std::vector<const char*> items;
        bool enabled;
    } checks[] = {{{"9001"}, false}, {{"3101"}, true}, {{}, false}};
    // A room can be made on a desk, but not on a zone or with nothing selected.
    for (const auto& c : checks) {
        SelectionInfo s;
        for (const char* key : c.items)
            s.Add(GetNodeKindMaskByKey(server->GetCache(), key), key, server);
        EXPECT_EQ(nodes::CanNewMeetingRoom(&s), c.enabled) << c.items.size();
    }

    namespace T = tables;
    const SelectionInfo desk = Items({"3101"});
    for (const bool finished : {true, false}) {
        // Both rounds run on one console, the finished one first. The second makes a new hidden
        // group with a number of its own, and the deletion check looks for that number alone.
        SCOPED_TRACE(finished ? "finished" : "cancelled");
        if (finished)
            FinishWizard();
        else
            host.ExpectSheet([](CPropertySheet& s) { EXPECT_TRUE(s.PressButton(PSBTN_CANCEL)); });
        const size_t from = Mark();
        EXPECT_EQ(nodes::NewMeetingRoom(doc, &desk), finished);
        const std::vector<CDataSet> sent = SentSince(from);
        // Three messages in either case. The first two make the hidden group and fill it before
        // the wizard ends; the third creates the room, or deletes the group when the wizard was
        // cancelled.
        ASSERT_EQ(sent.size(), 3u);

        // The group: the template's, hidden, without members of its own.
        EXPECT_EQ(sent[0].GetAction(), DB_CREATENEW);
        const CBaseData* groupNode = sent[0].GetTable(N::kId);
        ASSERT_NE(groupNode, nullptr);
        // The number is chosen by the command, so it is read from the first message and then
        // expected in the member rows and in the room's link or the deletion.
        const std::string group = simrow::GetText(groupNode->GetRow(0), N::Number);
        EXPECT_EQ(group.substr(0, 2), "HG");
        EXPECT_EQ(simrow::GetText(groupNode->GetRow(0), N::Description), "Hidden MR HG");
        const CBaseData* dir = sent[0].GetTable(T::HuntingGroupsDir::kId);
        ASSERT_NE(dir, nullptr);
        // The rest of the row must be zero, so a further setting given to the hidden group has to
        // be added here as well.
        std::vector<uint8_t> expectedDir = GroupDirRow(group);
        simrow::PutInt(expectedDir.data(), T::HuntingGroupsDir::HuntingRule, 3);
        simrow::PutInt(expectedDir.data(), T::HuntingGroupsDir::HuntingGroupType, 7);
        EXPECT_EQ(std::vector<uint8_t>(dir->GetRow(0), dir->GetRow(0) + T::HuntingGroupsDir::kRowBytes), expectedDir);
        EXPECT_EQ(sent[0].GetTable(T::HuntingGroups::kId), nullptr);

        // Its members: those of the template room's group, added.
        EXPECT_EQ(sent[1].GetAction(), DB_ADDNEW);
        // The member rows are copies of the template group's with the group number replaced: HG7
        // becomes the new number, while 3101 and 3102 stay in their order.
        const CBaseData* members = sent[1].GetTable(T::HuntingGroups::kId);
        ASSERT_NE(members, nullptr);
        ASSERT_EQ(members->GetRowCount(), 2u);
        for (uint32_t r = 0; r < 2; ++r) {
            EXPECT_EQ(simrow::GetText(members->GetRow(r), T::HuntingGroups::HuntingGroupNumber), group);
            EXPECT_EQ(simrow::GetText(members->GetRow(r), T::HuntingGroups::MemberNumber), r == 0 ? "3101" : "3102");
        }

        if (finished) {
            // The room's own record points to the hidden group by number. This link is the reason
            // the group has to be made first.
            EXPECT_EQ(sent[2].GetAction(), DB_CREATENEW);
            const CBaseData* link = sent[2].GetTable(T::RurazoVevudezUdaz::kId);
            ASSERT_NE(link, nullptr);
            EXPECT_EQ(simrow::GetText(link->GetRow(0), T::RurazoVevudezUdaz::HuntingGroup), group);
            EXPECT_EQ(simrow::GetInt(sent[2].GetTable(N::kId)->GetRow(0), N::NodeTypeMask),
                      int64_t(nodes::TYPE_MEETING_ROOM));
            EXPECT_FALSE(Cached(group).empty());
        } else {
            // The group is useful to its room alone, so the cancelled round must remove it from
            // the kernel and, through the push, from the cache.
            EXPECT_EQ(sent[2].GetAction(), DB_DELETE);
            EXPECT_EQ(Numbers(sent[2].GetTable(N::kId)), (std::vector<std::string>{group}));
            EXPECT_TRUE(Cached(group).empty());
        }
    }
    EXPECT_TRUE(host.AllPlayed());
    EXPECT_EQ(boxes.unexpected, 0);
}

} // namespace
