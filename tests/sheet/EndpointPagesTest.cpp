// The data and video pages of the desktop models over the demo network's units (each with
// its TARN row, its machine's hardware rows and the rows the pages edit), as tables of
// cases: what each page shows and writes back, the display mode kept in two fields, and the
// video format that can change only while every selected unit is in a call.
#include "NodePagesFixture.h"

#include "kernel/status/NodeStatus.h"
#include "kernel/status/StatusMsgBuilders.h"
#include "kernel/status/TelState.h"
#include "pages/endpoint/base/EndpointPageBases.h"
#include "pages/endpoint/desktop/ConversationPagesIds.h"
#include "pages/endpoint/desktop/EndpointPages.h"
#include "sheet/TablePage.h"

namespace {

using namespace sheettest;
using D = ConversationDataPageIds;
using V = ConversationVideoPageIds;

// A desktop's call is a data call as well.
constexpr uint32_t kDataCall = TEL_NODE_CONNECT_STATE | TEL_DATA_CONNECT_STATE;

class EndpointPagesTest : public NodePagesTest {
protected:
    void SetUp() override
    {
        NodePagesTest::SetUp();
        CBaseTARNSystemsPage::ClearApplicabilityCache();
    }
    static int32_t Check(CDialog& page, int32_t id) { return page.GetDlgItemAs<CButton>(id)->GetCheck(); }
};

TEST_F(EndpointPagesTest, TheDesktopsDataPageShowsItsUnitsAndWritesWhatWasTouched)
{
    // 10001 and 10009 are desktops of the demo, each on a machine of its own.
    auto* page = Open<CItemPropertyPage>(*FindPageClass("CConversationDataPage"), {"10001"});
    ASSERT_NE(page, nullptr) << "no TARN row of a version the page serves";
    EXPECT_EQ(Check(*page, D::IDC_ROUNDEL), BST_CHECKED);
    EXPECT_EQ(Check(*page, D::IDC_MULTICAST_DATA), BST_CHECKED);
    EXPECT_EQ(Check(*page, D::IDC_AUTO_COLLABORATE), BST_UNCHECKED);
    EXPECT_EQ(page->GetDlgItemText(D::IDC_DEFAULT_DIR), "C:\\Received Files");
    EXPECT_TRUE(Enabled(*page, D::IDC_MULTICAST_DATA)) << "multicast is installed";
    EXPECT_FALSE(Enabled(*page, D::IDC_FULL_BANDWIDTH)) << "the machine has no ISDN lines";

    const struct {
        int32_t click;
        const AnyField field;
        int64_t stored;
    } cases[] = {
        {D::IDC_NETMEETING, tables::DeskTopData::DataApplications, 1},
        {D::IDC_AUTO_COLLABORATE, tables::DeskTopData::AutoCollaborate, 1},
        {D::IDC_MULTICAST_DATA, tables::DeskTopData::UseDataInMultiCastSessions, 0},
    };
    DialogUser user(*page);
    for (const auto& c : cases) {
        ASSERT_TRUE(user.Click(c.click));
        ASSERT_TRUE(w.Sheet()->Apply());
        EXPECT_EQ(KernelInt("10001", c.field), c.stored) << c.click;
    }
    EXPECT_EQ(KernelInt("10009", tables::DeskTopData::DataApplications), 0) << "another unit is left alone";
    w.doc.DestroyPropertySheet();

    // Two units: one directory spelled in other capitals is still one directory.
    const struct {
        const char* other;
        const char* shown;
    } dirs[] = {{"c:\\received files", "C:\\Received Files"}, {"D:\\Inbox", "N/A"}};
    for (const auto& d : dirs) {
        ASSERT_TRUE(PushRow(tables::TARNHWGeneral::kId, "00-AA-00-00-00-09", DB_UPDATE, [&](uint8_t* row) {
            simrow::PutText(row, tables::TARNHWGeneral::FileTransferDefaultDir, d.other);
        }));
        ASSERT_TRUE(w.Pump([&] {
            const uint8_t* hw = w.Server()->FindHardwareRecord("10009", tables::TARNHWGeneral::kId);
            return hw && simrow::GetText(hw, tables::TARNHWGeneral::FileTransferDefaultDir) == d.other;
        }));
        auto* both = Open<CItemPropertyPage>(*FindPageClass("CConversationDataPage"), {"10001", "10009"});
        ASSERT_NE(both, nullptr);
        EXPECT_EQ(both->GetDlgItemText(D::IDC_DEFAULT_DIR), d.shown) << d.other;
        w.doc.DestroyPropertySheet();
    }
    EXPECT_TRUE(Boxes().empty());
}

// The machine's transfer folder is only shown, yet the page follows it as it follows the
// tables it writes.
TEST_F(EndpointPagesTest, TheDataPageFollowsTheTableItOnlyShows)
{
    auto* page = Open<CItemPropertyPage>(*FindPageClass("CConversationDataPage"), {"10009"});
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetDlgItemText(D::IDC_DEFAULT_DIR), "C:\\Received Files");
    ASSERT_TRUE(PushRow(tables::TARNHWGeneral::kId, "00-AA-00-00-00-09", DB_UPDATE, [](uint8_t* row) {
        simrow::PutText(row, tables::TARNHWGeneral::FileTransferDefaultDir, "D:\\Inbox");
    }));
    EXPECT_TRUE(w.Pump([&] { return page->GetDlgItemText(D::IDC_DEFAULT_DIR) == "D:\\Inbox"; }));
}

// A box that switches a control on leaves it off where the selection's hardware lacks
// what the control sets: a click enables the bindings' controls, then the kinds apply again.
TEST_F(EndpointPagesTest, AControlTheHardwareLacksStaysOffWhenItsSwitchIsClicked)
{
    using B = CBaseDesktopPage;
    static const binding::Binding bindings[] = {
        binding::Check(D::IDC_AUTO_COLLABORATE, tables::DeskTopData::AutoCollaborate).Touched(0x1),
        binding::Check(D::IDC_FULL_BANDWIDTH, tables::RPXDeskTopData::EnableFullBW)
            .Kind(B::KIND_TELEPHONY_LINES)
            .EnabledBy(D::IDC_AUTO_COLLABORATE)
            .Touched(0x2),
    };
    static const PageClass cls = MakeTablePage<CBaseDesktopPage>("CSwitchedKind", D::IDD, D::kHelpId, bindings);
    // 10001's machine has no ISDN lines.
    auto* page = Open<CItemPropertyPage>(cls, {"10001"});
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(Check(*page, D::IDC_AUTO_COLLABORATE), BST_UNCHECKED);
    DialogUser user(*page);
    for (int click = 0; click < 2; ++click) {
        ASSERT_TRUE(user.Click(D::IDC_AUTO_COLLABORATE));
        EXPECT_FALSE(Enabled(*page, D::IDC_FULL_BANDWIDTH)) << "click " << click;
    }
}

// A table page's gate is the one its class names, else its base's; each class keeps its
// own answer.
TEST_F(EndpointPagesTest, ATablePagesGateIsItsClasssOrElseItsBases)
{
    // The demo's desktops 10001 and 10009 run version 50000.
    SelectionInfo sel;
    for (const char* n : {"10001", "10009"})
        sel.Add(NODE_KIND_DESKTOP, n, w.Server());
    const struct {
        PageClass cls;
        BOOL applicable;
    } cases[] = {
        {MakeTablePage<CBaseDesktopPage>("CGateOfTheBase", D::IDD, D::kHelpId, {}), TRUE},
        {MakeTablePage<CBaseDesktopPage>("CGateAbove", D::IDD, D::kHelpId, {},
                                         VersionGate::Range(60000, kNoVersionCeiling)),
         FALSE},
        {MakeTablePage<CBaseDesktopPage>("CGateBelow", D::IDD, D::kHelpId, {},
                                         VersionGate::Range(kDesktopMinimumVersion, 49999)),
         FALSE},
        {MakeTablePage<CBaseDesktopPage>("CGateAtIt", D::IDD, D::kHelpId, {}, VersionGate::Range(50000, 50000)), TRUE},
        {MakeTablePage<CBaseTARNSystemsPage>("CGateOpen", D::IDD, D::kHelpId, {}, VersionGate::Open()), TRUE},
    };
    // Asked twice: the second round comes from the cache, still per class.
    for (int round = 0; round < 2; ++round)
        for (const auto& c : cases)
            EXPECT_EQ(c.cls.Create()->IsApplicable(&sel), c.applicable) << round << " " << c.cls.name;
}

TEST_F(EndpointPagesTest, TheKivosDataPageStartsDataWithTheApplicationAndFollowsTheKernel)
{
    // 10002 is a Kivo of the demo.
    auto* page = Open<CItemPropertyPage>(*FindPageClass("CConversationDataKivoPage"), {"10002"}, NODE_KIND_KIVO);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Check(*page, ConversationDataKivoPageIds::IDC_AUTO_START), BST_CHECKED);
    for (int64_t stored : {0, 1}) {
        ASSERT_TRUE(DialogUser(*page).Click(ConversationDataKivoPageIds::IDC_AUTO_START));
        ASSERT_TRUE(w.Sheet()->Apply());
        EXPECT_EQ(KernelInt("10002", tables::DeskTopData::AutoStartData), stored);
    }
    // The page watches the table it writes: another administrator's change shows at once.
    ASSERT_TRUE(PushRow(tables::DeskTopData::kId, "10002", DB_UPDATE,
                        [](uint8_t* row) { simrow::PutInt(row, tables::DeskTopData::AutoStartData, 0); }));
    EXPECT_TRUE(w.Pump([&] { return Check(*page, ConversationDataKivoPageIds::IDC_AUTO_START) == BST_UNCHECKED; }));
}

TEST_F(EndpointPagesTest, TheDisplayModeIsWrittenToItsTwoFields)
{
    // 10009 is a group system of the demo: its board is of the second hardware group.
    const struct {
        int32_t button;
        int64_t vga, mode;
    } cases[] = {{V::IDC_SINGLE, 1, 253}, {V::IDC_TRIPLE, 0, 2}, {V::IDC_DUAL, 0, 1}};
    for (const auto& c : cases) {
        auto* page = Open<CConversationVideoPage>(CConversationVideoPage::kClass, {"10009"});
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(Enabled(*page, c.button));
        ASSERT_TRUE(DialogUser(*page).Click(c.button));
        ASSERT_TRUE(w.Sheet()->Apply());
        EXPECT_EQ(KernelInt("10009", tables::RPXDeskTopVideo::VGAMode), c.vga) << c.button;
        EXPECT_EQ(uint8_t(KernelInt("10009", tables::DeskTopVideo::DisplayMode)), c.mode) << c.button;
        // The kernel's echo shows the choice again.
        ASSERT_TRUE(w.Pump([&] { return Check(*page, c.button) == BST_CHECKED && !page->IsModified(); }));
        w.doc.DestroyPropertySheet();
    }
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(EndpointPagesTest, TheVideoFormatChangesOnlyWhileEverySelectedUnitIsInACall)
{
    auto* page = Open<CConversationVideoPage>(CConversationVideoPage::kClass, {"10001", "10009"});
    ASSERT_NE(page, nullptr);
    const struct {
        const char* unit;
        bool inCall;
        bool enabled;
    } steps[] = {{nullptr, false, false}, {"10001", true, false}, {"10009", true, true}, {"10001", false, false}};
    for (const auto& s : steps) {
        if (s.unit)
            SetInCall(s.unit, s.inCall, kDataCall);
        EXPECT_TRUE(w.Pump([&] { return Enabled(*page, V::IDC_CIF) == s.enabled; })) << (s.unit ? s.unit : "idle");
        EXPECT_EQ(Enabled(*page, V::IDC_QCIF), s.enabled);
    }
    SetInCall("10001", true, kDataCall);
    ASSERT_TRUE(w.Pump([&] { return Enabled(*page, V::IDC_QCIF); }));
    ASSERT_TRUE(DialogUser(*page).Click(V::IDC_QCIF));
    ASSERT_TRUE(w.Sheet()->Apply());
    for (const char* unit : {"10001", "10009"})
        EXPECT_EQ(KernelInt(unit, tables::RPXDeskTopVideo::VideoFormat), 1) << unit;
    EXPECT_TRUE(Boxes().empty());
}

} // namespace
