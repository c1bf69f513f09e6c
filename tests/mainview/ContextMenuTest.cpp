// The popup menu of a selection over the demo network: the menus of kinds merged over
// several items, the hidden entries, the bandwidth groups, and the submenus of property
// pages with their ids kept below the next range.
#include "mainview/ContextMenu.h"
#include "mainview/commands/GroupDrops.h"

#include "document/AdminDoc.h"
#include "kernel/tables/RecordFields.h"
#include "res/CommandIds.h"
#include "res/MenuTemplate.h"
#include "shell/DocTestSupport.h"
#include "simkernel/RowImage.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace corvane::test;
using Kind = ContextMenuItem::Kind;

namespace {

using N = tables::NodeBase;

// The entries of a menu as text: a command's id, "-" a separator, "[title]" a submenu.
std::vector<std::string> Shape(const ContextMenu& menu)
{
    std::vector<std::string> out;
    for (const ContextMenuItem& item : menu)
        out.push_back(item.kind == Kind::Separator ? "-"
                      : item.kind == Kind::Popup  ? "[" + item.text + "]"
                                                  : std::to_string(item.id));
    return out;
}

bool Holds(const ContextMenu& menu, uint32_t id)
{
    for (const ContextMenuItem& item : menu)
        if ((item.kind == Kind::Command && item.id == id) || (item.kind == Kind::Popup && Holds(item.items, id)))
            return true;
    return false;
}

const ContextMenuItem* Popup(const ContextMenu& menu, const std::string& title)
{
    for (const ContextMenuItem& item : menu)
        if (item.kind == Kind::Popup && item.text == title)
            return &item;
    return nullptr;
}

class ContextMenus : public ::testing::Test {
protected:
    ContextMenus()
    {
        CSimDatabase db;
        db.BuildDemo(8);
        // A second bandwidth group; the type's template (the demo's, between the two) is
        // never offered.
        CBaseData* nodes = db.Tables().GetTable(N::kId);
        for (const auto& [number, name] : {std::pair{"521", "Lab bandwidth"}}) {
            std::vector<uint8_t> row(N::kRowBytes, 0);
            simrow::PutText(row.data(), N::Number, number);
            simrow::PutText(row.data(), N::Description, name);
            simrow::PutInt(row.data(), N::NodeTypeMask, int64_t(NODE_TYPE_BANDWIDTH_GROUP));
            nodes->AddRow(row.data());
        }
        nodes->SaveKeys();
        auto server = std::make_unique<CKernelData>();
        LoadDatabase(*server, db, "admin");
        m_server = doc.AddServer(std::move(server));
    }
    SelectionInfo Nodes(std::initializer_list<const char*> keys)
    {
        SelectionInfo s;
        for (const char* key : keys)
            s.Add(GetNodeKindMaskByKey(m_server->GetCache(), key), key, m_server);
        return s;
    }
    ContextMenu Build(const SelectionInfo& s)
    {
        ContextMenu menu;
        contextmenu::BuildContextMenu(doc, s, menu);
        return menu;
    }

    CAdminDoc doc;
    CKernelData* m_server = nullptr;
};

TEST_F(ContextMenus, KindsAndTheirMenus)
{
    const struct {
        uint64_t kind;
        uint32_t menu;
    } cases[] = {
        {NODE_KIND_SERVER, 507},
        {NODE_KIND_ZONE, 532},
        {NODE_KIND_ZONE | NODE_KIND_FOLDER, 533},
        {NODE_KIND_BANDWIDTH_GROUP, 1272},
        {NODE_KIND_LOGIN_REQUEST, 1551},
        {MakeMask(0x40000, 0), 511},
        {MakeMask(0, 0x80000200), 534},
        {MakeMask(0x8, 0x1), 509},
        {NODE_KIND_FOLDER, 509},
    };
    for (const auto& c : cases)
        EXPECT_EQ(contextmenu::MenuIdForKind(c.kind), c.menu) << std::hex << c.kind;
}

TEST_F(ContextMenus, EveryEntryHasItsText)
{
    // An entry without a text of its own would show its bare command number.
    std::function<void(const std::vector<MenuItemTemplate>&, uint32_t)> check =
        [&](const std::vector<MenuItemTemplate>& items, uint32_t menu) {
            for (const MenuItemTemplate& item : items) {
                if (item.kind == MenuItemTemplate::Kind::Command) {
                    EXPECT_FALSE(item.text.empty()) << "menu " << menu << " command " << item.id;
                }
                check(item.items, menu);
            }
        };
    int menus = 0;
    for (uint32_t id = 500; id < 1600; ++id)
        if (const MenuTemplate* menu = FindMenuTemplate(id)) {
            ++menus;
            for (const MenuItemTemplate& popup : menu->popups)
                check(popup.items, id);
        }
    EXPECT_GT(menus, 40);

    SelectionInfo request;
    request.Add(NODE_KIND_LOGIN_REQUEST, "room-1", m_server);
    std::vector<std::string> texts;
    for (const ContextMenuItem& item : Build(request))
        texts.push_back(item.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"&Show in Login Status", "&Grant Login Permission",
                                               "&Delete Login Request"}));
}

TEST_F(ContextMenus, SeveralItemsKeepWhatTheirMenusShare)
{
    // A login request with the server root: nothing in common.
    SelectionInfo mixed;
    mixed.Add(NODE_KIND_SERVER, "", m_server);
    mixed.Add(NODE_KIND_LOGIN_REQUEST, "room-1", m_server);
    const ContextMenu none = Build(mixed);
    ASSERT_EQ(Shape(none), (std::vector<std::string>{"33010"}));
    EXPECT_TRUE(none[0].grayed);
    EXPECT_EQ(none[0].text, "<Mixed Item Selection>");

    // A zone alone keeps its submenu; with a node of another kind it loses it, and only
    // the shared commands stay, without doubled or trailing separators.
    const ContextMenu zone = Build(Nodes({"9001"}));
    EXPECT_NE(Popup(zone, "&Add Node to Zone"), nullptr);
    const ContextMenu both = Build(Nodes({"9001", "10000"}));
    EXPECT_EQ(Popup(both, "&Add Node to Zone"), nullptr);
    for (uint32_t id : {32798u, 32811u, 32792u, 33074u, 33077u, 33139u, 33141u, 33125u, 33082u, 33087u})
        EXPECT_TRUE(Holds(both, id)) << id;
    EXPECT_FALSE(Holds(both, 33081u));
    for (size_t i = 0; i < both.size(); ++i)
        if (both[i].kind == Kind::Separator) {
            EXPECT_TRUE(i > 0 && i + 1 < both.size() && both[i - 1].kind != Kind::Separator) << i;
        }

    // The server's menu never offers the devices made by the kernel.
    const ContextMenu root = Build([&] {
        SelectionInfo s;
        s.Add(NODE_KIND_SERVER, "", m_server);
        return s;
    }());
    const ContextMenuItem* add = Popup(root, "&Add Node");
    ASSERT_NE(add, nullptr);
    EXPECT_FALSE(Holds(add->items, 33051));
    EXPECT_FALSE(Holds(add->items, 33066));
    EXPECT_TRUE(Holds(add->items, ID_NEW_BW_GROUP));
}

// The hang-up entry says what it ends: everything for the server and its system folder,
// the members' calls for a group, a node's call, the calls of a device or of a folder.
TEST_F(ContextMenus, TheHangUpEntrySaysWhatItEnds)
{
    const struct {
        uint64_t kind;
        const char* text;
    } cases[] = {
        {NODE_KIND_SERVER, "&Hang all active calls"},
        {NODE_KIND_SYSTEM_ITEMS | NODE_KIND_FOLDER, "&Hang all active calls"},
        {NODE_KIND_GROUP, "&Hang up calls for members"},
        {NODE_KIND_HUNTING_GROUP, "&Hang up calls for members"},
        {NODE_KIND_BANDWIDTH_GROUP, "&Hang up calls for members"},
        {NODE_KIND_DESKTOP, "&Hang up call"},
        {NODE_KIND_BRISA, "&Hang up call"},
        {NODE_KIND_GATEWAY, "&Hang up calls"},
        {NODE_KIND_MCU, "&Hang up calls"},
        {NODE_KIND_ZONE, "&Hang up calls"},
        {NODE_KIND_DESKTOP | NODE_KIND_FOLDER, "&Hang up calls"},
        {NODE_KIND_GROUP | NODE_KIND_FOLDER, "&Hang up calls for members"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind));
        SelectionInfo s;
        s.Add(c.kind, "", m_server);
        std::string text;
        for (const ContextMenuItem& item : Build(s))
            if (item.kind == Kind::Command && item.id == ID_HANG_UP_CALLS)
                text = item.text;
        EXPECT_EQ(text, c.text);
    }
    // Every menu that offers the entry gives it one of the four texts, never the menu
    // bar's "Hang all calls".
    const std::set<std::string> variants = {"&Hang all active calls", "&Hang up calls for members", "&Hang up call",
                                            "&Hang up calls"};
    std::function<void(const std::vector<MenuItemTemplate>&, uint32_t)> check =
        [&](const std::vector<MenuItemTemplate>& items, uint32_t menu) {
            for (const MenuItemTemplate& item : items) {
                if (item.kind == MenuItemTemplate::Kind::Command && item.id == ID_HANG_UP_CALLS) {
                    EXPECT_EQ(variants.count(item.text), 1u) << "menu " << menu << ": " << item.text;
                }
                check(item.items, menu);
            }
        };
    for (uint32_t id = 500; id < 1600; ++id)
        if (const MenuTemplate* menu = FindMenuTemplate(id))
            for (const MenuItemTemplate& popup : menu->popups)
                check(popup.items, id);
}

TEST_F(ContextMenus, BandwidthGroupsToPinInto)
{
    const ContextMenu menu = Build(Nodes({"10000"}));
    const ContextMenuItem* pin = Popup(menu, "Pin into Bandwidth Group");
    ASSERT_NE(pin, nullptr);
    EXPECT_FALSE(Holds(menu, 32812)) << "the command gives way to its submenu";
    ASSERT_EQ(pin->items.size(), 4u);
    EXPECT_EQ(pin->items[0].text, "Return to Default Group");
    EXPECT_EQ(pin->items[0].id, 34700u);
    EXPECT_EQ(pin->items[1].kind, Kind::Separator);
    // Numbered by group, whatever rows the groups hold (the template counts, unoffered), and
    // each finds its group again.
    const struct {
        const char* text;
        const char* number;
        uint32_t id;
    } groups[] = {{"Branch bandwidth", "520", 34701}, {"Lab bandwidth", "521", 34703}};
    for (size_t i = 0; i < std::size(groups); ++i) {
        EXPECT_EQ(pin->items[2 + i].text, groups[i].text);
        EXPECT_EQ(pin->items[2 + i].id, groups[i].id);
        int32_t unique = 0;
        EXPECT_TRUE(BandwidthGroupId(*m_server, pin->items[2 + i].id - 34701, unique));
        EXPECT_EQ(unique, simrow::GetInt(m_server->FindRecord(groups[i].number, N::kId), N::UniqueID)) << groups[i].text;
    }

    // A server without bandwidth groups: the entry goes.
    CSimDatabase db;
    db.BuildDemo(8);
    CBaseData* nodes = db.Tables().GetTable(N::kId);
    for (uint32_t r = nodes->GetRowCount(); r-- > 0;)
        if (uint64_t(simrow::GetInt(nodes->GetRow(r), N::NodeTypeMask)) == NODE_TYPE_BANDWIDTH_GROUP)
            nodes->DeleteRow(r);
    CKernelData* bare = doc.AddServer(std::make_unique<CKernelData>());
    LoadDatabase(*bare, db, "admin");
    SelectionInfo s;
    s.Add(GetNodeKindMaskByKey(bare->GetCache(), "10000"), "10000", bare);
    const ContextMenu without = Build(s);
    EXPECT_EQ(Popup(without, "Pin into Bandwidth Group"), nullptr);
    EXPECT_FALSE(Holds(without, 32812));

    // A monitor may not pin: the entry goes, groups or not.
    CSimDatabase watched;
    watched.BuildDemo(8);
    CKernelData* monitor = doc.AddServer(std::make_unique<CKernelData>());
    LoadDatabase(*monitor, watched, "monitor");
    ASSERT_LT(monitor->GetAdminLevel(), 3);
    SelectionInfo m;
    m.Add(GetNodeKindMaskByKey(monitor->GetCache(), "10000"), "10000", monitor);
    const ContextMenu monitors = Build(m);
    EXPECT_EQ(Popup(monitors, "Pin into Bandwidth Group"), nullptr);
    EXPECT_FALSE(Holds(monitors, 32812));
}

TEST_F(ContextMenus, MembersBelowAGroupAreRemovedFromItNotDeleted)
{
    ContextMenu menu = Build(Nodes({"10000"}));
    ASSERT_TRUE(Holds(menu, ID_DELETE_NODES));
    contextmenu::OfferMemberRemoval(menu);
    ASSERT_FALSE(menu.empty());
    EXPECT_EQ(menu.front().id, uint32_t(ID_REMOVE_GROUP_NODE));
    EXPECT_EQ(menu.front().text, "Remove Group No&de");
    EXPECT_FALSE(Holds(menu, ID_DELETE_NODES));
    EXPECT_NE(menu[1].kind, Kind::Separator) << "no separator is left hanging where Delete was";
    // The rest of the menu stays as it was.
    EXPECT_TRUE(Holds(menu, 32811));
    EXPECT_NE(Popup(menu, "Pin into Bandwidth Group"), nullptr);
}

TEST(ContextMenuPages, LabelsAndIdsStayInTheirRange)
{
    const struct {
        size_t index;
        const char* text;
    } labels[] = {{0, "&1. Call"}, {8, "&9. Call"}, {9, "1&0. Call"}, {10, "Call"}};
    for (const auto& l : labels)
        EXPECT_EQ(contextmenu::PageItemText(l.index, "Call"), l.text);

    auto anchored = [](uint32_t anchor) {
        return ContextMenu{{Kind::Command, anchor, "anchor", false, {}}, {Kind::Command, 1, "after", false, {}}};
    };
    std::vector<contextmenu::CategoryTitles> many(16, {"Cat", std::vector<std::string>(21, "Page")});
    const struct {
        uint32_t anchor, menu, first;
        bool separator;
    } submenus[] = {{ID_DISPLAY_PROPERTIES, 1552, 34400, false}, {34003, 1553, 34100, true}};
    for (const auto& c : submenus) {
        ContextMenu menu = anchored(c.anchor);
        contextmenu::AddCategorySubmenu(menu, many, c.anchor, c.menu, c.separator);
        ASSERT_EQ(menu.size(), c.separator ? 4u : 3u);
        const ContextMenuItem& popup = menu[c.separator ? 2 : 1];
        ASSERT_EQ(popup.kind, Kind::Popup);
        ASSERT_EQ(popup.items.size(), contextmenu::kMaxCategories);
        for (const ContextMenuItem& category : popup.items)
            ASSERT_EQ(category.items.size(), contextmenu::kMaxPagesPerCategory);
        EXPECT_EQ(popup.items[0].items[0].id, c.first);
        // The last id is the last of the range, one below the next range's first.
        EXPECT_EQ(popup.items.back().items.back().id, c.first + 299);
        EXPECT_EQ(menu.back().text, "after");
    }
    // One category of many pages: its pages directly, as far as the range goes.
    ContextMenu menu = anchored(ID_DISPLAY_PROPERTIES);
    contextmenu::AddCategorySubmenu(menu, {{"Cat", std::vector<std::string>(301, "Page")}}, ID_DISPLAY_PROPERTIES, 1552,
                                    false);
    ASSERT_EQ(menu[1].items.size(), 300u);
    EXPECT_EQ(menu[1].items.back().id, 34699u);
    EXPECT_EQ(menu[1].text, "Property");
    // No anchor, or no category: nothing added.
    ContextMenu plain = anchored(1);
    contextmenu::AddCategorySubmenu(plain, many, ID_DISPLAY_PROPERTIES, 1552, true);
    contextmenu::AddCategorySubmenu(plain, {}, 1, 1552, true);
    EXPECT_EQ(plain.size(), 2u);
}

} // namespace
