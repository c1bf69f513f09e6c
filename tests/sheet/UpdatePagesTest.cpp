// A node's update pages against the simulated kernel: the version page's list and its
// refusals, a version chosen with and without the type's defaults (which the shown pages
// take and Apply writes), the pages' "N/A" cases, the forced confirmation modes, the
// passwords written scrambled, and two sheets keeping their own choice.
#include "NodePagesFixture.h"

#include "infra/EncryptedString.h"
#include "pages/update/SUppPages.h"
#include "res/dialogs/SoftwareUpdateIds.h"
#include "ui/CommonControls.h"
#include "ui/ListControls.h"

#include <ctime>

namespace {

using namespace sheettest;
using U = tables::AppUpgrade;
using V = tables::ApplicationVersions;
using VP = SUpp1VersionPageIds;
using IP = SUpp2ImpPageIds;
using FP = SUpp3FtpPageIds;
using PP = SUpp4ParamsPageIds;
using RP = SUpp5RunPageIds;

constexpr uint64_t kKivoType = 0x1000;
constexpr uint64_t kZrbType = 0x8000;
constexpr uint64_t kAdministratorType = 0x1;

std::string Plain(const std::string& scrambled)
{
    CDecryptedString plain;
    plain.SetEncryptedText(scrambled.c_str());
    return plain;
}

std::string Scrambled(const char* plain)
{
    CEncryptedString s;
    s.SetPlainText(plain);
    return s;
}

class UpdatePagesTest : public NodePagesTest {
protected:
    // The demo's update records, and beside its Kivo 3 (running and requiring version 1),
    // Kivo 11 running a build no version names and requiring none.
    void SetUp() override
    {
        w.kernel.WithDatabase([](CSimDatabase& db) { db.AddSoftwareUpdateDemo(); });
        NodePagesTest::SetUp();
        ASSERT_TRUE(EditUpgrade(
            "10010",
            [](uint8_t* row) {
                simrow::PutText(row, U::Params, "/S");
                simrow::PutInt(row, U::UpdateMode, 1);
            },
            true));
    }
    // The sheet over the nodes with its five update pages, each shown once, the version
    // page active.
    CMultiPropertySheet* OpenUpdate(std::initializer_list<const char*> numbers, uint64_t kind = NODE_KIND_KIVO)
    {
        CMultiPropertySheet* sheet = OpenPages({&SUpp1VersionPage::kClass, &SUpp2ImpPage::kClass, &SUpp3FtpPage::kClass,
                                                &SUpp4ParamsPage::kClass, &SUpp5RunPage::kClass},
                                               numbers, kind);
        for (int32_t i = 4; sheet && i >= 0; --i)
            sheet->SetActivePage(i);
        return sheet;
    }
    template <class P>
    P* Page(CMultiPropertySheet* sheet)
    {
        return sheet ? dynamic_cast<P*>(sheet->FindPageOfClass(&P::kClass)) : nullptr;
    }
    // A version row the kernel adds and the console hears of.
    bool AddVersion(int32_t id, uint64_t type, int32_t rpx, int32_t app, const std::string& description,
                    bool ftp = false, bool updatable = true, const std::string& file = "\\\\files\\next.exe")
    {
        if (!PushRow(V::kId, "", DB_ADDNEW, [&](uint8_t* row) {
                simrow::PutInt(row, V::VersionID, id);
                simrow::PutInt(row, V::RPXVer, rpx);
                simrow::PutInt(row, V::AppVer, app);
                simrow::PutInt(row, V::AppID, int64_t(type));
                simrow::PutText(row, V::Description, description);
                simrow::PutInt(row, V::Updatable, updatable);
                simrow::PutText(row, V::InstallFile, file);
                simrow::PutInt(row, V::IsFTP, ftp);
                if (ftp)
                    simrow::PutText(row, V::AdminFTPAddress, "127.0.0.2");
            }))
            return false;
        return w.Pump([&] {
            const CBaseData* t = w.Server()->GetTable(V::kId);
            for (uint32_t r = 0; t && r < t->GetRowCount(); ++r)
                if (simrow::GetInt(t->GetRow(r), V::VersionID) == id)
                    return true;
            return false;
        });
    }
    // A node's AppUpgrade row changed (or added) by another administrator, heard by the console.
    bool EditUpgrade(const std::string& number, const std::function<void(uint8_t*)>& edit, bool add = false)
    {
        std::vector<uint8_t> wanted;
        auto apply = [&](uint8_t* row) {
            if (add)
                simrow::PutText(row, U::Number, number);
            edit(row);
        };
        if (!PushRow(U::kId, number, add ? DB_ADDNEW : DB_UPDATE, apply))
            return false;
        w.kernel.WithDatabase([&](CSimDatabase& db) {
            CBaseData* t = db.Tables().GetTable(U::kId);
            for (uint32_t r = 0; r < t->GetRowCount(); ++r)
                if (SavedKeyText(*t, r) == number)
                    wanted.assign(t->GetRow(r), t->GetRow(r) + t->GetRowLength());
        });
        return w.Pump([&] {
            const uint8_t* row = w.Server()->FindRecord(number.c_str(), U::kId);
            return row && !wanted.empty() && std::equal(wanted.begin(), wanted.end(), row);
        });
    }
    static CComboBox* List(CDialog& page, int32_t id) { return page.GetDlgItemAs<CComboBox>(id); }
    static std::vector<std::string> Entries(CDialog& page, int32_t id)
    {
        std::vector<std::string> out;
        for (int32_t i = 0; CComboBox* list = List(page, id); ++i) {
            if (i >= list->GetCount())
                break;
            out.push_back(list->GetItemText(i));
        }
        return out;
    }
    static std::string Chosen(CDialog& page, int32_t id)
    {
        CComboBox* list = List(page, id);
        return list ? list->GetItemText(list->GetCurSel()) : std::string();
    }
    // The user picks the version of that id; the boxes it raises get the queued answers.
    bool ChooseVersion(SUpp1VersionPage& page, int32_t versionId)
    {
        const int32_t index = List(page, VP::IDC_REQUIRED)->FindItemData(uint64_t(versionId));
        return index >= 0 && DialogUser(page).Select(VP::IDC_REQUIRED, index);
    }
    static bool HasValue(CDialog& page, int32_t id)
    {
        auto* picker = page.GetDlgItemAs<CDateTimeCtrl>(id);
        return picker && picker->HasValue();
    }
};

TEST_F(UpdatePagesTest, VersionPageListsWhatUpgradesEveryNodeAndRefusesWhatItCannotShow)
{
    // Kivo 3 runs version 1 (RPX 50000, application 40100); Kivo 11 a build no version names.
    ASSERT_TRUE(AddVersion(10, kKivoType, 50000, 40000, "Older application"));
    ASSERT_TRUE(AddVersion(11, kKivoType, 49000, 50000, "Older RPX"));
    ASSERT_TRUE(AddVersion(12, kKivoType, 50000, 40200, "Kivo 4.2"));
    ASSERT_TRUE(AddVersion(13, kKivoType, 60000, 40200, "Not updatable", false, false));
    ASSERT_TRUE(AddVersion(14, kKivoType, 60000, 40200, "No install file", false, true, ""));
    ASSERT_TRUE(AddVersion(15, 0x2000, 60000, 60000, "Corsa 6"));

    auto* page = Page<SUpp1VersionPage>(OpenUpdate({"10002", "10010"}));
    ASSERT_NE(page, nullptr);
    const uint8_t* kivo11 = w.Server()->FindRecord("10010", N::kId);
    ASSERT_NE(kivo11, nullptr);
    const std::string unknown = "Unknown - Build " + simrow::GetText(kivo11, N::BuildNumber) + ", Application " +
                                std::to_string(simrow::GetInt(kivo11, N::AppVersion)) + ".";
    EXPECT_EQ(page->GetDlgItemText(VP::IDC_CURRENT), unknown + "\r\nKivo 4.1 network update\r\n");
    // The highest RPX and application versions each rule on their own.
    EXPECT_EQ(Entries(*page, VP::IDC_REQUIRED),
              (std::vector<std::string>{"N/A", "Kivo 4.1 network update", "Kivo 4.2"}));
    EXPECT_EQ(Chosen(*page, VP::IDC_REQUIRED), "N/A"); // required versions 1 and 0
    EXPECT_TRUE(Enabled(*page, VP::IDC_REQUIRED));
    // No version chosen: the other pages wait for one.
    EXPECT_FALSE(Enabled(*Page<SUpp2ImpPage>(w.Sheet()), IP::IDC_NAME));
    EXPECT_FALSE(Enabled(*Page<SUpp5RunPage>(w.Sheet()), RP::IDC_RUN_NOW));
    w.doc.DestroyPropertySheet();

    struct Case {
        std::initializer_list<const char*> numbers;
        std::string text;
        bool listEnabled;
        const char* chosen;
    } cases[] = {
        {{"10010"}, unknown + "\r\n", true, "N/A"}, // required 0: "N/A" with the list open
        {{"10002"}, "Kivo 4.1 network update\r\n", true, "Kivo 4.1 network update"},
        {{"10002", "10003"},
         "The nodes you have selected are of different types, therefore there is no software upgrade available.",
         false,
         ""},
        {{"10000"}, "There are no Software Updates defined.", false, ""},
    };
    for (const Case& c : cases) {
        auto* p = Page<SUpp1VersionPage>(OpenUpdate(c.numbers));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetDlgItemText(VP::IDC_CURRENT), c.text) << *c.numbers.begin();
        EXPECT_EQ(Enabled(*p, VP::IDC_REQUIRED), c.listEnabled) << *c.numbers.begin();
        EXPECT_EQ(Chosen(*p, VP::IDC_REQUIRED), c.chosen) << *c.numbers.begin();
        w.doc.DestroyPropertySheet();
    }
}

TEST_F(UpdatePagesTest, ChosenVersionWithItsDefaultsRefillsTheShownPagesAndApplyWritesThem)
{
    ASSERT_TRUE(AddVersion(12, kKivoType, 50000, 40200, "Kivo 4.2"));
    // The Kivo type's defaults differ from Kivo 3's own settings.
    ASSERT_TRUE(EditUpgrade("Kivo", [](uint8_t* row) {
        simrow::PutText(row, U::ImpName, "installer");
        simrow::PutText(row, U::ImpPassword, Scrambled("secret"));
        simrow::PutText(row, U::ImpDomain, "LAB");
        simrow::PutText(row, U::Params, "/quiet");
        simrow::PutInt(row, U::UpdateMode, 2);
    }));
    CMultiPropertySheet* sheet = OpenUpdate({"10002"});
    auto* version = Page<SUpp1VersionPage>(sheet);
    auto* imp = Page<SUpp2ImpPage>(sheet);
    auto* params = Page<SUpp4ParamsPage>(sheet);
    ASSERT_TRUE(version && imp && params);
    EXPECT_EQ(imp->GetDlgItemText(IP::IDC_PARAMETERS), "/S");
    EXPECT_EQ(imp->m_nModifiedGroups, 0u);

    // No: the version alone; the pages show the node's own values.
    boxes.Answer(IDNO);
    ASSERT_TRUE(ChooseVersion(*version, 12));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Do you want to use the default parameters for this version "
                                                "(recommended). "});
    EXPECT_EQ(imp->GetDlgItemText(IP::IDC_NAME), "");
    EXPECT_EQ(imp->m_nModifiedGroups, 0u);

    // A lower version asks; Cancel brings the previous one back.
    boxes.Answer(IDCANCEL);
    ASSERT_TRUE(ChooseVersion(*version, 1));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Chosen(*version, VP::IDC_REQUIRED), "Kivo 4.2");

    // OK to the lower one, Yes to its defaults: the shown pages take the template's values.
    boxes.Answer(IDOK);
    boxes.Answer(IDYES);
    ASSERT_TRUE(ChooseVersion(*version, 1));
    EXPECT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(imp->GetDlgItemText(IP::IDC_NAME), "installer");
    EXPECT_EQ(imp->GetDlgItemText(IP::IDC_PASSWORD), "secret");
    EXPECT_EQ(imp->GetDlgItemText(IP::IDC_DOMAIN), "LAB");
    EXPECT_EQ(imp->GetDlgItemText(IP::IDC_PARAMETERS), "/quiet");
    EXPECT_EQ(imp->m_nModifiedGroups, 0x0Fu);
    EXPECT_EQ(Chosen(*params, PP::IDC_CONFIRMATION), "Only when in a call");

    // Back to the newer version with its defaults, and Apply writes every page's marks.
    boxes.Answer(IDYES);
    ASSERT_TRUE(ChooseVersion(*version, 12));
    ASSERT_TRUE(sheet->Apply());
    EXPECT_EQ(KernelInt("10002", U::RequiredVersionID), 12);
    EXPECT_EQ(KernelText("10002", U::ImpName), "installer");
    EXPECT_EQ(KernelText("10002", U::ImpDomain), "LAB");
    EXPECT_EQ(KernelText("10002", U::Params), "/quiet");
    EXPECT_EQ(KernelInt("10002", U::UpdateMode), 2);
    const std::string stored = KernelText("10002", U::ImpPassword);
    EXPECT_NE(stored, "secret");
    EXPECT_EQ(Plain(stored), "secret");
    // The kernel's echo reloads the version page on the new version.
    EXPECT_TRUE(w.Pump([&] { return Chosen(*version, VP::IDC_REQUIRED) == "Kivo 4.2" && !version->IsModified(); }));
    EXPECT_EQ(KernelInt("Kivo", U::RequiredVersionID), 1);
}

TEST_F(UpdatePagesTest, PagesShowNAWhereTheNodesOrTheVersionGiveNoValue)
{
    // A network version: the FTP page has nothing to show.
    CMultiPropertySheet* sheet = OpenUpdate({"10002"});
    auto* ftp = Page<SUpp3FtpPage>(sheet);
    ASSERT_NE(ftp, nullptr);
    for (int32_t id : {FP::IDC_USER, FP::IDC_ADDRESS, FP::IDC_DIRECTORY})
        EXPECT_EQ(ftp->GetDlgItemText(id), " N/A  ") << id;
    EXPECT_FALSE(Enabled(*ftp, FP::IDC_USER));
    EXPECT_FALSE(Enabled(*ftp, FP::IDC_PASSWORD));
    w.doc.DestroyPropertySheet();

    // Two Kivos with their own confirmation modes and schedule windows.
    ASSERT_TRUE(EditUpgrade("10002", [](uint8_t* row) {
        simrow::PutInt(row, U::Schedule, 1);
        simrow::PutInt(row, U::ScheduleStartDate, 1700000000);
        simrow::PutInt(row, U::ScheduleTerminateDate, 1700086400);
    }));
    ASSERT_TRUE(EditUpgrade("10010", [](uint8_t* row) {
        simrow::PutInt(row, U::UpdateMode, 3);
        simrow::PutInt(row, U::Schedule, 1);
        simrow::PutInt(row, U::ScheduleStartDate, 1710000000);
        simrow::PutInt(row, U::ScheduleTerminateDate, 1710086400);
    }));
    sheet = OpenUpdate({"10002", "10010"});
    auto* version = Page<SUpp1VersionPage>(sheet);
    auto* params = Page<SUpp4ParamsPage>(sheet);
    auto* run = Page<SUpp5RunPage>(sheet);
    ASSERT_TRUE(version && params && run);
    boxes.Answer(IDNO);
    ASSERT_TRUE(ChooseVersion(*version, 1));
    EXPECT_EQ(Chosen(*params, PP::IDC_CONFIRMATION), "N/A");
    EXPECT_TRUE(Enabled(*params, PP::IDC_CONFIRMATION));
    EXPECT_EQ(run->GetCheckedRadioButton(RP::IDC_RUN_NOW, RP::IDC_SCHEDULE), RP::IDC_SCHEDULE);
    for (int32_t id : {RP::IDC_START_DATE, RP::IDC_START_TIME, RP::IDC_END_DATE, RP::IDC_END_TIME})
        EXPECT_FALSE(HasValue(*run, id)) << id;
    // One picker takes the focus: all four show their times.
    sheet->SetActivePage(run);
    ASSERT_TRUE(DialogUser(*run).Focus(RP::IDC_END_TIME));
    for (int32_t id : {RP::IDC_START_DATE, RP::IDC_START_TIME, RP::IDC_END_DATE, RP::IDC_END_TIME})
        EXPECT_TRUE(HasValue(*run, id)) << id;
    EXPECT_EQ(run->m_nModifiedGroups, 0u);
    // The dates stop at the last second the kernel's 32-bit times hold.
    for (int32_t id : {RP::IDC_START_DATE, RP::IDC_END_DATE}) {
        int64_t earliest = 0, latest = 0;
        run->GetDlgItemAs<CDateTimeCtrl>(id)->GetRange(earliest, latest);
        EXPECT_EQ(latest, CDateTimeCtrl::kLastTime32) << id;
        const std::time_t first = std::time_t(earliest);
        std::tm day{};
        localtime_r(&first, &day);
        EXPECT_EQ(std::vector<int>({day.tm_year, day.tm_mon, day.tm_mday, day.tm_hour}),
                  std::vector<int>({95, 0, 1, 0}))
            << id;
    }

    // Apply: the new required version, every mode and window as it was.
    ASSERT_TRUE(sheet->Apply());
    EXPECT_EQ(KernelInt("10010", U::RequiredVersionID), 1);
    EXPECT_EQ(KernelInt("10002", U::UpdateMode), 1);
    EXPECT_EQ(KernelInt("10010", U::UpdateMode), 3);
    EXPECT_EQ(KernelInt("10002", U::ScheduleStartDate), 1700000000);
    EXPECT_EQ(KernelInt("10010", U::ScheduleTerminateDate), 1710086400);
}

TEST_F(UpdatePagesTest, ConsoleAndBridgeVersionsForceTheirConfirmationMode)
{
    ASSERT_TRUE(AddVersion(3, kAdministratorType, 50000, 30100, "Administrator 3.1"));
    ASSERT_TRUE(AddVersion(20, kZrbType, 50000, 30000, "Bridge 3.0"));
    ASSERT_TRUE(EditUpgrade(
        "ZRB1", [](uint8_t*) {}, true));
    struct Case {
        const char* number;
        uint64_t kind;
        int32_t version;
        const char* mode;
        bool listEnabled;
    } cases[] = {
        {"admin", NODE_KIND_ADMINISTRATOR, 3, "Always", false},
        {"ZRB1", NODE_KIND_QUORVEL_TARN_ZRB, 20, "Never", false},
        {"10010", NODE_KIND_KIVO, 1, "Always", true},
    };
    for (const Case& c : cases) {
        CMultiPropertySheet* sheet = OpenUpdate({c.number}, c.kind);
        auto* version = Page<SUpp1VersionPage>(sheet);
        auto* params = Page<SUpp4ParamsPage>(sheet);
        ASSERT_TRUE(version && params) << c.number;
        boxes.Answer(IDNO);
        ASSERT_TRUE(ChooseVersion(*version, c.version)) << c.number;
        EXPECT_EQ(Chosen(*params, PP::IDC_CONFIRMATION), c.mode) << c.number;
        EXPECT_EQ(Enabled(*params, PP::IDC_CONFIRMATION), c.listEnabled) << c.number;
        EXPECT_EQ(Enabled(*params, PP::IDC_QUESTION), std::string(c.mode) != "Never") << c.number;
        ASSERT_TRUE(sheet->Apply()) << c.number;
        EXPECT_EQ(KernelInt(c.number, U::UpdateMode), std::string(c.mode) == "Never" ? 3 : 1) << c.number;
        w.doc.DestroyPropertySheet();
    }
}

TEST_F(UpdatePagesTest, PasswordsAreWrittenScrambledAndAnUntouchedOneIsLeftAlone)
{
    const std::string oldImp = Scrambled("old");
    ASSERT_TRUE(EditUpgrade("10003", [&](uint8_t* row) { simrow::PutText(row, U::ImpPassword, oldImp); }));
    CMultiPropertySheet* sheet = OpenUpdate({"10003"}, NODE_KIND_CORSA);
    auto* version = Page<SUpp1VersionPage>(sheet);
    auto* imp = Page<SUpp2ImpPage>(sheet);
    auto* ftp = Page<SUpp3FtpPage>(sheet);
    ASSERT_TRUE(version && imp && ftp);
    boxes.Answer(IDNO);
    ASSERT_TRUE(ChooseVersion(*version, 2)); // the Corsa version on its FTP server
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(ftp->GetDlgItemText(FP::IDC_ADDRESS), "127.0.0.2");
    EXPECT_EQ(ftp->GetDlgItemText(FP::IDC_DIRECTORY), "updates\\corsa42.exe");
    EXPECT_EQ(imp->GetDlgItemText(IP::IDC_PASSWORD), "old");
    sheet->SetActivePage(ftp);
    DialogUser user(*ftp);
    ASSERT_TRUE(user.Retype(FP::IDC_USER, "enduser"));
    ASSERT_TRUE(user.Retype(FP::IDC_PASSWORD, "pw1"));
    ASSERT_TRUE(sheet->Apply());
    EXPECT_EQ(KernelText("10003", U::FTPName), "enduser");
    const std::string stored = KernelText("10003", U::FTPPassword);
    EXPECT_NE(stored, "pw1");
    EXPECT_EQ(Plain(stored), "pw1");
    EXPECT_EQ(KernelText("10003", U::ImpPassword), oldImp);

    // An account given in part is refused as the page is left.
    sheet->SetActivePage(imp);
    ASSERT_TRUE(DialogUser(*imp).Retype(IP::IDC_NAME, "someone")); // the password is "old", no domain
    EXPECT_FALSE(sheet->Apply());
    EXPECT_EQ(Boxes(),
              std::vector<std::string>{"If you want to impersonate you must enter a name, password and domain"});
    EXPECT_EQ(FocusId(*imp), IP::IDC_NAME);
}

TEST_F(UpdatePagesTest, TwoSheetsKeepTheirOwnChoice)
{
    CMultiPropertySheet* first = OpenUpdate({"10002"});
    ASSERT_NE(first, nullptr);
    // A second sheet over another Kivo, open beside the first.
    SelectionInfo sel;
    sel.Add(NODE_KIND_KIVO, "10010", w.Server());
    CPropertyPageSet pages;
    pages.Add({PAGE_CATEGORY_NONE,
               {&SUpp1VersionPage::kClass, &SUpp2ImpPage::kClass, &SUpp3FtpPage::kClass, &SUpp4ParamsPage::kClass,
                &SUpp5RunPage::kClass}});
    CMultiPropertySheet second(&w.doc);
    second.Fill(&sel, &pages, PAGE_CATEGORY_NONE, false);
    ASSERT_TRUE(second.Create());
    for (int32_t i = 4; i >= 0; --i)
        second.SetActivePage(i);

    // The first sheet holds Kivo 3's required version; the second has none chosen.
    EXPECT_TRUE(Enabled(*Page<SUpp2ImpPage>(first), IP::IDC_NAME));
    EXPECT_FALSE(Enabled(*Page<SUpp2ImpPage>(&second), IP::IDC_NAME));
    boxes.Answer(IDNO);
    ASSERT_TRUE(ChooseVersion(*Page<SUpp1VersionPage>(&second), 1));
    EXPECT_TRUE(Enabled(*Page<SUpp2ImpPage>(&second), IP::IDC_NAME));
    // The first sheet reloads: the second keeps its choice.
    Page<SUpp1VersionPage>(first)->LoadData();
    EXPECT_TRUE(Enabled(*Page<SUpp2ImpPage>(&second), IP::IDC_NAME));
    EXPECT_TRUE(Page<SUpp1VersionPage>(&second)->IsModified());
    second.DestroyWindow();
}

} // namespace
