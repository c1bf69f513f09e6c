// The grid layout and the grid view base, headless: the layout's archive form, zoom
// steps, look changes reaching every server's view and their undo, the layout version
// check, find with its continuation into the next columns.
#include "../shell/DocTestSupport.h"
#include "document/archive/GridParam.h"
#include "res/CommandIds.h"
#include "res/StringTable.h"
#include "ui/AdminMessageBox.h"
#include "views/tables/LoginStatusView.h"
#include "views/tables/MitelPBXView.h"

#include <gtest/gtest.h>

using namespace corvane::test;

namespace {

// The layout is not const because the same Serialize both loads and stores; the archive's
// constructor decides which. EXPECT_TRUE is used since a function that returns a value can't
// contain an ASSERT.
std::vector<uint8_t> Bytes(CGXSharedBrowseParam& layout)
{
    std::vector<uint8_t> out;
    CArchive ar(out);
    EXPECT_TRUE(layout.Serialize(ar));
    return out;
}

// Fills fields of many kinds, from columns and their styles to fonts, borders, user attributes,
// zoom and print settings, so that the round trip below has something to lose in each of them.
CGXSharedBrowseParam RichLayout()
{
    // The layout version, found again as bytes 1 to 4 of the archive.
    CGXSharedBrowseParam p(7);
    p.name = "Login Status";
    p.columns.resize(2);
    p.columns[0] = {3, "Alias", 140, false, {}};
    p.columns[1] = {4, "State", 0, true, {}};
    p.columns[0].style.SetMaxLength(255).SetUserAttribute(GX_UA_TOOLTIP_TEXT, "tip");
    CGridStyle look;
    look.interior = 0x00FF00;
    look.font = CGridFont{"Serif", 11, true, false, true};
    look.borders[EDGE_LEFT] = CGridBorder{CGridBorder::Dashed, 2, 0x123456};
    look.hAlign = GridHAlign::Right;
    look.wrapText = true;
    p.styles.RegisterStyle("Permission Granted", look, true);
    p.styles.RegisterUserAttribute(GX_UA_TOOLTIP_TEXT, "Tooltip-Text");
    p.properties.zoom = 133;
    p.properties.print.header = {{"left", "Name (IP)", "right"}};
    p.properties.print.landscape = true;
    p.defaultRowHeight = 30;
    return p;
}

TEST(GridLayoutArchive, RoundTripsAndRefusesWhatItCannotRead)
{
    CGXSharedBrowseParam rich = RichLayout();
    const std::vector<uint8_t> bytes = Bytes(rich);
    // The archive starts with one byte for the object version, then the layout version as four
    // bytes, lowest first: 7 becomes 7, 0, 0, 0. The older forms made further down are cut from
    // these bytes and rely on those positions.
    EXPECT_EQ(bytes[0], CGXSharedBrowseParam::kObjectVersion);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 1, bytes.begin() + 5), (std::vector<uint8_t>{7, 0, 0, 0}));
    {
        // Made without a layout version, so the 7 checked below can only come from the archive.
        CGXSharedBrowseParam back;
        CArchive ar(bytes.data(), bytes.size(), {});
        ASSERT_TRUE(back.Serialize(ar));
        EXPECT_TRUE(back.SameLayout(rich));
        EXPECT_EQ(back.GetLayoutVersion(), 7);
        // Loading must use up exactly what storing wrote, or whatever follows a layout in the same
        // archive would be read from the wrong place.
        EXPECT_EQ(ar.GetPosition(), bytes.size());
    }
    // Object versions: 0 and 1 carry no layout version (it reads as 0); above 2 is refused
    // with the box and ends the loading; a version 2 read into a layout that has one too.
    ScriptedMessageBox boxes;
    // The host is a global pointer to a local object, so it is set back to null before boxes goes
    // out of scope.
    SetMessageBoxHost(&boxes);
    // readInto is the layout version held before loading, -1 for none. In both refused cases the
    // expected version equals readInto: a refusal leaves it as it was.
    struct Case {
        uint8_t objectVersion;
        int32_t readInto;
        bool ok;
        int32_t layoutVersion;
    } cases[] = {{0, -1, true, 0}, {1, -1, true, 0}, {2, -1, true, 7}, {3, -1, false, -1}, {2, 4, false, 4}};
    for (const Case& c : cases) {
        std::vector<uint8_t> v = bytes;
        // Object versions 0 and 1 have no layout version, so its four bytes are taken out and the
        // rest moves up behind the first byte.
        if (c.objectVersion < 2)
            v.erase(v.begin() + 1, v.begin() + 5);
        v[0] = c.objectVersion;
        CGXSharedBrowseParam back(c.readInto);
        CArchive ar(v.data(), v.size(), {});
        EXPECT_EQ(back.Serialize(ar), c.ok) << int(c.objectVersion);
        EXPECT_EQ(back.GetLayoutVersion(), c.layoutVersion);
        if (!c.ok) {
            // A refusal has to be visible in the archive too, so that a caller loading more
            // objects from it stops there.
            EXPECT_EQ(ar.GetError(), ArchiveError::UserAbort);
        }
    }
    // One box for each of the two refused cases, object version 3 and version 2 read into a layout
    // that has version 4. The three successful loads show none.
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, LoadResString(CGXSharedBrowseParam::kStringBadObjectVersion));
    // Cut anywhere, a layout fails cleanly.
    for (size_t n = 0; n < bytes.size(); ++n) {
        CGXSharedBrowseParam back;
        CArchive ar(bytes.data(), n, {});
        EXPECT_FALSE(back.Serialize(ar)) << n;
    }
    SetMessageBoxHost(nullptr);
}

// Two servers, each with a PBX and a login status view, in one document.
class GridViews : public ::testing::Test {
protected:
    // The message box host goes in first, so a box shown while the views are being set up is
    // already caught. Both servers belong to one document, through which a change in one view can
    // find the other.
    void SetUp() override
    {
        SetMessageBoxHost(&boxes);
        for (int i = 0; i < 2; ++i) {
            servers[i] = doc.AddServer(DemoServer("admin"));
            pbx[i].OnInitialUpdate(&doc, servers[i]);
        }
    }
    // Runs before the fixture's members are destroyed, so the host never points to a destroyed
    // boxes.
    void TearDown() override { SetMessageBoxHost(nullptr); }

    ScriptedMessageBox boxes;
    // Declared before the views and so destroyed after them, since they were given its address.
    CAdminDoc doc;
    CKernelData* servers[2] = {};
    CMitelPBXView pbx[2];
};

// Zooming in multiplies by 1.1 and zooming out divides by 1.1, each time dropping the fraction and
// going on from the shortened number: 121 gives 133.1 and so 133, then 146.3 and so 146; 90 gives
// 81.8 and so 81. The commands are disabled at 309, where the next step would be 339, and at 40,
// where it would be 36.
TEST_F(GridViews, ZoomStepsOnEveryServersViewWithinTheLimits)
{
    struct Case {
        uint32_t command;
        std::vector<int32_t> steps; // from 100, until the command is disabled
    } cases[] = {
        {ID_ZOOM_IN, {110, 121, 133, 146, 160, 176, 193, 212, 233, 256, 281, 309}},
        {ID_ZOOM_OUT, {90, 81, 73, 66, 60, 54, 49, 44, 40}},
    };
    for (const Case& c : cases) {
        // Brings the zoom back from 309 before the second list, as both lists start from 100.
        pbx[0].Zoom100();
        std::vector<int32_t> seen;
        bool enabled = false;
        // QueryCommand sets enabled anew on each turn. The limit of 20, above the 12 steps of the
        // longer list, ends the loop if a command is never disabled.
        while (pbx[0].QueryCommand(c.command, enabled) && enabled && seen.size() < 20) {
            ASSERT_TRUE(pbx[0].RunCommand(c.command));
            seen.push_back(pbx[0].GetZoom());
            EXPECT_EQ(pbx[1].GetZoom(), pbx[0].GetZoom()) << "the other server's view follows";
        }
        EXPECT_EQ(seen, c.steps);
    }
    // Given through the other server's view, to show that changes travel in both directions.
    pbx[1].RunCommand(ID_ZOOM_100);
    EXPECT_EQ(pbx[0].GetZoom(), 100);
    // Undo takes a zoom back in every server's view, Redo makes it again.
    ASSERT_TRUE(pbx[0].RunCommand(ID_ZOOM_IN));
    ASSERT_TRUE(pbx[0].CanUndo());
    // The history is shared: the zoom made in the first view is undone there and then redone from
    // the second.
    pbx[0].Undo();
    EXPECT_EQ(pbx[0].GetZoom(), 100);
    EXPECT_EQ(pbx[1].GetZoom(), 100);
    pbx[1].Redo();
    EXPECT_EQ(pbx[0].GetZoom(), 110);
    pbx[0].Zoom100();
    // A view of another kind keeps its own zoom.
    CLoginStatusView logins;
    logins.OnInitialUpdate(&doc, servers[0]);
    pbx[0].ZoomIn();
    EXPECT_EQ(logins.GetZoom(), 100);
}

TEST_F(GridViews, LookChangesAndTheirUndoReachEverySibling)
{
    // The layouts are separate objects, so the equal values below show that a change was passed
    // on, not that both views read the same layout.
    ASSERT_TRUE(pbx[0].GetParam() != pbx[1].GetParam()) << "each server keeps its own layout";
    const int32_t width = pbx[0].GetColumn(2)->width;
    pbx[0].SetColWidths({2}, width + 40, true);
    EXPECT_EQ(pbx[1].GetColumn(2)->width, width + 40);
    // A copy, so editing it changes no view until ApplyStyles hands over the whole map.
    CGridStylesMap styles = pbx[1].GetParam()->styles;
    styles.Base(GRID_STYLE_STANDARD).interior = 0xABCDEF;
    pbx[1].ApplyStyles(styles);
    EXPECT_EQ(pbx[0].GetCellStyle(1, 1).interior, 0xABCDEF);

    ASSERT_TRUE(pbx[0].CanUndo());
    // Undo goes by the order of the changes, not by the view they were made in: this takes back
    // the styles applied through the second view and leaves the width alone.
    pbx[0].Undo(); // the styles
    EXPECT_NE(pbx[1].GetCellStyle(1, 1).interior, 0xABCDEF);
    EXPECT_EQ(pbx[1].GetColumn(2)->width, width + 40);
    pbx[1].Undo(); // the width
    EXPECT_EQ(pbx[0].GetColumn(2)->width, width);
    EXPECT_EQ(pbx[1].GetColumn(2)->width, width);
    ASSERT_TRUE(pbx[0].CanRedo());
    // The width was undone last, so it is the first to come back.
    pbx[0].Redo();
    EXPECT_EQ(pbx[0].GetColumn(2)->width, width + 40);
    EXPECT_EQ(pbx[1].GetColumn(2)->width, width + 40);
}

TEST_F(GridViews, AnOlderStoredLayoutIsRebuiltKeepingThePresentationByStyleName)
{
    CLoginStatusView view;
    view.OnInitialUpdate(&doc, servers[0]);
    // The layout as the current code builds it. It is both the starting point of each stored
    // layout and the measure for the rebuilt one.
    const std::unique_ptr<CGXSharedBrowseParam> builtIn = view.CreateParam();
    const std::string granted = "Permission Granted";
    struct Case {
        int32_t storedVersion;
        bool changed;
        bool warned;
    } cases[] = {{CLoginStatusView::kLayoutVersion, false, false},
                 {CLoginStatusView::kLayoutVersion - 1, true, false},
                 {CLoginStatusView::kLayoutVersion + 1, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedVersion);
        boxes.shown.clear();
        // A copy for each case, so that the changes made to it here and by the check don't reach
        // the next one.
        CGXSharedBrowseParam stored(*builtIn);
        stored.SetLayoutVersion(c.storedVersion);
        stored.name = "mine";
        stored.columns.pop_back(); // an old layout had a column fewer
        CGridNamedStyle* style = stored.styles.FindStyle(granted);
        ASSERT_NE(style, nullptr);
        style->style.interior = 0x112233;
        style->style.font = CGridFont{"Mono", 14, true, false, false};
        style->style.control = 12345; // not presentation: the new layout's wins
        // The built-in layout has no style of this name, so rebuilding has to drop it instead of
        // carrying it over.
        stored.styles.RegisterStyle("Gone", CGridStyle{});

        // Returns whether the stored layout was rebuilt. Any version other than the view's own
        // leads to that, but the box appears only for a newer one.
        EXPECT_EQ(view.CheckParamVersion(stored, -1), c.changed);
        EXPECT_EQ(boxes.shown.size(), c.warned ? 1u : 0u);
        if (c.warned) {
            EXPECT_EQ(boxes.shown[0].text, LoadResString(2034));
        }
        // With an equal version the layout stays as it was stored, so the checks of the rebuilt
        // one don't apply.
        if (!c.changed)
            continue;
        EXPECT_EQ(stored.GetLayoutVersion(), CLoginStatusView::kLayoutVersion);
        EXPECT_EQ(stored.name, "mine");
        EXPECT_EQ(stored.columns.size(), builtIn->columns.size());
        const CGridNamedStyle* now = stored.styles.FindStyle(granted);
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now->style.interior, 0x112233u);
        EXPECT_EQ(now->style.font->face, "Mono");
        EXPECT_EQ(now->style.control, builtIn->styles.FindStyle(granted)->style.control);
        EXPECT_EQ(stored.styles.FindStyle("Gone"), nullptr);
    }
}

// Find searches the current column first and then goes on into later ones, while Find Again stops
// at the end of its column.
TEST_F(GridViews, FindGoesOnIntoTheNextColumnsAndFindAgainStaysInItsColumn)
{
    CMitelPBXView& v = pbx[0];
    const int32_t nameCol = v.GetColumnIndex(0), addressCol = v.GetColumnIndex(1);
    ASSERT_TRUE(v.SetCurrentCell(1, nameCol));
    struct Case {
        std::string what;
        GridFindOptions options;
        bool found;
        int32_t col;
    } cases[] = {
        {"127.0.5", {}, true, addressCol},              // not in the names: the next column
        {"pbx", {true, false, false}, true, nameCol},   // case does not matter unless asked
        {"pbx", {true, true, false}, false, 0},
        {"PBX", {true, false, true}, false, 0},         // whole cell only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A hit moves the current cell, as "127.0.5" does into the address column, so each case
        // returns to the same starting point.
        ASSERT_TRUE(v.SetCurrentCell(1, nameCol));
        EXPECT_EQ(v.FindText(c.what, c.options), c.found);
        // Without a hit there is no column to compare, and the 0 in those cases is just a filler.
        if (c.found) {
            EXPECT_EQ(v.GetCurrentCol(), c.col);
        }
    }
    ASSERT_TRUE(v.SetCurrentCell(1, nameCol));
    ASSERT_TRUE(v.FindText("PBX", {}));
    EXPECT_EQ(v.GetCurrentRow(), 2);
    // Repeats the search for "PBX" from row 2. With no further match below it in the names it
    // fails, and the current column stays where it was.
    EXPECT_FALSE(v.FindAgain()) << "no continuation for Find Again";
    EXPECT_EQ(v.GetCurrentCol(), nameCol);
}

} // namespace
