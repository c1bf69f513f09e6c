// The Zephra room system's streaming, upgrade, general, security and version pages and the
// HD clients' general options and Vaultis pages over the demo's units (Zephra 10005 and
// 10013, Corsa 10003 and 10011, Kivo HD 4001), against the simulated kernel: the code maps
// and what lies outside them, the limits of the numbers, the restart question asked once
// before anything is sent, the lock that needs a password, the languages every unit
// offers, the address checked only when it or its box was touched, and the pages that
// cannot write disabled or not offered.
#include "ZephraPagesFixture.h"

#include "pages/endpoint/base/HDPageSupport.h"
#include "pages/endpoint/hd/HDPages.h"
#include "pages/endpoint/hd/HDPagesIds.h"
#include "pages/endpoint/zephra/ZephraPages.h"
#include "pages/endpoint/zephra/ZephraPagesIds.h"
#include "pages/endpoint/zephra/ZephraSystemPages.h"
#include "pages/endpoint/zephra/ZephraSystemPagesIds.h"
#include "res/StringIds.h"
#include "res/StringTable.h"
#include "sheet/MultiPropertySheet.h"
#include "ui/ListControls.h"

#include <algorithm>

namespace {

using namespace sheettest;
using HD = tables::HDProperties;
using U = tables::BrisaUser;
using C = tables::CorsaProperties;
using S = HDStreamingIds;
using O = HDOptionsPageIds;
using Sec = ZephraSecurityPageIds;

const PageClass& Upgrade()
{
    return *FindPageClass("CHDFTPPage");
}
const PageClass& Version()
{
    return *FindPageClass("CHDVersionPage");
}

class ZephraSystemPagesTest : public ZephraPagesFixture {
protected:
    static std::string Text(CDialog& page, int32_t id)
    {
        CWnd* w = page.GetDlgItem(id);
        return w ? w->GetWindowText() : std::string();
    }
    size_t RestartQuestions()
    {
        const std::vector<std::string> shown = Boxes();
        return size_t(std::count(shown.begin(), shown.end(), LoadResString(IDS_CHANGES_ABOUT_MAKE_RESTART_SELECTED)));
    }
    // Whether a sheet over those nodes offers the page.
    bool Offered(const PageClass& cls, std::initializer_list<const char*> numbers, uint64_t kind)
    {
        CBaseTARNSystemsPage::ClearApplicabilityCache();
        CMultiPropertySheet* sheet = OpenPages({&cls}, numbers, kind);
        const bool offered = sheet && sheet->GetPageCount() > 0 && sheet->GetItemPage(0) &&
                             sheet->GetItemPage(0)->GetPageClass() == &cls;
        w.doc.DestroyPropertySheet();
        return offered;
    }
};

// Each code map as its page shows it; a code outside the map shows "N/A" or no radio.
TEST_F(ZephraSystemPagesTest, EachCodeMapShowsItsChoiceAndNAOutsideIt)
{
    struct Case {
        const PageClass& page;
        AnyField field;
        int64_t stored;
        int32_t control;
        const char* shown; // a list's entry; for the radios the checked one's id as text
    };
    const std::string qcif = std::to_string(S::IDC_QCIF), cif = std::to_string(S::IDC_CIF);
    const Case cases[] = {
        {CHDOptionsPage::kClass, HD::EthernetSpeed, 0, O::IDC_ETHERNET, "Auto Negotiate"},
        {CHDOptionsPage::kClass, HD::EthernetSpeed, 11, O::IDC_ETHERNET, "10 MB Full Duplex"},
        {CHDOptionsPage::kClass, HD::EthernetSpeed, 101, O::IDC_ETHERNET, "100 MB Full Duplex"},
        // 1000 as the unit's 8-bit field holds it.
        {CHDOptionsPage::kClass, HD::EthernetSpeed, int8_t(1000 & 0xFF), O::IDC_ETHERNET, "N/A"},
        {CHDOptionsPage::kClass, HD::EthernetSpeed, 1, O::IDC_ETHERNET, "N/A"},
        {CZephraSecurityPage::kClass, HD::EncryptionMode, 0, Sec::IDC_ENCRYPTION, "None"},
        {CZephraSecurityPage::kClass, HD::EncryptionMode, 1, Sec::IDC_ENCRYPTION, "AES"},
        {CZephraSecurityPage::kClass, HD::EncryptionMode, 2, Sec::IDC_ENCRYPTION, "Auto"},
        {CZephraSecurityPage::kClass, HD::EncryptionMode, 3, Sec::IDC_ENCRYPTION, "N/A"},
        {CHDStreaming::kClass, HD::StreamingVideoBitrate, 384000, S::IDC_BANDWIDTH, "384"},
        {CHDStreaming::kClass, HD::StreamingVideoBitrate, 768999, S::IDC_BANDWIDTH, "768"},
        {CHDStreaming::kClass, HD::StreamingVideoBitrate, 300000, S::IDC_BANDWIDTH, "N/A"},
        {CHDStreaming::kClass, HD::VideoResolution, 2, 0, qcif.c_str()},
        {CHDStreaming::kClass, HD::VideoResolution, 3, 0, cif.c_str()},
        {CHDStreaming::kClass, HD::VideoResolution, 1, 0, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page.name) + " " + std::to_string(c.stored));
        Store("10005", c.field, c.stored);
        auto* page = OpenZephra(c.page, {"10005"});
        ASSERT_NE(page, nullptr);
        if (c.control)
            EXPECT_EQ(Chosen(*page, c.control), c.shown);
        else
            EXPECT_EQ(std::to_string(page->GetCheckedRadioButton(S::IDC_QCIF, S::IDC_CIF)), c.shown);
        w.doc.DestroyPropertySheet();
    }

    // Chosen and applied: the codes (and bit/s) go back to the kernel.
    auto* streaming = OpenZephra(CHDStreaming::kClass, {"10005"});
    ASSERT_NE(streaming, nullptr);
    ASSERT_TRUE(DialogUser(*streaming).Select(S::IDC_BANDWIDTH, IndexOf(*streaming, S::IDC_BANDWIDTH, "512")));
    EXPECT_EQ(IndexOf(*streaming, S::IDC_BANDWIDTH, "N/A"), -1) << "a bandwidth chosen: N/A goes";
    ASSERT_TRUE(DialogUser(*streaming).Click(S::IDC_QCIF));
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt("10005", HD::StreamingVideoBitrate), 512000);
    EXPECT_EQ(KernelInt("10005", HD::VideoResolution), 2);
    w.doc.DestroyPropertySheet();

    auto* security = OpenZephra(CZephraSecurityPage::kClass, {"10005"});
    ASSERT_NE(security, nullptr);
    ASSERT_TRUE(DialogUser(*security).Select(Sec::IDC_ENCRYPTION, IndexOf(*security, Sec::IDC_ENCRYPTION, "AES")));
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt("10005", HD::EncryptionMode), 1);
    EXPECT_EQ(KernelInt("10013", HD::EncryptionMode), 2) << "another unit is left alone";
}

// The limits of the numbers: refused when typed outside them (the page stays open and
// nothing is sent), the edges accepted.
TEST_F(ZephraSystemPagesTest, NumbersAreRefusedOutsideTheirLimits)
{
    const struct {
        const PageClass& page;
        int32_t id;
        AnyField field;
        const char* typed;
        bool accepted;
    } cases[] = {
        {CHDStreaming::kClass, S::IDC_AUDIO_PORT, HD::AudioPort, "1023", false},
        {CHDStreaming::kClass, S::IDC_AUDIO_PORT, HD::AudioPort, "1024", true},
        {CHDStreaming::kClass, S::IDC_VIDEO_PORT, HD::VideoPort, "65536", false},
        {CHDStreaming::kClass, S::IDC_VIDEO_PORT, HD::VideoPort, "65535", true},
        {CHDStreaming::kClass, S::IDC_TTL, HD::TimeToLive, "256", false},
        {CHDStreaming::kClass, S::IDC_TTL, HD::TimeToLive, "255", true},
        {Upgrade(), HDFTPPageIds::IDC_INTERVAL, HD::CheckForUpdateInterval, "0", false},
        {Upgrade(), HDFTPPageIds::IDC_INTERVAL, HD::CheckForUpdateInterval, "91", false},
        {Upgrade(), HDFTPPageIds::IDC_INTERVAL, HD::CheckForUpdateInterval, "90", true},
        {CHDOptionsPage::kClass, O::IDC_SLEEP, HD::SleepModeTimeout, "0", false},
        {CHDOptionsPage::kClass, O::IDC_SLEEP, HD::SleepModeTimeout, "257", false},
        {CHDOptionsPage::kClass, O::IDC_SLEEP, HD::SleepModeTimeout, "256", true},
        {CHDOptionsPage::kClass, O::IDC_TRANSPARENCY, HD::GUITransparency, "61", false},
        {CHDOptionsPage::kClass, O::IDC_TRANSPARENCY, HD::GUITransparency, "60", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.page.name) + " " + c.typed);
        const int64_t before = KernelInt("10005", c.field);
        auto* page = OpenZephra(c.page, {"10005"});
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(DialogUser(*page).Retype(c.id, c.typed));
        EXPECT_EQ(bool(w.Sheet()->Apply()), c.accepted);
        EXPECT_EQ(KernelInt("10005", c.field), c.accepted ? std::stoll(c.typed) : before);
        EXPECT_EQ(Boxes().empty(), c.accepted);
        w.doc.DestroyPropertySheet();
    }
}

// The streaming address is checked when it or the streaming box was touched, and then
// only while it can be typed into: units whose addresses differ (or hold one that is not
// valid) apply everything else.
TEST_F(ZephraSystemPagesTest, TheStreamingAddressIsCheckedOnlyWhenTouched)
{
    StoreText("10013", HD::StreamingMulticastIPAddress, "239.1.1");
    auto* page = OpenZephra(CHDStreaming::kClass, {"10005", "10013"});
    ASSERT_NE(page, nullptr);
    DialogUser user(*page);
    ASSERT_TRUE(user.Retype(S::IDC_TTL, "32"));
    ASSERT_TRUE(w.Sheet()->Apply()) << "the addresses were not touched";
    EXPECT_TRUE(Boxes().empty());
    for (const char* unit : {"10005", "10013"})
        EXPECT_EQ(KernelInt(unit, HD::TimeToLive), 32) << unit;
    EXPECT_EQ(KernelText("10005", HD::StreamingMulticastIPAddress), "239.1.1.5");
    EXPECT_EQ(KernelText("10013", HD::StreamingMulticastIPAddress), "239.1.1");

    // The box turned off and on again: streaming on needs an address.
    ASSERT_TRUE(user.Click(S::IDC_ENABLE));
    EXPECT_FALSE(Enabled(*page, S::IDC_ADDRESS));
    EXPECT_FALSE(Enabled(*page, S::IDC_TTL));
    ASSERT_TRUE(user.Click(S::IDC_ENABLE));
    ASSERT_TRUE(Enabled(*page, S::IDC_ADDRESS));
    EXPECT_FALSE(w.Sheet()->Apply());
    EXPECT_EQ(Boxes(), std::vector<std::string>{LoadResString(IDS_INVALID_ADDRESS)});
    EXPECT_EQ(FocusId(*page), S::IDC_ADDRESS);
    // Three numbers typed are no address either.
    ASSERT_TRUE(user.Retype(S::IDC_ADDRESS, "239.2.2"));
    EXPECT_FALSE(w.Sheet()->Apply());
    EXPECT_EQ(Boxes(), std::vector<std::string>{LoadResString(IDS_INVALID_ADDRESS)});
    ASSERT_TRUE(user.Retype(S::IDC_ADDRESS, "239.2.2.2"));
    ASSERT_TRUE(w.Sheet()->Apply());
    for (const char* unit : {"10005", "10013"})
        EXPECT_EQ(KernelText(unit, HD::StreamingMulticastIPAddress), "239.2.2.2") << unit;

    // Streaming turned off: the address is not checked, and is kept.
    ASSERT_TRUE(w.Pump([&] { return !page->IsModified() && Text(*page, S::IDC_ADDRESS) == "239.2.2.2"; }));
    ASSERT_TRUE(user.Retype(S::IDC_ADDRESS, "1.2"));
    ASSERT_TRUE(user.Click(S::IDC_ENABLE));
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(KernelInt("10005", HD::AllowStreaming), 0);
    EXPECT_EQ(KernelText("10005", HD::StreamingMulticastIPAddress), "239.2.2.2");
}

// One restart question for every page that changes what restarts the unit, asked before
// anything is sent: No keeps every record as it was, Yes sends them all.
TEST_F(ZephraSystemPagesTest, TheRestartQuestionIsAskedOnceBeforeAnythingIsSent)
{
    using K = HDCameraPageIds;
    CMultiPropertySheet* sheet =
        OpenPages({&CHDOptionsPage::kClass, &CHDCameraPage::kClass}, {"10005"}, NODE_KIND_ZEPHRA);
    ASSERT_NE(sheet, nullptr);
    sheet->SetActivePage(1);
    CItemPropertyPage* camera = sheet->GetItemPage(1);
    ASSERT_TRUE(DialogUser(*camera).Select(K::IDC_MAIN_CAMERA, IndexOf(*camera, K::IDC_MAIN_CAMERA, "Canon")));
    sheet->SetActivePage(0);
    CItemPropertyPage* general = sheet->GetItemPage(0);
    DialogUser user(*general);
    ASSERT_TRUE(user.Select(O::IDC_ETHERNET, IndexOf(*general, O::IDC_ETHERNET, "100 MB Full Duplex")));
    ASSERT_TRUE(user.Retype(O::IDC_SLEEP, "45"));

    boxes.Answer(IDNO);
    EXPECT_FALSE(sheet->Apply());
    EXPECT_EQ(RestartQuestions(), 1u);
    EXPECT_EQ(KernelInt("10005", HD::EthernetSpeed), 0);
    EXPECT_EQ(KernelInt("10005", HD::SleepModeTimeout), 30);
    EXPECT_EQ(KernelInt("10005", HD::MainPTZCameraType), 1);
    EXPECT_EQ(sheet->GetUpdates().GetTableCount(), 0);

    boxes.Answer(IDYES);
    EXPECT_TRUE(sheet->Apply());
    EXPECT_EQ(RestartQuestions(), 1u) << "asked once, not again after the apply";
    EXPECT_EQ(KernelInt("10005", HD::EthernetSpeed), 101);
    EXPECT_EQ(KernelInt("10005", HD::SleepModeTimeout), 45);
    EXPECT_EQ(KernelInt("10005", HD::MainPTZCameraType), 0);

    // What restarts nothing asks nothing.
    ASSERT_TRUE(w.Pump([&] { return !general->IsModified() && Text(*general, O::IDC_SLEEP) == "45"; }));
    ASSERT_TRUE(user.Retype(O::IDC_TRANSPARENCY, "10"));
    EXPECT_TRUE(sheet->Apply());
    EXPECT_EQ(RestartQuestions(), 0u);
    EXPECT_EQ(KernelInt("10005", HD::GUITransparency), 10);
    w.doc.DestroyPropertySheet();

    // The General page asks also when it was never shown: the camera alone, answered No.
    sheet = OpenPages({&CHDCameraPage::kClass, &CHDOptionsPage::kClass}, {"10005"}, NODE_KIND_ZEPHRA);
    ASSERT_NE(sheet, nullptr);
    camera = sheet->GetItemPage(0);
    ASSERT_TRUE(DialogUser(*camera).Select(K::IDC_MAIN_CAMERA, IndexOf(*camera, K::IDC_MAIN_CAMERA, "Sony")));
    boxes.Answer(IDNO);
    EXPECT_FALSE(sheet->Apply());
    EXPECT_EQ(RestartQuestions(), 1u);
    EXPECT_EQ(KernelInt("10005", HD::MainPTZCameraType), 0);
    EXPECT_EQ(boxes.unexpected, 0);
}

// A unit without its BrisaUser record: the General page cannot pair its two records, so it
// is disabled and takes no edit, instead of writing nothing for the whole selection.
TEST_F(ZephraSystemPagesTest, TheGeneralPageIsDisabledWhenAUnitLacksItsUserRecord)
{
    ASSERT_TRUE(PushRow(U::kId, "10013", DB_DELETE));
    ASSERT_TRUE(w.Pump([&] { return !w.Server()->FindRecord("10013", U::kId); }));
    const struct {
        std::initializer_list<const char*> units;
        bool live;
    } cases[] = {{{"10005", "10013"}, false}, {{"10013"}, false}, {{"10005"}, true}};
    for (const auto& c : cases) {
        auto* page = OpenZephra(CHDOptionsPage::kClass, c.units);
        ASSERT_NE(page, nullptr);
        for (int32_t id : {int32_t(O::IDC_ETHERNET), int32_t(O::IDC_SLEEP), int32_t(O::IDC_TRANSPARENCY),
                           int32_t(O::IDC_PHONEBOOK), int32_t(O::IDC_LANGUAGE)})
            EXPECT_EQ(Enabled(*page, id), c.live) << id << " over " << c.units.size();
        w.doc.DestroyPropertySheet();
    }
}

// The languages offered are those of the first unit that every other unit offers too.
TEST_F(ZephraSystemPagesTest, TheLanguagesAreThoseEveryUnitOffers)
{
    const std::string longName(33, 'x');
    const struct {
        std::vector<std::string> lists;
        std::vector<std::string> common;
    } cases[] = {
        {{"English,French", "English,German"}, {"English"}},
        {{"English,French,German", "German,English"}, {"English", "German"}},
        {{"English", "english"}, {}},
        {{"English," + longName}, {"English"}},
        {{"German,,English", "English,German,Spanish"}, {"German", "English"}},
        {{}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommonLanguages(c.lists, 32), c.common) << testing::PrintToString(c.lists);

    // The demo's Zephra units share English and German and use one each: "N/A" until chosen.
    auto* page = OpenZephra(CHDOptionsPage::kClass, {"10005", "10013"});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Entries(*page, O::IDC_LANGUAGE), (std::vector<std::string>{"N/A", "English", "German"}));
    EXPECT_EQ(Chosen(*page, O::IDC_LANGUAGE), "N/A");
    ASSERT_TRUE(DialogUser(*page).Select(O::IDC_LANGUAGE, IndexOf(*page, O::IDC_LANGUAGE, "German")));
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(RestartQuestions(), 0u);
    for (const char* unit : {"10005", "10013"})
        EXPECT_EQ(KernelText(unit, U::SelectedLanguage), "German") << unit;
    w.doc.DestroyPropertySheet();

    // The Corsa clients share English and French; the first one's language in other capitals
    // is that language.
    StoreText("10003", C::SelectedLanguage, "ENGLISH");
    auto* options = Open<CItemPropertyPage>(CHDGeneralOptions::kClass, {"10003"}, NODE_KIND_CORSA);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(Chosen(*options, HDGeneralOptionsIds::IDC_LANGUAGE), "English");
    w.doc.DestroyPropertySheet();
    options = Open<CItemPropertyPage>(CHDGeneralOptions::kClass, {"10003", "10011"}, NODE_KIND_CORSA);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(Entries(*options, HDGeneralOptionsIds::IDC_LANGUAGE),
              (std::vector<std::string>{"N/A", "English", "French"}));
    ASSERT_TRUE(DialogUser(*options).Select(HDGeneralOptionsIds::IDC_LANGUAGE,
                                            IndexOf(*options, HDGeneralOptionsIds::IDC_LANGUAGE, "French")));
    ASSERT_TRUE(w.Sheet()->Apply());
    for (const char* client : {"10003", "10011"})
        EXPECT_EQ(KernelText(client, C::SelectedLanguage), "French") << client;
}

// The user interface is locked only together with a password: emptying the password
// clears and disables the lock, and the apply unlocks the unit.
TEST_F(ZephraSystemPagesTest, TheLockNeedsAPassword)
{
    auto* page = OpenZephra(CZephraSecurityPage::kClass, {"10005"});
    ASSERT_NE(page, nullptr);
    auto* lock = page->GetDlgItemAs<CButton>(Sec::IDC_LOCK);
    EXPECT_EQ(Text(*page, Sec::IDC_PASSWORD), "1234");
    EXPECT_TRUE(Enabled(*page, Sec::IDC_LOCK));
    EXPECT_EQ(lock->GetCheck(), BST_CHECKED);
    DialogUser user(*page);
    ASSERT_TRUE(user.Retype(Sec::IDC_PASSWORD, ""));
    EXPECT_FALSE(Enabled(*page, Sec::IDC_LOCK));
    EXPECT_EQ(lock->GetCheck(), BST_UNCHECKED);
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt("10005", tables::TARN::SystemLocked), 0);
    EXPECT_EQ(KernelText("10005", U::UIPassword), "");
    w.doc.DestroyPropertySheet();

    // Units whose passwords differ show none and no lock; a password typed goes to each,
    // and then the lock can be set.
    StoreText("10005", U::UIPassword, "1234");
    page = OpenZephra(CZephraSecurityPage::kClass, {"10005", "10013"});
    ASSERT_NE(page, nullptr);
    lock = page->GetDlgItemAs<CButton>(Sec::IDC_LOCK);
    EXPECT_EQ(Text(*page, Sec::IDC_PASSWORD), "");
    EXPECT_FALSE(Enabled(*page, Sec::IDC_LOCK));
    ASSERT_TRUE(DialogUser(*page).Type(Sec::IDC_PASSWORD, "4321"));
    ASSERT_TRUE(Enabled(*page, Sec::IDC_LOCK));
    ASSERT_TRUE(DialogUser(*page).Click(Sec::IDC_LOCK));
    EXPECT_EQ(lock->GetCheck(), BST_CHECKED);
    ASSERT_TRUE(w.Sheet()->Apply());
    for (const char* unit : {"10005", "10013"}) {
        EXPECT_EQ(KernelText(unit, U::UIPassword), "4321") << unit;
        EXPECT_EQ(KernelInt(unit, tables::TARN::SystemLocked), 1) << unit;
    }
    EXPECT_TRUE(Boxes().empty());
}

// The Upgrade page's texts merge over the units: differing addresses show "N/A" and each
// unit keeps its own when something else is applied; the interval follows its box.
TEST_F(ZephraSystemPagesTest, UpgradeAddressesThatDifferStayEachUnitsOwn)
{
    using F = HDFTPPageIds;
    StoreText("10013", HD::FTPAddress, "ftp.branch.example");
    auto* page = OpenZephra(Upgrade(), {"10005", "10013"});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Text(*page, F::IDC_ADDRESS), "N/A");
    ASSERT_TRUE(DialogUser(*page).Click(F::IDC_AUTO_CHECK));
    EXPECT_FALSE(Enabled(*page, F::IDC_INTERVAL));
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelText("10005", HD::FTPAddress), "ftp.upgrades.example");
    EXPECT_EQ(KernelText("10013", HD::FTPAddress), "ftp.branch.example");
    for (const char* unit : {"10005", "10013"})
        EXPECT_EQ(KernelInt(unit, HD::AutoCheckForUpdate), 0) << unit;
    w.doc.DestroyPropertySheet();

    // The Version page shows what the units report.
    auto* version = OpenZephra(Version(), {"10005"});
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(Text(*version, HDVersionPageIds::IDC_SERIAL), "ZP-10005");
    EXPECT_EQ(Text(*version, HDVersionPageIds::IDC_FIRMWARE), "FW-1.07");
    EXPECT_FALSE(Enabled(*version, HDVersionPageIds::IDC_SOFTWARE));
}

// A Kivo HD client has neither the four boxes nor the passwords of the General Options
// page; a Corsa has them, its passwords following their boxes.
TEST_F(ZephraSystemPagesTest, TheGeneralOptionsBoxesAreTheCorsas)
{
    using G = HDGeneralOptionsIds;
    const int32_t clientOnly[] = {G::IDC_FULL_SCREEN,   G::IDC_TOOL_TIPS,   G::IDC_PROTECT_TABS,
                                  G::IDC_TABS_PASSWORD, G::IDC_HTTP_SERVER, G::IDC_HTTP_PASSWORD};
    auto* kivo = Open<CItemPropertyPage>(CHDGeneralOptions::kClass, {"4001"}, NODE_KIND_KIVO_HD);
    ASSERT_NE(kivo, nullptr);
    for (int32_t id : clientOnly)
        EXPECT_FALSE(Shown(*kivo, id)) << id;
    for (int32_t id : {G::IDC_LANGUAGE, G::IDC_MAX_LDAP_ENTRIES, G::IDC_MIN_LDAP_CHARS})
        EXPECT_TRUE(Shown(*kivo, id) && Enabled(*kivo, id)) << id;
    w.doc.DestroyPropertySheet();

    auto* corsa = Open<CItemPropertyPage>(CHDGeneralOptions::kClass, {"10003"}, NODE_KIND_CORSA);
    ASSERT_NE(corsa, nullptr);
    // The client's machine is known: no warning that it has none.
    w.Sheet()->ArmApplyWarnings();
    corsa->LoadData();
    EXPECT_EQ(w.Sheet()->GetApplyWarning(WARN_NO_HARDWARE), 0);
    for (int32_t id : clientOnly)
        EXPECT_TRUE(Shown(*corsa, id)) << id;
    EXPECT_TRUE(Enabled(*corsa, G::IDC_HTTP_PASSWORD));
    DialogUser user(*corsa);
    ASSERT_TRUE(user.Click(G::IDC_HTTP_SERVER));
    EXPECT_FALSE(Enabled(*corsa, G::IDC_HTTP_PASSWORD));
    ASSERT_TRUE(user.Retype(G::IDC_MIN_LDAP_CHARS, "40000"));
    EXPECT_FALSE(w.Sheet()->Apply()) << "the field holds 16 bits";
    EXPECT_FALSE(Boxes().empty());
    ASSERT_TRUE(user.Retype(G::IDC_MIN_LDAP_CHARS, "4"));
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt("10003", C::WebServerEnabled), 0);
    EXPECT_EQ(KernelInt("10003", C::MinNumberOfCharsBeforeLDAPSearch), 4);
}

// The Vaultis page is offered for a client with the component, or one whose record is not
// known; its server address is checked as the streaming one.
TEST_F(ZephraSystemPagesTest, TheVaultisPageNeedsTheComponent)
{
    using V = HDVaultisPageIds;
    EXPECT_TRUE(Offered(CHDVaultisPage::kClass, {"4001"}, NODE_KIND_KIVO_HD));
    Store("4001", C::NetMountInstalled, 0);
    EXPECT_FALSE(Offered(CHDVaultisPage::kClass, {"4001"}, NODE_KIND_KIVO_HD));
    Store("4001", C::NetMountInstalled, 1);

    auto* page = Open<CItemPropertyPage>(CHDVaultisPage::kClass, {"4001"}, NODE_KIND_KIVO_HD);
    ASSERT_NE(page, nullptr);
    for (int32_t id : {V::IDC_SERVER, V::IDC_USER, V::IDC_PASSWORD, V::IDC_WORKGROUP})
        EXPECT_FALSE(Enabled(*page, id)) << id;
    DialogUser user(*page);
    ASSERT_TRUE(user.Click(V::IDC_USE));
    for (int32_t id : {V::IDC_SERVER, V::IDC_USER, V::IDC_PASSWORD, V::IDC_WORKGROUP})
        EXPECT_TRUE(Enabled(*page, id)) << id;
    EXPECT_FALSE(w.Sheet()->Apply()) << "connected, with no server";
    EXPECT_EQ(Boxes(), std::vector<std::string>{LoadResString(IDS_INVALID_ADDRESS)});
    ASSERT_TRUE(user.Retype(V::IDC_SERVER, "127.0.5.1"));
    ASSERT_TRUE(user.Retype(V::IDC_USER, "kivo"));
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt("4001", C::UseNetMount), 1);
    EXPECT_EQ(KernelText("4001", C::NetMountServerIP), "127.0.5.1");
    EXPECT_EQ(KernelText("4001", C::NetMountUserName), "kivo");
    EXPECT_EQ(KernelText("4001", C::NetMountgroup), "WORKGROUP");
    w.doc.DestroyPropertySheet();

    ASSERT_TRUE(PushRow(C::kId, "4001", DB_DELETE));
    ASSERT_TRUE(w.Pump([&] { return !w.Server()->FindRecord("4001", C::kId); }));
    EXPECT_TRUE(Offered(CHDVaultisPage::kClass, {"4001"}, NODE_KIND_KIVO_HD));
}

} // namespace
