// A node's update pages as real windows under Xvfb, against the simulated kernel: a Kivo
// version written as the update wizard writes it is chosen on the demo Kivo's version
// page with its default parameters, the impersonation page shown beside it refills from
// the Kivo template, and Apply stores the required version, which the version page shows
// again once the kernel has pushed it back.
#include "SheetWxFixture.h"
#include "sheet/DocumentSheets.h"

#include "pages/update/SUppPages.h"
#include "res/dialogs/SoftwareUpdateIds.h"
#include "swupdate/SUwWriter.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dialog.h>

namespace {

using namespace sheettest;
using U = tables::AppUpgrade;
using VP = SUpp1VersionPageIds;
using IP = SUpp2ImpPageIds;

class UpdatePagesWx : public SheetWxTest {
protected:
    void SetUp() override
    {
        w.kernel.WithDatabase([](CSimDatabase& db) { db.AddSoftwareUpdateDemo(); });
        SheetWxTest::SetUp();
    }
    std::string KernelText(const std::string& number, const AnyField& field)
    {
        std::string text;
        w.kernel.WithDatabase([&](CSimDatabase& db) {
            CBaseData* t = db.Tables().GetTable(U::kId);
            for (uint32_t r = 0; r < t->GetRowCount(); ++r)
                if (simrow::GetText(t->GetRow(r), U::Number) == number)
                    CBindingEngine::ReadText(*t, t->GetRow(r), field, text);
        });
        return text;
    }
    int64_t KernelInt(const std::string& number, const AnyField& field)
    {
        int64_t v = -999;
        w.kernel.WithDatabase([&](CSimDatabase& db) {
            CBaseData* t = db.Tables().GetTable(U::kId);
            for (uint32_t r = 0; r < t->GetRowCount(); ++r)
                if (simrow::GetText(t->GetRow(r), U::Number) == number)
                    CBindingEngine::ReadInt(*t, t->GetRow(r), field, v);
        });
        return v;
    }
};

TEST_F(UpdatePagesWx, AWrittenVersionChosenWithItsDefaultsRefillsTheShownPagesAndIsApplied)
{
    // Kivo 4.3, saved for later: the Kivo template takes its settings, no node its version.
    SUwWriter writer(w.Server());
    SUwValues& v = writer.Values();
    v.rpx = "50000";
    v.app = "40300";
    v.build = "00403.00001";
    v.name = "TARN Kivo";
    v.desc = "Kivo 4.3";
    v.nodeCode = "KV";
    v.installFileName = "kivo43.exe";
    v.networkFolder = "\\\\files\\updates";
    v.impName = "installer";
    v.impPassword = "imp-secret";
    v.impDomain = "LAB";
    v.installParams = "/S /norestart";
    v.runMode = SUwValues::RunMode::Later;
    v.setRequiredVersion = false;
    ASSERT_TRUE(writer.WriteToDatabase()) << writer.GetError().text;
    const int32_t versionId = writer.GetVersionId();
    ASSERT_GT(versionId, 1);
    ASSERT_EQ(KernelInt("10002", U::RequiredVersionID), 1);

    SelectionInfo sel;
    sel.Add(NODE_KIND_KIVO, "10002", w.Server());
    CDocumentSheets(w.doc).ShowProperties(&sel, true, PAGE_CATEGORY_SOFTWARE_UPDATE, &SUpp1VersionPage::kClass, false);
    CMultiPropertySheet* sheet = w.Sheet();
    ASSERT_NE(sheet, nullptr);
    wxDialog* window = host.WindowOf(*sheet);
    ASSERT_TRUE(window && window->IsShown());
    auto* imp = dynamic_cast<SUpp2ImpPage*>(sheet->FindPageOfClass(&SUpp2ImpPage::kClass));
    ASSERT_NE(imp, nullptr);
    sheet->SetActivePage(imp);
    auto* version = dynamic_cast<SUpp1VersionPage*>(sheet->FindPageOfClass(&SUpp1VersionPage::kClass));
    ASSERT_NE(version, nullptr);
    sheet->SetActivePage(version);
    wxTextCtrl* name = Edit(*imp, IP::IDC_NAME);
    auto* list = Widget<wxChoice>(*version, VP::IDC_REQUIRED);
    ASSERT_TRUE(name && list);
    EXPECT_TRUE(Until([&] { return list->GetStringSelection() == "Kivo 4.1 network update"; }))
        << list->GetStringSelection();
    EXPECT_EQ(name->GetValue(), "");

    boxes.Answer(IDYES);
    Choose(list, "Kivo 4.3");
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(Until([&] { return name->GetValue() == "installer"; })) << name->GetValue();
    EXPECT_EQ(Edit(*imp, IP::IDC_PARAMETERS)->GetValue(), "/S /norestart");

    wxButton* apply = host.SheetButton(*sheet, PSBTN_APPLYNOW);
    ASSERT_NE(apply, nullptr);
    ASSERT_TRUE(Until([&] { return apply->IsEnabled(); }));
    Press(apply);
    EXPECT_EQ(KernelInt("10002", U::RequiredVersionID), versionId);
    EXPECT_EQ(KernelText("10002", U::ImpName), "installer");
    EXPECT_EQ(SUwWriter::DecryptPassword(KernelText("10002", U::ImpPassword)), "imp-secret");
    // The kernel's push reloads the version page on the version now required.
    EXPECT_TRUE(Until([&] { return !apply->IsEnabled() && list->GetStringSelection() == "Kivo 4.3"; }))
        << list->GetStringSelection();
}

} // namespace
