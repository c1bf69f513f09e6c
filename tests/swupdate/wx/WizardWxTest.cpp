// The update wizard as real windows under Xvfb, end to end against the simulated kernel on
// 127.0.0.2: a package in one temp folder, a network folder in another, the wizard run to
// Finish; the install file arrives, and the kernel holds the new version and the nodes'
// required version.
#include "support/TestEnv.h"
#include "support/Wait.h"

#include "../SwUpdateTestSupport.h"

#include "infra/UiExecutor.h"
#include "kernel/data/KernelData.h"
#include "kernel/link/AdminKernelConnection.h"
#include "simkernel/RowImage.h"
#include "simkernel/SimKernel.h"
#include "swupdate/SUwSheet.h"
#include "ui/wx/WxDialogFixture.h"
#include "ui/wx/WxTestSupport.h"
#include "ui/wx/WxUiServices.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>

using namespace corvane::test;
using V = tables::ApplicationVersions;
using U = tables::AppUpgrade;

namespace {

// The base fixture supplies the temp folder, the host that reports modal windows and the record of
// message boxes. This class adds the kernel and a logged-in console. The test itself works from
// inside the wizard's modal loop through the host's callback, then checks the folder and the
// kernel once the loop has ended.
class WizardWx : public WxDialogFixture<IsolatedTest> {
protected:
    void SetUp() override
    {
        // The base comes first here and last in TearDown, so the wx side is there for as long as
        // the parts added by this class.
        WxDialogFixture<IsolatedTest>::SetUp();
        kernel.WithDatabase([](CSimDatabase& db) { db.AddSoftwareUpdateDemo(); });
        ASSERT_TRUE(kernel.Start("127.0.0.2", 0));
        ASSERT_TRUE(swupdatetest::LogIn(kernel, kd, ui));
        CAdminKernelConnection::OnModalDepthChanged(1);
        // The copy's worker comes back through the dialog's own event loop.
        SUwSheet::SetExecutor(&wxUi);
    }
    void TearDown() override
    {
        // The sheet keeps a static pointer to wxUi, a member of this fixture. It must be cleared
        // before the fixture goes, or it would dangle in the next test.
        SUwSheet::SetExecutor(nullptr);
        CAdminKernelConnection::OnModalDepthChanged(0);
        kd.SetConnection(nullptr);
        WxDialogFixture<IsolatedTest>::TearDown();
    }
    static void Write(const std::string& path, const std::string& bytes)
    {
        // Binary mode keeps the bytes as given, which the comparison of the copied file relies on.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // Types over a text box's whole text, as the user would.
    static void Retype(wxTextCtrl* edit, const std::string& text)
    {
        edit->SetFocus();
        edit->SelectAll();
        TypeInto(edit, wxString(text));
    }

    // Two executors with different jobs: ui is pumped by hand during the login, while wxUi serves
    // the wizard, whose own event loop is running by then.
    SimKernel kernel;
    ManualExecutor ui;
    WxUiExecutor wxUi;
    CKernelData kd;
};

TEST_F(WizardWx, APackageRunToFinishArrivesInTheFolderAndTheKernel)
{
    const std::string packages = m_dir.file("packages");
    const std::string target = m_dir.file("target");
    std::filesystem::create_directories(packages);
    std::filesystem::create_directories(target);
    // The content is plain filler; it only has to come out of the copy byte for byte.
    const std::string install(3000, 'k');
    Write(packages + "/Kivo43.EXE", install);
    // The package description names the install file beside it and the type KV. Its application
    // version 40300 is not in the demo data, so the wizard creates a version, and the number later
    // serves to find its row.
    Write(
        packages + "/Kivo43.xml",
        "<?xml version=\"1.0\"?>\n<OVXSU><Version><RPX>50000</RPX><App>40300</App><Build>00403.00002</Build></Version>"
        "<App><Name>TARN Kivo</Name><Desc>Kivo 4.3</Desc><Node>KV</Node></App>"
        "<Install><File>Kivo43.EXE</File><Default>/S</Default></Install></OVXSU>\n");

    SUwSheet wizard("", &kd);
    std::vector<std::string> titles;
    // Set before DoModal, which doesn't return until the wizard closes. The callback drives all
    // five pages; its ASSERT checks leave the callback only, not the test.
    host.onModalShown = [&](CDialog& d, wxDialog& window) {
        wxButton* next = host.SheetButton(d, PSBTN_NEXT);
        wxButton* finish = host.SheetButton(d, PSBTN_FINISH);
        ASSERT_TRUE(next && finish);
        titles.push_back(std::string(window.GetTitle().utf8_str()));
        auto* path = Widget<wxTextCtrl>(wizard.m_page1, SUw1SourcePageIds::IDC_PATH);
        ASSERT_NE(path, nullptr);
        Retype(path, packages + "/Kivo43.xml");
        Press(next);
        // Looked up only after Next has been pressed. If the wizard stayed on page 1, the message
        // says so; the active index counts from zero, hence the 1 added.
        auto* folder = Widget<wxTextCtrl>(wizard.m_page2, SUw2TargetPageIds::IDC_FOLDER);
        ASSERT_NE(folder, nullptr) << "on page " << wizard.GetActiveIndex() + 1;
        Retype(folder, target);
        // Notes the title of pages 2, 3 and 4 and leaves each with Next. With the first title
        // taken above and the last one below, that makes five.
        for (int page = 2; page <= 4; ++page) {
            titles.push_back(std::string(window.GetTitle().utf8_str()));
            Press(next);
        }
        titles.push_back(std::string(window.GetTitle().utf8_str()));
        auto* summary = Widget<wxTextCtrl>(wizard.m_page5, SUw5ProgressPageIds::IDC_SUMMARY);
        ASSERT_NE(summary, nullptr);
        // The summary shows the name in lower case although the package spells it Kivo43.EXE; the
        // copy and the record below use that form too.
        EXPECT_NE(summary->GetValue().Find("kivo43.exe"), wxNOT_FOUND) << summary->GetValue();
        ASSERT_TRUE(finish->IsShown() && finish->IsEnabled());
        Press(finish);
    };
    EXPECT_EQ(wizard.DoModal(), ID_WIZFINISH);
    // The callback refers to locals of this test, so it must not stay in the host beyond them.
    host.onModalShown = nullptr;
    EXPECT_EQ(titles, (std::vector<std::string>{"Software Update Wizard 1/5", "Software Update Wizard 2/5",
                                                "Software Update Wizard 3/5", "Software Update Wizard 4/5",
                                                "Software Update Wizard 5/5"}));
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_EQ(boxes.shown.size(), 0u) << boxes.shown.front().text;

    std::ifstream copied(target + "/kivo43.exe", std::ios::binary);
    // A file that is missing or could not be opened reads as an empty string and fails here as
    // well.
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(copied)), std::istreambuf_iterator<char>()), install);
    // The values are copied out inside the callback and checked after it. A zero left in them
    // means that no row was found.
    int32_t versionId = 0;
    std::string installFile;
    int32_t required = 0;
    kernel.WithDatabase([&](CSimDatabase& db) {
        const CBaseData* versions = db.Tables().GetTable(V::kId);
        for (uint32_t r = 0; r < versions->GetRowCount(); ++r)
            if (simrow::GetInt(versions->GetRow(r), V::AppVer) == 40300) {
                versionId = int32_t(simrow::GetInt(versions->GetRow(r), V::VersionID));
                installFile = simrow::GetText(versions->GetRow(r), V::InstallFile);
            }
        const CBaseData* upgrades = db.Tables().GetTable(U::kId);
        for (uint32_t r = 0; r < upgrades->GetRowCount(); ++r)
            if (simrow::GetText(upgrades->GetRow(r), U::Number) == "10002")
                required = int32_t(simrow::GetInt(upgrades->GetRow(r), U::RequiredVersionID));
    });
    // Ids 1 and 2 belong to the demo versions, so a new one lies above them; this also catches the
    // 0 of a version that was not found.
    ASSERT_GT(versionId, 2);
    // The record joins folder and file with a backslash whatever the folder looks like, while the
    // copy on disk was opened with a slash.
    EXPECT_EQ(installFile, target + "\\kivo43.exe");
    EXPECT_EQ(required, versionId) << "the Kivo node now requires the new version";
}

} // namespace
