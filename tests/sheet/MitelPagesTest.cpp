// The PBX phone's pages against the simulated kernel: which fields can be typed by what
// is stored and by the template, the extension's checks, pairing a phone with a video
// endpoint (the offline warning, the question when the endpoint is another phone's), the
// steps of delay and bandwidth, and the application mask round trips.
#include "NodePagesFixture.h"

#include "res/StringTable.h"
#include "res/dialogs/MitelPagesIds.h"
#include "ui/ListControls.h"
#include "ui/UserInput.h"

namespace {

using namespace sheettest;
using P = tables::MitelPhone;
using Ph = MitelPhonePageIds;
using V = MitelVideoPageIds;
using A = SonaraAppsIds;

class MitelPagesTest : public NodePagesTest {
protected:
    // Destroys the open sheet first, so the new page is built from the rows as they are now.
    // Pointers to the former page or its controls must not be used after this call. An unknown
    // class name gives null, which callers assert on.
    CItemPropertyPage* OpenPage(const char* cls, std::initializer_list<const char*> numbers,
                                uint64_t kind = NODE_KIND_SONARA_PHONE)
    {
        w.doc.DestroyPropertySheet();
        const PageClass* page = FindPageClass(cls);
        return page ? Open<CItemPropertyPage>(*page, numbers, kind) : nullptr;
    }
    // Another administrator changes a phone's row; the console has it once it is pushed.
    void PushPhone(const std::string& number, const std::function<void(uint8_t*)>& edit, const AnyField& field,
                   int64_t value)
    {
        ASSERT_TRUE(PushRow(P::kId, number, DB_UPDATE, edit));
        // Pushing the row is not enough, as the console takes it in while messages are pumped. The
        // wait ends once the console's own copy of the row exists and the given field reads as the
        // given value, so a field that the edit changes makes it a real wait for that edit.
        ASSERT_TRUE(w.Pump([&] {
            const uint8_t* row = w.Server()->FindRecord(number.c_str(), P::kId);
            int64_t v = 0;
            return row && CBindingEngine::ReadInt(*w.Server()->GetTable(P::kId), row, field, v) && v == value;
        }));
    }
    // A missing node gives -2 and not -1, because -1 is what an unpaired phone holds in VideoPair;
    // a wrong number can then never pass as "no pair".
    int64_t UniqueIdOf(const char* number)
    {
        const uint8_t* node = w.Server()->FindRecord(number, N::kId);
        return node ? simrow::GetInt(node, N::UniqueID) : -2;
    }
    static int32_t Check(CDialog& page, int32_t id) { return page.GetDlgItemAs<CButton>(id)->GetCheck(); }
};

TEST_F(MitelPagesTest, PhoneFieldsAreTypedOnceOrInTheTemplate)
{
    // 10007 has its addresses, extension "2007" and PBX; 10015 no MAC address; 10023 no
    // phone row; 10031 extension "*".
    ASSERT_TRUE(PushRow(P::kId, "", DB_ADDNEW, [](uint8_t* row) {
        simrow::PutText(row, P::Number, "10031");
        simrow::PutText(row, P::MonitorNumber, "*");
    }));
    // The page reads the console's copy, so the new row must have arrived before the loop opens
    // 10031.
    ASSERT_TRUE(w.Pump([&] { return w.Server()->FindRecord("10031", P::kId) != nullptr; }));
    // A stored value closes its field: 10007 has everything and nothing can be typed, while a
    // missing MAC address leaves that one field open. The extension "*" counts as not yet given,
    // so 10031 can still take one. The PBX can be chosen in the template alone.
    const struct {
        const char* number;
        uint64_t kind;
        bool ip, mac, pbx, extension;
    } cases[] = {
        {"10007", NODE_KIND_SONARA_PHONE, false, false, false, false},
        {"10015", NODE_KIND_SONARA_PHONE, false, true, false, false},
        {"10023", NODE_KIND_SONARA_PHONE, false, true, false, false},
        {"10031", NODE_KIND_SONARA_PHONE, false, true, false, true},
        {"Mitel Phone", NODE_KIND_TEMPLATE, false, false, true, false},
    };
    for (const auto& c : cases) {
        CItemPropertyPage* page = OpenPage("CMitelPhonePage", {c.number}, c.kind);
        ASSERT_NE(page, nullptr) << c.number;
        EXPECT_EQ(Enabled(*page, Ph::IDC_IP), c.ip) << c.number;
        EXPECT_EQ(Enabled(*page, Ph::IDC_MAC), c.mac) << c.number;
        EXPECT_EQ(Enabled(*page, Ph::IDC_PBX), c.pbx) << c.number;
        EXPECT_EQ(Enabled(*page, Ph::IDC_EXTENSION), c.extension) << c.number;
    }
    // The list names each PBX with its address, the phone's chosen.
    CItemPropertyPage* page = OpenPage("CMitelPhonePage", {"10007"});
    auto* pbx = page->GetDlgItemAs<CComboBox>(Ph::IDC_PBX);
    ASSERT_EQ(pbx->GetCount(), 2);
    EXPECT_EQ(pbx->GetItemText(pbx->GetCurSel()), "PBX North - 127.0.5.1");
    EXPECT_EQ(page->GetDlgItemText(Ph::IDC_EXTENSION), "2007");
}

TEST_F(MitelPagesTest, ExtensionChecksAsATable)
{
    // 10015 (on PBX North) takes a new extension; 10007 holds "2007" on the PBX of the case.
    const struct {
        const char* typed;
        const char* pbxOf10007;
        std::string box; // empty: applied
    } cases[] = {
        {"2007", "127.0.5.1", FormatResString(IDS_EXTENSION_IN_USE, {"2007"})},
        {"2007", "127.0.5.2", ""},
        {"", "127.0.5.1", LoadResString(IDS_TYPE_EXTENSION)},
        {"*", "127.0.5.1", ""},
    };
    for (const auto& c : cases) {
        // Sets 10015 back to "*", since an earlier case may have stored "2007" in it. The edit
        // does not touch the bandwidth that this call waits for, so the arrival of "*" is awaited
        // separately below.
        PushPhone(
            "10015", [](uint8_t* row) { simrow::PutText(row, P::MonitorNumber, "*"); }, P::RCIBW, 256000);
        ASSERT_TRUE(
            PushRow(P::kId, "10007", DB_UPDATE, [&](uint8_t* row) { simrow::PutText(row, P::PBXIP, c.pbxOf10007); }));
        // Both rows must have reached the console before the page opens, or the check could run
        // against the previous case's PBX or extension.
        ASSERT_TRUE(
            w.Pump([&] { return simrow::GetText(w.Server()->FindRecord("10007", P::kId), P::PBXIP) == c.pbxOf10007; }));
        ASSERT_TRUE(
            w.Pump([&] { return simrow::GetText(w.Server()->FindRecord("10015", P::kId), P::MonitorNumber) == "*"; }));
        CItemPropertyPage* page = OpenPage("CMitelPhonePage", {"10015"});
        ASSERT_NE(page, nullptr);
        DialogUser user(*page);
        ASSERT_TRUE(user.Retype(Ph::IDC_EXTENSION, c.typed)) << c.typed;
        const bool applied = w.Sheet()->Apply();
        EXPECT_EQ(applied, c.box.empty()) << c.typed << " " << c.pbxOf10007;
        // A refused apply shows one box, puts the focus back on the extension and leaves the
        // kernel's "*" alone; an accepted one shows no box and stores the typed text.
        if (c.box.empty()) {
            EXPECT_TRUE(Boxes().empty());
            EXPECT_EQ(KernelText("10015", P::MonitorNumber), c.typed);
        } else {
            EXPECT_EQ(Boxes(), std::vector<std::string>{c.box});
            EXPECT_EQ(FocusId(*page), Ph::IDC_EXTENSION);
            EXPECT_EQ(KernelText("10015", P::MonitorNumber), "*");
        }
    }
}

TEST_F(MitelPagesTest, PairingWarnsOnceAsksForTheOtherPhoneAndCancelKeepsEverything)
{
    const int64_t desktop = UniqueIdOf("10001");
    // The whole test rests on this starting point: endpoint 10001 already belongs to 10007, which
    // is "Phone 8" in the question below.
    ASSERT_EQ(KernelInt("10007", P::VideoPair), desktop);
    // Phone 8 lists its own endpoint; Phone 16 lists it only once all endpoints are shown.
    CItemPropertyPage* page = OpenPage("CMitelVideoPage", {"10007"});
    ASSERT_NE(page, nullptr);
    auto* list = page->GetDlgItemAs<CComboBox>(V::IDC_ENDPOINT);
    // The entries carry the endpoint's unique id as their data, the same value that VideoPair
    // stores.
    EXPECT_EQ(int64_t(list->GetItemData(list->GetCurSel())), desktop);
    EXPECT_EQ(list->GetItemText(list->GetCurSel()), "Desktop 2 - 10001");
    page = OpenPage("CMitelVideoPage", {"10015"});
    ASSERT_NE(page, nullptr);
    // Opening the second page destroyed the first one, so the list has to be fetched again.
    list = page->GetDlgItemAs<CComboBox>(V::IDC_ENDPOINT);
    EXPECT_EQ(list->GetItemText(list->GetCurSel()), "None");
    EXPECT_EQ(list->FindItemData(uint64_t(desktop)), -1) << "another phone's endpoint";
    DialogUser user(*page);
    ASSERT_TRUE(user.Click(V::IDC_SHOW_ALL));
    // The position is looked up after the click, because until then the endpoint was not in the
    // list at all.
    const int32_t entry = list->FindItemData(uint64_t(desktop));
    ASSERT_GE(entry, 0);
    ASSERT_TRUE(user.Select(V::IDC_ENDPOINT, entry));

    // The endpoint is offline: a warning, kept from then on; Cancel to the question leaves
    // both phones as they were and the change sets empty.
    boxes.Answer(IDOK, true);
    // The answers are queued in the order in which the boxes come: first the offline warning, then
    // the question about the other phone.
    boxes.Answer(IDCANCEL);
    EXPECT_FALSE(w.Sheet()->Apply());
    const std::vector<std::string> shown = Boxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], LoadResString(IDS_VIDEO_ENDPOINT_OFFLINE));
    EXPECT_EQ(shown[1], "Warning: Video endpoint 'Desktop 2 - 10001' is already associated with phone 'Phone 8'.\n"
                        "If you associate this video endpoint with phone 'Phone 16', you will disassociate it with "
                        "phone 'Phone 8', so that phone 'Phone 8' will have no video capabilities.\n"
                        "Press OK to confirm or Cancel to modify your selection.");
    EXPECT_EQ(w.Sheet()->GetUpdates().GetTableCount(), 0);
    EXPECT_EQ(KernelInt("10007", P::VideoPair), desktop);
    EXPECT_EQ(KernelInt("10015", P::VideoPair), -1);

    // Again: the warning is not shown; OK pairs Phone 16 and unpairs Phone 8 in one apply.
    boxes.Answer(IDOK);
    // Nothing is selected again: after Cancel the page still holds the chosen endpoint, so a
    // second apply takes up the same change.
    EXPECT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(KernelInt("10015", P::VideoPair), desktop);
    EXPECT_EQ(KernelInt("10007", P::VideoPair), -1);
    EXPECT_EQ(boxes.unexpected, 0);
}

TEST_F(MitelPagesTest, DelayAndBandwidthStepsAndTheStoredBandwidthKept)
{
    const std::string range = "Please enter an integer between 64 and 4096.";
    // The values are chosen so that one rule at a time refuses them. 30 is no multiple of 20 and
    // 100 none of 64, so the step fails. 4160 is 65 * 64 and -1020 is -51 * 20, so both are on a
    // step and the range alone refuses them. -60 and 448 satisfy both rules. "?range" is a marker
    // and not a text to expect.
    const struct {
        int32_t edit;
        const char* typed;
        std::string box; // empty: applied
    } cases[] = {
        {V::IDC_DELAY, "30", "Please type a value in 20 unit steps."},
        {V::IDC_BANDWIDTH, "100", "Please type a value in 64 unit steps."},
        {V::IDC_BANDWIDTH, "4160", "?range"},
        {V::IDC_DELAY, "-1020", "?range"},
        {V::IDC_DELAY, "-60", ""},
        {V::IDC_BANDWIDTH, "448", ""},
    };
    for (const auto& c : cases) {
        // A new page for each case keeps the text refused in the previous one out of the next
        // apply.
        CItemPropertyPage* page = OpenPage("CMitelVideoPage", {"10007"});
        ASSERT_NE(page, nullptr);
        DialogUser user(*page);
        ASSERT_TRUE(user.Retype(c.edit, c.typed));
        EXPECT_EQ(w.Sheet()->Apply(), c.box.empty()) << c.typed;
        const std::vector<std::string> shown = Boxes();
        if (c.box.empty()) {
            EXPECT_TRUE(shown.empty()) << c.typed;
        } else {
            ASSERT_EQ(shown.size(), 1u) << c.typed;
            // For the range it is enough that the message contains "between"; the step messages
            // are compared in full.
            if (c.box != "?range")
                EXPECT_EQ(shown[0], c.box);
            else
                EXPECT_NE(shown[0].find("between"), std::string::npos) << shown[0];
            EXPECT_EQ(FocusId(*page), c.edit);
        }
    }
    // The delay went alone: the stored bandwidth between two kbps was not cut to 384000.
    EXPECT_EQ(KernelInt("10007", P::DelayOffset), -60);
    // The field is typed in kbps and stored in bits per second, so 448 becomes 448000.
    EXPECT_EQ(KernelInt("10007", P::RCIBW), 448000);
}

TEST_F(MitelPagesTest, AnUntouchedBandwidthIsNotRewritten)
{
    // 384500 is deliberately not a whole number of kbps. The page shows 384, and writing that back
    // would store 384000, so a needless rewrite becomes visible.
    ASSERT_EQ(KernelInt("10007", P::RCIBW), 384500);
    CItemPropertyPage* page = OpenPage("CMitelVideoPage", {"10007"});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetDlgItemText(V::IDC_BANDWIDTH), "384");
    DialogUser user(*page);
    // Another field of the same row is changed, so that the apply really has something to write
    // while the bandwidth stays untouched.
    ASSERT_TRUE(user.Click(V::IDC_AUTO_START));
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt("10007", P::AutoStartVideo), 0);
    EXPECT_EQ(KernelInt("10007", P::RCIBW), 384500);
}

TEST_F(MitelPagesTest, ApplicationMaskRoundTrips)
{
    // The bit 0x08 is the video check, and a single application is one of the other bits the
    // radios know. Choosing a radio replaces the application and keeps the rest: 0x0A is 0x02 with
    // video, and WebEx turns it into 0x40 | 0x08 = 0x48. Clicking video on 0x18 clears 0x08 and
    // leaves 0x10.
    const struct {
        int64_t stored;
        int32_t shown; // the radio checked
        int32_t click; // 0: none
        int64_t written;
    } cases[] = {
        {0x0A, A::IDC_SHARE_PC, 0, 0x0A},
        {0x0A, A::IDC_SHARE_PC, A::IDC_WEBEX, 0x48},
        {0x03, A::IDC_NO_DATA, 0, 0x00},               // two applications: both go
        {0x03 | 0x08 | 0x80, A::IDC_NO_DATA, 0, 0x88}, // video and the other bits stay
        {0x18, A::IDC_LOCAL_WEXLEY, A::IDC_ENABLE_VIDEO, 0x10},
        {0x00, A::IDC_NO_DATA, A::IDC_REMOTE_CONTROL, 0x01},
    };
    for (const auto& c : cases) {
        // Here the wait is on the edited field itself, so the page is sure to open on the case's
        // mask.
        PushPhone(
            "10015", [&](uint8_t* row) { simrow::PutInt(row, P::ApplicationMask, c.stored); }, P::ApplicationMask,
            c.stored);
        CItemPropertyPage* page = OpenPage("CSonaraApps", {"10015"});
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GetCheckedRadioButton(A::IDC_SHARE_PC, A::IDC_NO_DATA), c.shown) << c.stored;
        if (c.click) {
            DialogUser user(*page);
            ASSERT_TRUE(user.Click(c.click));
        }
        // Apply is called even where nothing was clicked: a mask with two applications is
        // rewritten all the same, 0x8B to 0x88, while a valid 0x0A comes back as it was.
        ASSERT_TRUE(w.Sheet()->Apply());
        EXPECT_EQ(KernelInt("10015", P::ApplicationMask), c.written) << c.stored << " " << c.click;
    }
    // Phones with different applications: no radio, and each keeps its own.
    PushPhone(
        "10015", [](uint8_t* row) { simrow::PutInt(row, P::ApplicationMask, 0x01); }, P::ApplicationMask, 0x01);
    // 10007 holds 0x0A and 10015 holds 0x01, so the two differ both in the application and in the
    // video bit.
    CItemPropertyPage* page = OpenPage("CSonaraApps", {"10007", "10015"});
    ASSERT_NE(page, nullptr);
    // Zero means that no radio in the range is checked, and the video box takes its third state
    // because just one of the phones has 0x08 set.
    EXPECT_EQ(page->GetCheckedRadioButton(A::IDC_SHARE_PC, A::IDC_NO_DATA), 0);
    EXPECT_EQ(Check(*page, A::IDC_ENABLE_VIDEO), BST_INDETERMINATE);
    // An undecided field must not be written: storing one common mask would overwrite the
    // application of at least one of the two phones.
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt("10007", P::ApplicationMask), 0x0A);
    EXPECT_EQ(KernelInt("10015", P::ApplicationMask), 0x01);
}

} // namespace
