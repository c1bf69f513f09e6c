// The Zephra room system's call, audio, camera and monitor pages over the demo's two Zephra
// units (10005 holds four calls, 10013 one; their VGA mode lists share two modes), against
// the simulated kernel: the code maps and what lies outside them, the audio field kept as
// two choices, the VGA modes common to the units, the restart warning, the pages disabled
// where they cannot write, and every control locked while a unit is in a call.
#include "ZephraPagesFixture.h"

#include "pages/endpoint/zephra/ZephraPages.h"
#include "pages/endpoint/zephra/ZephraPagesIds.h"
#include "res/StringIds.h"
#include "res/StringTable.h"
#include "sheet/MultiPropertySheet.h"
#include "simkernel/RowImage.h"
#include "ui/ListControls.h"

#include <algorithm>

namespace {

using namespace sheettest;
using HD = tables::HDProperties;
using A = HDAudioIds;
using Mo = HDMonitorIds;

constexpr const char* kMac5 = "00-AA-00-00-00-05";  // the machine of 10005
constexpr const char* kMac13 = "00-AA-00-00-00-0D"; // the machine of 10013

class ZephraPagesTest : public ZephraPagesFixture {
protected:
    static int32_t Checked(CDialog& page, int32_t first, int32_t last)
    {
        return page.GetCheckedRadioButton(first, last);
    }
    // How many times the restart question was asked since the last look.
    size_t RestartQuestions()
    {
        const std::vector<std::string> shown = Boxes();
        return size_t(std::count(shown.begin(), shown.end(), LoadResString(IDS_CHANGES_ABOUT_MAKE_RESTART_SELECTED)));
    }
};

// Each code map as its page shows it: a stored code checks its radio or selects its entry;
// a code outside the map checks no radio, or shows "N/A".
TEST_F(ZephraPagesTest, EachCodeMapShowsItsChoiceAndNothingOutsideIt)
{
    using C = HDCallsPageIds;
    using M = HDMcuCallsIds;
    using K = HDCameraPageIds;
    struct Case {
        const PageClass& page;
        AnyField field;
        int64_t stored;
        int32_t first, last; // radios
        int32_t radio;       // the one checked (0: none)
        int32_t combo;       // or the list
        const char* shown;
    };
    const Case cases[] = {
        {CHDCallsPage::kClass, HD::PointToPointAnswerMode, 2, C::IDC_AUTO_REJECT, C::IDC_AUTO_ANSWER_MUTED,
         C::IDC_AUTO_REJECT, 0, ""},
        {CHDCallsPage::kClass, HD::PointToPointAnswerMode, 0, C::IDC_AUTO_REJECT, C::IDC_AUTO_ANSWER_MUTED,
         C::IDC_MANUAL_ANSWER, 0, ""},
        {CHDCallsPage::kClass, HD::PointToPointAnswerMode, 1, C::IDC_AUTO_REJECT, C::IDC_AUTO_ANSWER_MUTED,
         C::IDC_AUTO_ANSWER, 0, ""},
        {CHDCallsPage::kClass, HD::PointToPointAnswerMode, 3, C::IDC_AUTO_REJECT, C::IDC_AUTO_ANSWER_MUTED,
         C::IDC_AUTO_ANSWER_MUTED, 0, ""},
        {CHDCallsPage::kClass, HD::PointToPointAnswerMode, 6, C::IDC_AUTO_REJECT, C::IDC_AUTO_ANSWER_MUTED, 0, 0, ""},
        {CHDMcuCalls::kClass, HD::MultiPointAnswerMode, 2, M::IDC_AUTO_REJECT, M::IDC_AUTO_ANSWER, M::IDC_AUTO_REJECT,
         0, ""},
        {CHDMcuCalls::kClass, HD::MultiPointAnswerMode, 3, M::IDC_AUTO_REJECT, M::IDC_AUTO_ANSWER, 0, 0, ""},
        {CHDCallsPage::kClass, HD::DualVideoMode, 2, 0, 0, 0, C::IDC_DUAL_VIDEO, "DuoVideo"},
        {CHDCallsPage::kClass, HD::DualVideoMode, 1, 0, 0, 0, C::IDC_DUAL_VIDEO, "N/A"},
        {CHDCameraPage::kClass, HD::MainPTZCameraType, 0, 0, 0, 0, K::IDC_MAIN_CAMERA, "Canon"},
        {CHDCameraPage::kClass, HD::MainPTZCameraType, 2, 0, 0, 0, K::IDC_MAIN_CAMERA, "None"},
        {CHDCameraPage::kClass, HD::Cam1PTZCameraType, 1, 0, 0, 0, K::IDC_CAMERA_1, "Sony"},
        {CHDCameraPage::kClass, HD::Cam1PTZCameraType, 5, 0, 0, 0, K::IDC_CAMERA_1, "N/A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page.name) + " " + std::to_string(c.stored));
        Store("10005", c.field, c.stored);
        auto* page = OpenZephra<CItemPropertyPage>(c.page, {"10005"});
        ASSERT_NE(page, nullptr);
        if (c.combo)
            EXPECT_EQ(Chosen(*page, c.combo), c.shown);
        else
            EXPECT_EQ(Checked(*page, c.first, c.last), c.radio);
        w.doc.DestroyPropertySheet();
    }

    // Chosen and applied: the codes go back to the kernel.
    auto* calls = OpenZephra<CItemPropertyPage>(CHDCallsPage::kClass, {"10005"});
    ASSERT_NE(calls, nullptr);
    DialogUser user(*calls);
    ASSERT_TRUE(user.Click(C::IDC_AUTO_ANSWER_MUTED));
    ASSERT_TRUE(user.Select(C::IDC_DUAL_VIDEO, IndexOf(*calls, C::IDC_DUAL_VIDEO, "H.239")));
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt("10005", HD::PointToPointAnswerMode), 3);
    EXPECT_EQ(KernelInt("10005", HD::DualVideoMode), 3);
    EXPECT_EQ(KernelInt("10013", HD::PointToPointAnswerMode), 0) << "another unit is left alone";
    EXPECT_TRUE(Boxes().empty());
}

// Units whose answer modes differ show no radio, and keep their own modes when the page is
// applied for another change.
TEST_F(ZephraPagesTest, DifferingAnswerModesStayEachUnitsOwn)
{
    using C = HDCallsPageIds;
    auto* page = OpenZephra<CItemPropertyPage>(CHDCallsPage::kClass, {"10005", "10013"});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Checked(*page, C::IDC_AUTO_REJECT, C::IDC_AUTO_ANSWER_MUTED), 0);
    ASSERT_TRUE(DialogUser(*page).Click(C::IDC_CALL_LOGGING));
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt("10005", HD::PointToPointAnswerMode), 1);
    EXPECT_EQ(KernelInt("10013", HD::PointToPointAnswerMode), 0);
    for (const char* unit : {"10005", "10013"})
        EXPECT_EQ(KernelInt(unit, HD::EnableCallLogger), 0) << unit;
}

// A unit without its TARN record: the page cannot pair the unit's two records, so it shows
// nothing and takes no edit, rather than one that would reach only some units.
TEST_F(ZephraPagesTest, TheCallsPageIsDisabledWhenAUnitLacksItsTarnRecord)
{
    using C = HDCallsPageIds;
    ASSERT_TRUE(PushRow(tables::TARN::kId, "10013", DB_DELETE));
    ASSERT_TRUE(w.Pump([&] { return !w.Server()->FindRecord("10013", tables::TARN::kId); }));
    const struct {
        std::initializer_list<const char*> units;
        bool live;
    } cases[] = {{{"10005", "10013"}, false}, {{"10013"}, false}, {{"10005"}, true}};
    for (const auto& c : cases) {
        auto* page = OpenZephra<CItemPropertyPage>(CHDCallsPage::kClass, c.units);
        ASSERT_NE(page, nullptr);
        for (int32_t id : {int32_t(C::IDC_AUTO_REJECT), int32_t(C::IDC_AUTO_ANSWER_MUTED),
                           int32_t(C::IDC_MULTICAST_FLOOR), int32_t(C::IDC_DUAL_VIDEO), int32_t(C::IDC_CALL_LOGGING)})
            EXPECT_EQ(Enabled(*page, id), c.live) << id << " over " << c.units.size();
        if (!c.live) {
            EXPECT_EQ(Checked(*page, C::IDC_AUTO_REJECT, C::IDC_AUTO_ANSWER_MUTED), 0);
            EXPECT_EQ(page->GetDlgItemAs<CButton>(C::IDC_CALL_LOGGING)->GetCheck(), BST_UNCHECKED);
        }
        w.doc.DestroyPropertySheet();
    }
}

TEST_F(ZephraPagesTest, TheMcuCallsPageIsForUnitsOfSeveralCalls)
{
    using M = HDMcuCallsIds;
    const struct {
        std::initializer_list<const char*> units;
        bool live;
    } cases[] = {{{"10005"}, true}, {{"10013"}, false}, {{"10005", "10013"}, false}};
    for (const auto& c : cases) {
        auto* page = OpenZephra<CItemPropertyPage>(CHDMcuCalls::kClass, c.units);
        ASSERT_NE(page, nullptr);
        for (int32_t id : {int32_t(M::IDC_AUTO_REJECT), int32_t(M::IDC_AUTO_ANSWER), int32_t(M::IDC_CHAIR_CONTROL),
                           int32_t(M::IDC_GRANT_FLOOR)})
            EXPECT_EQ(Enabled(*page, id), c.live) << id << " over " << c.units.size();
        w.doc.DestroyPropertySheet();
    }
    auto* page = OpenZephra<CItemPropertyPage>(CHDMcuCalls::kClass, {"10005"});
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(DialogUser(*page).Click(M::IDC_AUTO_REJECT));
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt("10005", HD::MultiPointAnswerMode), 2);
}

// MixOption = 3 x audio input + VCR mix, shown as a radio of each group and written back
// only when both groups hold a choice.
TEST_F(ZephraPagesTest, TheMixOptionIsAnInputAndAMix)
{
    using BA = tables::BrisaAudio;
    const struct {
        int64_t stored;
        int32_t input, mix;
    } shown[] = {{0, A::IDC_TABLE_TOP_MIC, A::IDC_NO_MIX},
                 {4, A::IDC_LINE_LEVEL, A::IDC_VCR_RECORD},
                 {5, A::IDC_LINE_LEVEL, A::IDC_VCR_PLAYBACK},
                 {7, 0, 0}};
    for (const auto& s : shown) {
        Store(kMac5, BA::MixOption, s.stored);
        auto* page = OpenZephra<CItemPropertyPage>(CHDAudio::kClass, {"10005"});
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(Checked(*page, A::IDC_TABLE_TOP_MIC, A::IDC_LINE_LEVEL), s.input) << s.stored;
        EXPECT_EQ(Checked(*page, A::IDC_NO_MIX, A::IDC_VCR_PLAYBACK), s.mix) << s.stored;
        w.doc.DestroyPropertySheet();
    }

    // Both choices made: their value is written.
    auto* page = OpenZephra<CItemPropertyPage>(CHDAudio::kClass, {"10005"});
    ASSERT_NE(page, nullptr);
    DialogUser user(*page);
    ASSERT_TRUE(user.Click(A::IDC_TABLE_TOP_MIC));
    ASSERT_TRUE(user.Click(A::IDC_VCR_RECORD));
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt(kMac5, BA::MixOption), 1);
    w.doc.DestroyPropertySheet();

    // Units whose inputs differ (10005 table-top, 10013 line level, both without a mix):
    // a mix chosen alone makes no value, and each keeps its own.
    Store(kMac5, BA::MixOption, 0);
    Store(kMac13, BA::MixOption, 3);
    page = OpenZephra<CItemPropertyPage>(CHDAudio::kClass, {"10005", "10013"});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Checked(*page, A::IDC_TABLE_TOP_MIC, A::IDC_LINE_LEVEL), 0);
    EXPECT_EQ(Checked(*page, A::IDC_NO_MIX, A::IDC_VCR_PLAYBACK), 0);
    ASSERT_TRUE(DialogUser(*page).Click(A::IDC_VCR_PLAYBACK));
    ASSERT_TRUE(DialogUser(*page).Click(A::IDC_GAIN_HIGH));
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt(kMac5, BA::MixOption), 0);
    EXPECT_EQ(KernelInt(kMac13, BA::MixOption), 3);
    for (const char* mac : {kMac5, kMac13})
        EXPECT_EQ(KernelInt(mac, BA::MicGain), 2) << mac;
}

TEST_F(ZephraPagesTest, TheVgaModesAreThoseEveryUnitOffers)
{
    const std::string longName(CHDMonitor::kModeChars + 1, 'x');
    const std::string longest(CHDMonitor::kModeChars, 'y');
    const struct {
        std::vector<std::string> lists;
        std::vector<std::string> common;
    } cases[] = {
        {{"A;B;C", "B;C;D"}, {"", "B", "C"}},
        {{"A;B;C", "C;B;A"}, {"A", "B", "C"}},
        {{"A;B", "C"}, {"", ""}},
        {{"A;" + longName + ";" + longest}, {"A", longest}},
        {{}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CHDMonitor::CommonModes(c.lists), c.common) << testing::PrintToString(c.lists);

    // The demo's two units share two of their three modes; their mode in use is one of them.
    auto* page = OpenZephra<CItemPropertyPage>(CHDMonitor::kClass, {"10005", "10013"});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Entries(*page, Mo::IDC_VGA_MODES), (std::vector<std::string>{"1024x768@60Hz", "1280x1024@60Hz"}));
    EXPECT_EQ(Chosen(*page, Mo::IDC_VGA_MODES), "1024x768@60Hz");
    w.doc.DestroyPropertySheet();

    // A unit of a single mode cannot use VGA; its mode spelled in other capitals is that mode.
    StoreText("10013", HD::VGAPossibleModes, "1024x768@60Hz");
    StoreText("10013", HD::VGAMode, "1024X768@60HZ");
    page = OpenZephra<CItemPropertyPage>(CHDMonitor::kClass, {"10013"});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Chosen(*page, Mo::IDC_VGA_MODES), "1024x768@60Hz");
    EXPECT_EQ(Checked(*page, Mo::IDC_TV1, Mo::IDC_VGA_TV1), Mo::IDC_TV1_TV2);
    const struct {
        int32_t id;
        bool enabled;
    } enables[] = {{Mo::IDC_TV1, true},
                   {Mo::IDC_TV1_TV2, true},
                   {Mo::IDC_VGA, false},
                   {Mo::IDC_VGA_TV1, false},
                   {Mo::IDC_VGA_MODES, false}};
    for (const auto& e : enables)
        EXPECT_EQ(Enabled(*page, e.id), e.enabled) << e.id;
}

// The unit restarts when a camera type or its use of VGA changes: the apply raises the
// restart warning then, not for a VGA mode alone, and a page that changed nothing leaves
// another page's warning standing.
TEST_F(ZephraPagesTest, TheRestartWarningFollowsACameraTypeOrTheUseOfVga)
{
    using K = HDCameraPageIds;
    auto* camera = OpenZephra<CItemPropertyPage>(CHDCameraPage::kClass, {"10005"});
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(DialogUser(*camera).Click(K::IDC_FAR_END_CONTROL));
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt("10005", tables::BrisaUser::CameraCtrl), 0);
    EXPECT_EQ(RestartQuestions(), 0u) << "far-end control restarts nothing";
    ASSERT_TRUE(DialogUser(*camera).Select(K::IDC_MAIN_CAMERA, IndexOf(*camera, K::IDC_MAIN_CAMERA, "Canon")));
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt("10005", HD::MainPTZCameraType), 0);
    EXPECT_EQ(RestartQuestions(), 1u);
    w.doc.DestroyPropertySheet();

    // The monitor page first, then the camera page, both shown: only the monitor changes.
    CMultiPropertySheet* sheet = OpenPages({&CHDMonitor::kClass, &CHDCameraPage::kClass}, {"10005"}, NODE_KIND_ZEPHRA);
    ASSERT_NE(sheet, nullptr);
    sheet->SetActivePage(1);
    sheet->SetActivePage(0);
    CItemPropertyPage* monitor = sheet->GetItemPage(0);
    ASSERT_TRUE(DialogUser(*monitor).Click(Mo::IDC_VGA));
    ASSERT_TRUE(sheet->Apply());
    EXPECT_EQ(KernelInt("10005", HD::UseVGA), 1);
    EXPECT_EQ(KernelInt(kMac5, tables::BrisaVideo::DualMonitor), 0);
    EXPECT_EQ(RestartQuestions(), 1u) << "the camera page kept the monitor page's warning";

    // A unit already using VGA: another mode alone restarts nothing.
    ASSERT_TRUE(w.Pump(
        [&] { return Checked(*monitor, Mo::IDC_TV1, Mo::IDC_VGA_TV1) == Mo::IDC_VGA && !monitor->IsModified(); }));
    ASSERT_TRUE(Enabled(*monitor, Mo::IDC_VGA_MODES));
    ASSERT_TRUE(DialogUser(*monitor).Select(Mo::IDC_VGA_MODES, IndexOf(*monitor, Mo::IDC_VGA_MODES, "1280x1024@60Hz")));
    ASSERT_TRUE(sheet->Apply());
    EXPECT_EQ(KernelText("10005", HD::VGAMode), "1280x1024@60Hz");
    EXPECT_EQ(KernelInt("10005", HD::UseVGA), 1);
    EXPECT_EQ(RestartQuestions(), 0u);
}

// While a selected unit is in a call every control is locked; the unit's pushed record
// reloads the page as the call starts and as it ends.
TEST_F(ZephraPagesTest, EveryControlIsLockedWhileAUnitIsInACall)
{
    using C = HDCallsPageIds;
    auto* page = OpenZephra<CItemPropertyPage>(CHDCallsPage::kClass, {"10005", "10013"});
    ASSERT_NE(page, nullptr);
    const int32_t controls[] = {C::IDC_AUTO_REJECT, C::IDC_MULTICAST_FLOOR, C::IDC_DUAL_VIDEO, C::IDC_CALL_LOGGING};
    for (const auto& [inCall, live] : {std::pair{1, false}, std::pair{0, true}}) {
        Store(kMac13, tables::BrisaGeneral::InConversation, inCall);
        for (int32_t id : controls)
            EXPECT_TRUE(w.Pump([&] { return Enabled(*page, id) == live; })) << id << " in call " << inCall;
    }
    EXPECT_TRUE(Boxes().empty());
}

// The kernel marks a unit in conversation as its call starts: the open page locks.
TEST_F(ZephraPagesTest, AUnitsCallLocksItsPages)
{
    auto* page = OpenZephra<CItemPropertyPage>(CHDAudio::kClass, {"10005"});
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(Enabled(*page, A::IDC_LINE_LEVEL));
    ASSERT_TRUE(w.kernel.HoldCall("10005", 768, "7001"));
    EXPECT_TRUE(w.Pump([&] { return CachedInt(kMac5, tables::BrisaGeneral::InConversation) == 1; }));
    for (int32_t id : {A::IDC_LINE_LEVEL, A::IDC_AEC, A::IDC_GAIN_LOW})
        EXPECT_TRUE(w.Pump([&] { return !Enabled(*page, id); })) << id;
    EXPECT_EQ(CachedInt(kMac13, tables::BrisaGeneral::InConversation), 0) << "the other unit is not in the call";
}

} // namespace
