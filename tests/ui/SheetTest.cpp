// Property sheets in the model: a modeless sheet closes on OK and Cancel and tells its
// owner (also a sheet that deletes itself then), its caption and position are live, an
// owner's side panel comes and goes with it, and a wizard's buttons follow its pages.
#include "UiTestSupport.h"

#include "ui/DataExchange.h"
#include "ui/PropertySheet.h"

namespace {

const DialogTemplate kPage{940, "General", 0, 0, {{10, CtrlKind::Edit, "", CS_NONE, {}}}};
const DialogTemplate kPanel{941, "", 0, 0, {{20, CtrlKind::PushButton, "Network", CS_NONE, {}}}};

struct Page : CPropertyPage {
    Page() : CPropertyPage(&kPage) {}
    BOOL OnApply() override
    {
        ++applied;
        return CPropertyPage::OnApply();
    }
    int applied = 0;
};

// The owner hears the sheet go; a sheet on the heap deletes itself then, as the
// document's modeless sheet does.
struct Owner {
    int32_t closed = 0;
    int destroyed = 0;
};

struct OwnedSheet : CPropertySheet {
    OwnedSheet(Owner& owner, bool onHeap) : CPropertySheet("Lab Properties (Desktop)"), m_owner(owner), m_onHeap(onHeap) {}
    void OnDestroy() override { ++m_owner.destroyed; }
    void PostNcDestroy() override
    {
        m_owner.closed = GetModalResult();
        if (m_onHeap)
            delete this;
    }
    Owner& m_owner;
    bool m_onHeap;
};

struct Panel : CDialog {
    Panel() : CDialog(&kPanel) {}
    BOOL OnInitDialog() override
    {
        ++inits;
        return CDialog::OnInitDialog();
    }
    int inits = 0;
};

class SheetTest : public ScriptedUiTest {};

TEST_F(SheetTest, AModelessSheetClosesOnOKAndCancelAndTellsItsOwner)
{
    for (int32_t button : {PSBTN_OK, PSBTN_CANCEL}) {
        Owner owner;
        Page page;
        OwnedSheet sheet(owner, false);
        sheet.AddPage(&page);
        ASSERT_TRUE(sheet.Create());
        ASSERT_EQ(host.modeless.size(), 1u);
        page.SetModified();
        EXPECT_TRUE(sheet.PressButton(button));
        EXPECT_FALSE(sheet.IsCreated());
        EXPECT_TRUE(host.modeless.empty()); // the window is gone
        EXPECT_EQ(owner.closed, button == PSBTN_OK ? IDOK : IDCANCEL);
        EXPECT_EQ(owner.destroyed, 1);
        EXPECT_EQ(page.applied, button == PSBTN_OK ? 1 : 0);
        EXPECT_FALSE(page.IsCreated());
    }
    // A sheet that deletes itself when told is not touched afterwards.
    Owner owner;
    Page page;
    auto* sheet = new OwnedSheet(owner, true);
    sheet->AddPage(&page);
    ASSERT_TRUE(sheet->Create());
    EXPECT_TRUE(sheet->PressButton(PSBTN_OK));
    EXPECT_EQ(owner.closed, IDOK);
}

TEST_F(SheetTest, CaptionPositionAndSidePanelAreLive)
{
    Owner owner;
    Page page;
    Panel panel;
    OwnedSheet sheet(owner, false);
    sheet.AddPage(&page);
    sheet.SetSidePanel(&panel, 100);
    sheet.SetWindowPos(40, 50);
    ASSERT_TRUE(sheet.Create());
    EXPECT_TRUE(panel.IsCreated()); // made with the sheet, its own init run
    EXPECT_EQ(panel.inits, 1);
    EXPECT_FALSE(sheet.IsSidePanelShown());
    sheet.ShowSidePanel(true, true);
    EXPECT_TRUE(sheet.IsSidePanelShown());
    EXPECT_TRUE(sheet.SidePanelKeepsRightEdge());

    sheet.SetTitle("2 Items Properties");
    EXPECT_EQ(sheet.GetShownTitle(), "2 Items Properties");
    EXPECT_EQ(sheet.SelfState()->text, "2 Items Properties");
    int32_t x = 0, y = 0;
    sheet.WindowMoved(70, 80); // the user moved it
    ASSERT_TRUE(sheet.GetWindowPos(x, y));
    EXPECT_EQ(x, 70);
    EXPECT_EQ(y, 80);

    sheet.PressButton(PSBTN_CANCEL);
    EXPECT_FALSE(panel.IsCreated()); // gone with the sheet
}

struct StepPage : CPropertyPage {
    StepPage(const char* title, int32_t index, int32_t count) : CPropertyPage(&kPage), m_index(index), m_count(count)
    {
        SetTitle(title);
    }
    // As the page base does: Back after the first page, Finish on the last, else Next.
    BOOL OnSetActive() override
    {
        uint32_t flags = m_index > 0 ? uint32_t{PSWIZB_BACK} : 0u;
        flags |= m_index == m_count - 1 ? (disabledFinish ? PSWIZB_DISABLEDFINISH : PSWIZB_FINISH) : PSWIZB_NEXT;
        GetSheet()->SetWizardButtons(flags);
        return TRUE;
    }
    bool disabledFinish = false;
    int32_t m_index, m_count;
};

TEST_F(SheetTest, WizardButtonsFollowThePages)
{
    StepPage one("Software Update Wizard 1/3", 0, 3), two("Software Update Wizard 2/3", 1, 3),
        three("Software Update Wizard 3/3", 2, 3);
    three.SetHeaderTitle("Confirmation Page");
    CPropertySheet wizard("");
    for (StepPage* p : {&one, &two, &three})
        wizard.AddPage(p);
    wizard.SetWizardMode();
    struct Shown {
        const char* title;
        bool back, next, finishShown, finishEnabled;
    };
    std::vector<Shown> seen;
    auto look = [&](CPropertySheet& s) {
        const auto b = s.GetWizardButtonState();
        EXPECT_EQ(b.nextShown, !b.finishShown); // Finish takes Next's place
        seen.push_back({nullptr, b.backEnabled, b.nextEnabled, b.finishShown, b.finishEnabled});
        EXPECT_EQ(s.GetShownTitle(), s.GetActivePage()->GetTitle());
    };
    host.ExpectSheet([&](CPropertySheet& s) {
        look(s);
        EXPECT_TRUE(s.PressButton(PSBTN_NEXT));
        look(s);
        EXPECT_TRUE(s.PressButton(PSBTN_NEXT));
        look(s);
        EXPECT_FALSE(s.PressButton(PSBTN_NEXT)); // no Next on the last page
        three.disabledFinish = true;
        EXPECT_TRUE(s.PressButton(PSBTN_BACK));
        EXPECT_TRUE(s.PressButton(PSBTN_NEXT));
        look(s);
        EXPECT_FALSE(s.PressButton(PSBTN_FINISH)); // shown, but disabled
        three.disabledFinish = false;
        three.OnSetActive();
        EXPECT_TRUE(s.PressButton(PSBTN_FINISH));
    });
    EXPECT_EQ(wizard.DoModal(), ID_WIZFINISH);
    const bool want[][4] = {
        {false, true, false, false}, // page 1: Next only
        {true, true, false, false},  // page 2: Back and Next
        {true, false, true, true},   // page 3: Back and Finish
        {true, false, true, false},  // page 3 with Finish disabled
    };
    ASSERT_EQ(seen.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(seen[i].back, want[i][0]) << i;
        EXPECT_EQ(seen[i].next, want[i][1]) << i;
        EXPECT_EQ(seen[i].finishShown, want[i][2]) << i;
        EXPECT_EQ(seen[i].finishEnabled, want[i][3]) << i;
    }
    EXPECT_EQ(three.GetHeaderTitle(), "Confirmation Page");
}

} // namespace
