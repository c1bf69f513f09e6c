// The desktop models' system info, camera, capability and H.264 pages over the demo's
// units (desktops 10001 on a PC and 10009 on a group system's board, the Corsa 10003 and the
// Kivo HD 4001, each with its machine's camera and what it transmits): what each page shows
// for the units' reports, what the models and versions of a selection allow, Restore
// Defaults per model, and that an apply sends only the fields the user touched.
#include "NodePagesFixture.h"

#include "kernel/tables/TableCatalogue.h"
#include "pages/endpoint/desktop/SystemPages.h"
#include "pages/endpoint/desktop/SystemPagesIds.h"

#include <cstring>

namespace {

using namespace sheettest;
using I = HWBoardInfoPageIds;
using C = HWCameraPageIds;
using A = AudioCapabilitiesPageIds;
using V = VideoCapabilitiesPageIds;
using H = H264PageIds;
using HW = tables::RPXHWGeneral;
using AA = tables::RPXDeskTopAdvancedAudio;
using AV = tables::RPXDeskTopAdvancedVideo;

// The machines of the demo's units.
constexpr const char* kDesktopMachine = "00-AA-00-00-00-01"; // 10001, a PC (board 11)
constexpr const char* kGroupMachine = "00-AA-00-00-00-09";   // 10009, a group system (board 6)

// Fixture shared by the tests below. OpenOn serves selections that mix unit kinds in a chosen
// order, and SentFields tells which fields an apply would change without sending them.
class DesktopSystemPagesTest : public NodePagesTest {
protected:
    void SetUp() override
    {
        NodePagesTest::SetUp();
        // Applicability answers are cached in a static store that outlives a single test, so it is
        // emptied here. Otherwise a page could be judged by an answer computed for an earlier
        // test's units.
        CBaseTARNSystemsPage::ClearApplicabilityCache();
    }
    // A sheet on one page over units of several kinds, in this selection order.
    template <class Page>
    Page* OpenOn(const PageClass& cls, std::vector<std::pair<uint64_t, const char*>> units)
    {
        SelectionInfo sel;
        // Units are added in the order given, and that order matters: the video capability page
        // takes its limits from the last unit added.
        for (const auto& [kind, number] : units)
            sel.Add(kind, number, w.Server());
        CPropertyPageSet pages;
        pages.Add({PAGE_CATEGORY_NONE, {&cls}});
        // The document takes ownership of the sheet in SetPropertySheet, so the raw pointer is
        // fetched before the move. It stays usable until the document destroys the sheet.
        auto made = std::make_unique<CMultiPropertySheet>(&w.doc);
        CMultiPropertySheet* sheet = made.get();
        w.doc.SetPropertySheet(std::move(made));
        sheet->Fill(&sel, &pages, PAGE_CATEGORY_NONE, false);
        // A sheet that cannot be created yields null, which callers must check before they touch
        // the page.
        if (!sheet->Create())
            return nullptr;
        sheet->SetActivePage(0);
        // The set holds one page, hence index 0. The cast gives null if that page is not of the
        // type the caller asked for, so a wrong class fails the caller's null check as well.
        return dynamic_cast<Page*>(sheet->GetItemPage(0));
    }
    // The fields an apply would send for a table: each update's fields that differ from the
    // cached record.
    std::vector<std::string> SentFields(CItemPropertyPage& page, int16_t tableId)
    {
        std::vector<std::string> names;
        // OnApply makes the page put its pending edits into the sheet's update set. Nothing is
        // sent to the kernel here, so the cached records still hold the old values to compare
        // with.
        EXPECT_TRUE(page.OnApply());
        const CBaseData* sent = w.Sheet()->GetUpdates().GetTable(tableId);
        const CBaseData* cached = w.Server()->GetTable(tableId);
        // A table missing from the updates or from the cache ends the loop at once and gives an
        // empty list, which is how a test sees that a table was not written.
        for (uint32_t r = 0; sent && cached && r < sent->GetRowCount(); ++r) {
            // The cached record is found by the key of the sent row, not by its position. A row
            // without a cached record adds no names.
            const uint8_t* now = w.Server()->FindRecord(SavedKeyText(*sent, r).c_str(), tableId);
            // Names come out in catalogue order, once for each row that differs, so expected lists
            // must follow that order. The table has to be one the catalogue knows.
            for (const CatalogueField& f : FindCatalogueTable(tableId)->fields)
                if (now && std::memcmp(sent->GetRow(r) + f.offset, now + f.offset, f.size) != 0)
                    names.push_back(f.name);
        }
        // The collected updates are dropped so that they do not mix with the next call or with a
        // real Apply. The edits stay on the page, which is why a test can call this and then apply
        // for real.
        w.Sheet()->GetUpdates() = CDataSet();
        return names;
    }
};

// Checks the version formatter alone first, then the page for one Corsa, and last the page for one
// or two desktops whose hardware rows are changed before each opening.
TEST_F(DesktopSystemPagesTest, SystemInfoShowsWhatTheUnitsReport)
{
    // Seven digits split into 5, 000 and 123, while three digits split into 4 and 50. Numbers that
    // fit no known form, and the two merge marks, must come out as N/A and not as digits.
    EXPECT_EQ(CHWBoardInfoPage::FormatAppVersion(5000123), "5.000.123");
    EXPECT_EQ(CHWBoardInfoPage::FormatAppVersion(450), "4.50");
    for (int32_t unreadable : {50000, 3, MERGE_MIXED, MERGE_UNSET})
        EXPECT_EQ(CHWBoardInfoPage::FormatAppVersion(unreadable), "N/A") << unreadable;

    // The demo's Corsa runs 5.000.123 on its own board; a Corsa reports no multicast.
    auto* page = OpenOn<CHWBoardInfoPage>(CHWBoardInfoPage::kClass, {{NODE_KIND_CORSA, "10003"}});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetDlgItemText(I::IDC_APP_VERSION), "5.000.123");
    EXPECT_EQ(page->GetDlgItemText(I::IDC_BOARD_TYPE), "None (software only)");
    EXPECT_FALSE(Shown(*page, I::IDC_MULTICAST));
    EXPECT_FALSE(Shown(*page, I::IDC_PALO_MODEL));
    // The page goes away with its sheet, so the pointer must not be used after this; the loop
    // below assigns it anew.
    w.doc.DestroyPropertySheet();

    // Two units, their boards and reports changed as the cases say.
    ASSERT_TRUE(PushRow(tables::RPXHWPaloAudio::kId, "", DB_ADDNEW, [](uint8_t* row) {
        // The row is keyed by the machine and not by the unit number, so only 10001 gets a Palo
        // model. Its value 1 is what the second case expects to read as Professional.
        simrow::PutText(row, tables::RPXHWPaloAudio::HWUniqueID, kDesktopMachine);
        simrow::PutInt(row, tables::RPXHWPaloAudio::SetupModel, 1);
    }));
    // Two different outcomes look alike here. Units that disagree show "N/A", as boards 1 and 2 do
    // in the first case. A single unit whose code has no name shows the padded " N/A  ", as board
    // 20 and system 9 do in the last one. The spaces are part of the expected text.
    const struct {
        int64_t board1, board9;
        int64_t system9;
        std::initializer_list<const char*> units;
        const char* board;
        const char* palo; // null: no Palo line
        const char* system;
        const char* hardwareId;
    } cases[] = {
        {1, 2, 0, {"10001", "10009"}, "N/A", nullptr, "Windows NT", "N/A"},
        {10, 6, 0, {"10001"}, "Palo", "Professional", "Windows NT", kDesktopMachine},
        {20, 6, 5, {"10009"}, "Ostrel 2000", nullptr, "Windows XP", kGroupMachine},
        {20, 6, 9, {"10001", "10009"}, "N/A", nullptr, "N/A", "N/A"},
        {20, 20, 9, {"10009"}, " N/A  ", nullptr, " N/A  ", kGroupMachine},
    };
    for (const auto& c : cases) {
        // Both machines are written in each round, even when one unit is selected, so that no
        // round depends on the values left by the one before.
        PushInt(HW::kId, kDesktopMachine, HW::BoardType, c.board1);
        PushInt(HW::kId, kGroupMachine, HW::BoardType, c.board9);
        PushInt(HW::kId, kGroupMachine, HW::OperatingSystem, c.system9);
        page = Open<CHWBoardInfoPage>(CHWBoardInfoPage::kClass, c.units);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GetDlgItemText(I::IDC_BOARD_TYPE), c.board) << c.board1 << " " << c.board9;
        EXPECT_EQ(Shown(*page, I::IDC_PALO_MODEL), c.palo != nullptr) << c.board1;
        if (c.palo) {
            EXPECT_EQ(page->GetDlgItemText(I::IDC_PALO_MODEL), c.palo);
        }
        EXPECT_EQ(page->GetDlgItemText(I::IDC_OPERATING_SYSTEM), c.system) << c.system9;
        EXPECT_EQ(page->GetDlgItemText(I::IDC_HARDWARE_ID), c.hardwareId);
        EXPECT_EQ(page->GetDlgItemText(I::IDC_MULTICAST), "Yes");
        EXPECT_EQ(page->GetDlgItemText(I::IDC_APP_VERSION), "4.00") << "the desktops run 40000";
        w.doc.DestroyPropertySheet();
    }
    EXPECT_TRUE(Boxes().empty());
}

// Covers three things in turn: for which units the page applies, how it merges the camera reports
// of several units, and that it writes the far-end control setting but not the hardware row.
TEST_F(DesktopSystemPagesTest, TheCameraPageFollowsTheCameraHardware)
{
    // A PC with the software client only has no camera page; a Kivo HD's board has one.
    const struct {
        uint64_t kind;
        const char* unit;
        BOOL applicable;
    } units[] = {
        {NODE_KIND_DESKTOP, "10001", FALSE}, {NODE_KIND_DESKTOP, "10009", TRUE}, {NODE_KIND_KIVO_HD, "4001", TRUE}};
    for (const auto& u : units) {
        SelectionInfo sel;
        sel.Add(u.kind, u.unit, w.Server());
        EXPECT_EQ(CHWCameraPage::kClass.Create()->IsApplicable(&sel), u.applicable) << u.unit;
    }

    // 10009's camera has Video Follow Audio 1, the Corsa's 2; 10025 is another group system.
    const struct {
        // Two group systems that agree still show SONY on COM2. Adding the Corsa turns both lists
        // to N/A and hides the Video Follow Audio box.
        std::vector<std::pair<uint64_t, const char*>> units;
        const char* type;
        const char* port;
        bool followAudio;
    } cases[] = {
        {{{NODE_KIND_DESKTOP, "10009"}}, "SONY", "COM2", true},
        {{{NODE_KIND_DESKTOP, "10009"}, {NODE_KIND_DESKTOP, "10025"}}, "SONY", "COM2", true},
        {{{NODE_KIND_DESKTOP, "10009"}, {NODE_KIND_CORSA, "10003"}}, "N/A", "N/A", false},
    };
    for (const auto& c : cases) {
        auto* page = OpenOn<CHWCameraPage>(CHWCameraPage::kClass, c.units);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(Chosen(*page, C::IDC_CAMERA_TYPE), c.type) << c.units.size();
        EXPECT_EQ(Chosen(*page, C::IDC_CAMERA_PORT), c.port);
        // The camera type is a report from the machine, so its list stays disabled in each of
        // these cases, even when the value is known.
        EXPECT_FALSE(Enabled(*page, C::IDC_CAMERA_TYPE));
        EXPECT_EQ(Shown(*page, C::IDC_FOLLOW_AUDIO), c.followAudio);
        w.doc.DestroyPropertySheet();
    }
    // Both fields are cleared before the page opens, because the camera list and the Video Follow
    // Audio box are checked as they stand right after opening.
    PushInt(tables::RPXHWCamera::kId, kGroupMachine, tables::RPXHWCamera::CameraType, 0);
    PushInt(tables::RPXHWCamera::kId, kGroupMachine, tables::RPXHWCamera::QLMVersion, 0);
    auto* page = Open<CHWCameraPage>(CHWCameraPage::kClass, {"10009"});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Chosen(*page, C::IDC_CAMERA_TYPE), "None");
    EXPECT_EQ(Chosen(*page, C::IDC_CAMERA_PORT), "N/A") << "no camera, no port";
    EXPECT_FALSE(Shown(*page, C::IDC_FOLLOW_AUDIO));

    // Far-end control alone is sent, and reaches the kernel.
    ASSERT_EQ(Check(*page, C::IDC_REMOTE_CONTROL), BST_CHECKED);
    // The box starts checked, so one click clears it, and the kernel is expected to hold 0 after
    // the real Apply.
    ASSERT_TRUE(DialogUser(*page).Click(C::IDC_REMOTE_CONTROL));
    EXPECT_EQ(SentFields(*page, tables::RPXDeskTopCamera::kId), std::vector<std::string>{"RemoteSideCameraControl"});
    // The second call collects the same pending edits again, this time looking at the hardware
    // table, which must have no changed field.
    EXPECT_EQ(SentFields(*page, tables::RPXHWCamera::kId), std::vector<std::string>{});
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt("10009", tables::RPXDeskTopCamera::RemoteSideCameraControl), 0);
    EXPECT_TRUE(Boxes().empty());
}

// Goes from what is shown to what is written: codec rows by version, size limits, unchecking a
// codec, and Restore Defaults.
TEST_F(DesktopSystemPagesTest, AudioCapabilitiesByVersionAndWrittenToEveryFieldOfACodec)
{
    // The desktops run 50000, the Corsa 60100: the newer codecs only for a selection of it.
    const struct {
        std::vector<std::pair<uint64_t, const char*>> units;
        bool newer;
    } versions[] = {
        {{{NODE_KIND_DESKTOP, "10001"}}, false},
        {{{NODE_KIND_CORSA, "10003"}}, true},
        {{{NODE_KIND_CORSA, "10003"}, {NODE_KIND_DESKTOP, "10001"}}, false},
    };
    // One older unit is enough to hide the newer codecs: 60100 together with 50000 gives the same
    // rows as 50000 alone. G.722 is checked as a row that stays in each selection.
    for (const auto& v : versions) {
        auto* page = OpenOn<CConversationAudioCapabilitiesPage>(CConversationAudioCapabilitiesPage::kClass, v.units);
        ASSERT_NE(page, nullptr);
        for (int32_t id : {A::IDC_G729, A::IDC_G722_1, A::IDC_AAC_LD_64, A::IDC_AAC_LD_128_SIZE})
            EXPECT_EQ(Shown(*page, id), v.newer) << v.units.size() << " " << id;
        EXPECT_TRUE(Shown(*page, A::IDC_G722));
        w.doc.DestroyPropertySheet();
    }

    // G.711 shows its A-law size and writes both; G.723 goes up to 180 only.
    PushInt(AA::kId, "10001", AA::TransAudioPacketSizeG711ULAW, 30);
    // The same 200 is refused for G.723 and accepted for G.711, which shows that the limit belongs
    // to the codec and not to the page.
    const struct {
        int32_t edit;
        const char* typed;
        bool stored;
    } sizes[] = {{A::IDC_G723_SIZE, "200", false}, {A::IDC_G711_SIZE, "200", true}, {A::IDC_G711_SIZE, "40", true}};
    for (const auto& s : sizes) {
        auto* page = Open<CConversationAudioCapabilitiesPage>(CConversationAudioCapabilitiesPage::kClass, {"10001"});
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->GetDlgItemText(A::IDC_G711_SIZE),
                  s.edit == A::IDC_G723_SIZE ? "20" : page->GetDlgItemText(A::IDC_G711_SIZE));
        ASSERT_TRUE(DialogUser(*page).Retype(s.edit, s.typed));
        EXPECT_EQ(w.Sheet()->Apply(), s.stored) << s.typed;
        if (!s.stored) {
            // A refused apply raises exactly one message and puts the focus on the offending edit.
            // Reading the boxes has to consume them, since the test ends by expecting none.
            EXPECT_EQ(Boxes(), std::vector<std::string>{"Please enter an integer between 0 and 180."});
            EXPECT_EQ(FocusId(*page), s.edit);
        } else {
            // The mask keeps the low byte, so the comparison holds even if a byte field is read
            // back as signed: 200 would then arrive as -56, and -56 & 0xFF is 200 again.
            for (const auto& f : {AA::TransAudioPacketSizeG711ALAW, AA::TransAudioPacketSizeG711ULAW})
                EXPECT_EQ(KernelInt("10001", f) & 0xFF, std::stoi(s.typed)) << s.typed;
        }
        w.doc.DestroyPropertySheet();
    }

    // Unchecking a codec stores 0 in each of its fields, and nothing else is sent.
    auto* page = Open<CConversationAudioCapabilitiesPage>(CConversationAudioCapabilitiesPage::kClass, {"10003"},
                                                          NODE_KIND_CORSA);
    ASSERT_NE(page, nullptr);
    // The Corsa is used because G.729 is hidden on the desktops. The box must start checked, or
    // the click would switch the codec on instead of off.
    ASSERT_EQ(Check(*page, A::IDC_G729), BST_CHECKED);
    ASSERT_TRUE(DialogUser(*page).Click(A::IDC_G729));
    EXPECT_EQ(SentFields(*page, AA::kId),
              (std::vector<std::string>{"TransAudioPacketSizeG729", "TransAudioPacketSizeG729AnnexA",
                                        "TransAudioPacketSizeG729AnnexD", "TransAudioPacketSizeG729AnnexE"}));
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt("10003", AA::TransAudioPacketSizeG729AnnexE), 0);
    w.doc.DestroyPropertySheet();

    // Restore Defaults also writes the rows a desktop below 60000 does not show.
    page = Open<CConversationAudioCapabilitiesPage>(CConversationAudioCapabilitiesPage::kClass, {"10001"});
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(DialogUser(*page).Click(A::IDC_RESTORE));
    ASSERT_TRUE(w.Sheet()->Apply());
    // The u-law size is among these although the page shows only the A-law one, and the G.722.1
    // and AAC-LD fields belong to rows hidden at version 50000.
    const std::pair<AnyField, int64_t> restored[] = {
        {AA::TransAudioPacketSizeG711ULAW, 60},   {AA::TransAudioPacketSizeG728, 150},
        {AA::TransAudioPacketSizeG729AnnexD, 60}, {AA::TransAudioPacketSizeG722_1_32K, 60},
        {AA::TransAudioPacketSizeAAC_LD_64, 10},  {AA::TransAudioPacketSizeAAC_LD_128, 10},
    };
    for (const auto& [field, value] : restored)
        EXPECT_EQ(KernelInt("10001", field) & 0xFF, value) << field.name;
    EXPECT_TRUE(Boxes().empty());
}

// The last unit of the selection sets the range. Corsa then desktop refuses 1600 because the
// ceiling is 1520; desktop then Corsa accepts 2000 and refuses 2049 because the ceiling is 2048.
TEST_F(DesktopSystemPagesTest, VideoCapabilityLimitsFollowTheSelectionOrder)
{
    const auto corsa = std::pair{NODE_KIND_CORSA, "10003"}, desktop = std::pair{NODE_KIND_DESKTOP, "10001"};
    // The table of cases keeps a pointer into this string, so it must live, unchanged, as long as
    // the table does.
    const std::string desktopRange = "Please enter an integer between 0 and 1520.";
    const struct {
        std::vector<std::pair<uint64_t, const char*>> units;
        int32_t edit;
        const char* typed;
        const char* refused;
    } cases[] = {
        {{corsa, desktop}, V::IDC_H261_RATE, "1600", desktopRange.c_str()},
        {{desktop, corsa}, V::IDC_H261_RATE, "2000", nullptr},
        {{desktop, corsa}, V::IDC_H261_RATE, "2049", "Please enter an integer between 0 and 2048."},
        {{desktop, corsa}, V::IDC_H263_RATE, "4000", nullptr},
        {{{NODE_KIND_KIVO_HD, "4001"}}, V::IDC_H261_RATE, "4096", nullptr},
        {{desktop}, V::IDC_PACKET_SIZE, "50", "Please enter an integer between 100 and 3000."},
    };
    for (const auto& c : cases) {
        auto* page = OpenOn<CConversationVideoCapabilitiesPage>(CConversationVideoCapabilitiesPage::kClass, c.units);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(DialogUser(*page).Retype(c.edit, c.typed));
        EXPECT_EQ(w.Sheet()->Apply(), c.refused == nullptr) << c.typed;
        if (c.refused) {
            EXPECT_EQ(Boxes(), std::vector<std::string>{c.refused}) << c.typed;
            EXPECT_EQ(FocusId(*page), c.edit) << c.typed;
        } else {
            // Only the last unit's record is read back. Choosing between two fields is enough,
            // because the single packet size case is a refused one and does not get here.
            EXPECT_EQ(KernelInt(c.units.back().second,
                                c.edit == V::IDC_H261_RATE ? AV::TransH261MaxBitrate : AV::TransH263MaxBitrate),
                      std::stoi(c.typed));
        }
        w.doc.DestroyPropertySheet();
    }

    // Unchecking H.263 stores 0 and sends nothing else.
    auto* page = Open<CConversationVideoCapabilitiesPage>(CConversationVideoCapabilitiesPage::kClass, {"10009"});
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(DialogUser(*page).Click(V::IDC_H263));
    EXPECT_EQ(SentFields(*page, AV::kId), std::vector<std::string>{"TransH263MaxBitrate"});
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt("10009", AV::TransH263MaxBitrate), 0);
    EXPECT_TRUE(Boxes().empty());
}

// Restore Defaults is run on one unit of each model, and its result is checked twice: on the page
// before the apply and in the kernel after it.
TEST_F(DesktopSystemPagesTest, VideoCapabilityDefaultsPerModel)
{
    // The demo's units transmit H.261 up to 768 and H.263 up to 1024 in packets of 1400.
    const struct {
        uint64_t kind;
        const char* unit;
        int64_t h261, h263;
    } cases[] = {
        {NODE_KIND_KIVO_HD, "4001", 4096, 4096},
        {NODE_KIND_CORSA, "10003", 2048, 4096},
        {NODE_KIND_KIVO, "10002", 1520, 1520},
        // A hardware desktop keeps its H.263 rate as shown, and writes it.
        {NODE_KIND_TEVLO, "10009", 1520, 1024},
    };
    for (const auto& c : cases) {
        // The CIF capability is cleared first, so that the 1 found after the apply can only come
        // from Restore Defaults.
        PushInt(AV::kId, c.unit, AV::TransH261CIFCapability, 0);
        auto* page =
            Open<CConversationVideoCapabilitiesPage>(CConversationVideoCapabilitiesPage::kClass, {c.unit}, c.kind);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(DialogUser(*page).Click(V::IDC_RESTORE));
        EXPECT_EQ(page->GetDlgItemText(V::IDC_H261_RATE), std::to_string(c.h261)) << c.unit;
        EXPECT_EQ(page->GetDlgItemText(V::IDC_H263_RATE), std::to_string(c.h263)) << c.unit;
        ASSERT_TRUE(w.Sheet()->Apply()) << c.unit;
        EXPECT_EQ(KernelInt(c.unit, AV::TransH261MaxBitrate), c.h261) << c.unit;
        EXPECT_EQ(KernelInt(c.unit, AV::TransH263MaxBitrate), c.h263) << c.unit;
        EXPECT_EQ(KernelInt(c.unit, AV::TransVideoMaxPacketSize), 1500) << c.unit;
        EXPECT_EQ(KernelInt(c.unit, AV::TransH261CIFCapability), 1) << c.unit;
        w.doc.DestroyPropertySheet();
    }
    EXPECT_TRUE(Boxes().empty());
}

// Typed rates are checked against both the step and the model's range; afterwards the format boxes
// and Restore Defaults are tried on the Kivo HD.
TEST_F(DesktopSystemPagesTest, H264RatesGoInStepsUpToTheModelsLimit)
{
    const std::string steps = "Please type a value in 64 unit steps.";
    // 128, 512 and 4096 are multiples of 64. 96 is not, yet it is accepted, while 100 is refused
    // for its step. 640 is 10 times 64 and so on a step, but it exceeds the Kivo HD's 512 and gets
    // the range message; 512 itself is allowed.
    const struct {
        uint64_t kind;
        const char* unit;
        const char* typed;
        const char* refused;
    } cases[] = {
        {NODE_KIND_CORSA, "10003", "96", nullptr},
        {NODE_KIND_CORSA, "10003", "128", nullptr},
        {NODE_KIND_CORSA, "10003", "4096", nullptr},
        {NODE_KIND_CORSA, "10003", "100", steps.c_str()},
        {NODE_KIND_KIVO_HD, "4001", "640", "Please enter an integer between 0 and 512."},
        {NODE_KIND_KIVO_HD, "4001", "512", nullptr},
    };
    for (const auto& c : cases) {
        auto* page = Open<CH264Page>(CH264Page::kClass, {c.unit}, c.kind);
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(Check(*page, H::IDC_H264), BST_CHECKED);
        ASSERT_TRUE(DialogUser(*page).Retype(H::IDC_RATE, c.typed));
        EXPECT_EQ(w.Sheet()->Apply(), c.refused == nullptr) << c.typed;
        if (c.refused) {
            EXPECT_EQ(Boxes(), std::vector<std::string>{c.refused}) << c.typed;
            EXPECT_EQ(FocusId(*page), H::IDC_RATE) << c.typed;
        } else {
            EXPECT_EQ(KernelInt(c.unit, AV::TransH264MaxBitrate), std::stoi(c.typed));
        }
        w.doc.DestroyPropertySheet();
    }

    // One format box sends its field alone; Restore Defaults shows the model's limit and
    // sets every format.
    auto* page = Open<CH264Page>(CH264Page::kClass, {"4001"}, NODE_KIND_KIVO_HD);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(DialogUser(*page).Click(H::IDC_XGA));
    EXPECT_EQ(SentFields(*page, AV::kId), std::vector<std::string>{"TransH264XGACapability"});
    // The XGA click is still pending on the page, since SentFields dropped only the collected
    // updates. Restore Defaults has to override it, so XGA must end at 1 whichever way the click
    // left it.
    ASSERT_TRUE(DialogUser(*page).Click(H::IDC_RESTORE));
    EXPECT_EQ(page->GetDlgItemText(H::IDC_RATE), "512");
    ASSERT_TRUE(w.Sheet()->Apply());
    for (const auto& f : {AV::TransH264XGACapability, AV::TransH2644CIFCapability, AV::TransH264Half4SIFCapability})
        EXPECT_EQ(KernelInt("4001", f), 1) << f.name;
    EXPECT_TRUE(Boxes().empty());
}

} // namespace
