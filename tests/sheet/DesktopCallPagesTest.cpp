// The call, multicast, viewer, broadcast, intra, QoS and user data pages of the desktop
// models over the demo's units: which pages and groups each selection gets by version,
// system and multicast; every number at its edges; the viewer's defaults applied; the QoS
// type read from the marks; auto answer written as one; user data written only where
// touched and merged by each field's case rule.
#include "NodePagesFixture.h"

#include "pages/endpoint/desktop/CallPages.h"
#include "pages/endpoint/desktop/CallPagesIds.h"
#include "res/dialogs/BaseQOSPageIds.h"
#include "sheet/PageRegistry.h"

namespace {

using namespace sheettest;
using I = IncomingCallsPageIds;
using R = RingingPageIds;
using M = MulticastPageIds;
using V = ViewerPageIds;
using BC = BroadcastPageIds;
using CM = tables::DeskTopCallManagement;
using RMC = tables::RPXDeskTopMultiCast;
using U = tables::DeskTopUserData;
using RU = tables::RPXDeskTopUserData;

// The demo's units: desktops 10001 (RPXVersion 50000, AppVersion 40000, answers by
// itself), 10009 (50000, 40000, does not), 10017 (60000, 60000, system 5), 10025 (60000,
// 50000, system 5), 10033 (50000, 45000, no multicast); the Kivo 10002 (40000) and 10010
// (45500); the Corsa 10003 (60100); the Kivo HD 4001 (60000). Every machine rings on the
// internal speaker.
class DesktopCallPagesTest : public NodePagesTest {
protected:
    void SetUp() override
    {
        NodePagesTest::SetUp();
        // Applicability answers are kept between pages, so those of an earlier test, given for
        // other versions, must be gone.
        CBaseTARNSystemsPage::ClearApplicabilityCache();
    }
    // Asks the registered page class whether it serves the selection, without opening a sheet. The
    // name must be one that the page registry knows.
    BOOL Applicable(const char* page, std::initializer_list<const char*> numbers, uint64_t kind)
    {
        // Tests push new versions between two questions about the same unit. Without clearing, an
        // answer kept from before the push could be given again.
        CBaseTARNSystemsPage::ClearApplicabilityCache();
        SelectionInfo sel;
        for (const char* n : numbers)
            sel.Add(kind, n, w.Server());
        return FindPageClass(page)->Create()->IsApplicable(&sel);
    }
    // Pages come back as the common base class, so tests reach controls by id. A test that needs a
    // page's own methods has to cast, as the QoS test does.
    CItemPropertyPage* OpenPage(const char* page, std::initializer_list<const char*> numbers,
                                uint64_t kind = NODE_KIND_DESKTOP)
    {
        CBaseTARNSystemsPage::ClearApplicabilityCache();
        return Open<CItemPropertyPage>(*FindPageClass(page), numbers, kind);
    }
    static std::string Selected(CDialog& page, int32_t id)
    {
        // A missing combo box and one without a selection both give an empty string, which differs
        // from a chosen "N/A" entry.
        auto* combo = page.GetDlgItemAs<CComboBox>(id);
        return combo && combo->GetCurSel() >= 0 ? combo->GetItemText(combo->GetCurSel()) : "";
    }
    // Changes one field in the kernel and returns once the client's cache shows it, so a page
    // opened next reads the new value. A failed assert leaves just this helper; the test itself
    // goes on with the failure recorded.
    template <class F>
    void PushInt(int16_t tableId, const std::string& key, const F& field, int64_t value)
    {
        ASSERT_TRUE(PushRow(tableId, key, DB_UPDATE, [&](uint8_t* row) { simrow::PutInt(row, field, value); }));
        // The wait ends when the field reads back equal to the value, so the value must be one
        // that the field can hold and return unchanged.
        ASSERT_TRUE(w.Pump([&] {
            const uint8_t* r = w.Server()->FindRecord(key.c_str(), tableId);
            int64_t v = 0;
            return r && CBindingEngine::ReadInt(*w.Server()->GetTable(tableId), r, field, v) && v == value;
        }));
    }
    // The same for text, which must fit the field, or it would not read back equal and the wait
    // would run out.
    template <class F>
    void PushText(int16_t tableId, const std::string& key, const F& field, const std::string& value)
    {
        ASSERT_TRUE(PushRow(tableId, key, DB_UPDATE, [&](uint8_t* row) { simrow::PutText(row, field, value); }));
        ASSERT_TRUE(w.Pump([&] {
            const uint8_t* r = w.Server()->FindRecord(key.c_str(), tableId);
            std::string v;
            return r && CBindingEngine::ReadText(*w.Server()->GetTable(tableId), r, field, v) && v == value;
        }));
    }
};

// Every row asks one page about one selection. One unsuitable unit is enough to remove a page for
// the whole selection.
TEST_F(DesktopCallPagesTest, PagesServeTheUnitsTheirVersionsAndMulticastAllow)
{
    // Any multicast-less unit removes both multicast pages; the QoS page and the
    // broadcast page follow the software version.
    const struct {
        const char* page;
        std::initializer_list<const char*> units;
        uint64_t kind;
        BOOL applicable;
    } cases[] = {
        {"CCallManagementMulticastPage", {"10001"}, NODE_KIND_DESKTOP, TRUE},
        {"CCallManagementMulticastPage", {"10033"}, NODE_KIND_DESKTOP, FALSE},
        {"CCallManagementMulticastPage", {"10001", "10033"}, NODE_KIND_DESKTOP, FALSE},
        {"CCallManagementIPTVPage", {"10017", "10025"}, NODE_KIND_DESKTOP, TRUE},
        {"CCallManagementIPTVPage", {"10025", "10033"}, NODE_KIND_DESKTOP, FALSE},
        {"CCallManagementIPTVPage", {"10002"}, NODE_KIND_KIVO, TRUE},
        {"CHDBroadcastPage", {"10003"}, NODE_KIND_CORSA, TRUE},
        {"CHDBroadcastPage", {"4001"}, NODE_KIND_KIVO_HD, TRUE},
        {"CCommunicationQOSPage", {"10001", "10033"}, NODE_KIND_DESKTOP, TRUE},
        {"CIncomingCallsPage", {"10033"}, NODE_KIND_DESKTOP, TRUE},
        {"CUserDataGeneralPage", {"10001"}, NODE_KIND_DESKTOP, TRUE},
    };
    // Unit 10033 is refused by both multicast pages, alone or beside another unit, yet accepted by
    // the QoS and incoming calls pages. Its missing multicast therefore costs it just the pages
    // that need multicast.
    for (const auto& c : cases)
        EXPECT_EQ(Applicable(c.page, c.units, c.kind), c.applicable)
            << c.page << testing::PrintToString(std::vector<const char*>(c.units));
    // Below the desktop version the QoS and broadcast pages go.
    PushInt(tables::TARN::kId, "10003", tables::TARN::RPXVersion, 44999);
    // The table above accepted 10003 for this page at its own version, 60100. After the push to
    // 44999 it is refused, so the version alone decides here.
    EXPECT_FALSE(Applicable("CHDBroadcastPage", {"10003"}, NODE_KIND_CORSA));
    EXPECT_FALSE(Applicable("CCommunicationQOSPage", {"10003"}, NODE_KIND_CORSA));
    // Unit 10001 has the QoS page by itself and loses it with the older 10003 beside it.
    EXPECT_FALSE(Applicable("CCommunicationQOSPage", {"10001", "10003"}, NODE_KIND_DESKTOP));
}

// Each selection is carried through three pages in turn. The expected values show that a mixed
// selection gets what its least capable unit supports.
TEST_F(DesktopCallPagesTest, GroupsAndListsFollowVersionsSystemsAndMulticast)
{
    const struct {
        // Adding 10001 to 10017 takes away the dual video group, the speaker location and the
        // third video format, so that row equals the one for 10001 alone.
        std::initializer_list<const char*> units;
        bool chair, dualVideo; // General
        bool internal;         // Ringing: the internal speaker and the ring sounds
        const char* location;  // the radio shown checked
        size_t videoCodecs;    // Interactive Multicast (0: no page)
        bool participants;
        // The kind comes last and has a default, so just the Kivo row has to name it.
        uint64_t kind = NODE_KIND_DESKTOP;
    } cases[] = {
        {{"10001"}, true, false, false, "&Internal Speaker", 2, false},   // 40000: shown as stored
        {{"10017"}, true, true, false, "&Multimedia Speakers", 3, true},  // 60000 on system 5
        {{"10025"}, true, true, false, "&Multimedia Speakers", 3, false}, // AppVersion 50000 is not above it
        {{"10017", "10025"}, true, true, false, "&Multimedia Speakers", 3, false},
        {{"10001", "10017"}, true, false, false, "&Internal Speaker", 2, false},       // the oldest decides
        {{"10033"}, false, false, true, "&Internal Speaker", 0, false},                // no multicast, 45000
        {{"10010"}, true, false, true, "&Internal Speaker", 2, false, NODE_KIND_KIVO}, // 45500
    };
    for (const auto& c : cases) {
        const std::string at = testing::PrintToString(std::vector<const char*>(c.units));
        CItemPropertyPage* page = OpenPage("CIncomingCallsPage", c.units, c.kind);
        ASSERT_NE(page, nullptr) << at;
        // The chair and dual video flags are each checked on two controls, so a rule that hid one
        // control of a group and left the other would be noticed.
        EXPECT_EQ(Shown(*page, I::IDC_CHAIR_GROUP), c.chair) << at;
        EXPECT_EQ(Shown(*page, I::IDC_MANUAL_JOIN), c.chair) << at;
        EXPECT_EQ(Shown(*page, I::IDC_DUAL_VIDEO), c.dualVideo) << at;
        EXPECT_EQ(Shown(*page, I::IDC_ENCRYPTION_AES), c.dualVideo) << at;
        EXPECT_TRUE(Shown(*page, I::IDC_AUTO_ANSWER)) << at;

        page = OpenPage("CCallManagementRingingPage", c.units, c.kind);
        ASSERT_NE(page, nullptr) << at;
        EXPECT_EQ(Shown(*page, R::IDC_INTERNAL), c.internal) << at;
        EXPECT_EQ(Shown(*page, R::IDC_INCOMING_FILE), c.internal) << at;
        // The location buttons must have ids that run from No Sound to Multimedia. The result is 0
        // when none is checked, which the next line turns into an empty text.
        const int32_t checked = page->GetCheckedRadioButton(R::IDC_NO_SOUND, R::IDC_MULTIMEDIA);
        EXPECT_EQ(checked ? page->GetDlgItemText(checked) : "", c.location) << at;

        // A count of 0 marks the selection without multicast. It has no such page to open.
        if (!c.videoCodecs)
            continue;
        page = OpenPage("CCallManagementMulticastPage", c.units, c.kind);
        ASSERT_NE(page, nullptr) << at;
        EXPECT_EQ(Entries(*page, M::IDC_VIDEO_FORMAT).size(), c.videoCodecs) << at;
        // The two lists grow together: three video formats come with six audio formats, two with
        // four. The participants box is stricter and shows for 10017 alone, whose AppVersion is
        // 60000.
        EXPECT_EQ(Entries(*page, M::IDC_AUDIO_FORMAT).size(), c.videoCodecs == 3 ? 6u : 4u) << at;
        EXPECT_EQ(Shown(*page, M::IDC_PARTICIPANTS), c.participants) << at;
    }
    // The ringing location shown as the speakers is not written unless chosen.
    CItemPropertyPage* page = OpenPage("CCallManagementRingingPage", {"10025"});
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(w.Sheet()->Apply());
    // The machine still holds 1, the internal speaker, although the page showed the multimedia
    // speakers. Opening the page and applying must not turn that display into a change.
    EXPECT_EQ(KernelInt("00-AA-00-00-00-19", tables::TARNHWRing::RingLocation), 1);
    // A stored H.264 shows "N/A" where the list lacks it.
    PushInt(tables::DeskTopMultiCast::kId, "10001", tables::DeskTopMultiCast::VideoBroadcastFormat, 8);
    page = OpenPage("CCallManagementMulticastPage", {"10001"});
    ASSERT_NE(page, nullptr);
    // The list for 10001 has two formats and no entry for the pushed value, so "N/A" is selected
    // and not some other format.
    EXPECT_EQ(Selected(*page, M::IDC_VIDEO_FORMAT), "N/A");
    page = OpenPage("CCallManagementMulticastPage", {"10017"});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Selected(*page, M::IDC_VIDEO_FORMAT), "H.263");
}

// Rows come in pairs around a limit. The limits belong to the page as well as to the field: a
// MultipleIntrasSend of 0 is refused on the broadcast page and accepted on the intras page.
TEST_F(DesktopCallPagesTest, EveryNumberIsCheckedAtItsEdges)
{
    // In a refused row stored is a mere filler. The expected value is then the one read before the
    // edit.
    const struct {
        const char* page;
        const char* unit;
        uint64_t kind;
        int32_t id;
        const char* text;
        bool accepted;
        AnyField field;
        int64_t stored; // as the field reads it back (bytes unsigned)
    } cases[] = {
        {"COutgoingCallsPage", "10002", NODE_KIND_KIVO, OutgoingCallsPageIds::IDC_RECENT, "0", false,
         CM::RecentListSize, 0},
        {"COutgoingCallsPage", "10002", NODE_KIND_KIVO, OutgoingCallsPageIds::IDC_RECENT, "1", true, CM::RecentListSize,
         1},
        {"COutgoingCallsPage", "10002", NODE_KIND_KIVO, OutgoingCallsPageIds::IDC_RECENT, "99", true,
         CM::RecentListSize, 99},
        {"COutgoingCallsPage", "10002", NODE_KIND_KIVO, OutgoingCallsPageIds::IDC_RECENT, "100", false,
         CM::RecentListSize, 0},
        {"CCallManagementMulticastPage", "10017", NODE_KIND_DESKTOP, M::IDC_PARTICIPANTS, "1", false,
         RMC::MaxParticipants, 0},
        {"CCallManagementMulticastPage", "10017", NODE_KIND_DESKTOP, M::IDC_PARTICIPANTS, "100", true,
         RMC::MaxParticipants, 100},
        {"CCallManagementMulticastPage", "10017", NODE_KIND_DESKTOP, M::IDC_PARTICIPANTS, "101", false,
         RMC::MaxParticipants, 0},
        {"CCallManagementMulticastPage", "10001", NODE_KIND_DESKTOP, M::IDC_VIDEO_PORT, "65535", true, RMC::VideoPort,
         65535},
        {"CCallManagementMulticastPage", "10001", NODE_KIND_DESKTOP, M::IDC_AUDIO_CONTROL_PORT, "65536", false,
         RMC::AudioControlPort, 0},
        {"CCallManagementMulticastPage", "10001", NODE_KIND_DESKTOP, M::IDC_TTL, "255", true, RMC::TTL, 255},
        {"CCallManagementMulticastPage", "10001", NODE_KIND_DESKTOP, M::IDC_TTL, "256", false, RMC::TTL, 0},
        {"CCallManagementMulticastPage", "10001", NODE_KIND_DESKTOP, M::IDC_PACKET_SIZE, "0", false,
         RMC::MulticastAudioPacketSize, 0},
        {"CCallManagementMulticastPage", "10001", NODE_KIND_DESKTOP, M::IDC_PACKET_SIZE, "255", true,
         RMC::MulticastAudioPacketSize, 255},
        {"CCallManagementIPTVPage", "10001", NODE_KIND_DESKTOP, V::IDC_FREQUENCY, "0", false,
         tables::RPXDeskTopIPTV::AnnouncementFrequency, 0},
        {"CCallManagementIPTVPage", "10001", NODE_KIND_DESKTOP, V::IDC_FREQUENCY, "100000", true,
         tables::RPXDeskTopIPTV::AnnouncementFrequency, 100000},
        {"CCallManagementIPTVPage", "10001", NODE_KIND_DESKTOP, V::IDC_REFRESH, "61", false,
         tables::RPXDeskTopVideo::MultipleIntrasSend, 0},
        {"CCallManagementIPTVPage", "10001", NODE_KIND_DESKTOP, V::IDC_REFRESH, "60", true,
         tables::RPXDeskTopVideo::MultipleIntrasSend, 60},
        // The broadcast page's participants once went to an 8-bit field unchecked: 300 was 44.
        {"CHDBroadcastPage", "10003", NODE_KIND_CORSA, BC::IDC_PARTICIPANTS, "300", false, RMC::MaxParticipants, 0},
        {"CHDBroadcastPage", "10003", NODE_KIND_CORSA, BC::IDC_PARTICIPANTS, "abc", false, RMC::MaxParticipants, 0},
        {"CHDBroadcastPage", "10003", NODE_KIND_CORSA, BC::IDC_PARTICIPANTS, "2", true, RMC::MaxParticipants, 2},
        {"CHDBroadcastPage", "10003", NODE_KIND_CORSA, BC::IDC_FREQUENCY, "100001", false,
         tables::RPXDeskTopIPTV::AnnouncementFrequency, 0},
        {"CHDBroadcastPage", "10003", NODE_KIND_CORSA, BC::IDC_REFRESH, "0", false,
         tables::RPXDeskTopVideo::MultipleIntrasSend, 0},
        {"CHDBroadcastPage", "10003", NODE_KIND_CORSA, BC::IDC_TTL, "0", true, RMC::TTL, 0},
        {"CCommunicationMultipleIntrasPage", "10009", NODE_KIND_DESKTOP, MultipleIntrasPageIds::IDC_INTERVAL, "61",
         false, tables::RPXDeskTopVideo::MultipleIntrasSend, 0},
        {"CCommunicationMultipleIntrasPage", "10009", NODE_KIND_DESKTOP, MultipleIntrasPageIds::IDC_INTERVAL, "0", true,
         tables::RPXDeskTopVideo::MultipleIntrasSend, 0},
        {"CCommunicationMultipleIntrasPage", "10009", NODE_KIND_DESKTOP, MultipleIntrasPageIds::IDC_INTERVAL, "60",
         true, tables::RPXDeskTopVideo::MultipleIntrasSend, 60},
        {"CCallManagementMulticastPage", "10001", NODE_KIND_DESKTOP, M::IDC_VIDEO_CONTROL_PORT, "65536", false,
         RMC::VideoControlPort, 0},
        {"CCallManagementMulticastPage", "10001", NODE_KIND_DESKTOP, M::IDC_AUDIO_PORT, "0", true, RMC::AudioPort, 0},
        {"CHDBroadcastPage", "10003", NODE_KIND_CORSA, BC::IDC_VIDEO_PORT, "65536", false, RMC::VideoPort, 0},
        {"CHDBroadcastPage", "10003", NODE_KIND_CORSA, BC::IDC_AUDIO_PORT, "65535", true, RMC::AudioPort, 65535},
        {"CHDBroadcastPage", "10003", NODE_KIND_CORSA, BC::IDC_TTL, "256", false, RMC::TTL, 0},
        {"CHDBroadcastPage", "10003", NODE_KIND_CORSA, BC::IDC_REFRESH, "60", true,
         tables::RPXDeskTopVideo::MultipleIntrasSend, 60},
        {"CHDBroadcastPage", "10003", NODE_KIND_CORSA, BC::IDC_FREQUENCY, "1", true,
         tables::RPXDeskTopIPTV::AnnouncementFrequency, 1},
    };
    for (const auto& c : cases) {
        const std::string at = std::string(c.page) + " " + c.text;
        // A one-byte field can read back negative: a stored 255 comes as -1, and -1 & 0xFF is 255
        // again. Wider fields are compared as they are.
        const auto read = [&] {
            const int64_t v = KernelInt(c.unit, c.field);
            return c.field.size == 1 ? (v & 0xFF) : v;
        };
        // Accepted values stay in the kernel for later rows. The recent list is set to 1 and then
        // 99, so the refused 100 must leave 99 behind and not the demo's first value.
        const int64_t before = read();
        CItemPropertyPage* page = OpenPage(c.page, {c.unit}, c.kind);
        ASSERT_NE(page, nullptr) << at;
        // A disabled control would fail the row for a reason that has nothing to do with its
        // number.
        ASSERT_TRUE(Enabled(*page, c.id)) << at;
        ASSERT_TRUE(DialogUser(*page).Retype(c.id, c.text)) << at;
        // Three things must agree: an accepted number applies, shows no box and is stored; a
        // refused one fails, shows a box and leaves the field as it was.
        EXPECT_EQ(bool(w.Sheet()->Apply()), c.accepted) << at;
        EXPECT_EQ(Boxes().empty(), c.accepted) << at;
        EXPECT_EQ(read(), c.accepted ? c.stored : before) << at;
        // A refused text is still in its control, so the sheet goes before the next row opens its
        // own.
        w.doc.DestroyPropertySheet();
    }
}

// Restoring counts as an edit of the fields it fills, so one apply carries the defaults to both
// selected units, whatever each held before.
TEST_F(DesktopCallPagesTest, RestoreDefaultsThenApplyWritesTheViewerDefaultsToEveryUnit)
{
    CItemPropertyPage* page = OpenPage("CCallManagementIPTVPage", {"10001", "10009"});
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(DialogUser(*page).Click(V::IDC_RESTORE));
    EXPECT_EQ(page->GetDlgItemText(V::IDC_FREQUENCY), "10");
    EXPECT_EQ(Selected(*page, V::IDC_AUDIO_FORMAT), "G.711 U-law");
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_TRUE(Boxes().empty());
    // The defaults are spread over three tables, so each one has to be reached for both units. An
    // audio format of 3 is the "G.711 U-law" selected above.
    for (const char* unit : {"10001", "10009"}) {
        EXPECT_EQ(KernelInt(unit, tables::RPXDeskTopIPTV::AnnouncementFrequency), 10) << unit;
        EXPECT_EQ(KernelInt(unit, tables::RPXDeskTopVideo::MultipleIntrasSend), 5) << unit;
        EXPECT_EQ(KernelInt(unit, tables::DeskTopIPTV::VideoBroadcastFormat), 1) << unit;
        EXPECT_EQ(KernelInt(unit, tables::DeskTopIPTV::AudioBroadcastFormat), 3) << unit;
    }
}

// The page derives the type from the three marks each time it opens. Units of different types give
// MERGE_MIXED and not one unit's type.
TEST_F(DesktopCallPagesTest, TheQosTypeFollowsTheMarksAndIsNotStored)
{
    const struct {
        std::initializer_list<const char*> units;
        int32_t type;
    } cases[] = {
        {{"10001"}, CBaseQOSPage::TYPE_NONE},       // 0, 0, 0
        {{"10009"}, CBaseQOSPage::TYPE_PRECEDENCE}, // 160, 160, 128
        {{"10017"}, CBaseQOSPage::TYPE_DIFFSERV},   // 46, 34, 0
        {{"10001", "10009"}, MERGE_MIXED},
    };
    for (const auto& c : cases) {
        // GetPriorityType belongs to the QoS page class. The cast gives null for any other page,
        // and the assert then stops the test.
        auto* page = dynamic_cast<CCommunicationQOSPage*>(OpenPage("CCommunicationQOSPage", c.units));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GetPriorityType(), c.type) << testing::PrintToString(std::vector<const char*>(c.units));
    }
    // Choosing DiffServ on 10001 writes its marks, nothing else.
    auto* page = OpenPage("CCommunicationQOSPage", {"10001"});
    ASSERT_TRUE(DialogUser(*page).Click(BaseQOSPageIds::IDC_DIFFSERV));
    ASSERT_TRUE(w.Sheet()->Apply());
    // A DiffServ code point fills the upper six bits of the TOS byte, so 46 is stored as 46 * 4 =
    // 184. The mask is needed because a signed byte would read as -72.
    EXPECT_EQ(KernelInt("10001", tables::RPXDeskTopQOS::TOSForVideo) & 0xFF, 184);
    // The reopened page has just the marks to go by, so finding DiffServ again shows that the
    // marks written were the right ones.
    page = OpenPage("CCommunicationQOSPage", {"10001"});
    EXPECT_EQ(dynamic_cast<CCommunicationQOSPage*>(page)->GetPriorityType(), CBaseQOSPage::TYPE_DIFFSERV);
}

// One auto answer box stands for three stored fields, while a dual video method that cannot be
// shown is left alone when something else is applied.
TEST_F(DesktopCallPagesTest, AutoAnswerAndTheHdChoicesAreWrittenToEveryUnit)
{
    CItemPropertyPage* page = OpenPage("CIncomingCallsPage", {"10017", "10025"});
    ASSERT_NE(page, nullptr);
    // 10017 answers by itself, 10025 not: mixed.
    EXPECT_EQ(page->IsDlgButtonChecked(I::IDC_AUTO_ANSWER), BST_INDETERMINATE);
    // This choice is shown but not touched, so the stored 3 checked further down is the value the
    // units already had.
    EXPECT_EQ(Selected(*page, I::IDC_DUAL_VIDEO), "H.239");
    ASSERT_TRUE(DialogUser(*page).Click(I::IDC_AUTO_ANSWER));
    ASSERT_TRUE(DialogUser(*page).Click(I::IDC_ENCRYPTION_AES));
    ASSERT_TRUE(w.Sheet()->Apply());
    // A click on a mixed box may leave it checked or cleared. The expected value is taken from the
    // control, so the test does not depend on which comes first.
    const int64_t on = page->IsDlgButtonChecked(I::IDC_AUTO_ANSWER) == BST_CHECKED ? 1 : 0;
    for (const char* unit : {"10017", "10025"}) {
        // AnyField wraps the three fields in one type so that they can share a list. All three
        // must follow the single box.
        for (const AnyField& f : {AnyField(CM::AutoAnswerIPCalls), AnyField(CM::AutoAnswerISDNVoiceOnlyCalls),
                                  AnyField(CM::AutoAnswerISDNVideoCalls)})
            EXPECT_EQ(KernelInt(unit, f), on) << unit;
        EXPECT_EQ(KernelInt(unit, tables::HDProperties::EncryptionMode), 2) << unit;
        EXPECT_EQ(KernelInt(unit, tables::HDProperties::DualVideoMode), 3) << unit;
    }
    // Differing methods, and a method the list lacks, show "N/A"; applying keeps them.
    PushInt(tables::HDProperties::kId, "10025", tables::HDProperties::DualVideoMode, 1);
    page = OpenPage("CIncomingCallsPage", {"10025"});
    // Mode 1 has no entry in this unit's list, so even a single unit shows "N/A".
    EXPECT_EQ(Selected(*page, I::IDC_DUAL_VIDEO), "N/A");
    page = OpenPage("CIncomingCallsPage", {"10017", "10025"});
    EXPECT_EQ(Selected(*page, I::IDC_DUAL_VIDEO), "N/A");
    // Changing the encryption gives the apply something to write to both units. The dual video
    // choice, still at "N/A", must leave 3 and 1 in place.
    ASSERT_TRUE(DialogUser(*page).Click(I::IDC_ENCRYPTION_NONE));
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt("10017", tables::HDProperties::DualVideoMode), 3);
    EXPECT_EQ(KernelInt("10025", tables::HDProperties::DualVideoMode), 1);
    EXPECT_EQ(KernelInt("10025", tables::HDProperties::EncryptionMode), 0);
}

// A merged text may stand for units that spell it differently, so the page must write a field back
// just where the user typed, or it would overwrite one unit's spelling with the other's.
TEST_F(DesktopCallPagesTest, UserDataIsMergedByEachFieldsCaseRuleAndWrittenOnlyWhereTouched)
{
    // 10017 is Dana Reyes, 10033 Kim Ortega; last names differing only in case merge to the
    // first, notes do not.
    PushText(RU::kId, "10033", RU::LastName, "REYES");
    // The notes differ in case alone, as the last names do. They come out as "N/A" while the name
    // merges, so the rule belongs to the field and not to the page.
    PushText(U::kId, "10017", U::Notes, "note");
    PushText(U::kId, "10033", U::Notes, "NOTE");
    CItemPropertyPage* page = OpenPage("CUserDataGeneralPage", {"10017", "10033"});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetDlgItemText(UserDataGeneralPageIds::IDC_LAST_NAME), "Reyes");
    EXPECT_EQ(page->GetDlgItemText(UserDataGeneralPageIds::IDC_NOTES), "N/A");
    // A picture cannot be edited for two users at once.
    EXPECT_FALSE(Enabled(*page, UserDataGeneralPageIds::IDC_PICTURE));
    page = OpenPage("CUserDataLocationPage", {"10017", "10033"});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetDlgItemText(UserDataLocationPageIds::IDC_CITY), "Lyon") << "cities merge without case";

    // A first name typed goes to table 120 only; a unit without its table-33 record still
    // gets it.
    ASSERT_TRUE(PushRow(U::kId, "10033", DB_DELETE));
    // Without the wait the page could open while the deleted record is still cached, and the case
    // of a missing record would go untested.
    ASSERT_TRUE(w.Pump([&] { return !w.Server()->FindRecord("10033", U::kId); }));
    page = OpenPage("CUserDataGeneralPage", {"10017", "10033"});
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(DialogUser(*page).Retype(UserDataGeneralPageIds::IDC_FIRST_NAME, "Alex"));
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_TRUE(Boxes().empty());
    for (const char* unit : {"10017", "10033"})
        EXPECT_EQ(KernelText(unit, RU::FirstName), "Alex") << unit;
    // The page showed "Reyes" for both, but the last name was not touched, so 10033 keeps its own
    // spelling.
    EXPECT_EQ(KernelText("10033", RU::LastName), "REYES");
    // The "N/A" shown for differing notes is a placeholder and must not reach the record as text.
    EXPECT_EQ(KernelText("10017", U::Notes), "note");
    // The city is checked on 10017 alone, because the record that would hold it for 10033 was
    // deleted above.
    EXPECT_EQ(KernelText("10017", U::City), "Lyon");

    // The voice number takes at most 32 characters.
    page = OpenPage("CUserDataLocationPage", {"10017"});
    ASSERT_TRUE(DialogUser(*page).Retype(UserDataLocationPageIds::IDC_VOICE1, std::string(40, '7')));
    // Of the 40 sevens typed the control keeps 32, so the limit works while typing and not first
    // on apply.
    EXPECT_EQ(page->GetDlgItemText(UserDataLocationPageIds::IDC_VOICE1).size(), 32u);
}

// Some fields make no sense for a template, which stands for no single person or multicast
// address. They are disabled even when a real unit is selected with it.
TEST_F(DesktopCallPagesTest, ATemplateLeavesItsUsersNamesAndItsBroadcastAddressAlone)
{
    // The sheet is built by hand because OpenPage gives all its units one kind, and this selection
    // needs a template beside a Kivo.
    SelectionInfo sel;
    sel.Add(NODE_KIND_TEMPLATE, "Kivo", w.Server());
    sel.Add(NODE_KIND_KIVO, "10002", w.Server());
    CPropertyPageSet pages;
    pages.Add({PAGE_CATEGORY_NONE, {&CUserInfoKivoPage::kClass}});
    auto made = std::make_unique<CMultiPropertySheet>(&w.doc);
    // The document takes over ownership of the sheet on the next line, so the plain pointer is
    // kept for the calls that follow.
    CMultiPropertySheet* sheet = made.get();
    w.doc.SetPropertySheet(std::move(made));
    // The sheet is filled with its one page before it is created. The page is then fetched by
    // index 0.
    sheet->Fill(&sel, &pages, PAGE_CATEGORY_NONE, false);
    ASSERT_TRUE(sheet->Create());
    sheet->SetActivePage(0);
    CItemPropertyPage& page = *sheet->GetItemPage(0);
    using K = UserInfoKivoPageIds;
    // One template in the selection is enough to lock the names and the e-mail, although 10002
    // alone is a user's unit.
    for (int32_t id : {K::IDC_FIRST_NAME, K::IDC_LAST_NAME, K::IDC_EMAIL})
        EXPECT_FALSE(Enabled(page, id)) << id;
    // The company is not personal to one user, so it stays editable and shows that the page is not
    // locked as a whole.
    EXPECT_TRUE(Enabled(page, K::IDC_COMPANY));
    // The sheet owns its pages, so the page reference above must not be used after this line.
    w.doc.DestroyPropertySheet();

    // Nor does a template take a broadcast address; its other settings stay editable.
    CItemPropertyPage* multicast = OpenPage("CCallManagementMulticastPage", {"DeskTop"}, NODE_KIND_TEMPLATE);
    ASSERT_NE(multicast, nullptr);
    EXPECT_FALSE(Enabled(*multicast, MulticastPageIds::IDC_ADDRESS));
    EXPECT_TRUE(Enabled(*multicast, MulticastPageIds::IDC_VIDEO_PORT));
}

} // namespace
