// The "Main View" options page as the user meets it in the Options sheet: what it shows of
// the stored options, its two tabs, the item attributes of each kind, and what OK and
// Cancel leave in the store and in the views.
#include "mainview/MainViewOptionsTab.h"

#include "kernel/tables/NodeKind.h"
#include "res/Icons.h"
#include "tests/support/TestEnv.h"
#include "ui/ScriptedDialogHost.h"
#include "ui/UserInput.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using Tab = CMainViewOptionsTab;

struct RecordingView : CMainViewOptionsClient {
    void ApplyOptions(bool force) override { applied.push_back(force); }
    std::vector<bool> applied;
};

class MainViewOptionsTab : public corvane::test::IsolatedTest {
protected:
    MainViewOptionsTab() { options.RegisterView(&view); }

    // Runs the Options sheet with the page; script plays the user.
    int32_t Run(const std::function<void(CPropertySheet&, Tab&, DialogUser&)>& script)
    {
        Tab::Desktop desktop;
        desktop.chooseColour = [this](uint32_t& colour) {
            colourAsked = colour;
            colour = nextColour;
            return true;
        };
        desktop.chooseWaveFile = [this](std::string& path) {
            path = nextWave;
            return !nextWave.empty();
        };
        desktop.playSound = [this](const std::string& path) { played.push_back(path); };
        desktop.screenHeight = 1024;
        Tab page(options, store, desktop);
        CPropertySheet sheet("Options");
        sheet.AddPage(&page);
        host.ExpectSheet([&](CPropertySheet& s) {
            DialogUser user(page);
            script(s, page, user);
        });
        return sheet.DoModal();
    }

    static bool Shown(const Tab& page, int32_t id) { return page.GetDlgItem(id)->IsWindowVisible(); }
    static bool Enabled(const Tab& page, int32_t id) { return page.GetDlgItem(id)->IsWindowEnabled(); }
    static int32_t IndexOfKind(const Tab& page, uint64_t kind)
    {
        for (int32_t i = 0; page.GetKindAt(i); ++i)
            if (page.GetKindAt(i) == kind)
                return i;
        return -1;
    }

    ScriptedDialogHost host;
    ScopedDialogHost scope{&host};
    CWorkspaceValueMap store;
    CMainViewOptions options;
    RecordingView view;
    uint32_t nextColour = 0x0000FF;
    uint32_t colourAsked = 0;
    std::string nextWave;
    std::vector<std::string> played;
};

TEST_F(MainViewOptionsTab, TheTreeStylesTabShowsTheStoredOptionsAndOkStoresThemForEveryView)
{
    store.WriteInt("Main View Options\\Lines Between Items", 1);
    store.WriteInt("Main View Options\\MaxAnimate", 7);
    options.linesBetweenItems = false; // the store is the master copy
    EXPECT_EQ(Run([&](CPropertySheet& s, Tab& page, DialogUser& user) {
        // The first tab: the options as stored; the second's controls hidden.
        EXPECT_EQ(page.GetShownTab(), 0);
        EXPECT_EQ(page.GetHelpID(), Tab::kTreeStylesHelpId);
        EXPECT_EQ(page.IsDlgButtonChecked(Tab::IDC_COLUMN_HEADERS), 1);
        EXPECT_EQ(page.IsDlgButtonChecked(Tab::IDC_LINES_ITEMS), 1);
        EXPECT_EQ(page.IsDlgButtonChecked(Tab::IDC_LARGE_IMAGES), 0);
        EXPECT_TRUE(Shown(page, Tab::IDC_COLUMN_HEADERS));
        EXPECT_FALSE(Shown(page, Tab::IDC_ITEM));
        EXPECT_FALSE(Shown(page, Tab::IDC_TREE_STYLES_TEXT));
        auto* tabs = page.GetDlgItemAs<CTabCtrl>(Tab::IDC_TABS);
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(tabs->GetItemCount(), 2);
        EXPECT_EQ(tabs->GetItemText(0), "Tree Styles");
        EXPECT_EQ(tabs->GetItemText(1), "Item Attributes");

        // The slider: up to a screen of small icons, at the stored speed, off with animation.
        auto* slider = page.GetDlgItemAs<CSliderCtrl>(Tab::IDC_ANIMATE_SPEED);
        EXPECT_EQ(slider->GetRangeMin(), 1);
        EXPECT_EQ(slider->GetRangeMax(), 1024 / 16);
        EXPECT_EQ(slider->GetTicFreq(), 6);
        EXPECT_EQ(slider->GetPos(), 7);
        for (int32_t id : {Tab::IDC_FAST, Tab::IDC_ANIMATE_SPEED, Tab::IDC_SLOW})
            EXPECT_FALSE(Enabled(page, id)) << id;
        EXPECT_FALSE(page.IsModified());
        user.Click(Tab::IDC_ANIMATE);
        for (int32_t id : {Tab::IDC_FAST, Tab::IDC_ANIMATE_SPEED, Tab::IDC_SLOW})
            EXPECT_TRUE(Enabled(page, id)) << id;
        EXPECT_TRUE(page.IsModified());
        user.Click(Tab::IDC_LARGE_IMAGES);
        user.Click(Tab::IDC_COLUMN_HEADERS);

        // The second tab shows the other half and its help.
        ASSERT_TRUE(user.Select(Tab::IDC_TABS, 1));
        EXPECT_EQ(page.GetShownTab(), 1);
        EXPECT_EQ(page.GetHelpID(), Tab::kItemAttributesHelpId);
        EXPECT_FALSE(Shown(page, Tab::IDC_COLUMN_HEADERS));
        EXPECT_FALSE(Shown(page, Tab::IDC_ANIMATE_SPEED));
        EXPECT_TRUE(Shown(page, Tab::IDC_ITEM));
        EXPECT_TRUE(Shown(page, Tab::IDC_SOUND));
        EXPECT_FALSE(Shown(page, Tab::IDC_ITEM_ATTRIBUTES_TEXT));
        EXPECT_TRUE(s.PressButton(PSBTN_OK));
    }), IDOK);
    EXPECT_TRUE(options.animate);
    EXPECT_TRUE(options.largeImages);
    EXPECT_FALSE(options.columnHeaders);
    int32_t value = 0;
    EXPECT_TRUE(store.ReadInt("Main View Options\\Large Images", value, 0));
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(store.ReadInt("Main View Options\\Column Headers", value, 1));
    EXPECT_EQ(value, 0);
    EXPECT_EQ(view.applied, std::vector<bool>{true}) << "every view applies the options at once";
    EXPECT_TRUE(host.errors.empty());
}

// The item list shows each kind with the picture its items have in the tree: the node
// image, or the kind's own where the node image is the System Items folder's.
TEST_F(MainViewOptionsTab, EveryKindOfTheItemListCarriesItsTreePicture)
{
    struct Case {
        uint64_t kind;
        uint32_t picture;
    };
    const Case cases[] = {
        {NODE_KIND_SERVER, IDI_NODE_IMAGE_FIRST + 0},
        {NODE_KIND_ADMINISTRATOR | NODE_KIND_FOLDER, IDI_NODE_IMAGE_FIRST + 1},
        {NODE_KIND_ADMINISTRATOR, IDI_NODE_IMAGE_FIRST + 1},
        {NODE_KIND_SYSTEM_ITEMS | NODE_KIND_FOLDER, IDI_NODE_IMAGE_FIRST + 7},
        {NODE_KIND_DESKTOP, IDI_NODE_IMAGE_FIRST + 13},
        {NODE_KIND_GATEWAY, IDI_NODE_IMAGE_FIRST + 9},
        {NODE_KIND_ALG_PROXY_SERVER, IDI_ALG_PROXY},
        {NODE_KIND_ALG_PROXY_SERVER | NODE_KIND_FOLDER, IDI_NODE_IMAGE_FIRST + 7},
        {NODE_KIND_AUTHENTICATION_PROXY, IDI_AUTHENTICATION_PROXY},
        {NODE_KIND_BANDWIDTH_GROUP, IDI_BANDWIDTH_GROUP},
    };
    Run([&](CPropertySheet& s, Tab& page, DialogUser&) {
        auto* combo = page.GetDlgItemAs<CComboBox>(Tab::IDC_ITEM);
        ASSERT_NE(combo, nullptr);
        EXPECT_TRUE(combo->GetStyle() & CS_IMAGES) << "the list draws no pictures";
        for (const Case& c : cases) {
            const int32_t index = IndexOfKind(page, c.kind);
            ASSERT_GE(index, 0) << std::hex << c.kind;
            EXPECT_EQ(combo->GetItemIcon(index), c.picture) << combo->GetItemText(index);
        }
        // Every kind listed has one unless the tree has none for it either, and the list
        // holds each picture once.
        for (int32_t i = 0; i < combo->GetCount(); ++i) {
            const uint64_t kind = page.GetKindAt(i);
            if (combo->GetItemIcon(i) == 0) {
                EXPECT_EQ(GetNodeImageIndex(MaskLow(kind), MaskHigh(kind)), -1) << combo->GetItemText(i);
            }
        }
        const std::vector<uint32_t>& icons = combo->GetSafeHwnd()->images;
        EXPECT_EQ(std::set<uint32_t>(icons.begin(), icons.end()).size(), icons.size());
        EXPECT_TRUE(s.PressButton(PSBTN_CANCEL));
    });
    EXPECT_TRUE(host.errors.empty());
}

TEST_F(MainViewOptionsTab, ItemAttributesAreEditedPerKindAndTakenOnlyOnOk)
{
    const uint64_t administrator = NODE_KIND_ADMINISTRATOR;
    const uint64_t folder = NODE_KIND_ADMINISTRATOR | NODE_KIND_FOLDER;
    nextWave = "/sounds/admin.wav";
    const auto edit = [&](CPropertySheet& s, Tab& page, DialogUser& user, int32_t button) {
        played.clear();
        ASSERT_TRUE(user.Select(Tab::IDC_TABS, 1));
        // A folder's kind stands above its item's kind, which is indented.
        const int32_t at = IndexOfKind(page, folder);
        ASSERT_GE(at, 0);
        EXPECT_EQ(page.GetKindAt(at + 1), administrator);
        auto* combo = page.GetDlgItemAs<CComboBox>(Tab::IDC_ITEM);
        EXPECT_EQ(combo->GetItemText(at), "Administrators");
        EXPECT_EQ(combo->GetItemText(at + 1), "    Administrator");
        EXPECT_EQ(combo->GetCurSel(), 0);

        ASSERT_TRUE(user.Select(Tab::IDC_ITEM, at + 1));
        // The built-in style is used: the attributes wait.
        EXPECT_EQ(page.IsDlgButtonChecked(Tab::IDC_USE_DEFAULT), 1);
        for (int32_t id : {Tab::IDC_COLOUR, Tab::IDC_BOLD, Tab::IDC_INVERSE, Tab::IDC_SOUND, Tab::IDC_BROWSE_SOUND})
            EXPECT_FALSE(Enabled(page, id)) << id;
        user.Click(Tab::IDC_USE_DEFAULT);
        for (int32_t id : {Tab::IDC_COLOUR, Tab::IDC_BOLD, Tab::IDC_INVERSE, Tab::IDC_SOUND, Tab::IDC_BROWSE_SOUND})
            EXPECT_TRUE(Enabled(page, id)) << id;
        EXPECT_FALSE(Enabled(page, Tab::IDC_PLAY_SOUND)) << "no sound to play";
        user.Click(Tab::IDC_BOLD);
        user.Click(Tab::IDC_COLOUR);
        EXPECT_EQ(page.GetDlgItemAs<CStatic>(Tab::IDC_COLOUR_SAMPLE)->GetSampleColour(), 0x0000FF);
        user.Click(Tab::IDC_BROWSE_SOUND);
        EXPECT_EQ(page.GetDlgItemText(Tab::IDC_SOUND), nextWave);
        EXPECT_TRUE(Enabled(page, Tab::IDC_PLAY_SOUND));
        user.Click(Tab::IDC_PLAY_SOUND);
        EXPECT_EQ(played, std::vector<std::string>{nextWave});

        // Another kind and back: the edit is kept by the page, not yet in the options.
        ASSERT_TRUE(user.Select(Tab::IDC_ITEM, at));
        EXPECT_EQ(page.IsDlgButtonChecked(Tab::IDC_BOLD), 0);
        EXPECT_TRUE(page.GetEditedStyles().count(administrator));
        EXPECT_TRUE(options.styles[administrator].useDefault);
        ASSERT_TRUE(user.Select(Tab::IDC_ITEM, at + 1));
        EXPECT_EQ(page.IsDlgButtonChecked(Tab::IDC_BOLD), 1);
        EXPECT_EQ(page.IsDlgButtonChecked(Tab::IDC_USE_DEFAULT), 0);
        EXPECT_TRUE(page.IsModified());
        EXPECT_TRUE(s.PressButton(button));
    };

    // Cancel: the styles stay as they were.
    EXPECT_EQ(Run([&](CPropertySheet& s, Tab& page, DialogUser& user) { edit(s, page, user, PSBTN_CANCEL); }), IDCANCEL);
    EXPECT_EQ(options.styles[administrator], CMainViewOptions::GetDefaultStyle(administrator));
    EXPECT_TRUE(view.applied.empty());

    // OK: the kind's own style counts, in the options and in the store.
    EXPECT_EQ(Run([&](CPropertySheet& s, Tab& page, DialogUser& user) { edit(s, page, user, PSBTN_OK); }), IDOK);
    const MVItemStyleTag& style = options.styles[administrator];
    EXPECT_FALSE(style.useDefault);
    EXPECT_TRUE(style.bold);
    EXPECT_EQ(style.colour, 0x0000FFu);
    EXPECT_EQ(style.soundFile, nextWave);
    EXPECT_EQ(options.GetStyleInUse(administrator).colour, 0x0000FFu);
    CMainViewOptions reread;
    reread.Load(store);
    EXPECT_EQ(reread.styles[administrator], style);
    EXPECT_TRUE(host.errors.empty());
}

} // namespace
