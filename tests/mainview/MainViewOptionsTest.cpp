// The main view's options: their defaults, their values in the workspace store (kept in
// the user's profile in a temporary registry), the built-in styles, the options page's
// list of kinds and the column widths.
#include "mainview/MainViewOptions.h"

#include "kernel/tables/NodeKind.h"
#include "tests/support/TestEnv.h"
#include "ui/AppProfile.h"

#include <gtest/gtest.h>

namespace {

class MainViewOptionsTest : public corvane::test::IsolatedTest {};

struct RecordingView : CMainViewOptionsClient {
    void ApplyOptions(bool force) override { applied.push_back(force); }
    std::vector<bool> applied;
};

TEST_F(MainViewOptionsTest, AnEmptyWorkspaceGivesTheDefaults)
{
    CMainViewOptions options;
    options.Load(CWorkspaceValueMap());
    EXPECT_TRUE(options.columnHeaders && options.highlightSubItems && options.linesBetweenColumns);
    EXPECT_FALSE(options.linesBetweenItems || options.wordWrap || options.largeImages || options.animate);
    EXPECT_EQ(options.maxAnimate, 5);
    EXPECT_EQ(options.styles.size(), 93u);
    for (const auto& [kind, style] : options.styles)
        EXPECT_EQ(style, CMainViewOptions::GetDefaultStyle(kind)) << std::hex << kind;
    EXPECT_EQ(options.GetStyleInUse(NODE_KIND_LOGIN_REQUEST).soundFile, "NewLoginRequest.wav");
    EXPECT_TRUE(options.GetStyleInUse(NODE_KIND_SERVER).bold);
}

TEST_F(MainViewOptionsTest, ValuesRoundTripThroughTheWorkspace)
{
    CMainViewOptions options;
    RecordingView view;
    options.RegisterView(&view);
    options.largeImages = true;
    options.highlightSubItems = false;
    options.maxAnimate = 12;
    MVItemStyleTag& desktop = options.styles[NODE_KIND_DESKTOP];
    desktop = {0x123456, false, true, true, "ding.wav"};
    options.styles[NODE_KIND_FOLDER | NODE_KIND_ADMINISTRATOR].bold = true;
    CWorkspaceValueMap values;
    options.Save(values);
    EXPECT_EQ(view.applied, std::vector<bool>{true}) << "saving applies the options to every open view";

    CMainViewOptions loaded;
    loaded.Load(values);
    EXPECT_TRUE(loaded.largeImages);
    EXPECT_FALSE(loaded.highlightSubItems);
    EXPECT_EQ(loaded.maxAnimate, 12);
    EXPECT_EQ(loaded.styles, options.styles);
    // With its own style in use the stored values count.
    EXPECT_EQ(loaded.GetStyleInUse(NODE_KIND_DESKTOP).soundFile, "ding.wav");

    // The names of the values: a key per kind named in hexadecimal; a kind without a name
    // has no values.
    std::string text;
    EXPECT_TRUE(values.ReadString("Main View Options\\Item Attributes\\200\\Item Color", text, ""));
    EXPECT_EQ(text, "1193046");
    EXPECT_TRUE(values.ReadString("Main View Options\\Item Attributes\\8000000000000002\\Item Bold", text, ""));
    EXPECT_EQ(text, "1");
    EXPECT_TRUE(values.ReadString("Main View Options\\Item Attributes\\1\\Item Default", text, ""));
    EXPECT_FALSE(values.ReadString("Main View Options\\Item Attributes\\8000000000000800\\Item Default", text, ""));

    // In the registry the workspace keeps the store as keys and text values of the profile.
    CWorkspaceValueMap some;
    some.WriteInt("Main View Options\\MaxAnimate", 12);
    some.WriteString("Main View Options\\Item Attributes\\200\\Item Sound", "ding.wav");
    ASSERT_TRUE(some.SaveToProfile("Workspace\\Customize Properties"));
    const std::string section = "Workspace\\Customize Properties\\Main View Options";
    EXPECT_EQ(GetProfileString(section, "MaxAnimate"), "12");
    EXPECT_EQ(GetProfileString(section + "\\Item Attributes\\200", "Item Sound"), "ding.wav");
    CWorkspaceValueMap back;
    back.LoadFromProfile("Workspace\\Customize Properties");
    EXPECT_EQ(back.GetValues(), some.GetValues());
}

TEST_F(MainViewOptionsTest, LongSoundsAreCutAndWidthsKeptAboveZero)
{
    CWorkspaceValueMap values;
    values.WriteString("Main View Options\\Item Attributes\\200\\Item Sound", std::string(400, 'x'));
    CMainViewOptions options;
    options.Load(values);
    EXPECT_EQ(options.styles[NODE_KIND_DESKTOP].soundFile.size(), MVItemStyleTag::kMaxSound);

    int32_t widths[3] = {200, 120, 180};
    values.WriteInt("Main View Options\\Column Width 0", 0);
    values.WriteInt("Main View Options\\Column Width 2", 240);
    LoadColumnWidths(values, widths);
    EXPECT_EQ(std::vector<int32_t>(widths, widths + 3), (std::vector<int32_t>{200, 120, 240}));
    SaveColumnWidths(values, widths);
    int32_t read = 0;
    EXPECT_TRUE(values.ReadInt("Main View Options\\Column Width 1", read, 0));
    EXPECT_EQ(read, 120);
}

// The options page lists each kind with its folder: the folder first, the kind indented
// below it.
TEST_F(MainViewOptionsTest, StyleListPairsKindsWithTheirFolders)
{
    const std::vector<StyleListEntry> list = BuildStyleList();
    auto at = [&](const std::string& text) {
        return std::find_if(list.begin(), list.end(), [&](const StyleListEntry& e) { return e.text == text; });
    };
    ASSERT_NE(at("Administrators"), list.end());
    EXPECT_EQ(at("Administrators") + 1, at("Administrator"));
    EXPECT_EQ(at("Administrators")->indent, 0);
    EXPECT_EQ(at("Administrator")->indent, 1);
    EXPECT_EQ(at("Personal Systems") + 1, at("Desktop"));
    EXPECT_EQ(list.front().text, "OVX");
    for (const StyleListEntry& e : list)
        EXPECT_FALSE(e.text.empty());
}

} // namespace
