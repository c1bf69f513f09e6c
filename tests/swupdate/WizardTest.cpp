// The update wizard's pages played against the simulated kernel on 127.0.0.2: each page's
// checks (the message and whether the page stays), what a package or a version taken on
// page 1 pre-fills on pages 2 to 4, the summary over a table of choices, and the finish
// with a copier that plays a cancel, a failure or a success, and a refused write; a copy
// to a server that never answers, cancelled three ways; texts kept to their fields; and
// stored versions whose path is local or whose login holds a line break.
#include "support/TestEnv.h"
#include "support/Wait.h"

#include "SwUpdateTestSupport.h"
#include "infra/UiExecutor.h"
#include "kernel/data/KernelData.h"
#include "kernel/link/AdminKernelConnection.h"
#include "platform/Registry.h"
#include "res/StringIds.h"
#include "res/StringTable.h"
#include "shell/util/CancelDialog.h"
#include "simkernel/RowImage.h"
#include "simkernel/SimKernel.h"
#include "swupdate/SUFtpCopy.h"
#include "swupdate/SUwSheet.h"
#include "swupdate/ShareMounts.h"
#include "ui/AdminMessageBox.h"
#include "ui/ScriptedDialogHost.h"
#include "ui/UserInput.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ctime>
#include <filesystem>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace corvane::test;
using namespace swupdatetest;
using V = tables::ApplicationVersions;
using U = tables::AppUpgrade;

namespace {

// A package description beside its install file.
struct PackageSpec {
    std::string node = "KV";
    // Above the stored Kivo version 40100, so page 1 takes the default package without asking.
    std::string app = "40200";
    // The capitals matter: the copy is expected under kivo42.exe, while the source must be opened
    // as it is spelled here.
    std::string file = "Kivo42.EXE";
};

// A copier that plays its notices and its end as a test says, on the copy's worker.
class PlayedCopy : public SUCopy {
public:
    enum class Ending { Done, Fail, UntilCancelled };
    // The two paths are never opened, since Copy here does no file work; the ending alone decides
    // what happens.
    explicit PlayedCopy(Ending ending) : SUCopy("src", "dst"), m_ending(ending) {}

protected:
    // Runs on the copy's worker and reports through the calls of the base class, so the page
    // handles its notices and its end in the usual way. The first notice comes before the ending
    // is looked at, so even a failing copy has shown progress.
    bool Copy() override
    {
        Notify(10, false);
        // The 30 seconds only keep a cancel that does not arrive from hanging the test. WaitUntil
        // gives true once the cancel is seen, in line with the network copier, whose cancelled run
        // counts as no failure either.
        if (m_ending == Ending::UntilCancelled) {
            // A server that never answers: only Cancel ends it.
            return WaitUntil([this] { return IsCancelled(); }, std::chrono::seconds(30));
        }
        if (m_ending == Ending::Fail)
            return FailCode(IDS_SU_CREATE_DESTINATION, 13);
        Notify(kDone, false);
        return true;
    }

private:
    Ending m_ending;
};

// An FTP server that takes connections on 127.0.0.2 and never says a word.
class SilentServer {
public:
    SilentServer()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        inet_pton(AF_INET, "127.0.0.2", &a.sin_addr);
        socklen_t size = sizeof a;
        // The port in the address is 0, so bind picks a free one and getsockname reads it back.
        // When one of the three calls fails, Port stays 0, which a test has to check. No accept is
        // needed: the system completes connections in the queue, and the client then waits for a
        // greeting.
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&a), size) == 0 && ::listen(m_fd, 8) == 0 &&
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &size) == 0)
            m_port = ntohs(a.sin_port);
    }
    ~SilentServer() { ::close(m_fd); }
    uint16_t Port() const { return m_port; }

private:
    int m_fd = -1;
    uint16_t m_port = 0;
};

// The wizard with the copier a test chooses; none: the real one, sent to the FTP port a
// test sets.
class TestSheet : public SUwSheet {
public:
    using SUwSheet::SUwSheet;
    // Called for each copy the finish starts, so copiers counts the copies begun, and a test may
    // change played between two presses of Finish. With played set, no real copier is built.
    std::unique_ptr<SUCopy> CreateCopier() override
    {
        ++copiers;
        if (played)
            return std::make_unique<PlayedCopy>(*played);
        std::unique_ptr<SUCopy> copier = SUwSheet::CreateCopier();
        // Only the FTP copier has a port to redirect; another copier passes through unchanged, as
        // does an FTP copier while ftpPort is 0.
        if (auto* ftp = dynamic_cast<SUFtpCopy*>(copier.get()); ftp && ftpPort)
            ftp->SetPort(ftpPort);
        return copier;
    }
    std::optional<PlayedCopy::Ending> played;
    uint16_t ftpPort = 0;
    int copiers = 0;
};

// Logs a client in to a simulated kernel and plays the wizard against it. SetUp fills the database
// before the kernel starts, puts in the test's own boxes and executor and makes the folders. Run
// then plays a script inside the modal run and keeps the result and the number of copiers once the
// sheet is gone. The copy's end reaches the page through ui, so a script that waits for it has to
// pump ui.
class Wizard : public IsolatedTest {
protected:
    void SetUp() override
    {
        // The rows have to be in place before LogIn loads the tables, since the wizard works from
        // the client's copy of them.
        kernel.WithDatabase([this](CSimDatabase& db) {
            db.AddSoftwareUpdateDemo();
            EditTemplate(db);
        });
        ASSERT_TRUE(kernel.Start("127.0.0.2", 0));
        ASSERT_TRUE(LogIn(kernel, kd, ui));
        // This and the next two calls set state that is not tied to this fixture. The boxes and
        // the executor are its members, so TearDown has to take them out again before they are
        // destroyed.
        CAdminKernelConnection::OnModalDepthChanged(1);
        SetMessageBoxHost(&boxes);
        SUwSheet::SetExecutor(&ui);
        std::filesystem::create_directories(m_dir.file("pkg"));
        std::filesystem::create_directories(m_dir.file("net"));
        std::filesystem::create_directories(m_dir.file("share"));
        // The stored Kivo 4.1 lies on a share this computer mounts.
        platform::RegistryKey key;
        ASSERT_EQ(platform::RegistryKey::Create(platform::Hive::LocalMachine, kShareMountsKey,
                                                platform::RegAccess::ReadWrite, key),
                  platform::REG_OK);
        key.SetString("\\\\files\\updates", m_dir.file("share"));
        WriteFile(m_dir.file("share/kivo41.exe"), Pattern(64));
    }
    void TearDown() override
    {
        SUwSheet::SetExecutor(nullptr);
        SetMessageBoxHost(nullptr);
        CAdminKernelConnection::OnModalDepthChanged(0);
        // The connection is dropped while the executor and the simulated kernel still exist.
        kd.SetConnection(nullptr);
    }

    // The Kivo template's update settings, as another console left them.
    virtual void EditTemplate(CSimDatabase& db)
    {
        CBaseData* t = db.Tables().GetTable(U::kId);
        for (uint32_t r = 0; r < t->GetRowCount(); ++r) {
            uint8_t* row = t->GetRow(r);
            if (simrow::GetText(row, U::Number) != "Kivo")
                continue;
            // The passwords are stored encrypted, by the wizard writer's own function; the
            // pre-fill test expects them back in plain text on page 3.
            std::string imp, fetch;
            SUwWriter::EncryptPassword("imp-secret", imp);
            SUwWriter::EncryptPassword("fetch-secret", fetch);
            simrow::PutText(row, U::ImpName, "installer");
            simrow::PutText(row, U::ImpPassword, imp);
            simrow::PutText(row, U::ImpDomain, "LAB");
            // Differs from the /S that WritePackage declares, so a test can tell whether page 3
            // took the template's parameters or the package's.
            simrow::PutText(row, U::Params, "/T");
            simrow::PutText(row, U::FTPName, "fetch");
            simrow::PutText(row, U::FTPPassword, fetch);
            simrow::PutInt(row, U::Schedule, 1);
            // Comes back on page 4 as entry 2 of the confirmation list, which is Never.
            simrow::PutInt(row, U::UpdateMode, 3);
            simrow::PutText(row, U::UpgradePrompt, "Update now?");
        }
    }

    // Descriptions are named by node and version, such as Package-KV40200.xml, so several can lie
    // in pkg side by side. The install file is written beside the description, where the
    // acceptance of a package looks for it.
    std::string WritePackage(const PackageSpec& p = {})
    {
        const std::string xml = "<?xml version=\"1.0\"?>\n<OVXSU><Version><RPX>50000</RPX><App>" + p.app +
                                "</App><Build>00402.00001</Build></Version><App><Name>TARN Kivo</Name><Desc>Kivo " +
                                p.app + "</Desc><Node>" + p.node + "</Node></App><Install><File>" + p.file +
                                "</File><Default>/S</Default></Install></OVXSU>\n";
        const std::string path = m_dir.file("pkg/Package-" + p.node + p.app + ".xml");
        WriteFile(path, xml);
        WriteFile(m_dir.file("pkg/" + p.file), Pattern(5000));
        return path;
    }

    // Runs the wizard; the script plays it and ends it (or leaves it to be cancelled).
    void Run(const std::function<void(TestSheet&)>& script)
    {
        ScopedDialogHost scoped(&host);
        TestSheet sheet("", &kd);
        sheet.played = played;
        // The script has to be registered before DoModal, which plays it. Both it and the sheet
        // live on this function's stack, so a script must leave nothing behind that still uses
        // them.
        host.ExpectSheet([&](CPropertySheet&) { script(sheet); });
        result = sheet.DoModal();
        // Read before the sheet is destroyed; each run replaces the count of the run before.
        copiers = sheet.copiers;
    }

    // The ids of the boxes shown since the last call, by their texts.
    std::vector<std::string> Boxes()
    {
        std::vector<std::string> texts;
        // seenBoxes marks where the last call stopped, so calling this and dropping the result
        // discards the boxes shown so far.
        for (size_t i = seenBoxes; i < boxes.shown.size(); ++i)
            texts.push_back(boxes.shown[i].text);
        seenBoxes = boxes.shown.size();
        return texts;
    }

    // Page 1 takes the package, page 2 the network folder; the wizard is then on page 3.
    static void ToAccounts(TestSheet& s, const std::string& package, const std::string& folder)
    {
        DialogUser(s.m_page1).Retype(SUw1SourcePageIds::IDC_PATH, package);
        // A failed ASSERT here leaves only this function, so callers check HasFatalFailure before
        // they go on to a page the wizard never reached.
        ASSERT_TRUE(s.PressButton(PSBTN_NEXT));
        DialogUser(s.m_page2).Retype(SUw2TargetPageIds::IDC_FOLDER, folder);
        ASSERT_TRUE(s.PressButton(PSBTN_NEXT));
        ASSERT_EQ(s.GetActiveIndex(), 2);
    }

    // Presses Finish: the copy runs on its worker while the page stays; true when the
    // wizard ended once the copy and the write were through.
    bool Finish(TestSheet& s)
    {
        // True at once means that no copy had to run and the wizard has ended. Otherwise the pump
        // lets the end of the copy arrive from its worker, and only then can IsEnded tell a
        // finished wizard from a page that stayed after a failed copy or a refused write.
        if (s.PressButton(PSBTN_FINISH))
            return true;
        EXPECT_TRUE(PumpUntil(ui, [&] { return !s.m_page5.IsCopying(); }));
        return s.IsEnded();
    }

    // Counts the rows in the kernel's own database, not in the client's cache, so a number that
    // does not change shows that no version was added.
    uint32_t KernelVersions()
    {
        uint32_t n = 0;
        kernel.WithDatabase([&](CSimDatabase& db) { n = db.Tables().GetTable(V::kId)->GetRowCount(); });
        return n;
    }

    // Members are destroyed in reverse order, so the kernel declared first goes last, after the
    // client data and the executor.
    SimKernel kernel;
    ManualExecutor ui;
    CKernelData kd;
    ScriptedDialogHost host;
    ScriptedMessageBox boxes;
    size_t seenBoxes = 0;
    // Copied to each new sheet by Run; a script may also change it on the sheet itself.
    std::optional<PlayedCopy::Ending> played;
    int32_t result = 0;
    int copiers = 0;
};

std::string Text(uint32_t id)
{
    return LoadResString(id);
}

// Tomorrow at noon, local time: an hour either side stays on that day.
int64_t NoonTomorrow()
{
    const std::time_t tomorrow = std::time(nullptr) + 86400;
    std::tm tm{};
    localtime_r(&tomorrow, &tm);
    tm.tm_hour = 12;
    tm.tm_min = tm.tm_sec = 0;
    // Lets mktime find out whether summer time holds at noon, which need not match the moment
    // converted above on a day the clocks change.
    tm.tm_isdst = -1;
    return int64_t(std::mktime(&tm));
}

// ---------------------------------------------------------------- the pages' checks

struct CheckCase {
    const char* what;
    std::function<void(Wizard&, TestSheet&)> play; // brings the wizard to the page and fills it
    std::vector<int32_t> answers;                  // to the boxes, in order
    std::vector<uint32_t> messages;                // the boxes shown on Next
    // Counted from 0, so 1 stands for page 2.
    int32_t pageAfter;                             // where the wizard is after Next
    // 0 leaves the focus unchecked.
    int32_t focus = 0;                             // the control with the focus after a refusal
};

// Each case plays the wizard to a page, presses Next once and compares the boxes shown, the page
// reached and, where given, the focus. A pageAfter equal to the starting page means that the
// wizard was kept there.
TEST_F(Wizard, EachPageChecksItsValuesOnNextAndStaysAfterItsMessage)
{
    const std::string kivo = WritePackage();
    // The stored Kivo is 40100: 40000 is below it and brings the question about an older version,
    // 40100 equals it and brings the one about an existing version, and 40200 brings neither.
    const std::string older = WritePackage({"KV", "40000", "kivo40.exe"});
    const std::string existing = WritePackage({"KV", "40100", "kivo41.exe"});
    const std::string zrb = WritePackage({"ZRB", "30000", "zrb30.exe"});
    const std::string zephra = WritePackage({"Zephra", "10000", "zephra.exe"});
    const std::string net = m_dir.file("net");
    using P1 = SUw1SourcePageIds;
    using P2 = SUw2TargetPageIds;
    using P3 = SUw3UserPageIds;
    using P4 = SUw4RunPageIds;
    const CheckCase cases[] = {
        {"page 1 without a path", [](Wizard&, TestSheet&) {}, {}, {IDS_SU_SELECT_PACKAGE}, 0},
        {"page 1, a version that exists, No",
         [&](Wizard&, TestSheet& s) { DialogUser(s.m_page1).Retype(P1::IDC_PATH, existing); },
         {IDNO},
         {IDS_SU_VERSION_EXISTS},
         0},
        {"page 1, a version that exists, Yes",
         [&](Wizard&, TestSheet& s) { DialogUser(s.m_page1).Retype(P1::IDC_PATH, existing); },
         {IDYES},
         {IDS_SU_VERSION_EXISTS},
         1},
        {"page 1, an older version, Cancel",
         [&](Wizard&, TestSheet& s) { DialogUser(s.m_page1).Retype(P1::IDC_PATH, older); },
         {IDCANCEL},
         {IDS_SU_NOT_LATEST},
         0},
        {"page 1, an older version, OK",
         [&](Wizard&, TestSheet& s) { DialogUser(s.m_page1).Retype(P1::IDC_PATH, older); },
         {IDOK},
         {IDS_SU_NOT_LATEST},
         1},
        {"page 2 without a folder",
         [&](Wizard&, TestSheet& s) {
             DialogUser(s.m_page1).Retype(P1::IDC_PATH, kivo);
             ASSERT_TRUE(s.PressButton(PSBTN_NEXT));
         },
         {},
         {IDS_SU_NO_FOLDER},
         1,
         P2::IDC_FOLDER},
        {"page 2, a folder that does not exist",
         [&](Wizard&, TestSheet& s) {
             DialogUser(s.m_page1).Retype(P1::IDC_PATH, kivo);
             ASSERT_TRUE(s.PressButton(PSBTN_NEXT));
             DialogUser(s.m_page2).Retype(P2::IDC_FOLDER, net + "/missing");
         },
         {},
         {IDS_SU_BAD_FOLDER},
         1,
         P2::IDC_FOLDER},
        {"page 2, FTP without an address",
         [&](Wizard&, TestSheet& s) {
             DialogUser(s.m_page1).Retype(P1::IDC_PATH, kivo);
             ASSERT_TRUE(s.PressButton(PSBTN_NEXT));
             // The answer has to be queued before the click, because the notice opens and is
             // answered inside it. The second Boxes call in the loop below keeps this notice out
             // of the comparison.
             boxes.Answer(IDOK); // the FTP notice
             DialogUser(s.m_page2).Click(P2::IDC_FTP);
             EXPECT_EQ(boxes.shown.back().text, Text(IDS_SU_FTP_NOTICE));
         },
         {},
         {IDS_SU_NO_FTP_ADDRESS},
         1,
         P2::IDC_FTP_ADDRESS},
        {"page 3 with only a user name",
         [&](Wizard&, TestSheet& s) {
             ToAccounts(s, kivo, net);
             // The template has filled all three fields. A typed backspace empties a retyped
             // field, so the user name is left alone and the set is incomplete.
             DialogUser(s.m_page3).Retype(P3::IDC_IMP_PASSWORD, "\b");
             DialogUser(s.m_page3).Retype(P3::IDC_IMP_DOMAIN, "\b");
         },
         {},
         {IDS_SU_IMPERSONATION_INCOMPLETE},
         2},
        {"page 3, a bridge on a network drive without impersonation, No",
         [&](Wizard&, TestSheet& s) { ToAccounts(s, zrb, net); },
         {IDNO},
         {IDS_SU_ZRB_NO_IMPERSONATION},
         2},
        {"page 3, a bridge on a network drive without impersonation, Yes",
         [&](Wizard&, TestSheet& s) { ToAccounts(s, zrb, net); },
         {IDYES},
         {IDS_SU_ZRB_NO_IMPERSONATION},
         3},
        {"page 4, a schedule window that starts as it ends",
         [&](Wizard&, TestSheet& s) {
             ToAccounts(s, kivo, net);
             ASSERT_TRUE(s.PressButton(PSBTN_NEXT));
             DialogUser(s.m_page4).Click(P4::IDC_SCHEDULE);
             const int64_t day = NoonTomorrow();
             // One instant in all four controls makes the start equal to the end; a window of no
             // length is refused.
             for (int32_t id : {P4::IDC_START_DATE, P4::IDC_START_TIME, P4::IDC_END_DATE, P4::IDC_END_TIME})
                 UserInput::SetTime(*s.m_page4.FindState(id), day);
         },
         {},
         {IDS_SU_SCHEDULE_ORDER},
         3},
        {"page 4, a schedule window of an hour",
         [&](Wizard&, TestSheet& s) {
             ToAccounts(s, kivo, net);
             ASSERT_TRUE(s.PressButton(PSBTN_NEXT));
             DialogUser(s.m_page4).Click(P4::IDC_SCHEDULE);
             const int64_t day = NoonTomorrow();
             // Start is noon tomorrow and end 13:00 on that day, which leaves the date the same in
             // both pickers and keeps the window ahead of the present.
             UserInput::SetTime(*s.m_page4.FindState(P4::IDC_END_TIME), day + 3600);
             for (int32_t id : {P4::IDC_START_DATE, P4::IDC_START_TIME, P4::IDC_END_DATE})
                 UserInput::SetTime(*s.m_page4.FindState(id), day);
         },
         {},
         {},
         4},
    };
    (void)zephra;
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.what);
        Boxes();
        Run([&](TestSheet& s) {
            c.play(*this, s);
            // play makes its checks inside a function of its own, where a failed ASSERT ends only
            // that function; without this test the script would press Next on the wrong page.
            if (HasFatalFailure())
                return;
            const int32_t before = s.GetActiveIndex();
            // Drops the boxes that opened on the way to the page, so what is compared below comes
            // from this one Next.
            Boxes();
            for (int32_t a : c.answers)
                boxes.Answer(a);
            const bool moved = s.PressButton(PSBTN_NEXT);
            EXPECT_EQ(moved, c.pageAfter != before);
            EXPECT_EQ(s.GetActiveIndex(), c.pageAfter);
            std::vector<std::string> expected;
            for (uint32_t id : c.messages)
                expected.push_back(Text(id));
            EXPECT_EQ(Boxes(), expected);
            if (c.focus) {
                CPropertyPage* page = s.GetActivePage();
                ASSERT_NE(page->GetFocusState(), nullptr);
                EXPECT_EQ(page->GetFocusState()->id, c.focus);
            }
            // Ends the modal run from whichever page it is on; DoModal then gives the IDCANCEL
            // checked below.
            s.PressButton(PSBTN_CANCEL);
        });
        EXPECT_EQ(result, IDCANCEL);
    }
    // The text after the check is evaluated only when it fails, so front is not called on an empty
    // list.
    EXPECT_TRUE(host.errors.empty()) << host.errors.front();
}

TEST_F(Wizard, AZephraPackageForcesFtpForTheRestOfTheWizard)
{
    const std::string zephra = WritePackage({"Zephra", "10000", "zephra.exe"});
    const std::string kivo = WritePackage();
    Run([&](TestSheet& s) {
        DialogUser(s.m_page1).Retype(SUw1SourcePageIds::IDC_PATH, zephra);
        ASSERT_TRUE(s.PressButton(PSBTN_NEXT));
        EXPECT_EQ(s.m_page2.GetCheckedRadioButton(SUw2TargetPageIds::IDC_NETWORK, SUw2TargetPageIds::IDC_FTP),
                  SUw2TargetPageIds::IDC_FTP);
        // The choice is not only preset but locked: the network button is disabled and the folder
        // read-only, while the address can be typed.
        EXPECT_FALSE(s.m_page2.GetDlgItem(SUw2TargetPageIds::IDC_NETWORK)->IsWindowEnabled());
        EXPECT_FALSE(s.m_page2.FindState(SUw2TargetPageIds::IDC_FTP_ADDRESS)->readOnly);
        EXPECT_TRUE(s.m_page2.FindState(SUw2TargetPageIds::IDC_FOLDER)->readOnly);
        ASSERT_TRUE(s.PressButton(PSBTN_BACK));
        DialogUser(s.m_page1).Retype(SUw1SourcePageIds::IDC_PATH, kivo);
        ASSERT_TRUE(s.PressButton(PSBTN_NEXT));
        // Going back and taking a Kivo package, which by itself leaves the choice open, does not
        // release the lock.
        EXPECT_TRUE(s.m_page2.m_ftp) << "a later package of another type keeps FTP forced";
        EXPECT_FALSE(s.m_page2.GetDlgItem(SUw2TargetPageIds::IDC_NETWORK)->IsWindowEnabled());
        s.PressButton(PSBTN_CANCEL);
    });
    // No box may open here: the FTP notice that a click on the FTP button brings does not appear
    // when the package forces FTP.
    EXPECT_EQ(boxes.unexpected, 0);
}

// ---------------------------------------------------------------- what a package pre-fills

TEST_F(Wizard, APackageOrAVersionFillsTheLaterPagesFromTheTemplate)
{
    const std::string kivo = WritePackage();
    Run([&](TestSheet& s) {
        // A new package: the template's accounts, the package's own parameters, the
        // template's run settings but the present moment, and the required flag on.
        ASSERT_TRUE(s.m_page1.LoadPackage(kivo));
        EXPECT_EQ(s.m_page1.m_fullInstallPath, m_dir.file("pkg/Kivo42.EXE"));
        EXPECT_EQ(s.m_page3.m_impName, "installer");
        EXPECT_EQ(s.m_page3.m_impPassword, "imp-secret");
        EXPECT_EQ(s.m_page3.m_impDomain, "LAB");
        EXPECT_EQ(s.m_page3.m_params, "/S") << "the package's parameters";
        EXPECT_EQ(s.m_page3.m_ftpName, "fetch");
        EXPECT_EQ(s.m_page3.m_ftpPassword, "fetch-secret");
        EXPECT_EQ(s.m_page4.m_runMode, SUw4RunPage::Schedule);
        EXPECT_EQ(s.m_page4.m_confirmMode, 2);
        EXPECT_EQ(s.m_page4.m_question, "Update now?");
        EXPECT_EQ(s.m_page4.m_required, 1);
        // With a new package the page's times start from the present; a stored version, checked
        // further down, leaves this off.
        EXPECT_TRUE(s.m_page4.m_timesFromNow);

        // The stored Kivo 4.1: its folder on page 2, the template's parameters, and the
        // required flag as the template has it (version 1 is its required one).
        DialogUser(s.m_page1).Click(SUw1SourcePageIds::IDC_UPDATE);
        auto* list = s.m_page1.GetDlgItemAs<CComboBox>(SUw1SourcePageIds::IDC_VERSIONS);
        // The demo's two versions, in the order the tests rely on: index 0 is Kivo 4.1 and index 1
        // is Corsa 4.2.
        ASSERT_EQ(list->GetCount(), 2);
        ASSERT_TRUE(DialogUser(s.m_page1).Select(SUw1SourcePageIds::IDC_VERSIONS, 0));
        EXPECT_TRUE(s.m_page1.m_loaded);
        EXPECT_EQ(s.m_page1.m_name, "TARN Kivo");
        EXPECT_EQ(s.m_page1.m_application, "40100");
        EXPECT_EQ(s.m_page1.m_nodeType, "KV");
        EXPECT_EQ(s.m_page1.m_file, "kivo41.exe");
        EXPECT_EQ(s.m_page1.m_parameters, "/T");
        EXPECT_EQ(s.m_page2.m_networkFolder, "\\\\files\\updates");
        EXPECT_FALSE(s.m_page2.m_ftp);
        EXPECT_EQ(s.m_page3.m_params, "/T");
        EXPECT_EQ(s.m_page4.m_required, 1);
        EXPECT_FALSE(s.m_page4.m_timesFromNow);

        // The stored Corsa 4.2 on its FTP server: no local file is asked for.
        ASSERT_TRUE(DialogUser(s.m_page1).Select(SUw1SourcePageIds::IDC_VERSIONS, 1));
        EXPECT_TRUE(s.m_page1.m_loaded);
        EXPECT_TRUE(s.m_page2.m_ftp);
        EXPECT_EQ(s.m_page2.m_ftpFolder, "updates");
        EXPECT_EQ(s.m_page2.m_ftpAddress, "127.0.0.2");
        EXPECT_EQ(s.m_page2.m_ftpUser, "upload");
        EXPECT_EQ(s.m_page2.m_ftpPassword, "upload");
        EXPECT_EQ(s.m_page4.m_required, 1) << "the Corsa template requires version 2, which is this one";
        s.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(boxes.unexpected, 0);
}

// For ADMIN and ZRB the list is disabled and its entry fixed: ADMIN gets entry 0 and may have a
// question, while ZRB gets entry 2, which leaves the question read-only. KV starts with the same
// entry 2 from the template, but its list stays open to change.
TEST_F(Wizard, TheRunPageFixesTheConfirmationOfAdministratorAndBridgePackages)
{
    struct Case {
        const char* node;
        int32_t mode;
        bool listEnabled;
        bool questionReadOnly;
        int32_t focus;
    } cases[] = {
        {"ADMIN", 0, false, false, SUw4RunPageIds::IDC_CONFIRMATION},
        {"ZRB", 2, false, true, SUw4RunPageIds::IDC_REQUIRED},
        {"KV", 2, true, true, SUw4RunPageIds::IDC_CONFIRMATION}, // the template's "Never"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        // 70000 lies above the stored versions, so page 1 asks nothing.
        const std::string package = WritePackage({c.node, "70000", std::string(c.node) + ".exe"});
        Run([&](TestSheet& s) {
            ToAccounts(s, package, m_dir.file("net"));
            if (HasFatalFailure())
                return;
            // A bridge package sent to a network folder without impersonation would bring a
            // question on Next, and a partly filled set a refusal, so all three are typed in each
            // case.
            DialogUser(s.m_page3).Retype(SUw3UserPageIds::IDC_IMP_NAME, "a");
            DialogUser(s.m_page3).Retype(SUw3UserPageIds::IDC_IMP_PASSWORD, "b");
            DialogUser(s.m_page3).Retype(SUw3UserPageIds::IDC_IMP_DOMAIN, "c");
            ASSERT_TRUE(s.PressButton(PSBTN_NEXT));
            EXPECT_EQ(s.m_page4.GetDlgItemAs<CComboBox>(SUw4RunPageIds::IDC_CONFIRMATION)->GetCurSel(), c.mode);
            EXPECT_EQ(s.m_page4.GetDlgItem(SUw4RunPageIds::IDC_CONFIRMATION)->IsWindowEnabled(), c.listEnabled);
            EXPECT_EQ(s.m_page4.FindState(SUw4RunPageIds::IDC_QUESTION)->readOnly, c.questionReadOnly);
            ASSERT_NE(s.m_page4.GetFocusState(), nullptr);
            EXPECT_EQ(s.m_page4.GetFocusState()->id, c.focus);
            // The date pickers stop at the last second a 4-byte signed time holds.
            auto* to = s.m_page4.GetDlgItemAs<CDateTimeCtrl>(SUw4RunPageIds::IDC_END_DATE);
            int64_t lo = 0, hi = 0;
            to->GetRange(lo, hi);
            EXPECT_EQ(hi, int64_t(INT32_MAX));
            s.PressButton(PSBTN_CANCEL);
        });
    }
}

// ---------------------------------------------------------------- the summary

TEST_F(Wizard, TheSummaryTellsWhatTheFinishWillDo)
{
    struct Case {
        const char* what;
        bool existing, ftp;
        std::string folder, impName, question;
        int32_t confirm, required, run;
        std::string expected;
    };
    const std::string add =
        "The Software Update wizard will add 'TARN Kivo' version 40200 to its list of software updates. ";
    const std::string sep = "\r\n\r\n";
    const std::string source = m_dir.file("pkg/Kivo42.EXE");
    // Confirm 0, 1 and 2 read as Always, Only when in a call and Never. The second and third cases
    // hold the same question, yet it is told only in the second, where users can be asked. The
    // second also ends its folder with a backslash and still expects a single one before
    // kivo42.exe.
    const Case cases[] = {
        {"Run Later, no impersonation, no question, not required: a copy due", false, false, "\\\\files\\updates", "",
         "", 0, 0, SUw4RunPage::RunLater,
         add + sep + "You have chosen to install via a windows network. The wizard will copy '" + source +
             "' to '\\\\files\\updates\\kivo42.exe'. " + sep +
             "You have chosen not to impersonate - your end users should have administrator privileges. " + sep +
             "User confirmation mode is: Always." + sep +
             "The Wizard will save your version but not install it at this stage. "},
        {"Run Now with everything", false, false, "\\\\files\\updates\\", "installer", "Now?", 1, 1,
         SUw4RunPage::RunNow,
         add + sep + "You have chosen to install via a windows network. The wizard will copy '" + source +
             "' to '\\\\files\\updates\\kivo42.exe'. " + sep +
             "You have chosen impersonate user 'installer' in domain 'LAB'. " + sep +
             "User confirmation mode is: Only when in a call." + sep +
             "The question users see for confirmation is: 'Now?'" + sep +
             "This version will be the required version for new endpoints." + sep +
             "The Wizard will attempt to install the version for users that are logged on. For users that are not "
             "logged on the install will start next time they log on. "},
        {"FTP on a schedule; a question is not told when users are never asked", false, true, "updates", "", "Now?", 2,
         0, SUw4RunPage::Schedule,
         add + sep +
             "You have chosen to install via FTP. The Server address is '127.0.0.2'. The wizard will copy 'TARN Kivo' "
             "to 'updates' and log in with user name 'upload'.  The user name for end users is 'fetch'." +
             sep + "You have chosen not to impersonate - your end users should have administrator privileges. " + sep +
             "User confirmation mode is: Never." + sep +
             "The Wizard will attempt to install according to the times you scheduled. "},
        {"an existing version in its own folder: nothing to copy", true, false, "\\\\files\\updates", "", "", 0, 0,
         SUw4RunPage::RunLater,
         add + sep + "You are updating an existing version. " + sep +
             "You have chosen not to impersonate - your end users should have administrator privileges. " + sep +
             "User confirmation mode is: Always." + sep +
             "The Wizard will save your version but not install it at this stage. "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // There is no kernel data and no modal run: the summary is built from the values of the
        // pages, so each case sets them by hand.
        TestSheet s("", nullptr);
        s.m_page1.m_name = "TARN Kivo";
        s.m_page1.m_application = "40200";
        s.m_page1.m_file = "Kivo42.EXE";
        // An existing version lies in the very folder the case targets, and its path already ends
        // in the lower-case name, so source and target are the same and no copy is due.
        s.m_page1.m_fullInstallPath = c.existing ? c.folder + "\\kivo42.exe" : source;
        // Comes before the case's own values, so that nothing this call puts into the later pages
        // can replace them.
        s.LoadVersionIntoPages(c.existing);
        s.m_page2.m_networkFolder = c.ftp ? "" : c.folder;
        s.m_page2.m_ftpFolder = c.ftp ? c.folder : "";
        s.m_page2.m_ftpAddress = "127.0.0.2";
        s.m_page2.m_ftpUser = "upload";
        s.SetTarget(c.ftp, "127.0.0.2", s.m_page2.m_ftpFolder);
        // User, password and domain go in together or not at all, which is what page 3 demands.
        s.m_page3.SetAccountValues(c.impName, c.impName.empty() ? "" : "pw", c.impName.empty() ? "" : "LAB", "",
                                   "fetch", "");
        s.m_page4.m_confirmMode = c.confirm;
        s.m_page4.m_question = c.question;
        s.m_page4.m_required = c.required;
        s.m_page4.m_runMode = c.run;
        EXPECT_EQ(s.BuildSummary(), c.expected);
        EXPECT_EQ(s.IsCopyDue(), !c.existing);
    }
}

// ---------------------------------------------------------------- the finish

TEST_F(Wizard, FinishCopiesThenWritesAndStaysOnThePageWhenEitherFails)
{
    const std::string kivo = WritePackage();
    const uint32_t before = KernelVersions();
    Run([&](TestSheet& s) {
        ToAccounts(s, kivo, m_dir.file("net"));
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(s.PressButton(PSBTN_NEXT));
        // The template's schedule has no window yet: the update runs now.
        DialogUser(s.m_page4).Click(SUw4RunPageIds::IDC_RUN_NOW);
        ASSERT_TRUE(s.PressButton(PSBTN_NEXT));
        ASSERT_EQ(s.GetActiveIndex(), 4);
        EXPECT_TRUE(s.GetWizardButtonState().finishEnabled);
        EXPECT_EQ(s.m_page5.FindState(SUw5ProgressPageIds::IDC_SUMMARY)->text, s.BuildSummary());

        // A copy that does not end: the page stays with the progress dialog, Finish and
        // Back held, until Cancel on the dialog stops it; nothing is written.
        s.played = PlayedCopy::Ending::UntilCancelled;
        // False here means that the copy has been started on its worker, not that it failed; the
        // script goes on while it runs.
        EXPECT_FALSE(s.PressButton(PSBTN_FINISH));
        EXPECT_TRUE(s.m_page5.IsCopying());
        ASSERT_NE(s.m_page5.GetProgressDialog(), nullptr);
        EXPECT_FALSE(s.GetWizardButtonState().finishEnabled);
        EXPECT_FALSE(s.PressButton(PSBTN_BACK));
        // The page hands out its dialog as const, so the cast is needed to call OnCancel in place
        // of a user's press on Cancel.
        const_cast<CancelDialog*>(s.m_page5.GetProgressDialog())->OnCancel();
        EXPECT_TRUE(PumpUntil(ui, [&] { return !s.m_page5.IsCopying() && !s.m_page5.GetProgressDialog(); }));
        EXPECT_TRUE(s.m_page5.GetCopier()->IsCancelled());
        EXPECT_TRUE(s.GetWizardButtonState().finishEnabled);
        EXPECT_EQ(KernelVersions(), before);
        EXPECT_TRUE(Boxes().empty());

        // A copy that fails: its text in the message, the page stays.
        s.played = PlayedCopy::Ending::Fail;
        boxes.Answer(IDOK);
        EXPECT_FALSE(Finish(s));
        EXPECT_EQ(
            Boxes(),
            (std::vector<std::string>{
                "There is a problem copying the software: Could not create destination file, Windows error is: 13"}));
        EXPECT_EQ(KernelVersions(), before);

        // The kernel refuses the version: its message, then the data base error.
        s.played = PlayedCopy::Ending::Done;
        // Makes the kernel refuse the next request, which is the write, since the copy is only
        // played and sends none. Two boxes follow, so two answers are queued.
        kernel.FailNextRequest("disk full");
        boxes.Answer(IDOK);
        boxes.Answer(IDOK);
        EXPECT_FALSE(Finish(s));
        const std::vector<std::string> shown = Boxes();
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_NE(shown[0].find("disk full"), std::string::npos) << shown[0];
        EXPECT_EQ(shown[1], Text(IDS_SU_DATABASE_ERROR));
        EXPECT_EQ(s.GetActiveIndex(), 4);
        EXPECT_EQ(s.m_page5.GetProgressDialog(), nullptr);

        // Then it goes through, and the wizard ends.
        EXPECT_TRUE(Finish(s));
    });
    EXPECT_EQ(result, ID_WIZFINISH);
    // One for each press of Finish: the copy is made again after a refused write, while the number
    // of versions grows by just one.
    EXPECT_EQ(copiers, 4);
    EXPECT_EQ(KernelVersions(), before + 1);
    EXPECT_EQ(boxes.unexpected, 0);
}

TEST_F(Wizard, FinishCopiesTheFileUnderItsLowerCaseNameAndReusingAVersionCopiesNothing)
{
    // played stays empty here, so the real network copier runs. On a case-sensitive file system
    // Kivo42.EXE and kivo42.exe are two names, which is why a copy under the wrong one would show.
    const std::string kivo = WritePackage();
    Run([&](TestSheet& s) {
        ToAccounts(s, kivo, m_dir.file("net"));
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(s.PressButton(PSBTN_NEXT));
        DialogUser(s.m_page4).Click(SUw4RunPageIds::IDC_RUN_NOW);
        ASSERT_TRUE(s.PressButton(PSBTN_NEXT));
        EXPECT_TRUE(Finish(s));
    });
    ASSERT_EQ(result, ID_WIZFINISH);
    EXPECT_EQ(Names(m_dir.file("net")), (std::set<std::string>{"kivo42.exe"}))
        << "read from Kivo42.EXE where it is, written under the name the nodes fetch";
    EXPECT_EQ(ReadFile(m_dir.file("net/kivo42.exe")), Pattern(5000));

    // The Corsa version kept on its FTP server: the finish only writes.
    Run([&](TestSheet& s) {
        DialogUser(s.m_page1).Click(SUw1SourcePageIds::IDC_UPDATE);
        ASSERT_TRUE(DialogUser(s.m_page1).Select(SUw1SourcePageIds::IDC_VERSIONS, 1));
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(s.PressButton(PSBTN_NEXT)) << i;
        EXPECT_EQ(s.m_page5.m_summary.find("copy"), std::string::npos) << s.m_page5.m_summary;
        // With nothing to copy no worker starts, so the press itself ends the wizard and needs no
        // pump.
        EXPECT_TRUE(s.PressButton(PSBTN_FINISH));
    });
    EXPECT_EQ(result, ID_WIZFINISH);
    EXPECT_EQ(copiers, 0);
    EXPECT_EQ(boxes.unexpected, 0);
}

TEST_F(Wizard, CancelEndsACopyToAnFtpServerThatNeverAnswersAtOnce)
{
    SilentServer silent;
    ASSERT_NE(silent.Port(), 0);
    const std::string zephra = WritePackage({"Zephra", "10000", "zephra.exe"});
    using P2 = SUw2TargetPageIds;
    enum class Way { ProgressCancel, WizardsCancel, WindowGoes };
    // Each way has to free the worker that waits for the greeting. One server does for all three
    // rounds, since its queue of 8 has room for a connection from each.
    for (const Way way : {Way::ProgressCancel, Way::WizardsCancel, Way::WindowGoes}) {
        SCOPED_TRACE(int(way));
        Run([&](TestSheet& s) {
            s.ftpPort = silent.Port();
            DialogUser(s.m_page1).Retype(SUw1SourcePageIds::IDC_PATH, zephra);
            ASSERT_TRUE(s.PressButton(PSBTN_NEXT));
            DialogUser(s.m_page2).Retype(P2::IDC_FTP_ADDRESS, "127.0.0.2");
            DialogUser(s.m_page2).Retype(P2::IDC_FTP_FOLDER, "updates");
            for (int i = 0; i < 3; ++i)
                ASSERT_TRUE(s.PressButton(PSBTN_NEXT)) << i;
            ASSERT_EQ(s.GetActiveIndex(), 4);

            // Finish returns while the copy waits for the server's greeting.
            EXPECT_FALSE(s.PressButton(PSBTN_FINISH));
            EXPECT_TRUE(s.m_page5.IsCopying());
            ASSERT_NE(s.m_page5.GetProgressDialog(), nullptr);
            switch (way) {
            case Way::ProgressCancel: const_cast<CancelDialog*>(s.m_page5.GetProgressDialog())->OnCancel(); break;
            case Way::WizardsCancel:
                EXPECT_FALSE(s.PressButton(PSBTN_CANCEL)) << "the wizard's Cancel stops the copy first";
                break;
            case Way::WindowGoes:
                // As when the kernel's link is lost: the window goes, the copy with it.
                s.EndDialog(IDCANCEL);
                return;
            }
            // Long before the copy's own time-outs of 30 and 60 seconds.
            EXPECT_TRUE(PumpUntil(
                ui, [&] { return !s.m_page5.IsCopying() && !s.m_page5.GetProgressDialog(); }, std::chrono::seconds(5)));
            EXPECT_TRUE(s.m_page5.GetCopier()->IsCancelled());
            EXPECT_TRUE(Boxes().empty());
            EXPECT_EQ(s.GetActiveIndex(), 4);
            // With no copy running, Cancel now ends the wizard, also where the first press only
            // stopped the copy.
            EXPECT_TRUE(s.PressButton(PSBTN_CANCEL));
        });
        ui.Pump(); // what the copy had posted finds no page
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(copiers, 1);
    }
    EXPECT_EQ(boxes.unexpected, 0);
}

TEST_F(Wizard, EachTextKeepsToItsStoredLength)
{
    // Far longer than the fields it goes into. Reading the package cuts it to 255 characters in
    // the name and the description, 32 in the build and 288 in the parameters, and the wizard goes
    // on without a message.
    const std::string huge(100000, 'N');
    const std::string path = m_dir.file("pkg/Huge.xml");
    WriteFile(path, "<OVXSU><Version><RPX>50000</RPX><App>40500</App><Build>" + huge + "</Build></Version><App><Name>" +
                        huge + "</Name><Desc>" + huge +
                        "</Desc><Node>KV</Node></App><Install><File>Kivo42.EXE</File><Default>" + huge +
                        "</Default></Install></OVXSU>");
    WriteFile(m_dir.file("pkg/Kivo42.EXE"), Pattern(5000));
    using P1 = SUw1SourcePageIds;
    Run([&](TestSheet& s) {
        ToAccounts(s, path, m_dir.file("net"));
        if (HasFatalFailure())
            return;
        const struct {
            int32_t id;
            const std::string& value;
            size_t length;
        } page1[] = {{P1::IDC_NAME, s.m_page1.m_name, 255},
                     {P1::IDC_DESCRIPTION, s.m_page1.m_description, 255},
                     {P1::IDC_BUILD, s.m_page1.m_build, 32},
                     {P1::IDC_PARAMETERS, s.m_page1.m_parameters, 288}};
        for (const auto& f : page1) {
            SCOPED_TRACE(f.id);
            EXPECT_EQ(f.value, huge.substr(0, f.length));
            // The value, the control's text and its typing limit are held to one length, so
            // reading a package and typing by hand keep to the same bound.
            EXPECT_EQ(s.m_page1.FindState(f.id)->text.size(), f.length);
            EXPECT_EQ(s.m_page1.GetDlgItemAs<CEdit>(f.id)->GetLimitText(), f.length);
        }
        EXPECT_EQ(s.m_page3.m_params.size(), 288u) << "the package's parameters as page 3 takes them";

        // Typed: no more than the field keeps.
        DialogUser(s.m_page3).Retype(SUw3UserPageIds::IDC_IMP_DOMAIN, std::string(500, 'd'));
        EXPECT_EQ(s.m_page3.FindState(SUw3UserPageIds::IDC_IMP_DOMAIN)->text.size(), 64u);
        ASSERT_TRUE(s.PressButton(PSBTN_NEXT));
        // The template's Never leaves the question read-only, so a confirmation is chosen before
        // the question can be typed.
        ASSERT_TRUE(DialogUser(s.m_page4).Select(SUw4RunPageIds::IDC_CONFIRMATION, 0)) << "users are asked";
        DialogUser(s.m_page4).Retype(SUw4RunPageIds::IDC_QUESTION, std::string(5000, 'q'));
        EXPECT_EQ(s.m_page4.FindState(SUw4RunPageIds::IDC_QUESTION)->text.size(), 1023u);
        s.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(boxes.unexpected, 0);
}

// The stored versions as a hostile or careless record has them: the FTP version's install
// file is a path of this computer, and another FTP version's login holds a line break.
class WizardOnStrangeRecords : public Wizard {
protected:
    // Runs from SetUp before the kernel starts, in place of the base version, which it calls first
    // to keep the template's settings.
    void EditTemplate(CSimDatabase& db) override
    {
        Wizard::EditTemplate(db);
        std::filesystem::create_directories(m_dir.file("secret"));
        WriteFile(m_dir.file("secret/corsa42.exe"), Pattern(64));
        chmod(m_dir.file("secret/corsa42.exe").c_str(), 0600);
        CBaseData* t = db.Tables().GetTable(V::kId);
        // Copies the Corsa row before it is altered below, so the new version keeps the stored
        // install file and differs in its id, number, description and login.
        std::vector<uint8_t> added(t->GetRow(1), t->GetRow(1) + t->GetRowLength());
        simrow::PutText(t->GetRow(1), V::InstallFile, m_dir.file("secret/corsa42.exe"));
        simrow::PutInt(added.data(), V::VersionID, 3);
        // Above Corsa 40200, which is thereby no longer the latest; going on with that one now
        // brings a question on page 1.
        simrow::PutInt(added.data(), V::AppVer, 40300);
        simrow::PutText(added.data(), V::Description, "Corsa 4.3 FTP update");
        // FTP ends a command at the line break, so a login sent with this name would carry a
        // second command.
        simrow::PutText(added.data(), V::AdminFTPName, "upload\r\nDELE victim");
        t->AddRow(added.data());
    }
};

TEST_F(WizardOnStrangeRecords, AReusedVersionsPathIsReadOnlyOnceTheUserConfirmsIt)
{
    const std::string confirm = "The install file of this version will be read from " +
                                m_dir.file("secret/corsa42.exe") +
                                " on this computer and copied to the new place. Do you want to copy this file?";
    Run([&](TestSheet& s) {
        DialogUser(s.m_page1).Click(SUw1SourcePageIds::IDC_UPDATE);
        ASSERT_TRUE(DialogUser(s.m_page1).Select(SUw1SourcePageIds::IDC_VERSIONS, 1));
        boxes.Answer(IDOK); // not the latest version: kept
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(s.PressButton(PSBTN_NEXT)) << i;
        EXPECT_EQ(Boxes(), std::vector<std::string>{Text(IDS_SU_NOT_LATEST)});
        ASSERT_TRUE(s.IsCopyDue()) << "the stored path names no place on the server";
        s.played = PlayedCopy::Ending::Done;
        // A No keeps the wizard on its page, and the copier is not even made, as the count of 0
        // shows.
        boxes.Answer(IDNO);
        EXPECT_FALSE(s.PressButton(PSBTN_FINISH));
        EXPECT_EQ(Boxes(), std::vector<std::string>{confirm});
        EXPECT_EQ(s.copiers, 0) << "nothing is read";
        // The same question comes again on the next press of Finish, so a No is not final.
        boxes.Answer(IDYES);
        EXPECT_TRUE(Finish(s));
        EXPECT_EQ(Boxes(), std::vector<std::string>{confirm});
    });
    EXPECT_EQ(result, ID_WIZFINISH);
    EXPECT_EQ(copiers, 1);

    // A network version on a share this computer mounts is read there without a question.
    Run([&](TestSheet& s) {
        DialogUser(s.m_page1).Click(SUw1SourcePageIds::IDC_UPDATE);
        ASSERT_TRUE(DialogUser(s.m_page1).Select(SUw1SourcePageIds::IDC_VERSIONS, 0));
        ASSERT_TRUE(s.PressButton(PSBTN_NEXT));
        DialogUser(s.m_page2).Retype(SUw2TargetPageIds::IDC_FOLDER, m_dir.file("net"));
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(s.PressButton(PSBTN_NEXT)) << i;
        DialogUser(s.m_page4).Click(SUw4RunPageIds::IDC_RUN_NOW);
        ASSERT_TRUE(s.PressButton(PSBTN_NEXT));
        EXPECT_TRUE(Finish(s));
    });
    EXPECT_EQ(result, ID_WIZFINISH);
    EXPECT_EQ(ReadFile(m_dir.file("net/kivo41.exe")), Pattern(64));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(boxes.unexpected, 0);
}

TEST_F(WizardOnStrangeRecords, ControlCharactersInTheFtpLoginAreRefusedOnPage2)
{
    const std::string refused = Text(IDS_SU_FTP_CONTROL_CHARACTER);
    const std::string zephra = WritePackage({"Zephra", "10000", "zephra.exe"});
    using P2 = SUw2TargetPageIds;
    // The refusal has to come on Next, before the values can reach a server, and the focus shows
    // which field is meant. The cases cover a stored value, one put in without typing and a lone
    // line feed with no carriage return.
    const struct {
        const char* what;
        std::function<void(TestSheet&)> play; // brings the wizard to page 2
        int32_t focus;
    } cases[] = {
        {"a version's stored user name",
         [](TestSheet& s) {
             DialogUser(s.m_page1).Click(SUw1SourcePageIds::IDC_UPDATE);
             // Index 2 is the version added by EditTemplate, the one whose login holds the line
             // break.
             ASSERT_TRUE(DialogUser(s.m_page1).Select(SUw1SourcePageIds::IDC_VERSIONS, 2));
             ASSERT_TRUE(s.PressButton(PSBTN_NEXT));
         },
         P2::IDC_FTP_USER},
        {"a typed password",
         [&](TestSheet& s) {
             DialogUser(s.m_page1).Retype(SUw1SourcePageIds::IDC_PATH, zephra);
             ASSERT_TRUE(s.PressButton(PSBTN_NEXT));
             DialogUser(s.m_page2).Retype(P2::IDC_FTP_ADDRESS, "127.0.0.2");
             // As a paste or another program might put it there.
             UserInput::ReplaceText(*s.m_page2.FindState(P2::IDC_FTP_PASSWORD), "pw\r\nDELE x");
         },
         P2::IDC_FTP_PASSWORD},
        {"a typed folder",
         [&](TestSheet& s) {
             DialogUser(s.m_page1).Retype(SUw1SourcePageIds::IDC_PATH, zephra);
             ASSERT_TRUE(s.PressButton(PSBTN_NEXT));
             DialogUser(s.m_page2).Retype(P2::IDC_FTP_ADDRESS, "127.0.0.2");
             UserInput::ReplaceText(*s.m_page2.FindState(P2::IDC_FTP_FOLDER), "up\ndates");
         },
         P2::IDC_FTP_FOLDER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Boxes();
        Run([&](TestSheet& s) {
            c.play(s);
            if (HasFatalFailure())
                return;
            ASSERT_EQ(s.GetActiveIndex(), 1);
            boxes.Answer(IDOK);
            EXPECT_FALSE(s.PressButton(PSBTN_NEXT));
            EXPECT_EQ(Boxes(), std::vector<std::string>{refused});
            ASSERT_NE(s.m_page2.GetFocusState(), nullptr);
            EXPECT_EQ(s.m_page2.GetFocusState()->id, c.focus);
            s.PressButton(PSBTN_CANCEL);
        });
    }
    EXPECT_EQ(boxes.unexpected, 0);
}

} // namespace
