// The bandwidth control and administrator pages as real windows under Xvfb, against the
// simulated kernel: a maximum typed into a demo Zephra's widget lowers the default at
// once and the apply reaches the kernel; an administrator changes his own password and
// logs in with it.
#include "SheetWxFixture.h"
#include "sheet/DocumentSheets.h"

#include "pages/node/AdminPage.h"
#include "pages/node/BandwidthControlPage.h"
#include "res/dialogs/AdminPageIds.h"
#include "res/dialogs/BandwidthControlPageIds.h"

#include <wx/dialog.h>
#include <wx/textctrl.h>

namespace {

using namespace sheettest;
using B = BandwidthControlPageIds;
using A = AdminPageIds;
using N = tables::NodeBase;

class LimitsAndAdminPagesWx : public SheetWxTest {
protected:
    template <class F> int64_t KernelIntOf(const std::string& key, const F& field)
    {
        int64_t v = -999;
        w.kernel.WithDatabase([&](CSimDatabase& db) {
            CBaseData* t = db.Tables().GetTable(F::table_type::kId);
            for (uint32_t r = 0; r < t->GetRowCount(); ++r)
                if (SavedKeyText(*t, r) == key)
                    v = simrow::GetInt(t->GetRow(r), field);
        });
        return v;
    }
    template <class Page> Page* Show(uint64_t kind, const char* key, const PageClass& cls)
    {
        SelectionInfo sel;
        sel.Add(kind, key, w.Server());
        CDocumentSheets(w.doc).ShowProperties(&sel, true, 0, &cls, false);
        CMultiPropertySheet* sheet = w.Sheet();
        if (!sheet || !host.WindowOf(*sheet) || !host.WindowOf(*sheet)->IsShown())
            return nullptr;
        return dynamic_cast<Page*>(sheet->GetActivePage());
    }
    bool PressApply()
    {
        wxButton* apply = host.SheetButton(*w.Sheet(), PSBTN_APPLYNOW);
        if (!apply || !Until([&] { return apply->IsEnabled(); }))
            return false;
        Press(apply);
        return Until([&] { return !apply->IsEnabled(); });
    }
};

TEST_F(LimitsAndAdminPagesWx, AZephrasMaximumLowersItsDefaultAtOnceAndReachesTheKernel)
{
    auto* page = Show<CBandwidthControlPage>(NODE_KIND_ZEPHRA, "10005", CBandwidthControlPage::kClass);
    ASSERT_NE(page, nullptr);
    wxTextCtrl* max = Edit(*page, B::IDC_MAX);
    wxTextCtrl* defaultIp = Edit(*page, B::IDC_DEFAULT_IP);
    ASSERT_TRUE(max && defaultIp);
    EXPECT_EQ(max->GetValue(), "1024");
    EXPECT_EQ(defaultIp->GetValue(), "768");
    EXPECT_TRUE(defaultIp->IsShown());
    max->SetSelection(-1, -1);
    TypeInto(max, "512");
    EXPECT_TRUE(Until([&] { return defaultIp->GetValue() == "512"; })) << defaultIp->GetValue();
    ASSERT_TRUE(PressApply());
    EXPECT_EQ(KernelIntOf("10005", N::MaxBandwidth), 512000);
    EXPECT_EQ(KernelIntOf("10005", tables::TARN::DefaultBW), 512000);
}

TEST_F(LimitsAndAdminPagesWx, AnAdministratorChangesHisOwnPasswordAndLogsInWithIt)
{
    auto* page = Show<CAdminPage>(NODE_KIND_ADMINISTRATOR, "admin", CAdminPage::kClass);
    ASSERT_NE(page, nullptr);
    wxTextCtrl* password = Edit(*page, A::IDC_PASSWORD);
    wxTextCtrl* confirm = Edit(*page, A::IDC_CONFIRM);
    ASSERT_TRUE(password && confirm);
    // Edits are never greyed on pages: one that may not be typed into is read-only.
    EXPECT_TRUE(password->IsEditable());
    EXPECT_FALSE(confirm->IsEditable());
    TypeInto(password, "n3w-pass");
    ASSERT_TRUE(Until([&] { return confirm->IsEditable(); }));
    TypeInto(confirm, "n3w-pass");
    ASSERT_TRUE(PressApply());

    // He logs out, and a second console logs in with the new password (the kernel takes one
    // login of an administrator at a time).
    w.doc.LogoutServer(*w.Server());
    ASSERT_TRUE(Until([&] { return w.kernel.LoggedInCount() == 0; }));
    CKernelData* second = w.doc.AddServer(std::make_unique<CKernelData>());
    KernelLoginResults login{"127.0.0.2", w.kernel.Port(), "admin", {}, false};
    login.password.SetPlainText("n3w-pass");
    second->TakeLoginResults(login);
    ASSERT_TRUE(w.doc.StartServerLink(*second));
    EXPECT_TRUE(Until([&] { return second->GetCache() && !second->IsInitialLoadPending(); }));
}

} // namespace
