// The test agent: its requests over a small tree and tool bar, and its socket.
#include "infra/UiExecutor.h"
#include "shell/agent/TestAgent.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <fstream>
#include <future>
#include <map>

using namespace agent;
using namespace corvane::test;

namespace {

// Rows 16 pixels high; per row the check box at x 16..27, the icon at 30, the label at 48.
class FakeTree : public AgentTree {
public:
    // Where the tree's point (0, 0) is on the screen, when it is shown.
    bool onScreen = false;
    // The coordinates are filled in even when the tree is hidden; only the return value says
    // whether they count.
    bool ScreenOrigin(int32_t& x, int32_t& y) const override
    {
        x = 100;
        y = 200;
        return onScreen;
    }

    // An image of 0 means no check box. Otherwise the state the agent reports is the image less
    // one: 1 is unchecked, 2 is checked, 3 is the third state. A parent of 0 marks a top-level
    // item.
    struct Node {
        ItemId parent = 0;
        std::string text;
        bool expanded = false;
        int image = 0;
        std::vector<ItemId> children;
    };

    // Ids run from 100 upwards in the order of adding and nodes are never removed, so an id is
    // unique and never 0, the value that means "no item" or "top level" throughout this class.
    ItemId Add(ItemId parent, const std::string& text, int image = 0)
    {
        const ItemId id = ItemId(100 + nodes.size());
        nodes[id] = {parent, text, false, image, {}};
        (parent ? nodes[parent].children : top).push_back(id);
        return id;
    }

    std::string ClassName() const override { return "SECTreeCtrl"; }
    bool Exists(ItemId item) const override { return nodes.count(item) != 0; }
    ItemId FirstChild(ItemId item) const override
    {
        // Item 0 asks for the first top-level item. An unknown id makes at() throw, so callers
        // have to check Exists first.
        const auto& list = item ? nodes.at(item).children : top;
        return list.empty() ? 0 : list.front();
    }
    ItemId NextSibling(ItemId item) const override
    {
        const auto& list = Siblings(item);
        auto it = std::find(list.begin(), list.end(), item);
        // The last sibling has no successor and gives 0.
        return it + 1 < list.end() ? *(it + 1) : 0;
    }
    ItemId Parent(ItemId item) const override { return nodes.at(item).parent; }
    std::string Text(ItemId item) const override { return nodes.at(item).text; }
    // The single = is meant: it opens the item and yields true. An item without children is
    // refused and stays closed.
    bool Expand(ItemId item) override { return !nodes[item].children.empty() && (nodes[item].expanded = true); }
    // Assigns false and returns its opposite, so collapsing reports success even for an item that
    // was already closed.
    bool Collapse(ItemId item) override { return !(nodes[item].expanded = false); }
    bool IsExpanded(ItemId item) const override { return nodes.at(item).expanded; }
    bool EnsureVisible(ItemId item) override
    {
        // Opens the ancestors but not the item itself, since a row shows once everything above it
        // is open.
        for (ItemId p = Parent(item); p; p = Parent(p))
            nodes[p].expanded = true;
        return true;
    }
    bool Select(ItemId item) override
    {
        selected = {item};
        return true;
    }
    bool IsSelected(ItemId item) const override { return std::find(selected.begin(), selected.end(), item) != selected.end(); }
    std::vector<ItemId> SelectedItems() const override { return selected; }
    int StateImage(ItemId item) const override { return nodes.at(item).image; }
    std::vector<ItemId> Rows() const override
    {
        std::vector<ItemId> rows;
        AddRows(top, rows);
        return rows;
    }
    bool ItemRect(ItemId item, Rect& out) const override
    {
        // A hidden item has row -1, which puts the rectangle above the tree; the result is then
        // false and the rectangle must not be used.
        const int row = RowOf(item);
        out = {0, row * 16, 300, row * 16 + 16};
        return row >= 0;
    }
    bool LabelRect(ItemId item, Rect& out) const override
    {
        ItemRect(item, out);
        out.left = 48;
        return RowOf(item) >= 0;
    }
    bool IconRect(ItemId item, Rect& out) const override
    {
        ItemRect(item, out);
        out.left = 30;
        out.right = 46;
        return RowOf(item) >= 0;
    }
    ItemId HitTest(int32_t x, int32_t y, uint32_t& flags) const override
    {
        const std::vector<ItemId> rows = Rows();
        // The sign is tested first because integer division rounds towards zero: y = -5 would
        // otherwise land on row 0.
        if (y < 0 || size_t(y / 16) >= rows.size())
            return 0;
        const ItemId item = rows[size_t(y / 16)];
        // Only an item with an image has a check box to hit, and flags is written only when a row
        // is found.
        flags = (x >= 16 && x < 28 && nodes.at(item).image) ? kOnStateImage : 0;
        return item;
    }

    std::map<ItemId, Node> nodes;
    std::vector<ItemId> top;
    std::vector<ItemId> selected;

private:
    // Returns a reference to the stored list, not a copy, so the iterators NextSibling takes from
    // it belong to one vector and stay valid.
    const std::vector<ItemId>& Siblings(ItemId item) const
    {
        const ItemId p = nodes.at(item).parent;
        return p ? nodes.at(p).children : top;
    }
    // Puts each parent before its children and goes down only into open items, which gives the
    // rows from top to bottom as they would be drawn.
    void AddRows(const std::vector<ItemId>& list, std::vector<ItemId>& rows) const
    {
        for (ItemId id : list) {
            rows.push_back(id);
            if (nodes.at(id).expanded)
                AddRows(nodes.at(id).children, rows);
        }
    }
    // Works the rows out afresh on each call, so a change in what is open counts at once. Gives -1
    // for an item that is hidden or unknown.
    int RowOf(ItemId item) const
    {
        const std::vector<ItemId> rows = Rows();
        auto it = std::find(rows.begin(), rows.end(), item);
        return it == rows.end() ? -1 : int(it - rows.begin());
    }
};

// Server
//   Zone A
//     Unit 1 (checked)   Unit 2 (unchecked)   Unit 3 (checked)
//   Zone B
class AgentRequestTest : public IsolatedTest {
protected:
    // Everything starts closed, so only the server is a row until a request or EnsureVisible opens
    // more.
    AgentRequestTest()
    {
        server = tree.Add(0, "Server");
        zoneA = tree.Add(server, "Zone A");
        unit1 = tree.Add(zoneA, "Unit 1", 2);
        unit2 = tree.Add(zoneA, "Unit 2", 1);
        unit3 = tree.Add(zoneA, "Unit 3", 2);
        zoneB = tree.Add(server, "Zone B", 3);
    }
    int32_t Ask(uint32_t code, int32_t d0 = 0, int32_t d1 = 0)
    {
        // A fresh area for each request keeps an old answer from passing for a new one. Afterwards
        // area holds the reply for the test to read.
        area = Area();
        area.SetD(0, d0);
        area.SetD(1, d1);
        return handler.HandleTree(&tree, code, area);
    }
    int32_t AskText(uint32_t code, const std::string& text)
    {
        area = Area();
        area.SetText(text);
        return handler.HandleTree(&tree, code, area);
    }

    FakeTree tree;
    ItemId server, zoneA, unit1, unit2, unit3, zoneB;
    // The profile does not exist yet at this point; a test may write it later, and the handler
    // still picks it up.
    RequestHandler handler{m_dir.file("wrun.ini")};
    Area area;
};

TEST_F(AgentRequestTest, PathsFindSelectAndRows)
{
    // Request 27 turns a path into an item id in D0; request 26 below goes the other way.
    ASSERT_EQ(1, AskText(27, "Server;Zone A;Unit 3"));
    EXPECT_EQ(int32_t(unit3), area.D(0));
    EXPECT_TRUE(tree.IsExpanded(zoneA)); // walking expands what it passes

    area.SetD(0, 4242);
    area.SetText("Server;Zone A;unit 3"); // parts compare with case
    area.SetD(0, 4242);
    EXPECT_EQ(0, handler.HandleTree(&tree, 27, area));
    EXPECT_EQ(4242, area.D(0));

    ASSERT_EQ(1, Ask(26, int32_t(unit2)));
    EXPECT_EQ("Server;Zone A;Unit 2", area.Text());
    EXPECT_EQ(0, Ask(26, 7)); // no such item

    // With nothing selected, request 28 fails. Once 22 has selected Unit 2, 28 gives its id, 39
    // the number of selected items and 38 the path.
    EXPECT_EQ(0, Ask(28));
    EXPECT_EQ(1, Ask(22, int32_t(unit2)));
    EXPECT_EQ(1, Ask(28));
    EXPECT_EQ(int32_t(unit2), area.D(0));
    EXPECT_EQ(1, Ask(39));
    EXPECT_EQ(1, area.D(0));
    EXPECT_EQ(1, AskText(38, ""));
    EXPECT_EQ("Server;Zone A;Unit 2", area.Text());

    // The path search opened Server and Zone A, so there are six rows: Server, Zone A, three units
    // and Zone B. Rows count from 0, which makes Unit 3 row 4 and puts 6 and -1 outside.
    EXPECT_EQ(1, Ask(30));
    EXPECT_EQ(6, area.D(0));
    EXPECT_EQ(1, Ask(37, 4));
    EXPECT_EQ(int32_t(unit3), area.D(0));
    EXPECT_EQ(0, Ask(37, 6));
    EXPECT_EQ(0, Ask(37, -1));
    EXPECT_EQ(1, Ask(36, int32_t(unit3)));
    EXPECT_EQ(4, area.D(0));

    ASSERT_EQ(1, Ask(29));
    EXPECT_EQ("SECTreeCtrl", area.Text());
    EXPECT_EQ(0, Ask(41)); // not on the screen
    tree.onScreen = true;
    ASSERT_EQ(1, Ask(41));
    EXPECT_EQ(100, area.D(0));
    EXPECT_EQ(200, area.D(1));
    // An unknown request and a missing tree both answer 0.
    EXPECT_EQ(0, Ask(99));
    EXPECT_EQ(0, handler.HandleTree(nullptr, 30, area));
}

TEST_F(AgentRequestTest, CheckStatesListsAndTheCheckBoxPoint)
{
    tree.EnsureVisible(unit1);
    // An item without a check box and an id that does not exist both read as -1, and the request
    // itself still succeeds, so its result says nothing about the item.
    const struct {
        ItemId item;
        int32_t state;
    } states[] = {{unit1, 1}, {unit2, 0}, {zoneB, 2}, {server, -1}, {999, -1}};
    for (const auto& s : states) {
        EXPECT_EQ(1, Ask(34, int32_t(s.item)));
        EXPECT_EQ(s.state, area.D(0)) << s.item;
    }
    // Only Unit 1 and Unit 3 count as checked; Zone B, in the third state, does not.
    EXPECT_EQ(1, Ask(33));
    EXPECT_EQ(2, area.D(0));

    // Separator from the tool's profile, or CR LF.
    std::ofstream(m_dir.file("wrun.ini")) << "[Other]\nHL_LISTVIEW_ITEM_SEPARATOR_STRING=no\n[WrCfg]\r\n"
                                             "HL_LISTVIEW_ITEM_SEPARATOR_STRING=<|>\r\n";
    // The same key under [Other] must be passed over, and the CR at the end of the profile's line
    // must not become part of the separator. D0 picks the separator: 0 takes the profile's, -1
    // takes CR LF.
    ASSERT_EQ(1, Ask(32, 0));
    EXPECT_EQ("Server;Zone A;Unit 1<|>Server;Zone A;Unit 3", area.Text());
    ASSERT_EQ(1, Ask(32, -1));
    EXPECT_EQ("Server;Zone A;Unit 1\r\nServer;Zone A;Unit 3", area.Text());

    // Click point: the middle of the check box, in the middle of the row (row 4).
    ASSERT_EQ(1, AskText(35, "Server;Zone A;Unit 3"));
    // The box covers x 16 to 27, so its middle is (16 + 28) / 2 = 22.
    EXPECT_EQ(22, area.D(0));
    EXPECT_EQ(4 * 16 + 8, area.D(1));
    EXPECT_EQ(0, AskText(35, "Server")); // no check box
    EXPECT_EQ(0, AskText(35, "Server;Nowhere"));

    // At x 20 the point is on the check box of row 4 and at x 60 on its label: both succeed, and
    // D0 tells them apart. A point below the last row fails.
    EXPECT_EQ(1, Ask(40, 20, 4 * 16 + 3));
    EXPECT_EQ(1, area.D(0));
    EXPECT_EQ(1, Ask(40, 60, 4 * 16 + 3));
    EXPECT_EQ(0, area.D(0));
    EXPECT_EQ(0, Ask(40, 20, 100 * 16));
}

TEST_F(AgentRequestTest, LongListsComeInBoundedChunks)
{
    // Fresh handler: a continuation before any start has nothing to copy.
    EXPECT_EQ(0, Ask(31, 1));
    // Four rows of 2498 bytes and three CR LF: 9,998 bytes, three chunks.
    FakeTree wide;
    for (char c : {'a', 'b', 'c', 'd'})
        wide.Add(0, std::string(2498, c));
    // Each call clears the area but uses the same handler, which has to keep the list between
    // chunks.
    auto ask = [&](int32_t k) {
        area = Area();
        area.SetD(0, k);
        return handler.HandleTree(&wide, 31, area);
    };
    // The result -1 means more is to come and 1 marks the last chunk. The first one holds 2498 + 2
    // + 1596 = 4096 bytes, so a cut may fall inside a row; the last holds 9998 - 8192 = 1806.
    EXPECT_EQ(-1, ask(0));
    EXPECT_EQ(std::string(2498, 'a') + "\r\n" + std::string(1596, 'b'), area.Text());
    EXPECT_EQ(-1, ask(1));
    EXPECT_EQ(1, ask(2));
    EXPECT_EQ(9998u - 2 * 4096, area.Text().size());
    // Chunk 3 is just past the end. The extreme numbers would overflow 32 bits if multiplied by
    // the chunk size before being checked.
    for (int32_t outside : {3, -2, 0x7FFFFFFF, int32_t(0x80000000)})
        EXPECT_EQ(0, ask(outside)) << outside;
}

TEST_F(AgentRequestTest, UnterminatedTextsAreReadWithinTheArea)
{
    // Without a zero byte anywhere, only the area's size can end the text.
    area.bytes.fill('x');
    EXPECT_EQ(kAreaSize, area.Text().size());
    EXPECT_EQ(0, handler.HandleTree(&tree, 27, area));
    // Filled again, because the request before may have written to the area.
    area.bytes.fill('x');
    EXPECT_EQ(0, handler.HandleTree(&tree, 35, area));

    // A path longer than the area fills it, without a terminator.
    tree.Add(0, std::string(5000, 'L'));
    ASSERT_EQ(1, Ask(26, int32_t(tree.top.back())));
    EXPECT_EQ(std::string(kAreaSize, 'L'), area.Text());
}

class FakeToolbar : public AgentToolbar {
public:
    std::vector<Button> Buttons() const override
    {
        // Of these five entries only the three with no flags count as real buttons. Raw positions
        // 0, 2 and 4 therefore become real indexes 0, 1 and 2, and the requests differ in which of
        // the two numberings they take.
        return {{100, 0, {0, 0, 20, 20}}, {0, 0x1, {}}, {101, 0, {24, 0, 44, 20}}, {102, 0x80000, {}},
                {103, 0, {48, 0, 68, 20}}};
    }
    int32_t CurrentIndex() const override { return 2; }
    std::string CommandString(uint32_t command) const override
    {
        // The button's text is what follows the line break: "Open a file\nOpen" gives "Open". If
        // nothing follows, as in "Print\n", or there is no break, the first part is used.
        switch (command) {
        case 100: return "Open a file\nOpen";
        case 101: return "Print\n";
        case 103: return "Plain";
        default: return "Hidden\nHidden";
        }
    }
};

TEST(AgentToolbarTest, RealButtonsTheirTextsAndIndexes)
{
    RequestHandler handler("/nonexistent/wrun.ini");
    FakeToolbar bar;
    Area area;
    auto ask = [&](uint32_t code, int32_t d0) {
        area = Area();
        area.SetD(0, d0);
        return handler.HandleToolbar(&bar, code, area);
    };
    EXPECT_EQ(1, ask(47, 0));
    EXPECT_EQ(3, area.D(0));
    // Real index 1 is the button at raw position 2, so the rectangle of command 101 comes back,
    // not the empty one at raw position 1.
    EXPECT_EQ(1, ask(48, 1));
    EXPECT_EQ((std::array<int32_t, 4>{24, 0, 44, 20}), (std::array<int32_t, 4>{area.D(0), area.D(1), area.D(2), area.D(3)}));
    EXPECT_EQ(0, ask(48, 3));
    EXPECT_EQ(0, ask(48, -1));
    EXPECT_EQ(1, ask(49, 0));
    // The bar's current index is handed on as it is, without conversion to a real index.
    EXPECT_EQ(2, area.D(0));

    const struct {
        int32_t index;
        const char* text;
    } texts[] = {{0, "Open"}, {1, "Print"}, {2, "Plain"}};
    for (const auto& t : texts) {
        EXPECT_EQ(1, ask(50, t.index));
        EXPECT_EQ(t.text, area.Text());
    }
    EXPECT_EQ(0, ask(50, 3));
    // Request 52 takes the raw position, unlike 50: position 4 is the button "Plain", whose real
    // index is 2. Position 5 is past the five entries.
    EXPECT_EQ(1, ask(52, 4));
    EXPECT_EQ("Plain", area.Text());
    EXPECT_EQ(0, ask(52, 5));
    EXPECT_EQ(0, ask(52, -7));

    area = Area();
    area.SetText("Plain");
    EXPECT_EQ(1, handler.HandleToolbar(&bar, 51, area));
    EXPECT_EQ(2, area.D(0));
    area.SetText("Nothing");
    EXPECT_EQ(0, handler.HandleToolbar(&bar, 51, area));
    // A text that matches no button sets D0 to -1, so the 2 left from the search before cannot be
    // mistaken for an answer.
    EXPECT_EQ(-1, area.D(0));

    // Request 53 converts a raw position to a real index: 4 becomes 2.
    EXPECT_EQ(1, ask(53, 4));
    EXPECT_EQ(2, area.D(0));
    EXPECT_EQ(0, ask(53, 99));
    EXPECT_EQ(1, ask(29, 0));
    EXPECT_EQ("SECCustomToolBar", area.Text());
    EXPECT_EQ(1, ask(77, 0));
    EXPECT_EQ(0, handler.HandleToolbar(nullptr, 47, area));
}

// ---------------------------------------------------------------- transport

class Targets : public AgentTargets {
public:
    AgentTree* Tree() override { return tree; }
    size_t ToolbarCount() override { return 1; }
    // The index is ignored, so refusing a number beyond ToolbarCount is left to the agent.
    const AgentToolbar* Toolbar(size_t) override { return &bar; }
    AgentTree* tree = nullptr;
    FakeToolbar bar;
};

class TestAgentSocketTest : public AgentRequestTest {
protected:
    // Stops the agent while the fixture's tree, executor and targets still exist, also when a
    // failed ASSERT has left a test early.
    ~TestAgentSocketTest() override { agentServer.Stop(); }

    // A client's call on a thread of its own while this thread plays the UI thread.
    template <class Call> auto Pumping(Call call)
    {
        // The agent's work for a request runs only when ui is pumped, so a client call made
        // directly on this thread would wait for a reply that nobody produces.
        auto reply = std::async(std::launch::async, call);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (reply.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready &&
               std::chrono::steady_clock::now() < deadline)
            ui.Pump();
        // After the deadline pumping ends, but get() still waits for the call to return, so the
        // call needs a time limit of its own.
        return reply.get();
    }

    bool Exchange(int fd, uint32_t target, uint32_t code, Area& io, int32_t& result)
    {
        // Capturing by reference is sound because Pumping returns only after the call has
        // finished.
        return Pumping([&] { return AgentExchange(fd, target, code, io, result); });
    }

    ManualExecutor ui;
    Targets targets;
    TestAgent agentServer;
};

TEST_F(TestAgentSocketTest, AClientReadsAndDrivesTheTreeThroughTheSocket)
{
    targets.tree = &tree;
    std::string error;
    ASSERT_TRUE(agentServer.Start(targets, ui, &error)) << error;
    const std::string path = agentServer.Path();
    EXPECT_EQ(TestAgent::DefaultSocketPath(getpid()), path);
    struct stat st {};
    ASSERT_EQ(0, stat(path.c_str(), &st));
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    // Only the owner may use the socket or enter its directory; the mask drops the file type bits
    // that st_mode also carries.
    EXPECT_EQ(0600u, st.st_mode & 0777);
    ASSERT_EQ(0, stat(path.substr(0, path.rfind('/')).c_str(), &st));
    EXPECT_EQ(0700u, st.st_mode & 0777);

    const int fd = AgentConnect(path);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(PeerIsSameUser(fd));
    Area io;
    int32_t result = 0;
    // The agent describes itself here. Its process id equals getpid() because client and agent
    // share this process.
    ASSERT_TRUE(Exchange(fd, kAgentTarget, 0, io, result));
    EXPECT_EQ(1, result);
    EXPECT_EQ(1, io.D(0));
    EXPECT_EQ(getpid(), io.D(1));

    io = Area();
    io.SetText("Server;Zone B");
    ASSERT_TRUE(Exchange(fd, kTreeTarget, 27, io, result));
    ASSERT_EQ(1, result);
    EXPECT_EQ(int32_t(zoneB), io.D(0));
    ASSERT_TRUE(Exchange(fd, kTreeTarget, 22, io, result)); // D0 still holds the item
    EXPECT_EQ(1, result);
    EXPECT_EQ(std::vector<ItemId>{zoneB}, tree.selected);

    io = Area();
    ASSERT_TRUE(Exchange(fd, 1, 47, io, result));
    EXPECT_EQ(1, result);
    EXPECT_EQ(3, io.D(0));
    // The 77 shows that a refused request leaves the area as the client sent it.
    io.SetD(0, 77);
    ASSERT_TRUE(Exchange(fd, 5, 47, io, result)); // no such tool bar
    EXPECT_EQ(0, result);
    EXPECT_EQ(77, io.D(0));
    close(fd);

    // A second client after the first one left; stopping removes the socket.
    const int again = AgentConnect(path);
    ASSERT_GE(again, 0);
    ASSERT_TRUE(Exchange(again, kTreeTarget, 30, io, result));
    EXPECT_EQ(3, io.D(0)); // the server and its two zones
    agentServer.Stop();
    // Called without Pumping, since a stopped agent has no work to run here; the 2000 ms limit
    // keeps a failure from hanging the test.
    EXPECT_FALSE(AgentExchange(again, kTreeTarget, 30, io, result, 2000));
    close(again);
    EXPECT_NE(0, access(path.c_str(), F_OK));
    EXPECT_EQ(-1, AgentConnect(path));
}

TEST_F(TestAgentSocketTest, ATruncatedRequestOrAMissingTreeGetsNoWrongAnswer)
{
    std::string error;
    ASSERT_TRUE(agentServer.Start(targets, ui, &error)) << error;
    Area io;
    // Starts at 5, so the 0 expected below must come from the reply.
    int32_t result = 5;
    const int fd = AgentConnect(agentServer.Path());
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(Exchange(fd, kTreeTarget, 30, io, result)); // no tree yet
    EXPECT_EQ(0, result);

    // Half a request, then the client leaves: the agent goes on serving others.
    const char half[100] = {};
    ASSERT_EQ(ssize_t(sizeof half), write(fd, half, sizeof half));
    close(fd);
    // Set only after Start: the agent has to ask the targets for the tree at each request and not
    // keep what it got at the beginning.
    targets.tree = &tree;
    const int next = AgentConnect(agentServer.Path());
    ASSERT_GE(next, 0);
    ASSERT_TRUE(Exchange(next, kTreeTarget, 30, io, result));
    EXPECT_EQ(1, result);
    close(next);
}

// Two clients at once: one that says nothing keeps no other waiting, and is closed once
// its idle limit has passed.
TEST_F(TestAgentSocketTest, AnIdleClientKeepsNoOneWaitingAndIsClosedAfterItsLimit)
{
    targets.tree = &tree;
    // Limits are set before Start. The send limit is long, so only the idle limit can close a
    // connection here.
    agentServer.SetLimits({/*idleMs*/ 300, /*sendMs*/ 10000});
    std::string error;
    ASSERT_TRUE(agentServer.Start(targets, ui, &error)) << error;
    // The silent client connects first, so an agent that served its clients one after the other
    // would be stuck on it.
    const int idle = AgentConnect(agentServer.Path());
    ASSERT_GE(idle, 0);
    const int busy = AgentConnect(agentServer.Path());
    ASSERT_GE(busy, 0);
    Area io;
    int32_t result = 0;
    ASSERT_TRUE(Exchange(busy, kTreeTarget, 30, io, result));
    EXPECT_EQ(1, result);
    EXPECT_EQ(1, io.D(0)); // the server, not opened

    pollfd p{idle, POLLIN, 0};
    // The wait is far longer than the 300 ms limit, to allow for a slow machine. POLLIN also
    // reports the end of the stream, which read then shows by returning 0.
    ASSERT_EQ(1, poll(&p, 1, 10000)) << "the idle client was never closed";
    char byte = 0;
    EXPECT_EQ(0, read(idle, &byte, 1)) << "closed without a word";
    close(idle);
    close(busy);
}

// A client that sends request after request and reads no reply fills its socket; the
// agent gives up on it after the send limit, and stopping waits for nothing.
TEST_F(TestAgentSocketTest, AClientThatReadsNoRepliesIsDroppedAndHoldsUpNoStop)
{
    targets.tree = &tree;
    // The other way round from the idle test: with a minute of idle time, only the send limit can
    // drop this client.
    agentServer.SetLimits({/*idleMs*/ 60000, /*sendMs*/ 200});
    std::string error;
    ASSERT_TRUE(agentServer.Start(targets, ui, &error)) << error;
    const int fd = AgentConnect(agentServer.Path());
    ASSERT_GE(fd, 0);
    std::atomic<bool> refused{false};
    std::thread flood([&] {
        std::vector<uint8_t> request(kRequestSize, 0);
        request[0] = 0;
        request[4] = 30; // row count: a small answer, many times over
        // MSG_NOSIGNAL makes a closed connection an error from send; without it SIGPIPE would end
        // the whole test process.
        for (int i = 0; i < 100000 && !refused; ++i)
            if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) <= 0)
                refused = true;
    });
    // The requests are carried out by pumping here while nobody reads the replies, so these pile
    // up until the agent cannot send any more.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!refused && std::chrono::steady_clock::now() < deadline)
        ui.Pump();
    EXPECT_TRUE(refused) << "the agent kept a client that reads nothing";
    // Wakes the flooding thread if it is still blocked in send, so that join returns. The
    // descriptor is closed only after the join, because its number could otherwise be reused while
    // the thread is still sending.
    shutdown(fd, SHUT_RDWR);
    flood.join();
    const auto before = std::chrono::steady_clock::now();
    agentServer.Stop();
    // Five seconds is far below the 60-second idle limit, so a Stop that waited for a client to
    // time out would fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
    close(fd);
}

// The reports (target kUiTarget) come in chunks of the area, each connection its own.
TEST_F(TestAgentSocketTest, AReportComesInChunksWithItsArgument)
{
    class Reporting : public Targets {
    public:
        bool Report(uint32_t code, const std::string& argument, std::string& out) override
        {
            if (code != kReportControls)
                return false;
            // The first line is 15 bytes with its line break, so the report is two full areas and
            // 15 bytes: three chunks, the last one short.
            out = "argument=" + argument + "\n" + std::string(kAreaSize * 2, 'x');
            return true;
        }
    } reporting;
    std::string error;
    ASSERT_TRUE(agentServer.Start(reporting, ui, &error)) << error;
    const int fd = AgentConnect(agentServer.Path());
    ASSERT_GE(fd, 0);
    Area io;
    io.SetD(0, 0);
    const std::string argument = "w1234";
    // D0 takes the first four bytes for the chunk number, and the argument follows it.
    std::memcpy(io.bytes.data() + 4, argument.data(), argument.size());
    int32_t result = 0;
    std::string text;
    // Only chunk 0 carries the argument; the later requests send just their number, so the
    // connection must remember the report. The limit of 10 ends the loop if the last chunk is
    // never marked with 1.
    for (int32_t k = 0; k < 10; ++k) {
        if (k) {
            io = Area();
            io.SetD(0, k);
        }
        ASSERT_TRUE(Exchange(fd, kUiTarget, kReportControls, io, result));
        ASSERT_NE(0, result) << "chunk " << k;
        text += io.Text();
        if (result == 1)
            break;
    }
    EXPECT_EQ(text, "argument=w1234\n" + std::string(kAreaSize * 2, 'x'));
    io = Area();
    ASSERT_TRUE(Exchange(fd, kUiTarget, kReportGrid, io, result));
    EXPECT_EQ(0, result) << "a report there is none of";

    // The client's own reading joins the chunks the same way.
    bool linkFailed = true;
    // linkFailed starts as true, so the call itself has to clear it. An empty optional alone does
    // not tell a missing report from a lost connection; this flag does.
    EXPECT_EQ(Pumping([&] { return AgentReport(fd, kReportControls, argument, 10000, &linkFailed); }), text);
    EXPECT_FALSE(linkFailed);
    EXPECT_EQ(Pumping([&] { return AgentReport(fd, kReportGrid, {}, 10000, &linkFailed); }), std::nullopt);
    EXPECT_FALSE(linkFailed) << "a report there is none of is no broken link";
    close(fd);
}

// A report's line read back field by field, whatever its values hold.
TEST(AgentReportLine, ReadsBackEscapedValues)
{
    // A bare tab separates fields, so a tab, line break or backslash inside a value has to be
    // escaped to survive the trip.
    const std::string line = "path=" + EscapeReportValue("Root;Node\t1") + "\tc1=" + EscapeReportValue("x\ny\\") +
                             "\tempty=\tnoequals\tc2=" + EscapeReportValue("a=b");
    // The = inside the value of c2 must not cut it short. A field with an empty value is kept,
    // while one without any = is left out.
    const std::map<std::string, std::string> fields = ParseReportLine(line);
    EXPECT_EQ(fields.at("path"), "Root;Node\t1");
    EXPECT_EQ(fields.at("c1"), "x\ny\\");
    EXPECT_EQ(fields.at("empty"), "");
    EXPECT_EQ(fields.at("c2"), "a=b");
    EXPECT_EQ(fields.count("noequals"), 0u);
}

} // namespace
