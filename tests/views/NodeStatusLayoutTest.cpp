// The node-status sheets' layouts in the configuration document: a layout's archive form
// byte for byte, a document of sheet layouts written to a temp folder and read back the
// same, a document without layouts, damaged layouts refused whole with the file kept;
// the document's operations on its list as a table; and the sheets of a window keeping
// their layouts in step with the tabs (found by name, made, renamed, removed, moved,
// rebuilt from an old version) and showing what the layouts hold.
#include "kernel/GoldenBytes.h"
#include "support/TestEnv.h"

#include "document/AdminDoc.h"
#include "document/archive/NSVParam.h"
#include "platform/ArchiveFile.h"
#include "ui/AdminMessageBox.h"
#include "views/nodestatus/CoolTabWnd.h"
#include "views/nodestatus/NodeStatusView.h"

#include <gtest/gtest.h>

using namespace corvane::test;

namespace {

std::vector<uint8_t> Body(const std::function<void(CArchive&)>& write)
{
    std::vector<uint8_t> out;
    CArchive ar(out);
    write(ar);
    return out;
}

// A sheet layout: the built-in columns, some widths changed, column 9 hidden by the
// user and column 12 shown by the user.
std::unique_ptr<CNSVParam> SheetLayout(const std::string& name)
{
    std::unique_ptr<CNSVParam> p = CNodeStatusView::CreateParam();
    p->name = name;
    p->columns[NSV_COL_DESCRIPTION - 1].width = 333;
    p->columns[NSV_COL_BANDWIDTH - 1].hidden = true;
    p->UserSetColumns() = {NSV_COL_BANDWIDTH, NSV_COL_T120};
    p->ComputeVisibleMask([](uint32_t c) { return c == NSV_COL_T120; });
    return p;
}

// A sheet layout whose user set no column.
std::unique_ptr<CNSVParam> PlainLayout(const std::string& name)
{
    std::unique_ptr<CNSVParam> p = SheetLayout(name);
    p->UserSetColumns().clear();
    p->ComputeVisibleMask([](uint32_t) { return true; });
    return p;
}

void ExpectSame(const CNSVParam& a, const CNSVParam& b)
{
    EXPECT_TRUE(a.SameLayout(b));
    EXPECT_EQ(a.GetLayoutVersion(), b.GetLayoutVersion());
    EXPECT_EQ(a.UserSetColumns(), b.UserSetColumns());
    EXPECT_EQ(a.GetVisibleMask(), b.GetVisibleMask());
    EXPECT_EQ(a.GetColumnLayoutVersion(), b.GetColumnLayoutVersion());
}

// A new class record: tag, 16-bit schema, name.
Golden& NewClass(Golden& g, uint16_t schema, const std::string& name)
{
    g.hex("FFFF").bytes({uint8_t(schema), uint8_t(schema >> 8), uint8_t(name.size()), 0});
    return g.bytes(std::vector<uint8_t>(name.begin(), name.end()));
}

class NodeStatusLayout : public IsolatedTest {
protected:
    NodeStatusLayout() { SetMessageBoxHost(&boxes); }
    ~NodeStatusLayout() override { SetMessageBoxHost(nullptr); }

    // A document of two sheet layouts, no servers: its bytes.
    static std::vector<uint8_t> TwoSheetsDocument()
    {
        const auto front = SheetLayout("Front desk");
        const auto calls = PlainLayout("Calls");
        Golden g;
        NewClass(g, 257, "CAdminDocVersion").hex("0000 0200");
        NewClass(g, 0x100, "CNSVParam").bytes(Body([&](CArchive& ar) { front->Serialize(ar); }));
        // The second layout names its class by its index (the document's version took 1
        // and 2).
        g.hex("0380").bytes(Body([&](CArchive& ar) { calls->Serialize(ar); }));
        // The view filter: the whole system.
        return g.hex("01000000").get();
    }

    ScriptedMessageBox boxes;
};

TEST_F(NodeStatusLayout, ArchiveFormByteForByteAndBack)
{
    const auto layout = SheetLayout("Front desk");
    const std::vector<uint8_t> bytes = Body([&](CArchive& ar) { ASSERT_TRUE(layout->Serialize(ar)); });
    // The shared layout's form, then the list, the mask and the version the list has.
    CNSVParam shared(*layout);
    Golden expected;
    expected.bytes(Body([&](CArchive& ar) { shared.CGXSharedBrowseParam::Serialize(ar); }));
    expected.hex("02000000 09000000 0C000000").hex("00100000").hex("08000000");
    EXPECT_EQ(bytes, expected.get());
    EXPECT_EQ(layout->GetVisibleMask(), 1u << 12);

    CNSVParam back;
    CArchive in(bytes.data(), bytes.size(), {});
    ASSERT_TRUE(back.Serialize(in));
    EXPECT_EQ(in.GetPosition(), bytes.size());
    ExpectSame(back, *layout);
    EXPECT_EQ(back.name, "Front desk");

    // An empty list: no ids, mask 0, and the version it was made with.
    CNSVParam fresh(8);
    const std::vector<uint8_t> empty = Body([&](CArchive& ar) { fresh.Serialize(ar); });
    ASSERT_GE(empty.size(), 12u);
    EXPECT_EQ(std::vector<uint8_t>(empty.end() - 12, empty.end()),
              Golden().hex("00000000 00000000 08000000").get());

    // Every shorter read fails and leaves the layout it was read into as it was.
    for (size_t n = 0; n < bytes.size(); ++n) {
        CNSVParam target(8);
        target.name = "kept";
        target.UserSetColumns() = {3};
        CArchive cut(bytes.data(), n, {});
        EXPECT_FALSE(target.Serialize(cut)) << n;
        EXPECT_EQ(target.name, "kept") << n;
        EXPECT_EQ(target.UserSetColumns(), std::vector<uint32_t>{3}) << n;
    }
    // A count beyond the bytes that follow is refused, not trusted.
    std::vector<uint8_t> lying = bytes;
    lying[bytes.size() - 20] = 0xFF;
    lying[bytes.size() - 19] = 0xFF;
    CNSVParam target;
    CArchive in2(lying.data(), lying.size(), {});
    EXPECT_FALSE(target.Serialize(in2));
    EXPECT_EQ(in2.GetError(), ArchiveError::BadLength);
}

TEST_F(NodeStatusLayout, DocumentOfSheetLayoutsWrittenAndReadBackTheSame)
{
    const std::string path = m_dir.file("sheets.crv");
    {
        CAdminDoc doc;
        doc.GridParams().Add(SheetLayout("Front desk"));
        doc.GridParams().Add(PlainLayout("Calls"));
        ASSERT_TRUE(doc.OnSaveDocument(path));
    }
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(platform::ReadDocumentFile(path, bytes));
    EXPECT_EQ(bytes, TwoSheetsDocument());

    CAdminDoc back;
    ASSERT_TRUE(back.OnOpenDocument(path));
    EXPECT_FALSE(back.IsModified());
    ASSERT_EQ(back.GridParams().GetNames(), (std::vector<std::string>{"Front desk", "Calls"}));
    auto* front = dynamic_cast<CNSVParam*>(back.GridParams().Get(0));
    ASSERT_NE(front, nullptr);
    ExpectSame(*front, *SheetLayout("Front desk"));
    ASSERT_TRUE(back.OnSaveDocument(path));
    ASSERT_TRUE(platform::ReadDocumentFile(path, bytes));
    EXPECT_EQ(bytes, TwoSheetsDocument());

    // Without layouts: none come back, and a window on it gets its three tabs.
    const std::string bare = m_dir.file("bare.crv");
    ASSERT_TRUE(CAdminDoc().OnSaveDocument(bare));
    CAdminDoc none;
    ASSERT_TRUE(none.OnOpenDocument(bare));
    EXPECT_EQ(none.GridParams().GetCount(), 0u);
    CCoolTabWnd tabs(none);
    tabs.Create({});
    EXPECT_EQ(none.GridParams().GetNames(), (std::vector<std::string>{"Tab 1", "Tab 2", "Tab 3"}));
    EXPECT_FALSE(none.IsModified()) << "layouts made for new sheets change nothing the user did";
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(NodeStatusLayout, DamagedLayoutsAreRefusedWholeAndTheFileIsKept)
{
    const std::vector<uint8_t> good = TwoSheetsDocument();
    // The first layout's list count (20 bytes before its end; the second layout's class
    // reference, the second layout and the filter follow it) made larger than the file;
    // and the file cut inside the second layout's list.
    const size_t secondSize = Body([&](CArchive& ar) { PlainLayout("Calls")->Serialize(ar); }).size();
    std::vector<uint8_t> count = good;
    const size_t firstEnd = good.size() - 4 - secondSize - 2;
    ASSERT_EQ(count[firstEnd - 20], 2u);
    count[firstEnd - 20 + 3] = 0x7F;
    std::vector<uint8_t> cut(good.begin(), good.end() - 12);
    for (const auto* bytes : {&count, &cut}) {
        const std::string path = m_dir.file("damaged.crv");
        ASSERT_TRUE(platform::WriteDocumentFile(path, *bytes));
        CAdminDoc doc;
        doc.GridParams().Add(SheetLayout("before"));
        EXPECT_FALSE(doc.OnOpenDocument(path));
        EXPECT_EQ(doc.GridParams().GetCount(), 0u);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_NE(boxes.shown[0].text.find("could not be opened"), std::string::npos) << boxes.shown[0].text;
        EXPECT_NE(boxes.shown[0].text.find("damaged.crv"), std::string::npos);
        boxes.shown.clear();
        std::vector<uint8_t> still;
        ASSERT_TRUE(platform::ReadDocumentFile(path, still));
        EXPECT_EQ(still, *bytes) << "the refused file is left as it was";
    }
}

TEST_F(NodeStatusLayout, DocumentOperationsOnTheList)
{
    enum Op { Swap, Remove, Rename, Add };
    struct Case {
        const char* what;
        Op op;
        size_t a, b;
        const char* name;
        std::vector<std::string> after;
        bool modified;
    } cases[] = {
        {"swap two", Swap, 0, 2, nullptr, {"C", "B", "A"}, true},
        {"swap with itself", Swap, 1, 1, nullptr, {"A", "B", "C"}, false},
        {"swap beyond the end", Swap, 1, 3, nullptr, {"A", "B", "C"}, false},
        {"remove the middle", Remove, 1, 0, nullptr, {"A", "C"}, true},
        {"remove beyond the end", Remove, 3, 0, nullptr, {"A", "B", "C"}, false},
        {"rename", Rename, 2, 0, "Desk", {"A", "B", "Desk"}, true},
        {"rename to the same name", Rename, 2, 0, "C", {"A", "B", "C"}, false},
        {"rename beyond the end", Rename, 3, 0, "Desk", {"A", "B", "C"}, false},
        {"add", Add, 0, 0, "D", {"A", "B", "C", "D"}, false},
    };
    for (const Case& c : cases) {
        CAdminDoc doc;
        CGridParamList& list = doc.GridParams();
        for (const char* name : {"A", "B", "C"})
            list.Add(SheetLayout(name));
        switch (c.op) {
        case Swap: list.Swap(c.a, c.b); break;
        case Remove: list.Remove(c.a); break;
        case Rename: list.SetName(c.a, c.name); break;
        case Add: EXPECT_EQ(list.Add(SheetLayout(c.name)), 3u); break;
        }
        EXPECT_EQ(list.GetNames(), c.after) << c.what;
        EXPECT_EQ(doc.IsModified(), c.modified) << c.what;
        EXPECT_EQ(list.Find(c.after.back()), int(c.after.size()) - 1) << c.what;
        EXPECT_EQ(list.Find("nowhere"), -1) << c.what;
        EXPECT_EQ(list.Get(c.after.size()), nullptr) << c.what;
    }
}

TEST_F(NodeStatusLayout, SheetsKeepTheirLayoutsInStepWithTheTabs)
{
    CAdminDoc doc;
    doc.GridParams().Add(SheetLayout("Front desk"));
    auto old = SheetLayout("Old");
    old->SetLayoutVersion(5);
    old->columns[NSV_COL_STATE - 1].width = 222;
    doc.GridParams().Add(std::move(old));
    // A layout of a sheet no tab shows yet stays behind the tabs' layouts.
    doc.GridParams().Add(SheetLayout("Elsewhere"));
    doc.SetModifiedFlag(false);

    CCoolTabWnd tabs(doc);
    tabs.Create({"Front desk", "Old"});
    EXPECT_FALSE(doc.IsModified()) << "opening the window is no change of the user's";
    CGridParamList& list = doc.GridParams();
    ASSERT_EQ(tabs.GetTabCount(), 3);
    EXPECT_EQ(list.GetNames(), (std::vector<std::string>{"Front desk", "Old", "Tab 1", "Elsewhere"}));

    // The stored layout shows: the user's hidden column stays hidden, the user's shown
    // column stays shown though the automatic rule would hide it (it is empty).
    CNodeStatusView* front = tabs.GetView(0);
    EXPECT_EQ(front->GetParam(), list.Get(0));
    EXPECT_TRUE(front->IsColumnHidden(NSV_COL_BANDWIDTH));
    front->AutoHideColumns();
    EXPECT_FALSE(front->IsColumnHidden(NSV_COL_T120));
    EXPECT_TRUE(front->IsColumnHidden(NSV_COL_MLP)) << "a column nobody set follows the rule";
    EXPECT_EQ(front->GetColumnWidth(NSV_COL_DESCRIPTION), 333);

    // An old version: rebuilt under the same name and place with its widths, the user's
    // choices dropped.
    CNodeStatusView* old8 = tabs.GetView(1);
    auto* rebuilt = old8->GetParam();
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->name, "Old");
    EXPECT_EQ(rebuilt->GetLayoutVersion(), 8);
    EXPECT_TRUE(rebuilt->UserSetColumns().empty());
    EXPECT_EQ(old8->GetColumnWidth(NSV_COL_STATE), 222);
    // A new sheet looks like the first one.
    EXPECT_EQ(tabs.GetView(2)->GetColumnWidth(NSV_COL_DESCRIPTION), 333);
    EXPECT_TRUE(tabs.GetView(2)->GetParam()->UserSetColumns().empty());

    // The user's changes reach the layout and mark the document modified.
    doc.SetModifiedFlag(false);
    CNodeStatusView* third = tabs.GetView(2);
    third->SetColumnWidth(NSV_COL_NUMBER, 144);
    EXPECT_TRUE(doc.IsModified());
    third->ShowColumn(NSV_COL_AUDIO, true, true);
    EXPECT_TRUE(third->GetParam()->columns[NSV_COL_AUDIO - 1].hidden);
    EXPECT_EQ(third->GetParam()->UserSetColumns(), std::vector<uint32_t>{NSV_COL_AUDIO});

    struct Step {
        const char* what;
        std::function<void()> run;
        std::vector<std::string> layouts;
    } steps[] = {
        {"rename a sheet stored on no server", [&] { third->OnTabRenamed("Desk"); },
         {"Front desk", "Old", "Desk", "Elsewhere"}},
        {"move it left", [&] { tabs.ActivateTab(2); tabs.RunButton(ID_NSV_MOVE_TAB_LEFT); },
         {"Front desk", "Desk", "Old", "Elsewhere"}},
        {"move the first right", [&] { tabs.ActivateTab(0); tabs.RunButton(ID_NSV_MOVE_TAB_RIGHT); },
         {"Desk", "Front desk", "Old", "Elsewhere"}},
        {"add a tab", [&] { tabs.RunButton(ID_NSV_ADD_TAB); }, {"Desk", "Front desk", "Old", "Tab 1", "Elsewhere"}},
        {"remove the active tab", [&] { tabs.ActivateTab(1); tabs.RunButton(ID_NSV_REMOVE_TAB); },
         {"Desk", "Old", "Tab 1", "Elsewhere"}},
    };
    for (const Step& s : steps) {
        s.run();
        tabs.ProcessQueue();
        EXPECT_EQ(list.GetNames(), s.layouts) << s.what;
        // Every sheet is on its own layout, at its tab's place.
        for (int t = 0; t < tabs.GetTabCount(); ++t) {
            EXPECT_EQ(tabs.GetView(t)->GetParam(), list.Get(size_t(t))) << s.what << " " << t;
            EXPECT_EQ(tabs.GetTabName(t), s.layouts[size_t(t)]) << s.what;
        }
    }
    // The sheet renamed and moved still has its own choices.
    CNodeStatusView* desk = tabs.GetView(0);
    EXPECT_EQ(desk, third);
    EXPECT_EQ(desk->GetColumnWidth(NSV_COL_NUMBER), 144);
    EXPECT_TRUE(desk->IsUserSetColumn(NSV_COL_AUDIO));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(NodeStatusLayout, StoredLayoutsOfAnotherVersionOrClassAreBroughtUpToDate)
{
    struct Case {
        const char* what;
        std::function<std::unique_ptr<CGridLayout>()> stored;
        int32_t width; // the sheet's Node Description width afterwards
        size_t boxes;
    } cases[] = {
        {"a newer version: said, and the built-in layout",
         [] {
             // Written by a newer program: its list recorded under its own version.
             auto p = std::make_unique<CNSVParam>(9);
             p->name = "Mine";
             p->columns = SheetLayout("Mine")->columns;
             p->UserSetColumns() = {NSV_COL_BANDWIDTH};
             return std::unique_ptr<CGridLayout>(std::move(p));
         },
         180, 1},
        {"a grid layout of another class: its look, under the current version",
         [] {
             auto p = std::make_unique<CGXGridParam>();
             CGXGridParam& g = *p;
             g = *SheetLayout("Mine");
             return std::unique_ptr<CGridLayout>(std::move(p));
         },
         333, 0},
    };
    for (const Case& c : cases) {
        CAdminDoc doc;
        doc.GridParams().Add(SheetLayout("First"));
        doc.GridParams().Add(c.stored());
        CCoolTabWnd tabs(doc);
        tabs.Create({});
        EXPECT_EQ(doc.GridParams().GetNames(), (std::vector<std::string>{"First", "Mine", "Tab 1"})) << c.what;
        CNodeStatusView* mine = tabs.GetView(1);
        const CNSVParam* now = mine->GetParam();
        ASSERT_NE(now, nullptr) << c.what;
        EXPECT_EQ(now->GetLayoutVersion(), kNodeStatusLayoutVersion) << c.what;
        EXPECT_EQ(now->GetColumnLayoutVersion(), kNodeStatusLayoutVersion) << c.what;
        EXPECT_TRUE(now->UserSetColumns().empty()) << c.what << ": the choices belonged to another layout";
        EXPECT_EQ(mine->GetColumnWidth(NSV_COL_DESCRIPTION), c.width) << c.what;
        EXPECT_EQ(boxes.shown.size(), c.boxes) << c.what;
        boxes.shown.clear();
    }
}

} // namespace
