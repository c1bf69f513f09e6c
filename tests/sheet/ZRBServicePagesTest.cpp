// A bridge service's pages against the simulated kernel's demo bridges (ZRB1 with the
// services 8101 voice-activated and 8102 in a layout, ZRB2 a ZRB-A bridge with 8201 and
// 8202, ZRB3 a ZRB-B bridge with 8301 and 8302): the mixing lists by format and mode, the
// switching modes and Defaults, the lock while a service is in a call, the warnings, the
// checks and their messages, the annex and codec bits of several services.
#include "NodePagesFixture.h"

#include "kernel/status/NodeStatus.h"
#include "kernel/status/TelState.h"
#include "res/StringTable.h"
#include "res/dialogs/ZRBServicePagesIds.h"
#include "ui/ListControls.h"

namespace {

using namespace sheettest;
using S = ZRBridgeSessionPageIds;
using P = ZRBParametersIds;
using A = ZRBridgeAdvancedPageIds;
using H = ZRBH263AnnexesIds;
using C = ZRBServiceAudioIds;
using Z = tables::ZRBridgeService;

// Two views of a row are kept apart here: CachedInt reads the console's own copy, which lags
// behind a pushed change until messages are pumped, while KernelInt reads what the kernel holds.
// Tests wait on the first before they open a page and check the second after an Apply.
class ZRBServicePagesTest : public NodePagesTest {
protected:
    CItemPropertyPage* OpenPage(const char* cls, std::initializer_list<const char*> numbers,
                                uint64_t kind = NODE_KIND_ZRB_SERVICE)
    {
        return Open<CItemPropertyPage>(*FindPageClass(cls), numbers, kind);
    }
    static CComboBox* Combo(CDialog& page, int32_t id) { return page.GetDlgItemAs<CComboBox>(id); }
    static int32_t Count(CDialog& page, int32_t id) { return Combo(page, id)->GetCount(); }
    // Gives an empty string when nothing is selected, so a comparison with an expected entry fails
    // plainly and no item is asked for at index -1.
    static std::string Shown(CDialog& page, int32_t id)
    {
        CComboBox* c = Combo(page, id);
        return c->GetCurSel() >= 0 ? c->GetItemText(c->GetCurSel()) : std::string();
    }
    static int32_t Check(CDialog& page, int32_t id) { return page.GetDlgItemAs<CButton>(id)->GetCheck(); }
    // A field of the console's cached row of that node.
    int64_t CachedInt(const std::string& number, const AnyField& field)
    {
        // The start value is one that no test waits for. A missing row therefore gives -999, and a
        // wait on the expected value simply goes on.
        int64_t v = -999;
        const uint8_t* row = w.Server()->FindRecord(number.c_str(), field.table);
        if (row)
            CBindingEngine::ReadInt(*w.Server()->GetTable(field.table), row, field, v);
        return v;
    }
    // Picks the entry of that text.
    static bool Choose(DialogUser& user, CDialog& page, int32_t id, const std::string& text)
    {
        // Starting at -1 searches the list from its first entry. A text the list lacks gives no
        // valid index, and callers assert on the result so that a missing entry stops the test
        // here.
        return user.Select(id, Combo(page, id)->FindStringExact(-1, text));
    }
};

TEST_F(ZRBServicePagesTest, MixingListsFollowTheFormatAndTheMode)
{
    // The numbers are list lengths, not values. They show that the mode counts as much as the
    // format: for H.263 a layout cuts the sizes from 6 to 2 but raises the bandwidths from 14 to
    // 64. H.264 in a layout is the one case where the incoming and outgoing lists differ in
    // length, 2 and 3.
    const struct {
        bool layout;
        const char* format;
        int32_t sizesIn, sizesOut, bandwidths;
    } cases[] = {
        {false, "H.261", 2, 2, 11}, {false, "H.263", 6, 6, 14}, {false, "H.264", 6, 6, 14},
        {true, "H.261", 2, 2, 32},  {true, "H.263", 2, 2, 64},  {true, "H.264", 2, 3, 64},
    };
    for (const auto& c : cases) {
        // The page is opened anew for each case and closed without an Apply, so 8101 stays
        // voice-activated in the kernel and one click is enough to reach layout mode.
        auto* page = OpenPage("CZRBridgeSessionPage", {"8101"});
        ASSERT_NE(page, nullptr);
        DialogUser user(*page);
        if (c.layout) {
            ASSERT_TRUE(user.Click(S::IDC_LAYOUT_MODE));
        }
        ASSERT_TRUE(Choose(user, *page, S::IDC_FORMAT, c.format)) << c.format;
        EXPECT_EQ(Count(*page, S::IDC_FORMAT), 3);
        EXPECT_EQ(Count(*page, S::IDC_SIZE_IN), c.sizesIn) << c.format << " layout " << c.layout;
        EXPECT_EQ(Count(*page, S::IDC_SIZE_OUT), c.sizesOut) << c.format << " layout " << c.layout;
        EXPECT_EQ(Count(*page, S::IDC_BANDWIDTH), c.bandwidths) << c.format << " layout " << c.layout;
        // The second channel's sizes follow its own format.
        ASSERT_TRUE(Choose(user, *page, S::IDC_DATA_FORMAT, c.format));
        // This count ignores the mode: H.263 gives 6 sizes here even in a layout, where the main
        // channel has just 2.
        EXPECT_EQ(Count(*page, S::IDC_DATA_SIZE), std::string(c.format) == "H.261" ? 2 : 6);
        EXPECT_EQ(Shown(*page, S::IDC_DATA_SIZE), "CIF");
        w.doc.DestroyPropertySheet();
    }
    // From H.263 to H.261, a size the shorter list lacks falls to its last entry, and stays.
    auto* page = OpenPage("CZRBridgeSessionPage", {"8101"});
    DialogUser user(*page);
    ASSERT_TRUE(Choose(user, *page, S::IDC_SIZE_IN, "4CIF"));
    // 4CIF is among the six sizes of H.263 but not among the two of H.261, so the selection moves
    // to the last of those, CIF. Going back to H.263 brings the longer list again but not 4CIF,
    // since the page doesn't remember the earlier choice.
    ASSERT_TRUE(Choose(user, *page, S::IDC_FORMAT, "H.261"));
    EXPECT_EQ(Shown(*page, S::IDC_SIZE_IN), "CIF");
    ASSERT_TRUE(Choose(user, *page, S::IDC_FORMAT, "H.263"));
    EXPECT_EQ(Shown(*page, S::IDC_SIZE_IN), "CIF");
}

TEST_F(ZRBServicePagesTest, MixingShowsWhatItCannotOfferAsTheFallbackAndMixedAsNA)
{
    // A format code the list lacks shows its last entry; a bandwidth it lacks, 320.
    ASSERT_TRUE(PushRow(Z::kId, "8301", DB_UPDATE, [](uint8_t* row) {
        simrow::PutInt(row, Z::VideoFormatIn, 7);
        simrow::PutInt(row, Z::VideoBW, 300);
    }));
    // Both fields travel in the same pushed row, so waiting for the format is enough to know that
    // the bandwidth 300 has arrived too.
    ASSERT_TRUE(w.Pump([&] { return CachedInt("8301", Z::VideoFormatIn) == 7; }));
    auto* page = OpenPage("CZRBridgeSessionPage", {"8301"});
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(w.Pump([&] { return Shown(*page, S::IDC_FORMAT) == "H.264"; }));
    EXPECT_EQ(Shown(*page, S::IDC_BANDWIDTH), "320");
    w.doc.DestroyPropertySheet();

    // Two layouts: layout mode, no layout named; different formats: "N/A".
    page = OpenPage("CZRBridgeSessionPage", {"8102", "8202"});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Check(*page, S::IDC_LAYOUT_MODE), BST_CHECKED);
    EXPECT_EQ(Shown(*page, S::IDC_LAYOUT), "N/A");
    EXPECT_EQ(Shown(*page, S::IDC_FORMAT), "N/A");
    // The three layouts and one more entry, the "N/A" that stands for differing values.
    EXPECT_EQ(Count(*page, S::IDC_LAYOUT), 3 + 1);
}

TEST_F(ZRBServicePagesTest, MixingModesSwitchWithTheirSideEffectsAndDefaults)
{
    auto* page = OpenPage("CZRBridgeSessionPage", {"8102"});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Check(*page, S::IDC_LAYOUT_MODE), BST_CHECKED);
    EXPECT_EQ(Shown(*page, S::IDC_LAYOUT), "Four Equal (2x2)");
    EXPECT_EQ(Shown(*page, S::IDC_SIZE_OUT), "4CIF");
    EXPECT_TRUE(Enabled(*page, S::IDC_SIZE_OUT));
    EXPECT_TRUE(Enabled(*page, S::IDC_LAYOUT));
    // The annexes link is asked through the page's control state and not through Enabled, which
    // the tests use for the other controls.
    EXPECT_FALSE(page->FindState(S::IDC_ANNEXES_LINK)->enabled) << "annexes are for voice-activated switching";

    DialogUser user(*page);
    // Leaving the layout pulls the outgoing size from 4CIF down to CIF, the same as the incoming
    // one, and locks it together with the layout list. The annexes link opens at the same moment,
    // before anything is applied.
    ASSERT_TRUE(user.Click(S::IDC_VOICE_ACTIVATED));
    EXPECT_EQ(Shown(*page, S::IDC_SIZE_IN), "CIF");
    EXPECT_EQ(Shown(*page, S::IDC_SIZE_OUT), "CIF");
    EXPECT_FALSE(Enabled(*page, S::IDC_SIZE_OUT));
    EXPECT_FALSE(Enabled(*page, S::IDC_LAYOUT));
    EXPECT_TRUE(page->FindState(S::IDC_ANNEXES_LINK)->enabled);
    ASSERT_TRUE(user.Click(S::IDC_DEFAULTS));
    EXPECT_EQ(Shown(*page, S::IDC_FORMAT), "H.263");
    EXPECT_EQ(Shown(*page, S::IDC_BANDWIDTH), "320");
    EXPECT_EQ(Shown(*page, S::IDC_DATA_FORMAT), "H.263");
    EXPECT_EQ(Shown(*page, S::IDC_DATA_SIZE), "CIF");
    ASSERT_TRUE(w.Sheet()->Apply());
    // Voice-activated switching is stored as the layout "1", while a real layout is stored by its
    // grid, such as the "3x3" further down. The other codes match the lists shown above: 1 for
    // H.263 and 1 for CIF.
    EXPECT_EQ(KernelText("8102", Z::LayoutSchema), "1");
    EXPECT_EQ(KernelInt("8102", Z::VideoFormatIn), 1);
    EXPECT_EQ(KernelInt("8102", Z::VideoSizeOut), 1);
    EXPECT_EQ(KernelInt("8102", Z::VideoBW), 320);
    w.doc.DestroyPropertySheet();

    // Layout mode names a layout and clears camera control and every annex.
    page = OpenPage("CZRBridgeSessionPage", {"8101"});
    ASSERT_NE(page, nullptr);
    // Checks the starting point: camera control is on, so the 0 found after the Apply must come
    // from the switch to layout mode.
    EXPECT_EQ(KernelInt("8101", Z::FECCEnabled), 1);
    DialogUser other(*page);
    ASSERT_TRUE(other.Click(S::IDC_LAYOUT_MODE));
    EXPECT_EQ(Shown(*page, S::IDC_LAYOUT), "Four Equal (2x2)") << "layout mode names a layout at once";
    EXPECT_EQ(Shown(*page, S::IDC_SIZE_OUT), "QCIF");
    EXPECT_EQ(Count(*page, S::IDC_BANDWIDTH), 64);
    // Picks another layout than the one proposed, so that the stored "3x3" is the user's choice
    // and not the proposal.
    ASSERT_TRUE(Choose(other, *page, S::IDC_LAYOUT, "Nine Equal (3x3)"));
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelText("8101", Z::LayoutSchema), "3x3");
    EXPECT_EQ(KernelInt("8101", Z::FECCEnabled), 0);
    EXPECT_EQ(KernelInt("8101", Z::H263AnnexMask), 0);
    // The page reloads from the stored row and must come back in layout mode and unmodified, which
    // shows that the row is read the same way it was written.
    EXPECT_TRUE(w.Pump([&] { return Check(*page, S::IDC_LAYOUT_MODE) == BST_CHECKED && !page->IsModified(); }));
}

TEST_F(ZRBServicePagesTest, PagesLockWhileAServiceIsInACallAndUnlockWhenItEnds)
{
    CMultiPropertySheet* sheet = OpenPages({FindPageClass("CZRBridgeSessionPage"), FindPageClass("CZRBParameters"),
                                            FindPageClass("CZRBridgeAdvancedPage"), FindPageClass("CZRBDualVideo")},
                                           {"8101"}, NODE_KIND_ZRB_SERVICE);
    ASSERT_NE(sheet, nullptr);
    std::vector<std::pair<CItemPropertyPage*, int32_t>> probes;
    // One control for each page, in the order in which the pages are put on the sheet; the loop
    // pairs them by index, so the two lists have to stay in step.
    const int32_t ids[] = {S::IDC_FORMAT, P::IDC_RESERVE_PORTS, A::IDC_SWITCH_DELAY, ZRBDualVideoIds::IDC_METHOD};
    for (int32_t i = 0; i < 4; ++i) {
        // Each page is made active once before its control is probed, so that the page's window
        // exists by then.
        sheet->SetActivePage(i);
        probes.push_back({sheet->GetItemPage(i), ids[i]});
    }
    for (auto& [page, id] : probes)
        EXPECT_TRUE(Enabled(*page, id)) << id;
    // The call begins with the pages already open, so they have to react to the change of state;
    // looking at the state when they are opened would not be enough.
    SetInCall("8101", true);
    for (auto& [page, id] : probes)
        EXPECT_FALSE(Enabled(*page, id)) << id;
    EXPECT_FALSE(sheet->GetItemPage(0)->FindState(S::IDC_ANNEXES_LINK)->enabled);
    // The same open pages must unlock again when the call ends, without being closed and reopened.
    SetInCall("8101", false);
    for (auto& [page, id] : probes)
        EXPECT_TRUE(Enabled(*page, id)) << id;
}

TEST_F(ZRBServicePagesTest, ParametersAskBeforeEndingTheSessionOfAServiceInACall)
{
    auto* page = OpenPage("CZRBParameters", {"8101"});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Check(*page, P::IDC_LIMIT), BST_UNCHECKED) << "no limit (-1)";
    EXPECT_EQ(page->GetDlgItemText(P::IDC_MIN_RATE), "64");
    EXPECT_EQ(Shown(*page, P::IDC_ENCRYPTION), "None");
    DialogUser user(*page);
    ASSERT_TRUE(user.Retype(P::IDC_MIN_RATE, "100"));
    // The call starts after the typing because it locks the controls of this page. The edit is
    // kept, so the Apply still has something to write and something to ask about.
    SetInCall("8101", true);

    boxes.Answer(IDNO);
    EXPECT_FALSE(w.Sheet()->Apply());
    EXPECT_EQ(Boxes(), std::vector<std::string>{LoadResString(IDS_ZRB_SESSION_ENDS)});
    // After No there is no pending update left on the sheet and the kernel still has 64. The next
    // Apply can then build its changes from the start instead of adding to old ones.
    EXPECT_EQ(w.Sheet()->GetUpdates().GetTableCount(), 0) << "No restores the change sets";
    EXPECT_EQ(KernelInt("8101", Z::MinOutgoingVideoBitRate), 64);

    // The 100 is not typed again. It survived the refusal in the page, so the question comes a
    // second time and Yes lets it through.
    boxes.Answer(IDYES);
    EXPECT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(Boxes(), std::vector<std::string>{LoadResString(IDS_ZRB_SESSION_ENDS)});
    EXPECT_EQ(KernelInt("8101", Z::MinOutgoingVideoBitRate), 100);
    EXPECT_EQ(KernelInt("8101", N::MaxNumberOfCalls), -1) << "the limit was not touched";
}

TEST_F(ZRBServicePagesTest, ParametersLimitAndEncryption)
{
    // Limits 8 and 12: mixed; untouched, the nodes keep theirs.
    auto* page = OpenPage("CZRBParameters", {"8102", "8201"});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Check(*page, P::IDC_LIMIT), BST_INDETERMINATE);
    EXPECT_EQ(page->GetDlgItemText(P::IDC_LIMIT_VALUE), "N/A");
    EXPECT_EQ(Shown(*page, P::IDC_ENCRYPTION), "N/A");
    DialogUser user(*page);
    ASSERT_TRUE(Choose(user, *page, P::IDC_ENCRYPTION, "AES"));
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt("8102", Z::EncryptionMode), 2);
    EXPECT_EQ(KernelInt("8201", Z::EncryptionMode), 2);
    EXPECT_EQ(KernelInt("8102", N::MaxNumberOfCalls), 8);
    EXPECT_EQ(KernelInt("8201", N::MaxNumberOfCalls), 12);
    w.doc.DestroyPropertySheet();

    // No limit: checking proposes 2; unchecked again writes -1.
    page = OpenPage("CZRBParameters", {"8301"});
    DialogUser one(*page);
    // The proposed 2 is also the lowest limit the page accepts, as the range message in the next
    // test shows.
    ASSERT_TRUE(one.Click(P::IDC_LIMIT));
    EXPECT_EQ(page->GetDlgItemText(P::IDC_LIMIT_VALUE), "2");
    ASSERT_TRUE(one.Retype(P::IDC_LIMIT_VALUE, "6"));
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt("8301", N::MaxNumberOfCalls), 6);
    // Waits until the page shows the stored limit and is unmodified. The next click has to start
    // from a checked box, or it would switch the limit on instead of off.
    ASSERT_TRUE(w.Pump([&] { return Check(*page, P::IDC_LIMIT) == BST_CHECKED && !page->IsModified(); }));
    ASSERT_TRUE(one.Click(P::IDC_LIMIT));
    ASSERT_TRUE(w.Sheet()->Apply());
    // Switching the limit off stores -1, and the 6 typed before plays no further part.
    EXPECT_EQ(KernelInt("8301", N::MaxNumberOfCalls), -1);
}

TEST_F(ZRBServicePagesTest, ChecksRunInOrderWithTheirMessages)
{
    const std::string range = LoadResString(IDP_PARSE_INT_RANGE);
    // Fills the two placeholders by hand. Both must be present in the resource: find would
    // otherwise give npos and replace would throw, which ends the test.
    auto message = [](const std::string& format, const char* lo, const char* hi) {
        std::string m = format;
        m.replace(m.find("%1"), 2, lo);
        m.replace(m.find("%2"), 2, hi);
        return m;
    };
    auto* page = OpenPage("CZRBParameters", {"8301"});
    ASSERT_NE(page, nullptr);
    DialogUser user(*page);
    ASSERT_TRUE(user.Click(P::IDC_LIMIT));
    // Two faults at once, a limit one above its maximum and a rate far above its own. Only the
    // limit is reported, so it is checked first.
    ASSERT_TRUE(user.Retype(P::IDC_LIMIT_VALUE, "65"));
    ASSERT_TRUE(user.Retype(P::IDC_MIN_RATE, "5000"));
    EXPECT_FALSE(w.Sheet()->Apply());
    EXPECT_EQ(Boxes(), std::vector<std::string>{message(range, "2", "64")});
    EXPECT_EQ(FocusId(*page), P::IDC_LIMIT_VALUE);
    // 64 is the upper edge and passes, which lets the next Apply get as far as the rate.
    ASSERT_TRUE(user.Retype(P::IDC_LIMIT_VALUE, "64"));
    EXPECT_FALSE(w.Sheet()->Apply());
    EXPECT_EQ(Boxes(), std::vector<std::string>{message(range, "0", "4096")});
    EXPECT_EQ(FocusId(*page), P::IDC_MIN_RATE);
    w.doc.DestroyPropertySheet();

    // 8302 asks for intra requests from the start, so its interval field can be typed in; on 8101
    // the same field is disabled until the box is checked.
    page = OpenPage("CZRBridgeAdvancedPage", {"8302"});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Check(*page, A::IDC_ASK_INTRA), BST_CHECKED);
    EXPECT_EQ(page->GetDlgItemText(A::IDC_INTRA_INTERVAL), "20");
    DialogUser advanced(*page);
    // Both values lie one above their maximum, 10 and 300, and the switch delay is reported first.
    ASSERT_TRUE(advanced.Retype(A::IDC_SWITCH_DELAY, "11"));
    ASSERT_TRUE(advanced.Retype(A::IDC_INTRA_INTERVAL, "301"));
    EXPECT_FALSE(w.Sheet()->Apply());
    EXPECT_EQ(Boxes(), std::vector<std::string>{message(range, "1", "10")});
    ASSERT_TRUE(advanced.Retype(A::IDC_SWITCH_DELAY, "5"));
    EXPECT_FALSE(w.Sheet()->Apply());
    // This message is compared as literal text, since the interval's check doesn't use the common
    // range message. A change of its wording in the page has to be repeated here.
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Value should be in between 0 to 300."});
    EXPECT_EQ(FocusId(*page), A::IDC_INTRA_INTERVAL);
    // 0 is the lower edge of the interval and has to be stored as a number of its own, with the
    // box still checked.
    ASSERT_TRUE(advanced.Retype(A::IDC_INTRA_INTERVAL, "0"));
    EXPECT_TRUE(w.Sheet()->Apply());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(KernelInt("8302", Z::SwitchDelay), 5);
    EXPECT_EQ(KernelInt("8302", Z::IntraRequestInterval), 0);
}

TEST_F(ZRBServicePagesTest, AdvancedLayoutControlsAndDefaultsFromTheTemplate)
{
    auto* page = OpenPage("CZRBridgeAdvancedPage", {"8101"});
    ASSERT_NE(page, nullptr);
    for (int32_t id :
         {A::IDC_LOW_BW_NOTHING, A::IDC_TRANSCODE_TO_ALL, A::IDC_ON_SCREEN_DISPLAY, A::IDC_SPEAKER_HIGHLIGHT})
        EXPECT_FALSE(Enabled(*page, id)) << id << " acts only on a layout";
    EXPECT_TRUE(Enabled(*page, A::IDC_FECC));
    EXPECT_FALSE(Enabled(*page, A::IDC_INTRA_INTERVAL)) << "no intra requests asked";
    EXPECT_FALSE(Enabled(*page, A::IDC_SERVICE_INDEX));
    EXPECT_EQ(page->GetDlgItemText(A::IDC_SERVICE_INDEX), "1");
    DialogUser user(*page);
    // Checking the box proposes 30 and enables the field in one go. The sheet is then closed
    // without an Apply, so 8101 keeps its stored values.
    ASSERT_TRUE(user.Click(A::IDC_ASK_INTRA));
    EXPECT_EQ(page->GetDlgItemText(A::IDC_INTRA_INTERVAL), "30");
    EXPECT_TRUE(Enabled(*page, A::IDC_INTRA_INTERVAL));
    w.doc.DestroyPropertySheet();

    // The template's row: delay 4, interval 15, transcode to all; the radios keep theirs.
    page = OpenPage("CZRBridgeAdvancedPage", {"8102"});
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(Enabled(*page, A::IDC_LOW_BW_NOTHING));
    DialogUser layout(*page);
    ASSERT_TRUE(layout.Click(A::IDC_DEFAULTS));
    EXPECT_EQ(page->GetDlgItemText(A::IDC_SWITCH_DELAY), "4");
    EXPECT_EQ(page->GetDlgItemText(A::IDC_INTRA_INTERVAL), "15");
    // Defaults leaves the box unchecked although it fills in an interval. The 15 is written all
    // the same, so the interval and the request for it are stored independently.
    EXPECT_EQ(Check(*page, A::IDC_ASK_INTRA), BST_UNCHECKED);
    EXPECT_EQ(Check(*page, A::IDC_TRANSCODE_TO_ALL), BST_CHECKED);
    EXPECT_EQ(Check(*page, A::IDC_LOW_BW_AUDIO), BST_CHECKED);
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt("8102", Z::SwitchDelay), 4);
    EXPECT_EQ(KernelInt("8102", Z::IntraRequestInterval), 15);
    EXPECT_EQ(KernelInt("8102", Z::TranscodeToAll), 1);
    EXPECT_EQ(KernelInt("8102", Z::LowBWRule), 2);
    w.doc.DestroyPropertySheet();

    // Without the template's row nothing changes, but the page is modified.
    ASSERT_TRUE(PushRow(Z::kId, "ZRBService", DB_DELETE));
    // As long as the console still has the template's cached row, Defaults would fill in its 4 and
    // 15, so the deletion must have arrived before the page is opened.
    ASSERT_TRUE(w.Pump([&] { return w.Server()->FindRecord("ZRBService", Z::kId) == nullptr; }));
    page = OpenPage("CZRBridgeAdvancedPage", {"8202"});
    ASSERT_NE(page, nullptr);
    DialogUser none(*page);
    ASSERT_TRUE(none.Click(A::IDC_DEFAULTS));
    EXPECT_TRUE(page->IsModified());
    // The modified flag and the group mask are separate: the click raises the flag but sets no
    // bit, and the service's own delay of 3 stays on display.
    EXPECT_EQ(page->m_nModifiedGroups, 0u);
    EXPECT_EQ(page->GetDlgItemText(A::IDC_SWITCH_DELAY), "3");
}

TEST_F(ZRBServicePagesTest, AnAnnexBitOfOneServiceOnlyIsKeptThroughAnApply)
{
    // 8101 has Annex D, 8201 Annex F.
    auto* page = OpenPage("CZRBH263Annexes", {"8101", "8201"});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Check(*page, H::IDC_ANNEX_D), BST_INDETERMINATE);
    EXPECT_EQ(Check(*page, H::IDC_ANNEX_F), BST_INDETERMINATE);
    EXPECT_EQ(Check(*page, H::IDC_ANNEX_I), BST_UNCHECKED);
    DialogUser user(*page);
    // One click on a box both services agree on adds 0x04 to each. The boxes left indeterminate
    // must keep each service's own bit, so 8101 goes from 0x01 to 0x05 and 8201 from 0x02 to 0x06.
    // Writing one common mask to both would lose that difference.
    ASSERT_TRUE(user.Click(H::IDC_ANNEX_I));
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt("8101", Z::H263AnnexMask), 0x01 | 0x04);
    EXPECT_EQ(KernelInt("8201", Z::H263AnnexMask), 0x02 | 0x04);
    EXPECT_TRUE(Boxes().empty()) << "no service is in a call";
    w.doc.DestroyPropertySheet();

    // A layout's service sets no annexes, also one whose layout starts with "1".
    for (const char* layout : {"8102", "8202"}) {
        page = OpenPage("CZRBH263Annexes", {layout});
        // Walks the annex boxes by number, so the ids from D to W have to be consecutive.
        for (int32_t id = H::IDC_ANNEX_D; id <= H::IDC_ANNEX_W; ++id)
            EXPECT_FALSE(Enabled(*page, id)) << layout << " " << id;
        w.doc.DestroyPropertySheet();
    }
}

TEST_F(ZRBServicePagesTest, CodecChangesOfAServiceInACallAreToldToTakeEffectOnTheNextCall)
{
    SetInCall("8101", true);
    auto* page = OpenPage("CZRBServiceAudio", {"8101"});
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(Enabled(*page, C::IDC_G722)) << "the audio page is not locked by calls";
    DialogUser user(*page);
    ASSERT_TRUE(user.Click(C::IDC_G722));
    // Unlike the parameters page, this one doesn't ask: the Apply succeeds without an answer lined
    // up, the codecs are written, and the message only informs.
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt("8101", Z::SupportedCodecs), 0x3);
    EXPECT_EQ(Boxes(), std::vector<std::string>{LoadResString(IDS_CHANGES_ABOUT_MAKE_TAKE)});
    w.doc.DestroyPropertySheet();

    // The annex page tells it too, for a call that began while it was open.
    page = OpenPage("CZRBH263Annexes", {"8201"});
    DialogUser annexes(*page);
    // The box is clicked before the call begins and applied during it. The result 0x02 | 0x08
    // keeps the Annex F that 8201 had and adds Annex J.
    ASSERT_TRUE(annexes.Click(H::IDC_ANNEX_J));
    SetInCall("8201", true);
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt("8201", Z::H263AnnexMask), 0x02 | 0x08);
    EXPECT_EQ(Boxes(), std::vector<std::string>{LoadResString(IDS_CHANGES_ABOUT_MAKE_TAKE)});
}

TEST_F(ZRBServicePagesTest, AudioBoxesFollowTheCodecsTheirBridgesOffer)
{
    const int32_t g711a = C::IDC_G711_A, g711u = C::IDC_G711_U, g722 = C::IDC_G722;
    const struct {
        // With two services only the codecs common to both bridges are enabled: G.723 and AAC-LD,
        // open for 8201 alone, are closed once 8301 is selected with it.
        std::vector<const char*> services;
        std::vector<int32_t> enabled; // the others disabled
    } cases[] = {
        {{"8101"}, {g711a, g711u, g722}}, // ZRB1: G.711 and G.722
        {{"8201"}, {g711a, g711u, g722, C::IDC_G723, C::IDC_G728, C::IDC_G722_1_24, C::IDC_G722_1_32, C::IDC_AAC_LD}},
        {{"8201", "8301"}, {g711a, g711u, g722, C::IDC_G728, C::IDC_G722_1_24, C::IDC_G722_1_32}}, // what both offer
    };
    for (const auto& c : cases) {
        CMultiPropertySheet* sheet = nullptr;
        // The numbers are passed as a braced list, whose length is fixed in the source, so one
        // service and two services each need a call of their own.
        if (c.services.size() == 1)
            sheet = OpenPages({FindPageClass("CZRBServiceAudio")}, {c.services[0]}, NODE_KIND_ZRB_SERVICE);
        else
            sheet =
                OpenPages({FindPageClass("CZRBServiceAudio")}, {c.services[0], c.services[1]}, NODE_KIND_ZRB_SERVICE);
        ASSERT_NE(sheet, nullptr);
        CItemPropertyPage* page = sheet->GetItemPage(0);
        // Goes through the ids from G.722 to AAC-LD as numbers, so each value between the two has
        // to be a control of this page. Controls not named in the case are checked to be disabled.
        for (int32_t id = C::IDC_G722; id <= C::IDC_AAC_LD; ++id) {
            const bool expected = std::find(c.enabled.begin(), c.enabled.end(), id) != c.enabled.end();
            EXPECT_EQ(Enabled(*page, id), expected) << c.services[0] << " control " << id;
        }
        w.doc.DestroyPropertySheet();
    }
    // A bridge without its record leaves every box enabled.
    ASSERT_TRUE(PushRow(tables::ZRBridgeMCU::kId, "ZRB1", DB_DELETE));
    // Here the record of the bridge is deleted, not that of the service: 8101 still opens, but
    // there is no offer left to compare with. G.723 was closed for it in the first case and is now
    // open.
    ASSERT_TRUE(w.Pump([&] { return w.Server()->FindRecord("ZRB1", tables::ZRBridgeMCU::kId) == nullptr; }));
    auto* page = OpenPage("CZRBServiceAudio", {"8101"});
    for (int32_t id = C::IDC_G722; id <= C::IDC_AAC_LD; ++id)
        EXPECT_TRUE(Enabled(*page, id)) << id;
}

TEST_F(ZRBServicePagesTest, TheAudioPageIsNotForATemplate)
{
    SelectionInfo service, templ;
    service.Add(NODE_KIND_ZRB_SERVICE, "8101", w.Server());
    templ.Add(NODE_KIND_TEMPLATE, "ZRBService", w.Server());
    // IsApplicable is asked of freshly created pages that were never put on a sheet, so it must
    // depend on the selection alone.
    std::unique_ptr<CItemPropertyPage> page = FindPageClass("CZRBServiceAudio")->Create();
    EXPECT_TRUE(page->IsApplicable(&service));
    EXPECT_FALSE(page->IsApplicable(&templ));
    std::unique_ptr<CItemPropertyPage> mixing = FindPageClass("CZRBridgeSessionPage")->Create();
    // The same template is accepted by the mixing page, so the refusal above is the audio page's
    // own rule and not one for service pages in general.
    EXPECT_TRUE(mixing->IsApplicable(&templ));
}

TEST_F(ZRBServicePagesTest, DualVideoShowsAnUnknownMethodAsNA)
{
    ASSERT_TRUE(PushRow(Z::kId, "8302", DB_UPDATE, [](uint8_t* row) { simrow::PutInt(row, Z::DualVideoMode, 5); }));
    // The unknown 5 has to be in the cached row before the page opens; the later wait then covers
    // only the page's display.
    ASSERT_TRUE(w.Pump([&] { return CachedInt("8302", Z::DualVideoMode) == 5; }));
    auto* page = OpenPage("CZRBDualVideo", {"8302"});
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(w.Pump([&] { return Shown(*page, ZRBDualVideoIds::IDC_METHOD) == "N/A"; }));
    DialogUser user(*page);
    // Choosing a known method from the "N/A" state has to count as a change, so that the stored 5
    // gives way to 1, the code of H.239.
    ASSERT_TRUE(Choose(user, *page, ZRBDualVideoIds::IDC_METHOD, "H.239"));
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt("8302", Z::DualVideoMode), 1);
}

TEST_F(ZRBServicePagesTest, AnnexesOpenOnceTheMixingPageSwitchedTheServiceToVoiceActivation)
{
    CMultiPropertySheet* sheet = OpenPages({FindPageClass("CZRBridgeSessionPage"), FindPageClass("CZRBH263Annexes")},
                                           {"8102"}, NODE_KIND_ZRB_SERVICE);
    ASSERT_NE(sheet, nullptr);
    CItemPropertyPage* mixing = sheet->GetItemPage(0);
    // The annex page is activated while 8102 still has its layout, so it is set up with its boxes
    // disabled. That makes the enabled box at the end the result of an update and not of a late
    // first load.
    sheet->SetActivePage(1);
    CItemPropertyPage* annexes = sheet->GetItemPage(1);
    EXPECT_FALSE(Enabled(*annexes, H::IDC_ANNEX_D));
    // Back to the mixing page before the click, so the user acts on the page in front.
    sheet->SetActivePage(0);
    DialogUser user(*mixing);
    ASSERT_TRUE(user.Click(S::IDC_VOICE_ACTIVATED));
    ASSERT_TRUE(sheet->Apply());
    // The annex page is not activated again. It must follow the changed row as it comes in, which
    // takes some pumping after the Apply.
    EXPECT_TRUE(w.Pump([&] { return Enabled(*annexes, H::IDC_ANNEX_D); }));
}

} // namespace
