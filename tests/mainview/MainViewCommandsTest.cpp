// The main view's command table over a table of selections on two servers (one with
// change rights, one a monitor's), Find Again's walk, and Copy and Paste with their
// enabling and transfer flags.
#include "mainview/commands/MainViewCommands.h"
#include "document/NodeLifecycle.h"
#include "document/WorkspaceValues.h"
#include "infra/IcmpEcho.h"
#include "kernel/link/ServerMsg.h"
#include "kernel/tables/RecordFields.h"
#include "mainview/ContextMenu.h"
#include "mainview/MainTree.h"
#include "mainview/calls/Ping.h"
#include "mainview/commands/FindSettings.h"
#include "res/CommandIds.h"
#include "res/MenuTemplate.h"
#include "shell/commands/OpenViews.h"
#include "shell/frame/FrameCommands.h"
#include "tests/mainview/TreeTestSupport.h"
#include "tests/shell/LoggedInConsole.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <set>
#include <span>

#include <unistd.h>

namespace corvane::test {
namespace {

// Allows what the node lifecycle would, so that the view's own part of each rule shows.
struct AllowingLifecycle : NodeLifecycle {
    // A null or empty selection is refused and anything else allowed, whatever the user's rights.
    // That is why the tables below expect New Zone enabled even on the monitor's desktop, yet
    // disabled with nothing selected.
    bool CanNewNode(CAdminDoc&, uint32_t, uint32_t, const SelectionInfo* s) override { return s && !s->IsEmpty(); }
    // Yes to anything selected, so a 0 for Delete on a server root or on a member below a group
    // has to come from the view's own rules.
    bool CanDeleteNodes(CAdminDoc&, const SelectionInfo* s) override { return s && !s->IsEmpty(); }
    void ImportUsersFile(CAdminDoc&, const SelectionInfo* s) override
    {
        imported = s ? s->GetCount() : 0;
        // Just the first item's kind is kept, and 0 stands for a null or empty selection. The
        // tests read it to learn which item the command chose to import into.
        importedInto = s && !s->IsEmpty() ? s->GetItem(0).kind : 0;
    }
    // The comparison adds 1 for a row and 0 for null, so a call that brings no request row leaves
    // the count as it was and the test on it fails.
    void GrantLoginPermission(CAdminDoc&, CKernelData&, const uint8_t* row) override { granted += row != nullptr; }
    size_t imported = 0;
    uint64_t importedInto = 0;
    int granted = 0;
};

// Holds the transfer flags alone; the copied nodes themselves are kept by the document and the
// tree. Tests change the two fields directly to play a clipboard that cannot be opened or one that
// lacks the format.
struct FakeClipboard : NodeClipboard {
    bool Open() override { return openable; }
    void Close() override {}
    bool SetFlags(uint32_t f) override
    {
        flags = f;
        return true;
    }
    std::optional<uint32_t> GetFlags() override { return flags; }
    bool openable = true;
    // Without a value the document's format is not on the clipboard, which is a different state
    // from flags of 0.
    std::optional<uint32_t> flags;
};

// Gives the commands a document, a tree and a clipboard without a window. The selection is the
// plain list below, which tests assign directly, so it is independent of what the tree itself has
// selected.
struct Host : MainViewCommandHost {
    Host(CAdminDoc& d, CMainTree& t) : doc(d), tree(t) {}
    CAdminDoc& GetDoc() override { return doc; }
    CMainTree& GetTree() override { return tree; }
    std::vector<CTreeItem*> GetSelectedItems() const override { return selected; }
    NodeClipboard* GetClipboard() override { return &clipboard; }
    void SelectOnly(CTreeItem* item) override { selected = {item}; }
    // Answers at once whatever the two arguments are, so a command that asks never waits for a
    // user.
    int AskGroupDropping(bool, bool) override { return 0; }
    CAdminDoc& doc;
    CMainTree& tree;
    std::vector<CTreeItem*> selected;
    FakeClipboard clipboard;
};

// A selection and the commands' states on it: one letter per command id, 1 enabled.
struct SelectionCase {
    const char* name;
    // A function rather than a list, so the items are looked up when the case runs. A look-up that
    // fails is then reported under that case's name.
    std::function<std::vector<CTreeItem*>()> select;
    // Position i belongs to the i-th id of the list the case is run with, so adding or moving an
    // id means changing this string in each case of that table.
    std::string expected;
};

// Puts one tree over two connected servers, so that a command can be tried on either and on a
// selection that spans both. The inherited console supplies the first server, the document and the
// message boxes.
class MainViewCommandsTest : public LoggedInConsole {
protected:
    MainViewCommandsTest() : LoggedInConsole(12) {}
    void SetUp() override
    {
        Connect([](CSimDatabase& db) { AddTreeExtras(db); });
        // A second server on which the user is a monitor.
        other.WithDatabase([](CSimDatabase& db) { AddTreeExtras(db); });
        ASSERT_TRUE(other.Start("127.0.0.2", 0));
        // The same document takes the second login, which is what gives the one tree two server
        // roots.
        monitor = LogInTo(doc, ui, other, "monitor", "monitor");
        ASSERT_NE(monitor, nullptr);
        tree = std::make_unique<CMainTree>(doc);
        // The document keeps a plain pointer to the view, so TearDown has to remove it before the
        // fixture destroys the tree.
        doc.AddView(tree.get());
        tree->OnInitialUpdate();
        host = std::make_unique<Host>(doc, *tree);
        // The lifecycle is registered by address outside the fixture and is itself a member of it,
        // so TearDown must take it out again before it goes away.
        SetNodeLifecycle(&lifecycle);
    }
    void TearDown() override
    {
        SetNodeLifecycle(nullptr);
        doc.RemoveView(tree.get());
    }
    // Returns the first item with the key that passes both filters; a kind of 0 lets everything
    // through. A node can be shown in several places, so the parent's kind tells the member below
    // a group from the node's own item. A miss is recorded as a failure but does not stop the
    // test, and the caller gets null.
    CTreeItem* Item(CKernelData* on, const std::string& key, uint64_t kind = 0, uint64_t parentKind = 0)
    {
        for (CTreeItem* item : tree->FindItemsOfKey(on, key))
            if ((!kind || item->GetKind() == kind) &&
                (!parentKind || (item->GetParent() && item->GetParent()->GetKind() == parentKind)))
                return item;
        ADD_FAILURE() << "no item " << key;
        return nullptr;
    }
    // A node's item that is not a member shown below a group.
    CTreeItem* Node(CKernelData* on, const std::string& key)
    {
        for (CTreeItem* item : tree->FindItemsOfKey(on, key))
            if (item->GetParent() && !(MaskLow(item->GetParent()->GetKind()) & MaskLow(NODE_KIND_GROUP)))
                return item;
        ADD_FAILURE() << "no node item " << key;
        return nullptr;
    }
    // Searches depth first, the given item included, and returns the first match. Unlike the two
    // look-ups above it reports nothing when there is none, so callers that go on to use the
    // result check it themselves. The item passed in must not be null.
    CTreeItem* OfKind(CTreeItem* item, uint64_t kind)
    {
        if (item->GetKind() == kind)
            return item;
        for (CTreeItem* child : item->GetChildren())
            if (CTreeItem* found = OfKind(child, kind))
                return found;
        return nullptr;
    }
    CTreeItem* Root(CKernelData* on) { return tree->FindServerRootItem(on); }
    // Looks at the root's direct children and takes the first folder, whichever kind it holds;
    // null if there is none.
    CTreeItem* Folder(CKernelData* on)
    {
        for (CTreeItem* child : Root(on)->GetChildren())
            if (child->IsFolder())
                return child;
        return nullptr;
    }
    bool Enabled(uint32_t id)
    {
        CommandState state;
        // The return value says whether the view knows the command at all, and the state whether
        // it may run now. An id the view does not know is thus a failure here, not just a disabled
        // command.
        EXPECT_TRUE(UpdateMainViewCommand(*host, id, state)) << id;
        return state.enabled;
    }

    // Sets each case's selection on the host and asks for the ids in order, collecting one digit
    // for each. Comparing whole strings shows all the differences of a case at once: for a
    // desktop, "110101110111" has its third digit 0 because Remove from Group needs a member below
    // a group.
    void ExpectEnabling(std::span<const uint32_t> ids, std::span<const SelectionCase> cases)
    {
        for (const SelectionCase& c : cases) {
            SCOPED_TRACE(c.name);
            host->selected = c.select();
            std::string got;
            for (uint32_t id : ids)
                got += Enabled(id) ? '1' : '0';
            EXPECT_EQ(got, c.expected);
        }
    }

    // The second server runs beside the inherited one and is started on a loopback address of its
    // own.
    SimKernel other{6};
    CKernelData* monitor = nullptr;
    std::unique_ptr<CMainTree> tree;
    // Declared after the tree because it holds a reference to it: members are destroyed in reverse
    // order, so the host goes first.
    std::unique_ptr<Host> host;
    AllowingLifecycle lifecycle;
};

TEST_F(MainViewCommandsTest, EnablingTableOverSelections)
{
    const uint32_t ids[] = {ID_DISPLAY_PROPERTIES, ID_DELETE_NODES, ID_REMOVE_GROUP_NODE, ID_IMPORT_USERS,
                            ID_BACKUP_DATABASE, ID_VIEW_LOGIN_STATUS, ID_NEW_ZONE, ID_NEW_ADMINISTRATIVE_GROUP,
                            ID_GRANT_LOGIN_PERMISSION, ID_EDIT_COPY, ID_PIN_DEFAULT_GROUP, ID_EDIT_FIND};
    const SelectionCase cases[] = {
        {"nothing", [] { return std::vector<CTreeItem*>{}; }, "000000000111"},
        {"a desktop", [&] { return std::vector<CTreeItem*>{Node(server, "10000")}; }, "110101110111"},
        {"a member below a group", [&] { return std::vector<CTreeItem*>{Item(server, "10000", 0, NODE_KIND_GROUP)}; },
         "101101110111"},
        {"a monitor's desktop", [&] { return std::vector<CTreeItem*>{Node(monitor, "10000")}; }, "110000110101"},
        {"nodes of both servers", [&] { return std::vector<CTreeItem*>{Node(server, "10001"), Node(monitor, "10001")}; },
         "100100110111"},
        {"a folder", [&] { return std::vector<CTreeItem*>{Folder(server)}; }, "110101110111"},
        {"a server root", [&] { return std::vector<CTreeItem*>{Root(server)}; }, "100101110011"},
        {"a login request", [&] { return std::vector<CTreeItem*>{OfKind(Root(server), NODE_KIND_LOGIN_REQUEST)}; },
         "110101111011"},
    };
    // Two rows differ just in where the same node is shown: its own item gives 1 for Delete and 0
    // for Remove from Group, its item below a group the reverse. The nodes of both servers lose
    // Delete, though each alone has it.
    ExpectEnabling(ids, cases);
    // An id of nobody's is left to the frame; the monitor cannot import users.
    CommandState state;
    EXPECT_FALSE(UpdateMainViewCommand(*host, ID_APP_ABOUT, state));
    // No kind or parent is given, so this is whichever item of the node comes first. The outcome
    // is the same for each, since the import goes to the server and not to the node.
    host->selected = {Item(server, "10000")};
    EXPECT_TRUE(RunMainViewCommand(*host, ID_IMPORT_USERS));
    EXPECT_EQ(lifecycle.imported, 1u);
    EXPECT_EQ(lifecycle.importedInto, NODE_KIND_SERVER) << "a node's server";
    // A zone selected alone takes the users in.
    host->selected = {OfKind(Root(server), NODE_KIND_ZONE)};
    ASSERT_NE(host->selected[0], nullptr);
    EXPECT_TRUE(RunMainViewCommand(*host, ID_IMPORT_USERS));
    EXPECT_EQ(lifecycle.importedInto, NODE_KIND_ZONE);
    host->selected = {Item(monitor, "10000")};
    EXPECT_FALSE(RunMainViewCommand(*host, ID_IMPORT_USERS));
}

TEST_F(MainViewCommandsTest, EveryCommandOfTheViewsMenuHasItsHandler)
{
    // What the frame routes to the active main view reaches the view's table, the
    // document's server commands or the views it opens; the frame answers for the
    // document's file.
    const std::set<uint32_t> frameAnswers = {ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_CLOSE};
    const MenuTemplate* menu = FindMenuTemplate(402);
    ASSERT_NE(menu, nullptr);
    host->selected = {Node(server, "10000")};
    size_t routed = 0;
    for (uint32_t id : MenuCommandIds(*menu)) {
        // A menu id without a row in the frame's table would have nobody to route it, so this ends
        // the test before the row is read.
        const FrameCommand* row = FindFrameCommand(id);
        ASSERT_NE(row, nullptr) << id;
        if (row->owner != CommandOwner::Routed)
            continue;
        ++routed;
        CommandState state;
        // Whether the command is enabled for this desktop does not matter here; the state is
        // discarded and just the fact that the view knows the id counts.
        const bool view = UpdateMainViewCommand(*host, id, state);
        const bool document = GetCommandRegistry().Find(id, CommandReach::Document) != nullptr;
        EXPECT_TRUE(view || document || frameAnswers.count(id)) << id;
    }
    // Guards against a loop that checked next to nothing, which would otherwise pass.
    EXPECT_GT(routed, 40u);
}

// The popup menu of every kind of item the tree shows, alone and with another: an entry
// it offers enabled is one that a table of the view or the document carries out, and the
// entries only a popup offers (the login requests', the pinning, the pages) do their work.
TEST_F(MainViewCommandsTest, EveryEntryAPopupMenuOffersIsCarriedOut)
{
    std::vector<CTreeItem*> all;
    std::map<uint64_t, CTreeItem*> byKind;
    std::function<void(CTreeItem*)> walk = [&](CTreeItem* item) {
        all.push_back(item);
        // emplace leaves an existing entry alone, so each kind is represented by the first item of
        // it in display order.
        byKind.emplace(item->GetKind(), item);
        for (CTreeItem* child : item->GetChildren())
            walk(child);
    };
    for (CTreeItem* root : tree->GetRoots())
        walk(root);
    std::vector<std::vector<CTreeItem*>> selections;
    for (const auto& [kind, item] : byKind)
        selections.push_back({item});
    // Two mixed selections follow the single ones: a server root with one of its desktops, then
    // two desktops.
    selections.push_back({Root(server), Node(server, "10000")});
    selections.push_back({Node(server, "10000"), Node(server, "10002")});
    size_t offered = 0;
    std::set<uint32_t> seen;
    for (const std::vector<CTreeItem*>& items : selections) {
        SCOPED_TRACE(items.front()->GetText());
        host->selected = items;
        SelectionInfo plain;
        tree->GetSelection(items, plain, false, false);
        ContextMenu menu;
        contextmenu::BuildContextMenu(doc, plain, menu);
        // Held in a std::function so that it can call itself for nested popups.
        std::function<void(const ContextMenu&)> check = [&](const ContextMenu& entries) {
            for (const ContextMenuItem& entry : entries) {
                // After its entries are checked, the popup itself falls through to the test below
                // and is skipped there, as it is not a command.
                if (entry.kind == ContextMenuItem::Kind::Popup)
                    check(entry.items);
                // An entry counts as offered when it is a command, the builder did not gray it and
                // the enabling check agrees. Both sources are needed, since either can disable it.
                if (entry.kind != ContextMenuItem::Kind::Command || entry.grayed ||
                    !IsContextMenuCommandEnabled(*host, plain, entry.id))
                    continue;
                ++offered;
                seen.insert(entry.id);
                CommandState state;
                // Commands carried out per node are looked up first, and the view's table is asked
                // just when that look-up finds nothing.
                EXPECT_TRUE(GetCommandRegistry().Find(entry.id, CommandReach::Node) || UpdateMainViewCommand(*host, entry.id, state))
                    << entry.id << " " << entry.text << " is offered and nobody carries it out";
            }
        };
        check(menu);
    }
    EXPECT_GT(offered, 100u);
    // These ids are required by name because the check above judges offered entries alone: one
    // that vanished from the menus would pass it unnoticed.
    for (uint32_t id : std::initializer_list<uint32_t>{ID_GRANT_LOGIN_PERMISSION, ID_DELETE_LOGIN_REQUEST,
                                                       ID_PROPERTY_FIRST, ID_PIN_DEFAULT_GROUP, ID_DISCONNECT_SERVER})
        EXPECT_EQ(seen.count(id), 1u) << id << " never offered";
    EXPECT_EQ(seen.count(ID_CONNECT_SERVER), 0u) << "Connect offered to a connected server";

    // Those only a popup offers, chosen from it.
    CTreeItem* request = OfKind(Root(server), NODE_KIND_LOGIN_REQUEST);
    ASSERT_NE(request, nullptr);
    host->selected = {request};
    SelectionInfo plain;
    tree->GetSelection(host->selected, plain, false, false);
    ASSERT_TRUE(RunContextMenuCommand(*host, plain, ID_GRANT_LOGIN_PERMISSION));
    EXPECT_EQ(lifecycle.granted, 1);
    // Counted before the command runs, so that the wait below is for one message more than was
    // already there and cannot be satisfied by an earlier one.
    const size_t deletes = kernel.Received(MSG_DB).size();
    // The answer has to be queued first, because the confirmation is asked for while the command
    // runs.
    boxes.Answer(IDYES);
    ASSERT_TRUE(RunContextMenuCommand(*host, plain, ID_DELETE_LOGIN_REQUEST));
    ASSERT_TRUE(kernel.WaitForReceived(MSG_DB, deletes + 1, std::chrono::seconds(10)));
    EXPECT_EQ(kernel.Received(MSG_DB).back().moreInfo, DB_MOREINFO_TABLES);

    host->selected = {Node(server, "10000")};
    // Emptied before it is filled again, so that nothing of the login request's selection remains
    // in it.
    plain = SelectionInfo();
    tree->GetSelection(host->selected, plain, false, false);
    const size_t pins = kernel.ReceivedCount(MSG_DB);
    ASSERT_TRUE(RunContextMenuCommand(*host, plain, ID_PIN_DEFAULT_GROUP));
    EXPECT_TRUE(kernel.WaitForReceived(MSG_DB, pins + 1, std::chrono::seconds(10))) << "the pin never left";
}

// A system that allows no ICMP socket at all.
struct NoIcmp : IcmpSocketOps {
    int Socket(int) override
    {
        // Sets errno as a socket call refused for want of permission does, so the ping code meets
        // both the failed result and its reason.
        errno = EPERM;
        return -1;
    }
};

// Records the views asked for; none is ever open.
struct RecordingViews : ViewWindows {
    // Reports success without making a window, so a command that opens several views carries on to
    // the next one.
    bool Create(const ViewKind& view, CKernelData* server) override
    {
        opened.emplace_back(view.name, server);
        return true;
    }
    // In order of the calls, with the server each view was asked for, so the test can check both
    // sequence and target.
    std::vector<std::pair<std::string, CKernelData*>> opened;
};

TEST_F(MainViewCommandsTest, ViewToolAndLoginRequestCommandsReachTheirTargets)
{
    const uint32_t ids[] = {ID_PING_NODE, ID_LAUNCH_APPLICATION, ID_VIEW_NODE_EVENTS, ID_SHOW_IN_LOGIN_STATUS, ID_VIEW_MITEL_PBX,
                            ID_VIEW_SONARA_PBX};
    const SelectionCase cases[] = {
        {"nothing", [] { return std::vector<CTreeItem*>{}; }, "000000"},
        {"a desktop", [&] { return std::vector<CTreeItem*>{Node(server, "10000")}; }, "111011"},
        {"two desktops", [&] { return std::vector<CTreeItem*>{Node(server, "10000"), Node(server, "10002")}; }, "000011"},
        {"a folder", [&] { return std::vector<CTreeItem*>{Folder(server)}; }, "110011"},
        {"a server root", [&] { return std::vector<CTreeItem*>{Root(server)}; }, "110011"},
        {"a login request", [&] { return std::vector<CTreeItem*>{OfKind(Root(server), NODE_KIND_LOGIN_REQUEST)}; },
         "110111"},
        {"a monitor's desktop", [&] { return std::vector<CTreeItem*>{Node(monitor, "10000")}; }, "110000"},
        {"a monitor's login request",
         [&] { return std::vector<CTreeItem*>{OfKind(Root(monitor), NODE_KIND_LOGIN_REQUEST)}; }, "110000"},
    };
    // Ping, launch and node events want a single item: two desktops give "000011", leaving just
    // the two PBX views. On the monitor's server it is the other way round, "110000": ping and
    // launch remain and the four views are refused.
    ExpectEnabling(ids, cases);

    RecordingViews views;
    // Registered by address while the object is local to the test, so it is taken out again once
    // the views have been asked for.
    SetViewWindows(&views);
    host->selected = {Node(server, "10000")};
    ASSERT_TRUE(RunMainViewCommand(*host, ID_VIEW_MITEL_PBX));
    ASSERT_TRUE(RunMainViewCommand(*host, ID_VIEW_NODE_EVENTS));
    host->selected = {OfKind(Root(server), NODE_KIND_LOGIN_REQUEST)};
    ASSERT_TRUE(RunMainViewCommand(*host, ID_SHOW_IN_LOGIN_STATUS));
    host->selected = {Node(monitor, "10000")};
    // The refused command must also leave no trace: the expected list below has no entry for the
    // monitor's server.
    EXPECT_FALSE(RunMainViewCommand(*host, ID_VIEW_SONARA_PBX));
    SetViewWindows(nullptr);
    // Three commands succeeded but four views are listed, so one command can open more than one
    // view.
    const std::vector<std::pair<std::string, CKernelData*>> expected = {
        {"Mitel PBX", server}, {"Sonara", server}, {"System Logging", server}, {"Login Status", server}};
    EXPECT_EQ(views.opened, expected);

    // The ping on a system that allows none says so, with the node's address.
    NoIcmp noIcmp;
    CPing::SetSocketOps(&noIcmp);
    host->selected = {Node(server, "10000")};
    // Read from the server's own table instead of being written out here, so the expected text
    // follows the simulated data.
    const std::string address = RecordField(server->GetTable(tables::NodeBase::kId), tables::NodeBase::StrIPAddress)
                                    .Get(server->FindRecord("10000", tables::NodeBase::kId));
    ASSERT_FALSE(address.empty());
    boxes.Answer(IDOK);
    ASSERT_TRUE(RunMainViewCommand(*host, ID_PING_NODE));
    ASSERT_EQ(boxes.shown.size(), 1u);
    // rfind from position 0 matches at the very start or not at all, so this tests for a prefix.
    // The line break after the address makes sure that nothing else follows it on that line.
    EXPECT_EQ(boxes.shown[0].text.rfind("Failed to ping requested device at ip - " + address + "\n", 0), 0u)
        << boxes.shown[0].text;
    EXPECT_NE(boxes.shown[0].text.find("ICMP"), std::string::npos) << boxes.shown[0].text;
    // A server root has no address to ping.
    host->selected = {Root(server)};
    ASSERT_TRUE(RunMainViewCommand(*host, ID_PING_NODE));
    // The command still counts as handled, but the number of boxes stays at one: no ping was tried
    // and no error shown.
    EXPECT_EQ(boxes.shown.size(), 1u);
    CPing::SetSocketOps(nullptr);
}

TEST_F(MainViewCommandsTest, CopyAndPasteCarryTheTransferFlags)
{
    struct Case {
        const char* name;
        std::function<std::vector<CTreeItem*>()> select;
        uint32_t flags;
    };
    const Case cases[] = {
        {"two desktops", [&] { return std::vector<CTreeItem*>{Item(server, "10000"), Item(server, "10002")}; },
         TRANSFER_NODE_SET | TRANSFER_GROUP},
        {"a server root", [&] { return std::vector<CTreeItem*>{Root(server)}; }, 0},
        {"a bandwidth group", [&] { return std::vector<CTreeItem*>{Item(server, "520", NODE_KIND_BANDWIDTH_GROUP)}; },
         TRANSFER_NODE_SET | TRANSFER_GROUP},
        {"items of two servers", [&] { return std::vector<CTreeItem*>{Item(server, "10000"), Item(monitor, "10000")}; },
         TRANSFER_NODE_SET},
        {"an MCU in a zone", [&] { return std::vector<CTreeItem*>{Item(server, "800")}; },
         TRANSFER_NODE_SET | TRANSFER_GROUP},
        {"nothing", [] { return std::vector<CTreeItem*>{}; }, TRANSFER_NODE_SET | TRANSFER_GROUP | TRANSFER_ZONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host->selected = c.select();
        // This call must come before the flags are read, as updating Copy's state is what works
        // them out for the new selection. Copy is enabled exactly when at least one flag is set:
        // the server root gives 0 and is disabled, while an empty selection gives all three and is
        // enabled.
        EXPECT_EQ(Enabled(ID_EDIT_COPY), c.flags != 0);
        EXPECT_EQ(host->copyFlags.flags, c.flags);
    }

    // Copy two desktops; Paste on a group of the same server only.
    host->selected = {Item(server, "10003"), Item(server, "10004")};
    ASSERT_TRUE(RunMainViewCommand(*host, ID_EDIT_COPY));
    EXPECT_EQ(host->clipboard.flags, TRANSFER_NODE_SET | TRANSFER_GROUP);
    ASSERT_NE(doc.GetCopiedNodes(), nullptr);
    EXPECT_EQ(doc.GetCopiedNodes()->GetCount(), 2u);
    // The document and the tree each keep their own record of the copy, and both have to hold the
    // two desktops.
    EXPECT_EQ(tree->GetCopiedItems().size(), 2u);
    const std::pair<CTreeItem*, bool> targets[] = {
        {Item(server, "601", NODE_KIND_GROUP), true},
        {Item(monitor, "600", NODE_KIND_GROUP), false},          // another server
        {Item(server, "520", NODE_KIND_BANDWIDTH_GROUP), false}, // never a paste target
        {Item(server, "10005"), false},
    };
    for (const auto& [target, enabled] : targets) {
        host->selected = {target};
        EXPECT_EQ(Enabled(ID_EDIT_PASTE), enabled) << target->GetText();
    }
    host->clipboard.openable = false;
    host->selected = {Item(server, "601", NODE_KIND_GROUP)};
    // The target is one that was accepted a moment ago, so the clipboard that does not open is the
    // sole reason for the refusal.
    EXPECT_FALSE(Enabled(ID_EDIT_PASTE));
    host->clipboard.openable = true;
    ASSERT_TRUE(RunMainViewCommand(*host, ID_EDIT_PASTE));
    // The rows are read straight after the command with no wait for the server, so the paste must
    // already have changed the console's own table.
    CBaseData* rows = server->GetTable(tables::AdministrativeGroups::kId);
    RecordField group(rows, tables::AdministrativeGroups::AdministrativeGroupNumber);
    RecordField member(rows, tables::AdministrativeGroups::MemberNumber);
    std::set<std::string> members;
    for (uint32_t r = 0; r < rows->GetRowCount(); ++r)
        if (group.Get(rows->GetRow(r)) == "601")
            members.insert(member.Get(rows->GetRow(r)));
    // 10003 and 10004 were copied and 10007 was not, so the paste adds to a group's members and
    // does not replace them. A set is compared because the order of the rows does not matter.
    EXPECT_EQ(members, (std::set<std::string>{"10003", "10004", "10007"}));

    // Another console's copy: the format is not there.
    host->clipboard.flags.reset();
    // The document still holds its copied nodes at this point; without the flags on the clipboard
    // they are not enough for Paste.
    EXPECT_FALSE(Enabled(ID_EDIT_PASTE));
    // A Copy that cannot open the clipboard changes nothing.
    host->clipboard.openable = false;
    host->selected = {Item(server, "10000")};
    ASSERT_TRUE(RunMainViewCommand(*host, ID_EDIT_COPY));
    // The command was handled, yet the record still has the two desktops of the earlier copy and
    // not the one selected now.
    EXPECT_EQ(tree->GetCopiedItems().size(), 2u);
    // Each document has a format of its own, made once, numbered after the process.
    CAdminDoc other;
    const std::string mine = host->GetDoc().RegisterClipboardFormat();
    EXPECT_EQ(host->GetDoc().RegisterClipboardFormat(), mine);
    EXPECT_NE(other.RegisterClipboardFormat(), mine);
    EXPECT_EQ(mine.rfind("KQ_CORVANE_DOC" + std::to_string(getpid()) + "_", 0), 0u) << mine;
    const std::vector<uint8_t> bytes = EncodeClipboardFlags(6);
    EXPECT_EQ(DecodeClipboardFlags(bytes.data(), bytes.size()), 6u);
    // Three bytes are too few for a 32-bit value, so decoding yields nothing instead of a partial
    // number.
    EXPECT_FALSE(DecodeClipboardFlags(bytes.data(), 3));
}

TEST_F(MainViewCommandsTest, FindAgainWalksTheWholeTreeInOrderAndWraps)
{
    // Forwards the walk is the display order of the fully expanded tree; backwards its reverse.
    std::vector<CTreeItem*> order;
    std::function<void(CTreeItem*)> preorder = [&](CTreeItem* item) {
        order.push_back(item);
        for (CTreeItem* child : item->GetChildren())
            preorder(child);
    };
    for (CTreeItem* root : tree->GetRoots())
        preorder(root);
    // Makes sure the list built here leaves out no item the tree counts; otherwise the walk could
    // not be compared with it.
    ASSERT_EQ(order.size(), tree->GetItemCount());
    CTreeItem* at = order.front();
    // Starts at the first item and takes as many steps as there are items. With three items the
    // indexes expected are 1, 2 and then 3 % 3 = 0, so the last step is the wrap to the start.
    for (size_t i = 1; i <= order.size(); ++i) {
        at = NextFindItem(*tree, at, false);
        ASSERT_EQ(at, order[i % order.size()]) << i;
    }
    // The forward walk ended on the first item, so the first step back wraps to the last one and
    // the final step returns to the first.
    for (size_t i = order.size(); i-- > 0;) {
        at = NextFindItem(*tree, at, true);
        ASSERT_EQ(at, order[i]) << i;
    }

    CMainViewFindContenst s;
    // Lower case on purpose: matching case is off by default, so the items called "MCU 1" are
    // found.
    s.findText = "mcu 1";
    s.exactPhrase = true;
    std::vector<CTreeItem*> found;
    CTreeItem* selected = Root(server);
    // Each hit becomes the next starting point, as when a user repeats the command. A null result
    // ends the loop once the walk has come round.
    while (CTreeItem* item = FindAgain(*tree, selected, s)) {
        found.push_back(item);
        selected = item;
        // Stops a search that never reports its end from looping for good.
        ASSERT_LT(found.size(), 20u);
    }
    // Each server's MCU once, then the walk is back at the root it began after.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->GetServer(), server);
    EXPECT_EQ(found[1]->GetServer(), monitor);
    EXPECT_EQ(found[1]->GetText(), "MCU 1");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Finished searching the tree.");
    // The finished search forgets its last hit, so the same settings can serve the next one.
    EXPECT_EQ(s.lastFound, nullptr);
    // Backwards from the second server's root the walk goes back into the first server.
    s.backwards = true;
    // The item before the second root in display order is the last one below the first server, so
    // the match has to come from there.
    CTreeItem* back = FindAgain(*tree, Root(monitor), s);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetServer(), server);
}

TEST(MainViewFind, WholeWordAndExactPhraseJudgeTheFirstOccurrence)
{
    struct Case {
        // The text searched in, with a line break after each part; the field below is the text
        // looked for.
        std::string search;
        std::string text;
        bool matchCase, wholeWord, exactPhrase;
        bool found;
    };
    const Case cases[] = {
        {"ab\n\n", "ab", false, true, false, true},
        {"abc\n\n", "ab", false, true, false, false},
        {"x ab\n\n", "AB", false, true, false, true},
        {"x ab\n\n", "AB", true, false, false, false},
        {"ab\nxab\n", "ab", false, false, true, true},
        {"\nxab\n", "ab", false, false, true, false},
        {"abc ab\n\n", "ab", false, true, false, false}, // only the first occurrence counts
        {"\nab\n", "ab", false, true, true, true},
        {"anything", "", false, false, false, false},
    };
    // An exact phrase must fill a whole part: "ab" matches the first part of "ab\nxab\n" but not
    // the "xab" in "\nxab\n". A whole word just needs its limits, so "x ab" will do, and "abc ab"
    // fails as the first "ab" runs on into "c". Empty text finds nothing.
    for (const Case& c : cases) {
        CMainViewFindContenst s;
        s.findText = c.text;
        s.matchCase = c.matchCase;
        s.wholeWord = c.wholeWord;
        s.exactPhrase = c.exactPhrase;
        EXPECT_EQ(FindMatches(c.search, s), c.found) << c.search << " / " << c.text;
    }
}

TEST(MainViewFind, SettingsLiveInTheWorkspace)
{
    CWorkspaceValueMap values;
    CMainViewFindContenst s;
    s.matchCase = s.exactPhrase = true;
    s.columns = 4;
    // Without a section name there is nowhere to write, and the call reports that.
    EXPECT_FALSE(s.Save(&values, nullptr));
    ASSERT_TRUE(s.Save(&values, "Main View Find"));
    EXPECT_EQ(values.GetValues().at("Main View Find\\WhatFind"), ""); // written even when empty
    // The switches are packed into one number as bits: the two that are on give 1 + 8 = 9.
    EXPECT_EQ(values.GetValues().at("Main View Find\\Criterions"), "9");
    CMainViewFindContenst loaded;
    // The section name is accepted with a trailing separator here and without one in the save
    // above; both lead to the same values.
    ASSERT_TRUE(loaded.Load(&values, "Main View Find\\"));
    EXPECT_TRUE(loaded.matchCase && loaded.exactPhrase && !loaded.wholeWord);
    EXPECT_EQ(loaded.columns, 4);
    EXPECT_EQ(loaded.loaded, 1u);
    // One value missing: every setting keeps its default.
    CWorkspaceValueMap partial;
    // Both numbers are present and differ from the defaults, but the text to find is missing. 15
    // has the four lowest bits set, so a partly applied load would show up as switches turned on.
    partial.WriteInt("Main View Find\\Criterions", 15);
    partial.WriteInt("Main View Find\\FindInCol", 7);
    EXPECT_FALSE(loaded.Load(&partial, "Main View Find"));
    // The object held other settings from the load before, so a failed load resets it: the columns
    // go from 4 to the default 3, not to the stored 7, and the two switches that were on are off.
    EXPECT_TRUE(!loaded.matchCase && !loaded.backwards && loaded.columns == 3 && loaded.findText.empty());
    // With no store at all the call succeeds, unlike the store with a missing value above.
    EXPECT_TRUE(loaded.Load(nullptr, nullptr));
}

} // namespace
} // namespace corvane::test
