// The desktop models' audio pages over the demo's units: which page a mix of boards gets,
// the speaker and microphone block they share, the group systems' microphone and mixing
// rules, the software client's echo rule, the Tevlo device lists and the Palo presets; and
// that an apply sends only what the user touched (a box left mixed sends nothing).
#include "NodePagesFixture.h"

#include "kernel/tables/TableCatalogue.h"
#include "pages/endpoint/desktop/AudioPages.h"
#include "pages/endpoint/desktop/AudioPagesIds.h"

#include <cstring>

namespace {

using namespace sheettest;
using B = AudioBlockIds;
using O = AudioOstrelPageIds;
using S = AudioSWOnlyPageIds;
using V = AudioTevloPageIds;
using P = AudioPaloPageIds;
using DA = tables::RPXDeskTopAudio;
using IN = tables::RPXHWOstrelAudio;
using MIX = tables::TARNHWOstrelAudio;
using DEV = tables::RPXHWTevloAudio;
using SPK = tables::RPXHWPaloAudio;
using HW = tables::RPXHWGeneral;

// The demo's machines: group systems 10009 (board 6) and 10025 (board 5), the board 8 of 4603
// without its main audio, the Tevlo desks 4601 and 4602, the Palo desks 4604 and 4605 (a tower
// setup), the Kivo 10002 on a PC.
constexpr const char* k10009 = "00-AA-00-00-00-09";
// The last byte is hexadecimal: 0x19 is 25, for unit 10025. The hardware tables here (HW, IN, MIX,
// DEV, SPK) are looked up by these keys, while DA takes the unit's number, such as "10025".
constexpr const char* k10025 = "00-AA-00-00-00-19";
constexpr const char* k4603 = "00-AA-00-04-00-03";
constexpr const char* k4601 = "00-AA-00-04-00-01";
constexpr const char* k4602 = "00-AA-00-04-00-02";
constexpr const char* k4604 = "00-AA-00-04-00-04";
constexpr const char* k4605 = "00-AA-00-04-00-05";
constexpr const char* k10002 = "00-AA-00-00-00-02";

// Tests look at a page's result in two ways: SentFields lists what an apply would send without
// sending it, and KernelInt or KernelText reads what a real apply has stored.
class DesktopAudioPagesTest : public NodePagesTest {
protected:
    void SetUp() override
    {
        NodePagesTest::SetUp();
        // The cache is reached through a static call and is not tied to one page, so answers from
        // an earlier test are dropped before this one changes the same units.
        CBaseTARNSystemsPage::ClearApplicabilityCache();
    }
    // The fields an apply would send for a table: each update's fields that differ from the
    // cached record.
    std::vector<std::string> SentFields(CItemPropertyPage& page, int16_t tableId)
    {
        // OnApply puts the page's changes into the sheet's update set, and that set is then
        // compared with the cache. Names are collected row by row, so a field changed on two units
        // is listed twice.
        std::vector<std::string> names;
        EXPECT_TRUE(page.OnApply());
        const CBaseData* sent = w.Sheet()->GetUpdates().GetTable(tableId);
        const CBaseData* cached = w.Server()->GetTable(tableId);
        // If either table is missing there is nothing to compare, and the list stays empty.
        for (uint32_t r = 0; sent && cached && r < sent->GetRowCount(); ++r) {
            // The cached counterpart is found by the row's key and not by its position. A row
            // without one adds no names; otherwise each field is compared byte for byte at its
            // catalogue offset and size.
            const uint8_t* now = w.Server()->FindRecord(SavedKeyText(*sent, r).c_str(), tableId);
            for (const CatalogueField& f : FindCatalogueTable(tableId)->fields)
                if (now && std::memcmp(sent->GetRow(r) + f.offset, now + f.offset, f.size) != 0)
                    names.push_back(f.name);
        }
        // The collected updates are thrown away, so a second call for another table or a later
        // Apply starts from an empty set. The page keeps its edits and yields them again.
        w.Sheet()->GetUpdates() = CDataSet();
        return names;
    }
};

// Each selection is put to all four audio pages, so a case fails both when its own page refuses
// and when a second page also accepts.
TEST_F(DesktopAudioPagesTest, EachBoardMixGetsItsOwnAudioPageOrNone)
{
    // The cases refer to this array by index: 0 Tevlo, 1 Ostrel, 2 Palo, 3 software only.
    const PageClass* pages[] = {&CConversationAudioTevloPage::kClass, &CConversationAudioOstrelPage::kClass,
                                &CConversationAudioPaloPage::kClass, &CConversationAudioSWOnlyPage::kClass};
    const struct {
        uint64_t kind;
        std::initializer_list<const char*> units;
        const PageClass* page; // null: no audio page
    } cases[] = {
        {NODE_KIND_DESKTOP, {"4601", "4602"}, pages[0]},
        {NODE_KIND_DESKTOP, {"10009", "10025"}, pages[1]},
        {NODE_KIND_DESKTOP, {"4603"}, pages[1]},
        {NODE_KIND_DESKTOP, {"4601", "10009"}, nullptr}, // a Tevlo with an Ostrel
        {NODE_KIND_DESKTOP, {"4604", "4605"}, pages[2]},
        {NODE_KIND_DESKTOP, {"4606"}, nullptr}, // board 10
        {NODE_KIND_KIVO, {"10002"}, pages[3]},
        {NODE_KIND_CORSA, {"10003"}, pages[3]},
        {NODE_KIND_KIVO_HD, {"4001"}, pages[3]},
    };
    // Nine selections against four pages make 36 checks. A null page in a case matches no entry,
    // so all four pages must then answer FALSE.
    for (const auto& c : cases)
        for (const PageClass* cls : pages) {
            SelectionInfo sel;
            for (const char* unit : c.units)
                sel.Add(c.kind, unit, w.Server());
            EXPECT_EQ(cls->Create()->IsApplicable(&sel), cls == c.page ? TRUE : FALSE)
                << *c.units.begin() << " " << cls->name;
        }

    // A unit whose board record goes has no audio page.
    ASSERT_TRUE(PushRow(HW::kId, k4603, DB_DELETE));
    // The deletion reaches the client's cache through the message loop. Asking before it has
    // arrived would still find the board record.
    ASSERT_TRUE(w.Pump([&] { return !w.Server()->FindRecord(k4603, HW::kId); }));
    SelectionInfo sel;
    sel.Add(NODE_KIND_DESKTOP, "4603", w.Server());
    // The loop above found this same page applicable to 4603. The answer must turn to no although
    // the test does not clear the applicability cache in between.
    EXPECT_FALSE(CConversationAudioOstrelPage::kClass.Create()->IsApplicable(&sel));
}

// Two group systems with different volumes but equal mute flags show that the slider and the two
// boxes are written independently of each other.
TEST_F(DesktopAudioPagesTest, SpeakerAndMicrophoneBlock)
{
    PushInt(DA::kId, "10009", DA::Volume, 3);
    PushInt(DA::kId, "10025", DA::Volume, 7);
    // The field names run opposite to the boxes: MuteIn belongs to the speaker box and MuteOut to
    // the microphone box, as the checks below show. A 0 in MuteIn means that the speaker is on.
    PushInt(DA::kId, "10009", DA::MuteIn, 0);
    PushInt(DA::kId, "10025", DA::MuteIn, 0);
    auto* page = Open<CConversationAudioOstrelPage>(CConversationAudioOstrelPage::kClass, {"10009", "10025"});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetDlgItemText(B::IDC_VOLUME_LABEL), "N/A");
    // Volumes 3 and 7 make the slider mixed, which changes its label but does not disable it. A
    // cleared speaker box is what disables it.
    EXPECT_TRUE(Enabled(*page, B::IDC_VOLUME));
    EXPECT_FALSE(Shown(*page, B::IDC_MIC_GAIN)) << "the microphone's gain is the Tevlo page's";

    // The microphone alone: the two volumes stay as they are.
    ASSERT_TRUE(DialogUser(*page).Click(B::IDC_MICROPHONE));
    // One entry stands for each of the two units. Volume is missing from the list, so a mixed
    // slider sends nothing.
    EXPECT_EQ(SentFields(*page, DA::kId), (std::vector<std::string>{"MuteOut", "MuteOut"}));

    // A cleared speaker disables its slider and mutes.
    ASSERT_TRUE(DialogUser(*page).Click(B::IDC_SPEAKER));
    EXPECT_EQ(Check(*page, B::IDC_SPEAKER), BST_UNCHECKED);
    for (int32_t id : {B::IDC_VOLUME, B::IDC_VOLUME_LOW, B::IDC_VOLUME_HIGH})
        EXPECT_FALSE(Enabled(*page, id)) << id;
    // This apply carries the microphone click as well, since SentFields discarded the update set
    // but not the page's edits.
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt("10009", DA::MuteIn), 1);
    EXPECT_EQ(KernelInt("10025", DA::MuteIn), 1);
    EXPECT_EQ(KernelInt("10009", DA::Volume), 3);
    EXPECT_EQ(KernelInt("10025", DA::Volume), 7);
    w.doc.DestroyPropertySheet();

    // A volume moved is written to both.
    page = Open<CConversationAudioOstrelPage>(CConversationAudioOstrelPage::kClass, {"10009", "10025"});
    ASSERT_NE(page, nullptr);
    // The apply above stored MuteIn as 1 on both units, so the reopened page starts with the
    // speaker off and the slider locked. The speaker has to be clicked before the slider can be
    // moved.
    EXPECT_FALSE(Enabled(*page, B::IDC_VOLUME));
    ASSERT_TRUE(DialogUser(*page).Click(B::IDC_SPEAKER));
    ASSERT_TRUE(UserInput::SetSliderPos(*page->FindState(B::IDC_VOLUME), 9));
    // Moving the slider ends the mixed state: the label goes from "N/A" to the position, and the
    // stored 3 and 7 both become 9.
    EXPECT_EQ(page->GetDlgItemText(B::IDC_VOLUME_LABEL), "9");
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt("10009", DA::Volume), 9);
    EXPECT_EQ(KernelInt("10025", DA::Volume), 9);
    EXPECT_EQ(KernelInt("10025", DA::MuteIn), 0);
    EXPECT_TRUE(Boxes().empty());
}

// While the line-in is the origin, the mixing modes are locked on No Mixing. The test separates
// showing that rule, which stores nothing, from causing it by a click, which does.
TEST_F(DesktopAudioPagesTest, OstrelOriginsByBoardAndTheLineInMixingRule)
{
    // A board 6 has no camera microphone: the line-in takes its place.
    PushInt(IN::kId, k10009, IN::Input1, 0);
    // Input2 is the line-in's flag. With Input1 at 0 the page opens with the line-in chosen.
    PushInt(IN::kId, k10009, IN::Input2, 1);
    // Mode 3 is the stored Record and 0 is No Mixing, so what the page shows and what the unit
    // holds differ from the start.
    PushInt(MIX::kId, k10009, MIX::MixingMode, 3);
    auto* page = Open<CConversationAudioOstrelPage>(CConversationAudioOstrelPage::kClass, {"10009"});
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(Shown(*page, O::IDC_CAMERA_MIC));
    EXPECT_TRUE(Shown(*page, O::IDC_TABLETOP_MIC));
    EXPECT_EQ(Check(*page, O::IDC_LINE_IN), BST_CHECKED);
    // The stored Record shows as No Mixing under the line-in, and stays stored.
    EXPECT_EQ(Check(*page, O::IDC_NO_MIXING), BST_CHECKED);
    EXPECT_EQ(Check(*page, O::IDC_RECORD), BST_UNCHECKED);
    // The loop relies on the mixing radio buttons having consecutive ids from No Mixing to
    // External Phone.
    for (int32_t id = O::IDC_NO_MIXING; id <= O::IDC_EXTERNAL_PHONE; ++id)
        EXPECT_FALSE(Enabled(*page, id)) << id;
    // The gain control click gives the page a real edit. Even so the mixing and input tables must
    // have nothing to send, so the forced No Mixing does not count as an edit.
    ASSERT_TRUE(DialogUser(*page).Click(O::IDC_AGC));
    EXPECT_EQ(SentFields(*page, MIX::kId), std::vector<std::string>{});
    EXPECT_EQ(SentFields(*page, IN::kId), std::vector<std::string>{});

    // Another origin frees the mixing modes and keeps the choice; the line-in again forces it.
    ASSERT_TRUE(DialogUser(*page).Click(O::IDC_TABLETOP_MIC));
    EXPECT_TRUE(Enabled(*page, O::IDC_RECORD));
    // Record is picked by hand here, so the later jump back to No Mixing can come from nothing but
    // the line-in.
    ASSERT_TRUE(DialogUser(*page).Click(O::IDC_RECORD));
    ASSERT_TRUE(DialogUser(*page).Click(B::IDC_MICROPHONE)); // the block's rule leaves the modes alone
    EXPECT_TRUE(Enabled(*page, O::IDC_RECORD));
    EXPECT_EQ(Check(*page, O::IDC_RECORD), BST_CHECKED);
    ASSERT_TRUE(DialogUser(*page).Click(O::IDC_LINE_IN));
    EXPECT_EQ(Check(*page, O::IDC_NO_MIXING), BST_CHECKED);
    EXPECT_FALSE(Enabled(*page, O::IDC_PLAYBACK));
    ASSERT_TRUE(DialogUser(*page).Click(B::IDC_MICROPHONE));
    EXPECT_FALSE(Enabled(*page, O::IDC_PLAYBACK)) << "a click elsewhere keeps the line-in's rule";
    ASSERT_TRUE(w.Sheet()->Apply());
    // On opening, the forced No Mixing was display alone. Now the user has moved between origins,
    // so it is stored and the mode goes from 3 to 0.
    EXPECT_EQ(KernelInt(k10009, MIX::MixingMode), 0);
    // The origin went from line-in to tabletop and back before the apply, so both input flags end
    // as they began.
    EXPECT_EQ(KernelInt(k10009, IN::Input2), 1);
    EXPECT_EQ(KernelInt(k10009, IN::Input1), 0);
    w.doc.DestroyPropertySheet();

    // A board 8 without its main audio has no tabletop microphone; its camera's shows.
    page = Open<CConversationAudioOstrelPage>(CConversationAudioOstrelPage::kClass, {"4603"});
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(Shown(*page, O::IDC_TABLETOP_MIC));
    EXPECT_TRUE(Shown(*page, O::IDC_CAMERA_MIC));
    EXPECT_EQ(Check(*page, O::IDC_CAMERA_MIC), BST_CHECKED);
    ASSERT_TRUE(DialogUser(*page).Click(O::IDC_LINE_IN));
    ASSERT_TRUE(w.Sheet()->Apply());
    // Choosing the line-in leaves Input3 at 0 and Input2 at 1, so the unit does not keep two
    // origins at once.
    EXPECT_EQ(KernelInt(k4603, IN::Input3), 0);
    EXPECT_EQ(KernelInt(k4603, IN::Input2), 1);
    EXPECT_EQ(KernelInt(k4603, MIX::MixingMode), 0);
    EXPECT_TRUE(Boxes().empty());
}

// Echo cancelling is offered with the sound card's microphone and withdrawn with the USB camera's.
// Withdrawing it must not change the stored echo setting.
TEST_F(DesktopAudioPagesTest, SoftwareClientEchoRule)
{
    auto* page = Open<CConversationAudioSWOnlyPage>(CConversationAudioSWOnlyPage::kClass, {"10002"}, NODE_KIND_KIVO);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Check(*page, S::IDC_SOUND_CARD_MIC), BST_CHECKED);
    EXPECT_TRUE(Enabled(*page, S::IDC_AEC));
    // The environment choices are hidden for this unit, and the medium one is looked at again
    // after the origin has changed.
    for (int32_t id : {S::IDC_ENVIRONMENT_GROUP, S::IDC_QUIET, S::IDC_MEDIUM, S::IDC_NOISY})
        EXPECT_FALSE(Shown(*page, id)) << id;
    ASSERT_TRUE(DialogUser(*page).Click(S::IDC_USB_CAMERA_MIC));
    EXPECT_FALSE(Enabled(*page, S::IDC_AEC));
    EXPECT_FALSE(Shown(*page, S::IDC_MEDIUM));
    // This is the table that holds the AEC field. Disabling the echo box is not an edit, so
    // nothing is sent for it.
    EXPECT_EQ(SentFields(*page, tables::RPXDeskTopOstrelAudio::kId), std::vector<std::string>{});
    ASSERT_TRUE(w.Sheet()->Apply());
    // On this page the USB camera's microphone is stored as Input1 set and Input3 cleared.
    EXPECT_EQ(KernelInt(k10002, IN::Input1), 1);
    EXPECT_EQ(KernelInt(k10002, IN::Input3), 0);
    w.doc.DestroyPropertySheet();

    // The camera's microphone needs the main audio.
    PushInt(HW::kId, k10002, HW::MainAudioDetected, 0);
    page = Open<CConversationAudioSWOnlyPage>(CConversationAudioSWOnlyPage::kClass, {"10002"}, NODE_KIND_KIVO);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Check(*page, S::IDC_USB_CAMERA_MIC), BST_CHECKED);
    // The stored origin stays checked, so the user still sees what the unit holds, but it is
    // disabled because the main audio is missing.
    EXPECT_FALSE(Enabled(*page, S::IDC_USB_CAMERA_MIC));
    EXPECT_FALSE(Enabled(*page, S::IDC_AEC));
}

// The page offers just the devices that the selected units have in common, and a device must be
// chosen before an apply goes through.
TEST_F(DesktopAudioPagesTest, TevloDevicesAreTheUnitsCommonOnes)
{
    auto* page = Open<CConversationAudioTevloPage>(CConversationAudioTevloPage::kClass, {"4601", "4602"});
    ASSERT_NE(page, nullptr);
    // The lists are comma-separated device names in the order in which the page offers them.
    EXPECT_EQ(page->PrivateList(), "Headphones,Handset");
    EXPECT_EQ(page->SpeakerList(), "Speakers,Monitor Speakers");
    // The units use different devices: neither list shows one, and the private one is chosen.
    EXPECT_EQ(Chosen(*page, V::IDC_PRIVATE_LIST), "N/A");
    EXPECT_EQ(Chosen(*page, V::IDC_SPEAKER_LIST), "N/A");
    EXPECT_EQ(Check(*page, V::IDC_PRIVATE), BST_CHECKED);
    EXPECT_FALSE(Enabled(*page, V::IDC_SPEAKER_LIST));
    EXPECT_FALSE(Enabled(*page, V::IDC_SWITCH_WITH_CAMERA));
    // The private choice is already checked. After this click an apply needs a device from its
    // list, and "N/A" does not count as one.
    ASSERT_TRUE(DialogUser(*page).Click(V::IDC_PRIVATE));
    EXPECT_FALSE(w.Sheet()->Apply());
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Please choose an audio device."});
    EXPECT_EQ(FocusId(*page), V::IDC_PRIVATE_LIST);
    // Entry 0 is "N/A", 1 is Headphones and 2 is Handset.
    ASSERT_TRUE(DialogUser(*page).Select(V::IDC_PRIVATE_LIST, 2)); // below the "N/A" entry
    ASSERT_EQ(Chosen(*page, V::IDC_PRIVATE_LIST), "Handset");
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelText(k4601, DEV::Device), "Handset");
    EXPECT_EQ(KernelText(k4602, DEV::Device), "Handset");
    w.doc.DestroyPropertySheet();

    // A speaker device offers the microphone's origin; switching with the camera leaves the
    // active microphone.
    ASSERT_TRUE(
        PushRow(DEV::kId, k4602, DB_UPDATE, [](uint8_t* row) { simrow::PutText(row, DEV::Device, "Speakers"); }));
    // The device is text, so the wait is written out here: the page may be opened once the cached
    // record reads "Speakers".
    ASSERT_TRUE(w.Pump([&] {
        const uint8_t* unit = w.Server()->FindRecord(k4602, DEV::kId);
        std::string device;
        return unit && CBindingEngine::ReadText(*w.Server()->GetTable(DEV::kId), unit, DEV::Device, device) &&
               device == "Speakers";
    }));
    // A value of 1 shows on the page as the line level microphone, and it must still be 1 after
    // the apply below.
    PushInt(DEV::kId, k4602, DEV::ActiveMicrophone, 1);
    page = Open<CConversationAudioTevloPage>(CConversationAudioTevloPage::kClass, {"4602"});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Check(*page, V::IDC_SPEAKER_DEVICE), BST_CHECKED);
    EXPECT_EQ(Chosen(*page, V::IDC_SPEAKER_LIST), "Speakers");
    EXPECT_EQ(Check(*page, V::IDC_LINE_LEVEL), BST_CHECKED);
    EXPECT_TRUE(Enabled(*page, V::IDC_SWITCH_WITH_CAMERA));
    ASSERT_TRUE(DialogUser(*page).Click(V::IDC_SWITCH_WITH_CAMERA));
    // The switch flag lives in the TARN table, while this one holds the device and the active
    // microphone. An empty list shows that the click touches neither.
    EXPECT_EQ(SentFields(*page, DEV::kId), std::vector<std::string>{});
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt(k4602, tables::TARNHWTevloAudio::AutoSwitchAudioWithCamera), 1);
    EXPECT_EQ(KernelInt(k4602, DEV::ActiveMicrophone), 1);
    EXPECT_TRUE(Boxes().empty());
}

// Private and Speaker are presets that set the origin and speaker boxes and lock them. Manual
// hands them back to the user, who must keep at least one origin.
TEST_F(DesktopAudioPagesTest, PaloPresetsLeaveMixedBoxesToEachUnit)
{
    // The line-in is 0 on one unit and 1 on the other, so its box starts out mixed.
    PushInt(IN::kId, k4604, IN::Input2, 0);
    PushInt(IN::kId, k4605, IN::Input2, 1);
    auto* page = Open<CConversationAudioPaloPage>(CConversationAudioPaloPage::kClass, {"4604", "4605"});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Check(*page, P::IDC_MANUAL), BST_CHECKED);
    EXPECT_EQ(Check(*page, P::IDC_LINE_IN), BST_INDETERMINATE);
    // 4605 misses its main audio, 4604 its tower speaker.
    EXPECT_EQ(page->GetDlgItemText(P::IDC_HEADSET_EXTERNAL), "Headset / E&xternal - Not Connected");
    EXPECT_EQ(page->GetDlgItemText(P::IDC_TOWER_SPEAKER), "To&wer Speaker - Not Connected");
    EXPECT_TRUE(Enabled(*page, P::IDC_TOWER_SPEAKER)) << "4605 is a tower setup";

    // Private sets the camera, headset and speaker boxes outright but leaves the mixed line-in box
    // as it is. All five boxes are then locked.
    ASSERT_TRUE(DialogUser(*page).Click(P::IDC_PRIVATE));
    EXPECT_EQ(Check(*page, P::IDC_LINE_IN), BST_INDETERMINATE);
    EXPECT_EQ(Check(*page, P::IDC_DESKTOP_CAMERA), BST_UNCHECKED);
    EXPECT_EQ(Check(*page, P::IDC_HEADSET), BST_CHECKED);
    EXPECT_EQ(Check(*page, P::IDC_HEADSET_EXTERNAL), BST_CHECKED);
    EXPECT_EQ(Check(*page, P::IDC_TOWER_SPEAKER), BST_UNCHECKED);
    for (int32_t id :
         {P::IDC_DESKTOP_CAMERA, P::IDC_HEADSET, P::IDC_LINE_IN, P::IDC_TOWER_SPEAKER, P::IDC_HEADSET_EXTERNAL})
        EXPECT_FALSE(Enabled(*page, id)) << id;
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt(k4604, IN::Input2), 0);
    EXPECT_EQ(KernelInt(k4605, IN::Input2), 1) << "a mixed line-in writes nothing";
    // Private ends with the headset on, stored as Input1, and the desktop camera off, stored as
    // Input3.
    EXPECT_EQ(KernelInt(k4605, IN::Input1), 1);
    EXPECT_EQ(KernelInt(k4605, IN::Input3), 0);
    EXPECT_EQ(KernelInt(k4604, tables::TARNHWPaloAudio::ConfigurationMode), 1);
    EXPECT_EQ(KernelInt(k4605, SPK::TowerSpeaker), 0);
    w.doc.DestroyPropertySheet();

    // Speaker: the desktop camera where every unit shows it in the local window, the tower
    // speaker on a tower setup.
    const struct {
        // These are the CameraInLocalWindow values of units 4604 and 4605. The field names carry
        // other numbers than the units they are pushed to.
        int64_t window4104, window4105;
        std::initializer_list<const char*> units;
        int32_t camera, headset, tower, external;
    } speakers[] = {
        {2, 2, {"4604", "4605"}, BST_CHECKED, BST_UNCHECKED, BST_CHECKED, BST_UNCHECKED},
        {2, 1, {"4604", "4605"}, BST_UNCHECKED, BST_CHECKED, BST_CHECKED, BST_UNCHECKED},
        {2, 1, {"4604"}, BST_CHECKED, BST_UNCHECKED, BST_UNCHECKED, BST_CHECKED},
    };
    // With 2 on both units the camera is chosen. In the second row 4605 has 1, which is enough to
    // fall back to the headset. The third row leaves 4605 out, so its 1 does not count, and 4604
    // alone is no tower setup and gets the external output.
    for (const auto& s : speakers) {
        PushInt(DA::kId, "4604", DA::CameraInLocalWindow, s.window4104);
        PushInt(DA::kId, "4605", DA::CameraInLocalWindow, s.window4105);
        page = Open<CConversationAudioPaloPage>(CConversationAudioPaloPage::kClass, s.units);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(DialogUser(*page).Click(P::IDC_SPEAKER_MODE));
        // Unlike Private, Speaker clears the line-in even where the units still differ in it, as
        // 4604 and 4605 do here.
        EXPECT_EQ(Check(*page, P::IDC_LINE_IN), BST_UNCHECKED);
        EXPECT_EQ(Check(*page, P::IDC_DESKTOP_CAMERA), s.camera) << s.window4105 << s.units.size();
        EXPECT_EQ(Check(*page, P::IDC_HEADSET), s.headset);
        EXPECT_EQ(Check(*page, P::IDC_TOWER_SPEAKER), s.tower);
        EXPECT_EQ(Check(*page, P::IDC_HEADSET_EXTERNAL), s.external);
        // The sheet goes without an apply, so the next row starts from the same stored boxes and
        // just the pushed window values differ.
        w.doc.DestroyPropertySheet();
    }

    // Manual with no origin left is refused; a later detection takes the mark away again.
    page = Open<CConversationAudioPaloPage>(CConversationAudioPaloPage::kClass, {"4604"});
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(DialogUser(*page).Click(P::IDC_MANUAL));
    // Which origins are on comes from the preset applied earlier, so just the checked ones are
    // clicked. Clicking a cleared box would turn it on.
    for (int32_t id : {P::IDC_DESKTOP_CAMERA, P::IDC_HEADSET, P::IDC_LINE_IN}) {
        if (Check(*page, id) == BST_CHECKED) {
            ASSERT_TRUE(DialogUser(*page).Click(id));
        }
    }
    EXPECT_FALSE(w.Sheet()->Apply());
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Error: At least one Checkbox in this group must be checked."});
    // The focus goes to the first box of the group, since no single box is at fault.
    EXPECT_EQ(FocusId(*page), P::IDC_DESKTOP_CAMERA);
    // Gain control is still enabled here. The version pushed below is what disables it.
    EXPECT_TRUE(Enabled(*page, P::IDC_AGC));
    w.doc.DestroyPropertySheet();
    // Two changes are pushed before reopening: the detected tower speaker takes "Not Connected"
    // off its caption, and version 50000 lies above the 46000 up to which gain control is served.
    PushInt(SPK::kId, k4604, SPK::TowerSpeakerDetected, 1);
    PushInt(tables::TARN::kId, "4604", tables::TARN::RPXVersion, 50000);
    page = Open<CConversationAudioPaloPage>(CConversationAudioPaloPage::kClass, {"4604"});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetDlgItemText(P::IDC_TOWER_SPEAKER), "To&wer Speaker");
    EXPECT_EQ(page->GetDlgItemText(P::IDC_HEADSET), "Headse&t");
    EXPECT_FALSE(Enabled(*page, P::IDC_AGC)) << "gain control serves 45000 to 46000";
    // A box alone is sent alone.
    ASSERT_TRUE(DialogUser(*page).Click(P::IDC_AEC));
    // Each call runs OnApply again from an empty update set. The echo box yields AEC alone, and
    // the input, speaker and mode tables stay empty although the page shows values from them.
    EXPECT_EQ(SentFields(*page, tables::RPXDeskTopOstrelAudio::kId), std::vector<std::string>{"AEC"});
    EXPECT_EQ(SentFields(*page, IN::kId), std::vector<std::string>{});
    EXPECT_EQ(SentFields(*page, SPK::kId), std::vector<std::string>{});
    EXPECT_EQ(SentFields(*page, tables::TARNHWPaloAudio::kId), std::vector<std::string>{});
}

} // namespace
