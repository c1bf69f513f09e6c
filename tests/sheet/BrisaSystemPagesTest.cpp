// The set-top units' audio, video, version, general and security pages and the firewall
// ports page against the simulated kernel's demo: Brisa 10004 (mix 1, ISDN, dual mode,
// English of English/French/German), 10012 (mix 3, ISDN only, locked with "1234", German of
// English/German) and 10020 (mix 2, no ISDN, LAN only); desktops 10001 and 10009, Kivo 10002.
#include "NodePagesFixture.h"

#include "pages/endpoint/brisa/BrisaSystemPages.h"
#include "pages/endpoint/brisa/BrisaSystemPagesIds.h"
#include "pages/endpoint/firewall/FirewallPage.h"
#include "pages/endpoint/firewall/FirewallPageIds.h"
#include "res/StringIds.h"
#include "res/StringTable.h"
#include "sheet/PageRegistry.h"
#include "ui/WinDefs.h"

namespace {

using namespace sheettest;
using A = BrisaAudioPageIds;
using V = BrisaVideoPageIds;
using O = BrisaOptionsPageIds;
using S = BrisaSecurityPageIds;
using F = FirewallPageIds;
using BA = tables::BrisaAudio;
using U = tables::BrisaUser;
using T = tables::TARN;

constexpr const char* kMac4 = "00-AA-00-00-00-04";
constexpr const char* kMac12 = "00-AA-00-00-00-0C";

class BrisaSystemPagesTest : public NodePagesTest {
protected:
    template <class Page>
    Page* OpenBrisa(std::initializer_list<const char*> numbers)
    {
        return Open<Page>(Page::kClass, numbers, NODE_KIND_BRISA);
    }
    // The kernel's row changed as another administrator would, and the console's copy
    // followed before the test goes on.
    template <class Fld>
    void Push(int16_t tableId, const std::string& key, const Fld& field, int64_t value)
    {
        ASSERT_TRUE(PushRow(tableId, key, DB_UPDATE, [&](uint8_t* row) { simrow::PutInt(row, field, value); }));
        ASSERT_TRUE(w.Pump([&] {
            const CBaseData* t = w.Server()->GetTable(tableId);
            for (uint32_t r = 0; t && r < t->GetRowCount(); ++r) {
                int64_t v = 0;
                if (SavedKeyText(*t, r) == key && CBindingEngine::ReadInt(*t, t->GetRow(r), field, v) && v == value)
                    return true;
            }
            return false;
        }));
    }
    static int32_t Checked(CDialog& page, int32_t first, int32_t last)
    {
        return page.GetCheckedRadioButton(first, last);
    }
};

// MixOption to the two radio groups and back: each code its pair, differing codes and the
// pair without a code leave the field as it was, while the other audio fields are written.
TEST_F(BrisaSystemPagesTest, MixOptionToRadiosAndBack)
{
    struct Case {
        std::initializer_list<const char*> units;
        int32_t input, mix; // 0: none checked
    } cases[] = {
        {{"10004"}, A::IDC_TABLE_TOP_MIC, A::IDC_VCR_RECORD},
        {{"10012"}, A::IDC_LINE_LEVEL, A::IDC_NO_MIX},
        {{"10020"}, A::IDC_TABLE_TOP_MIC, A::IDC_VCR_PLAYBACK},
        {{"10004", "10012"}, 0, 0},
    };
    for (const Case& c : cases) {
        auto* page = OpenBrisa<CBrisaAudioPage>(c.units);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(Checked(*page, A::IDC_TABLE_TOP_MIC, A::IDC_LINE_LEVEL), c.input) << *c.units.begin();
        EXPECT_EQ(Checked(*page, A::IDC_NO_MIX, A::IDC_VCR_PLAYBACK), c.mix) << *c.units.begin();
        EXPECT_TRUE(Shown(*page, A::IDC_LINE_IN_GAIN));
        w.doc.DestroyPropertySheet();
    }
    // Two units on 1 and 3, saved untouched: both keep theirs.
    ASSERT_NE(OpenBrisa<CBrisaAudioPage>({"10004", "10012"}), nullptr);
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt(kMac4, BA::MixOption), 1);
    EXPECT_EQ(KernelInt(kMac12, BA::MixOption), 3);
    w.doc.DestroyPropertySheet();

    // Line level with VCR playback has no code: the mix stays, the gain moved is written.
    auto* page = OpenBrisa<CBrisaAudioPage>({"10004"});
    ASSERT_NE(page, nullptr);
    DialogUser user(*page);
    ASSERT_TRUE(user.Click(A::IDC_LINE_LEVEL));
    ASSERT_TRUE(user.Click(A::IDC_VCR_PLAYBACK));
    ASSERT_TRUE(UserInput::SetSliderPos(*page->FindState(A::IDC_MIC_GAIN), 6));
    EXPECT_EQ(page->GetDlgItem(A::IDC_MIC_VALUE)->GetWindowText(), "6");
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt(kMac4, BA::MixOption), 1);
    EXPECT_EQ(KernelInt(kMac4, BA::MicGain), 6);
    EXPECT_EQ(KernelInt(kMac4, BA::LineInGain), 3) << "untouched";
    EXPECT_EQ(KernelInt(kMac4, BA::AEC), 1) << "untouched";
    // Shown again as the kernel holds it; line level with VCR record is code 4.
    ASSERT_TRUE(
        w.Pump([&] { return Checked(*page, A::IDC_TABLE_TOP_MIC, A::IDC_LINE_LEVEL) == A::IDC_TABLE_TOP_MIC; }));
    ASSERT_TRUE(user.Click(A::IDC_LINE_LEVEL));
    ASSERT_TRUE(user.Click(A::IDC_VCR_RECORD));
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt(kMac4, BA::MixOption), 4);
}

// A unit without its BrisaUser record beside its TARN record: the Video page shows nothing
// and takes nothing, every control disabled; paired again, it shows and writes.
TEST_F(BrisaSystemPagesTest, VideoPageDisabledWhileItsRecordsDoNotPair)
{
    auto* page = OpenBrisa<CBrisaVideoPage>({"10004", "10012"});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetDlgItem(V::IDC_MIN_INTRA)->GetWindowText(), "N/A") << "2000 and 4000";
    for (int32_t id : {V::IDC_DUAL_MONITOR, V::IDC_CAMERA_CONTROL, V::IDC_MIN_INTRA, V::IDC_ANNEX_Q})
        EXPECT_TRUE(Enabled(*page, id)) << id;
    // Left on "N/A" passes; 0 and a number above 1000000 do not.
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt("10012", T::MinIntraTime), 4000);
    DialogUser user(*page);
    for (const char* typed : {"0", "1000001"}) {
        ASSERT_TRUE(user.Retype(V::IDC_MIN_INTRA, typed));
        EXPECT_FALSE(w.Sheet()->Apply()) << typed;
        EXPECT_EQ(Boxes().size(), 1u) << typed;
    }
    w.doc.DestroyPropertySheet();

    ASSERT_TRUE(PushRow(U::kId, "10012", DB_DELETE));
    ASSERT_TRUE(w.Pump([&] { return !w.Server()->FindRecord("10012", U::kId); }));
    page = OpenBrisa<CBrisaVideoPage>({"10004", "10012"});
    ASSERT_NE(page, nullptr);
    for (int32_t id :
         {V::IDC_DUAL_MONITOR, V::IDC_CAMERA_CONTROL, V::IDC_MIN_INTRA, V::IDC_ANNEX_Q, V::IDC_MIN_INTRA_LABEL})
        EXPECT_FALSE(Enabled(*page, id)) << id;
    EXPECT_EQ(page->GetDlgItemAs<CButton>(V::IDC_DUAL_MONITOR)->GetCheck(), BST_UNCHECKED) << "unset, not merged";
    EXPECT_EQ(page->GetDlgItem(V::IDC_MIN_INTRA)->GetWindowText(), "");
    w.doc.DestroyPropertySheet();

    // One unit whose records pair: its own values, written where typed.
    page = OpenBrisa<CBrisaVideoPage>({"10004"});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetDlgItem(V::IDC_MIN_INTRA)->GetWindowText(), "2000");
    DialogUser one(*page);
    ASSERT_TRUE(one.Retype(V::IDC_MIN_INTRA, "1000000"));
    ASSERT_TRUE(w.Sheet()->Apply()) << testing::PrintToString(Boxes());
    EXPECT_EQ(KernelInt("10004", T::MinIntraTime), 1000000);
    EXPECT_EQ(KernelInt("10004", T::EnableAnnexQ), 1) << "untouched";
}

// The languages every selected unit offers, in the first unit's order; a language not
// chosen by all shows "N/A" and writes nothing until one is chosen.
TEST_F(BrisaSystemPagesTest, LanguagesCommonToTheSelectedUnits)
{
    using L = std::vector<std::string>;
    auto* page = OpenBrisa<CBrisaOptionsPage>({"10004", "10012"});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Entries(*page, O::IDC_LANGUAGE), (L{"N/A", "English", "German"}));
    EXPECT_EQ(Chosen(*page, O::IDC_LANGUAGE), "N/A");
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelText("10012", U::SelectedLanguage), "German");
    DialogUser user(*page);
    ASSERT_TRUE(user.Select(O::IDC_LANGUAGE, 2));
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelText("10004", U::SelectedLanguage), "German");
    EXPECT_EQ(KernelText("10012", U::SelectedLanguage), "German");
    w.doc.DestroyPropertySheet();

    // Spanish is no longer offered beside 10004's list.
    page = OpenBrisa<CBrisaOptionsPage>({"10004", "10020"});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Entries(*page, O::IDC_LANGUAGE), (L{"N/A", "English", "German"}));
    // The mute box follows auto answer (on for both): cleared, it disables the box.
    EXPECT_TRUE(Enabled(*page, O::IDC_AUTO_MUTE));
    EXPECT_FALSE(Enabled(*page, O::IDC_INSTANT_ALL)) << "10020 has no ISDN";
    DialogUser both(*page);
    ASSERT_TRUE(both.Click(O::IDC_AUTO_ANSWER));
    EXPECT_FALSE(Enabled(*page, O::IDC_AUTO_MUTE));
    w.doc.DestroyPropertySheet();

    // A unit without its BrisaUser record: no records are used, the page is disabled.
    ASSERT_TRUE(PushRow(U::kId, "10012", DB_DELETE));
    ASSERT_TRUE(w.Pump([&] { return !w.Server()->FindRecord("10012", U::kId); }));
    page = OpenBrisa<CBrisaOptionsPage>({"10004", "10012"});
    ASSERT_NE(page, nullptr);
    for (int32_t id : {O::IDC_AUTO_ANSWER, O::IDC_MULTICAST_FLOOR, O::IDC_LANGUAGE})
        EXPECT_FALSE(Enabled(*page, id)) << id;
}

// The security modes a selection may choose: a unit with ISDN all three, one without only
// the LAN (its stored dual mode shows no choice), a template none.
TEST_F(BrisaSystemPagesTest, SecurityModesByIsdnSupportAndTemplate)
{
    struct Case {
        const char* unit;
        int32_t checked;
        bool dual, lanOnly;
    } cases[] = {
        {"10004", S::IDC_DUAL, true, true},
        {"10012", S::IDC_ISDN_ONLY, true, true},
        {"10020", S::IDC_LAN_ONLY, false, true},
        {"Brisa", 0, false, false},
    };
    for (const Case& c : cases) {
        auto* page = OpenBrisa<CBrisaSecurityPage>({c.unit});
        ASSERT_NE(page, nullptr) << c.unit;
        EXPECT_EQ(Checked(*page, S::IDC_DUAL, S::IDC_LAN_ONLY), c.checked) << c.unit;
        EXPECT_EQ(Enabled(*page, S::IDC_DUAL), c.dual) << c.unit;
        EXPECT_EQ(Enabled(*page, S::IDC_ISDN_ONLY), c.dual) << c.unit;
        EXPECT_EQ(Enabled(*page, S::IDC_LAN_ONLY), c.lanOnly) << c.unit;
        EXPECT_TRUE(Enabled(*page, S::IDC_BAN_CALLS)) << c.unit;
        EXPECT_TRUE(Enabled(*page, S::IDC_PASSWORD)) << c.unit;
        w.doc.DestroyPropertySheet();
    }
    Push(T::kId, "10020", T::SecurityMode, 0);
    auto* page = OpenBrisa<CBrisaSecurityPage>({"10020"});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Checked(*page, S::IDC_DUAL, S::IDC_LAN_ONLY), 0);
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt("10020", T::SecurityMode), 0) << "untouched";
}

// The lock needs a password: cleared, the lock goes with it; typed, the lock can be set.
TEST_F(BrisaSystemPagesTest, LockOnlyWithAPassword)
{
    auto* page = OpenBrisa<CBrisaSecurityPage>({"10012"});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetDlgItem(S::IDC_PASSWORD)->GetWindowText(), "1234");
    EXPECT_EQ(page->GetDlgItemAs<CButton>(S::IDC_LOCK)->GetCheck(), BST_CHECKED);
    DialogUser user(*page);
    ASSERT_TRUE(user.Retype(S::IDC_PASSWORD, ""));
    EXPECT_FALSE(Enabled(*page, S::IDC_LOCK));
    EXPECT_EQ(page->GetDlgItemAs<CButton>(S::IDC_LOCK)->GetCheck(), BST_UNCHECKED);
    ASSERT_TRUE(w.Sheet()->Apply()) << testing::PrintToString(Boxes());
    EXPECT_EQ(KernelText("10012", U::UIPassword), "");
    EXPECT_EQ(KernelInt("10012", T::SystemLocked), 0);
    EXPECT_EQ(KernelInt("10012", T::SecurityMode), 1) << "untouched";
    w.doc.DestroyPropertySheet();

    // Two units whose passwords differ show none; typed, the lock box can be set for both.
    page = OpenBrisa<CBrisaSecurityPage>({"10004", "10020"});
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(Enabled(*page, S::IDC_LOCK)) << "no password";
    DialogUser two(*page);
    ASSERT_TRUE(two.Type(S::IDC_PASSWORD, "4321"));
    EXPECT_TRUE(Enabled(*page, S::IDC_LOCK));
    ASSERT_TRUE(two.Click(S::IDC_LOCK));
    ASSERT_TRUE(w.Sheet()->Apply());
    for (const char* unit : {"10004", "10020"}) {
        EXPECT_EQ(KernelText(unit, U::UIPassword), "4321") << unit;
        EXPECT_EQ(KernelInt(unit, T::SystemLocked), 1) << unit;
    }
}

// "ISDN only" asks first; No cancels the apply of every page of the sheet, Yes applies them.
TEST_F(BrisaSystemPagesTest, IsdnOnlyAnsweredNoCancelsEveryPage)
{
    CMultiPropertySheet* sheet =
        OpenPages({&CBrisaOptionsPage::kClass, &CBrisaSecurityPage::kClass}, {"10004"}, NODE_KIND_BRISA);
    ASSERT_NE(sheet, nullptr);
    CItemPropertyPage* options = sheet->FindPageOfClass(&CBrisaOptionsPage::kClass);
    CItemPropertyPage* security = sheet->FindPageOfClass(&CBrisaSecurityPage::kClass);
    ASSERT_TRUE(options && security);
    DialogUser(*options).Select(O::IDC_LANGUAGE, 2); // German
    sheet->SetActivePage(security);
    ASSERT_TRUE(DialogUser(*security).Click(S::IDC_ISDN_ONLY));
    boxes.Answer(IDNO);
    EXPECT_FALSE(sheet->Apply());
    EXPECT_EQ(Boxes(), std::vector<std::string>{LoadResString(IDS_BRISA_ISDN_ONLY_WARNING)});
    EXPECT_EQ(KernelInt("10004", T::SecurityMode), 0);
    EXPECT_EQ(KernelText("10004", U::SelectedLanguage), "English");

    boxes.Answer(IDYES);
    EXPECT_TRUE(sheet->Apply());
    EXPECT_EQ(KernelInt("10004", T::SecurityMode), 1);
    EXPECT_EQ(KernelText("10004", U::SelectedLanguage), "German");
}

// A changed security mode warns that an online unit restarts; the lock alone does not.
TEST_F(BrisaSystemPagesTest, ChangedSecurityModeWarnsOfTheRestart)
{
    NodeStatusValues status;
    status.node = "10004";
    status.stateHigh = TEL_NODE_CONNECT_STATE | TEL_DATA_CONNECT_STATE;
    w.kernel.PushNodeStatus(status);
    ASSERT_TRUE(w.Pump([&] {
        const CNodeStatus* s = w.Server()->GetNodeStatus("10004");
        return s && (s->GetStateHigh() & TEL_DATA_CONNECT_STATE);
    }));
    const std::string restart = LoadResString(IDS_UPDATED_UNIT_AUTOMATICALLY_REBOOT);
    auto* page = OpenBrisa<CBrisaSecurityPage>({"10004"});
    ASSERT_NE(page, nullptr);
    DialogUser user(*page);
    ASSERT_TRUE(user.Click(S::IDC_BAN_CALLS));
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(Boxes(), std::vector<std::string>{}) << "the mode is as it was";
    ASSERT_TRUE(user.Click(S::IDC_LAN_ONLY));
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(Boxes(), std::vector<std::string>{restart});
    EXPECT_EQ(KernelInt("10004", T::SecurityMode), 2);
}

// Every page over two units, applied untouched, writes nothing at all.
TEST_F(BrisaSystemPagesTest, UntouchedPagesWriteNothing)
{
    const PageClass* version = FindPageClass("CBrisaGeneralPage");
    ASSERT_TRUE(version && !IsPlaceholderClass(version));
    const std::vector<const PageClass*> classes = {
        &CBrisaAudioPage::kClass,   &CBrisaVideoPage::kClass,    version,
        &CBrisaOptionsPage::kClass, &CBrisaSecurityPage::kClass, &CFirewallPage::kClass,
    };
    CMultiPropertySheet* sheet = OpenPages(classes, {"10004", "10012"}, NODE_KIND_BRISA);
    ASSERT_NE(sheet, nullptr);
    for (const PageClass* cls : classes) {
        CItemPropertyPage* page = sheet->FindPageOfClass(cls);
        ASSERT_NE(page, nullptr) << cls->name;
        sheet->SetActivePage(page);
        page->OnOK();
        for (int16_t id : sheet->GetUpdates().TableIds())
            EXPECT_EQ(sheet->GetUpdates().GetTable(id)->GetRowCount(), 0u) << cls->name << " table " << id;
    }
    EXPECT_EQ(dynamic_cast<CDialog*>(sheet->FindPageOfClass(version))
                  ->GetDlgItem(BrisaVersionPageIds::IDC_SERIAL)
                  ->GetWindowText(),
              "N/A");
}

// The firewall ranges at their edges: six ports at least, on working values where only one
// end was typed (the narrowest range the units share), each check's focus on the range's
// highest port.
TEST_F(BrisaSystemPagesTest, FirewallRangesAtTheirEdges)
{
    for (const char* unit : {"10001", "10009"}) {
        const int64_t base = std::string(unit) == "10001" ? 5000 : 6000;
        Push(T::kId, unit, T::RTPLowPort, base);
        Push(T::kId, unit, T::RTPHighPort, base + 100);
    }
    const std::string tooSmall = FormatResString(IDS_PORT_RANGE_TOO_SMALL, {"6"});
    struct Case {
        std::initializer_list<const char*> units;
        std::vector<std::pair<int32_t, std::string>> typed;
        bool applied;
        std::string box; // "": the framework's own range message
        int32_t focus;
    } cases[] = {
        {{"10001"}, {{F::IDC_RTP_LOW, "5000"}, {F::IDC_RTP_HIGH, "5005"}}, true, "", 0},
        {{"10001"}, {{F::IDC_RTP_LOW, "5000"}, {F::IDC_RTP_HIGH, "5004"}}, false, tooSmall, F::IDC_RTP_HIGH},
        {{"10001"}, {{F::IDC_RTP_HIGH, "4000"}}, false, tooSmall, F::IDC_RTP_HIGH},
        {{"10001"}, {{F::IDC_RTP_LOW, "1023"}}, false, "", F::IDC_RTP_LOW},
        {{"10001"}, {{F::IDC_RTP_HIGH, "65536"}}, false, "", F::IDC_RTP_HIGH},
        {{"10001"}, {{F::IDC_RTP_HIGH, "65535"}}, true, "", 0},
        // 5000-5100 and 6000-6100: the working highest is 5100.
        {{"10001", "10009"}, {{F::IDC_RTP_LOW, "7000"}}, false, tooSmall, F::IDC_RTP_HIGH},
        {{"10001", "10009"}, {{F::IDC_RTP_LOW, "5095"}}, true, "", 0},
    };
    for (const Case& c : cases) {
        const std::string label = c.typed.back().second + " " + std::to_string(c.units.size());
        auto* page = Open<CFirewallPage>(CFirewallPage::kClass, c.units, NODE_KIND_DESKTOP);
        ASSERT_NE(page, nullptr) << label;
        if (c.units.size() == 2) {
            EXPECT_EQ(page->GetDlgItem(F::IDC_RTP_LOW)->GetWindowText(), "N/A");
        }
        DialogUser user(*page);
        for (const auto& [id, text] : c.typed)
            ASSERT_TRUE(user.Retype(id, text)) << label;
        EXPECT_EQ(w.Sheet()->Apply(), c.applied) << label;
        const std::vector<std::string> shown = Boxes();
        if (!c.applied) {
            ASSERT_EQ(shown.size(), 1u) << label;
            if (!c.box.empty()) {
                EXPECT_EQ(shown[0], c.box) << label;
            }
            EXPECT_EQ(FocusId(*page), c.focus) << label;
        }
        w.doc.DestroyPropertySheet();
    }
    EXPECT_EQ(KernelInt("10001", T::RTPLowPort), 5095);
    EXPECT_EQ(KernelInt("10009", T::RTPLowPort), 5095);
    EXPECT_EQ(KernelInt("10009", T::RTPHighPort), 6100) << "never typed";
}

// Which kinds get the H.245 range; the flag box never shows; only the H.245 range typed
// writes only its two fields; a set-top unit in a call locks the page until its call ends.
TEST_F(BrisaSystemPagesTest, FirewallGroupsAndTheInCallLock)
{
    struct Case {
        std::initializer_list<const char*> units;
        uint64_t kind;
        bool h245;
        uint32_t help;
    } cases[] = {
        {{"10001"}, NODE_KIND_DESKTOP, false, F::kHelpDesktop},
        {{"10002"}, NODE_KIND_KIVO, true, F::kHelpKivo},
        {{"10005"}, NODE_KIND_ZEPHRA, true, F::kHelpZephra},
        {{"10004"}, NODE_KIND_BRISA, true, F::kHelpBrisa},
        {{"10001", "10002"}, NODE_KIND_DESKTOP | NODE_KIND_KIVO, false, F::kHelpId},
    };
    for (const Case& c : cases) {
        auto* page = Open<CFirewallPage>(CFirewallPage::kClass, c.units, c.kind);
        ASSERT_NE(page, nullptr) << *c.units.begin();
        EXPECT_EQ(Shown(*page, F::IDC_H245_LOW), c.h245) << *c.units.begin();
        EXPECT_EQ(Shown(*page, F::IDC_H245_GROUP), c.h245) << *c.units.begin();
        EXPECT_FALSE(Shown(*page, F::IDC_SAME_PORT)) << *c.units.begin();
        EXPECT_EQ(page->GetHelpID(), c.help) << *c.units.begin();
        w.doc.DestroyPropertySheet();
    }

    auto* page = Open<CFirewallPage>(CFirewallPage::kClass, {"10002"}, NODE_KIND_KIVO);
    ASSERT_NE(page, nullptr);
    const int64_t rtpLow = KernelInt("10002", T::RTPLowPort), rtpHigh = KernelInt("10002", T::RTPHighPort);
    DialogUser user(*page);
    ASSERT_TRUE(user.Retype(F::IDC_H245_LOW, "30000"));
    ASSERT_TRUE(user.Retype(F::IDC_H245_HIGH, "30005"));
    ASSERT_TRUE(w.Sheet()->Apply()) << testing::PrintToString(Boxes());
    EXPECT_EQ(KernelInt("10002", T::H245LowPort), 30000);
    EXPECT_EQ(KernelInt("10002", T::H245HighPort), 30005);
    EXPECT_EQ(KernelInt("10002", T::RTPLowPort), rtpLow);
    EXPECT_EQ(KernelInt("10002", T::RTPHighPort), rtpHigh);
    EXPECT_EQ(KernelInt("10002", T::UseSameRTPPortNumber), 1);
    w.doc.DestroyPropertySheet();

    page = Open<CFirewallPage>(CFirewallPage::kClass, {"10004"}, NODE_KIND_BRISA);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(Enabled(*page, F::IDC_RTP_LOW));
    Push(tables::BrisaGeneral::kId, kMac4, tables::BrisaGeneral::InConversation, 1);
    ASSERT_TRUE(w.Pump([&] { return !Enabled(*page, F::IDC_RTP_LOW); }));
    EXPECT_FALSE(Enabled(*page, F::IDC_H245_HIGH));
    Push(tables::BrisaGeneral::kId, kMac4, tables::BrisaGeneral::InConversation, 0);
    EXPECT_TRUE(w.Pump([&] { return Enabled(*page, F::IDC_RTP_LOW) && Enabled(*page, F::IDC_H245_HIGH); }));
}

} // namespace
