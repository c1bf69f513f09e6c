// The pages that choose conference resources, against the simulated kernel: the server's
// ad-hoc MCU services (which services are listed, checked ones first, only the rows the
// user changed written, the reloads) and a Rurare gateway's hunting group (mixed over two
// gateways, a new group chosen, a deletion the user refuses or makes).
#include "NodePagesFixture.h"

#include "document/NodeLifecycle.h"
#include "kernel/link/ServerMsg.h"
#include "pages/node/NodePages.h"
#include "pages/node/ServicePages.h"
#include "pages/node/WorkGroupPages.h"
#include "pages/system/SystemRootPages.h"
#include "res/Icons.h"
#include "res/StringTable.h"
#include "res/dialogs/GeneralPageIds.h"
#include "res/dialogs/ResourcePagesIds.h"
#include "shell/commands/nodes/DocumentNodeLifecycle.h"
#include "ui/UserInput.h"

#include <optional>

namespace {

using namespace sheettest;
using M = tables::MCUService;
using GW = tables::AccordGW;
using AH = MCUAdHocsPageIds;
using RG = AccordGWResourcesIds;

// These tests open a resource page on the simulated kernel, change its list or combo box as a user
// would, and apply the sheet. They then check three things: what the page shows, what the kernel
// has stored, and how many database messages it took. The kernel is told in set-up to keep what it
// receives, and the tests count by difference, taking the number before an action and again after
// it. One derived fixture covers the server's ad-hoc service list, the other the hunting group of
// Rurare gateways, which also needs the node lifecycle installed to create and delete groups.
class ResourcePagesTest : public NodePagesTest {
protected:
    void SetUp() override
    {
        NodePagesTest::SetUp();
        w.kernel.KeepReceived(64, 1 << 20);
    }
    size_t SentMessages() { return w.kernel.Received(MSG_DB).size(); }
};

// ---------------------------------------------------------------- ad-hoc MCU services

class AdHocsTest : public ResourcePagesTest {
protected:
    CMCUAdHocsPage* OpenAdHocs()
    {
        return w.Open<CMCUAdHocsPage>(CMCUAdHocsPage::kClass, PAGE_CATEGORY_CALL_CONTROL);
    }
    // Gives a negative index when the service is not listed. Look the row up again after each
    // reload, since checked rows move to the top and an old index may then mean another service.
    static int32_t Find(CMCUAdHocsPage& page, const std::string& number)
    {
        return NodeChecks{page, AH::IDC_SERVICES}.Find(number);
    }
    static int32_t StateOf(CMCUAdHocsPage& page, const std::string& number)
    {
        return NodeChecks{page, AH::IDC_SERVICES}.StateOf(number);
    }
    static bool ClickCheck(CMCUAdHocsPage& page, const std::string& number)
    {
        return NodeChecks{page, AH::IDC_SERVICES}.ClickCheck(number);
    }
    // No unchecked row stands above a checked one.
    static bool CheckedFirst(CMCUAdHocsPage& page)
    {
        // Comparing neighbours is enough when each row has one of these two icons: if an unchecked
        // row stood anywhere above a checked one, some adjacent pair would show it. A list of one
        // row or none passes.
        for (int32_t i = 1; i < page.GetList().GetItemCount(); ++i)
            if (page.GetList().GetCheckIcon(i - 1) == IDI_UNCHECKED && page.GetList().GetCheckIcon(i) == IDI_CHECKED)
                return false;
        return true;
    }
};

TEST_F(AdHocsTest, ListsTheServicesAnAdHocConferenceCanRunOnCheckedFirst)
{
    // Another administrator puts an MCU service on the gateway 701.
    const int64_t gateway = KernelInt("701", N::UniqueID);
    ASSERT_TRUE(PushRow(N::kId, "", DB_ADDNEW, [&](uint8_t* row) {
        simrow::PutText(row, N::Number, "7015");
        simrow::PutText(row, N::Description, "Gateway conference");
        simrow::PutInt(row, N::NodeTypeMask, int64_t(MakeMask(0x100, 0)));
        simrow::PutInt(row, N::ParentUniqueID, gateway);
        simrow::PutInt(row, N::UniqueID, 987015);
    }));
    // With this record 7015 has all that a listed service has except a suitable parent, so its
    // absence from the list can only come from the gateway. Service 8101 tests the opposite case,
    // a missing record.
    ASSERT_TRUE(PushRow(M::kId, "", DB_ADDNEW, [](uint8_t* row) { simrow::PutText(row, M::Number, "7015"); }));
    // The page is opened only once the client has the record; opened sooner, it could leave 7015
    // out merely because the record had not arrived.
    ASSERT_TRUE(w.Pump([&] { return w.Server()->FindRecord("7015", M::kId) != nullptr; }));
    CMCUAdHocsPage* page = OpenAdHocs();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetHelpID(), 107u);
    CCheckListCtrl& list = page->GetList();
    ASSERT_EQ(list.GetColumnCount(), 3);
    EXPECT_EQ(page->FindState(AH::IDC_SERVICES)->columns[2].heading, "In MCU");
    struct Case {
        const char* number;
        bool listed;
        const char* description;
        const char* inMcu;
        int32_t state;
    } cases[] = {
        {"H.323 MCU Service", false, "", "", 0}, // the template
        {"7015", false, "", "", 0},              // on a gateway
        {"8501", false, "", "", 0},              // on a Rurare MCU
        {"8101", false, "", "", 0},              // a bridge service without an MCUService record
        {"8901", true, "Standalone conference", "", IDI_UNCHECKED},
        {"8001", true, "Conference 800", "127.0.0.2", IDI_UNCHECKED},
        {"8002", true, "Ad-hoc 800", "127.0.0.2", IDI_CHECKED},
        {"8012", true, "Ad-hoc 801", "127.0.0.2", IDI_CHECKED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const int32_t row = Find(*page, c.number);
        // This stops the test on a mismatch, so the column checks below never run with a negative
        // row. The texts and state of an unlisted case are not read.
        ASSERT_EQ(row >= 0, c.listed);
        if (!c.listed)
            continue;
        EXPECT_EQ(list.GetItemText(row, 0), c.description);
        EXPECT_EQ(list.GetItemText(row, 2), c.inMcu);
        EXPECT_EQ(list.GetCheckIcon(row), c.state);
    }
    EXPECT_TRUE(CheckedFirst(*page));
    EXPECT_TRUE(Enabled(*page, AH::IDC_SERVICES));
}

TEST_F(AdHocsTest, OnlyTheRowsTheUserChangedAreWrittenAndOnlyWhereTheyDiffer)
{
    CMCUAdHocsPage* page = OpenAdHocs();
    ASSERT_NE(page, nullptr);
    // Checked and unchecked again: nothing to send.
    ASSERT_TRUE(ClickCheck(*page, "8001"));
    EXPECT_EQ(StateOf(*page, "8001"), IDI_CHECKED);
    ASSERT_TRUE(ClickCheck(*page, "8001"));
    // Two clicks bring the row back to its stored state, but the page still counts as modified. It
    // is Apply that compares with the stored value and finds nothing to send.
    EXPECT_TRUE(page->IsModified());
    const size_t sent = SentMessages();
    EXPECT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(SentMessages(), sent);

    // One check and one uncheck: those two services change, the others keep theirs.
    ASSERT_TRUE(ClickCheck(*page, "8901"));
    // 8011 starts out checked, so one click clears it.
    ASSERT_TRUE(ClickCheck(*page, "8011"));
    EXPECT_TRUE(w.Sheet()->Apply());
    // Both changed services travel in one message. The earlier count still serves as the base
    // because the first Apply sent nothing.
    EXPECT_EQ(SentMessages(), sent + 1);
    EXPECT_EQ(KernelInt("8901", M::IsAdHoc), 1);
    EXPECT_EQ(KernelInt("8011", M::IsAdHoc), 0);
    EXPECT_EQ(KernelInt("8002", M::IsAdHoc), 1);
    // 8001 was clicked twice earlier, so it also shows that a row touched but not changed keeps
    // its value.
    EXPECT_EQ(KernelInt("8001", M::IsAdHoc), 0);
    // The kernel's answer reloads the list, the new choice in its order.
    ASSERT_TRUE(w.Pump([&] { return StateOf(*page, "8011") == IDI_UNCHECKED && StateOf(*page, "8901") == IDI_CHECKED; }));
    EXPECT_TRUE(CheckedFirst(*page));
    EXPECT_EQ(boxes.unexpected, 0);
}

TEST_F(AdHocsTest, AServiceChangedElsewhereReloadsTheListAnotherNodeDoesNot)
{
    CMCUAdHocsPage* page = OpenAdHocs();
    ASSERT_NE(page, nullptr);
    // This check is never applied. It serves as a marker: it lasts as long as the list is not
    // reloaded and is lost when it is.
    ASSERT_TRUE(ClickCheck(*page, "8901"));
    // An endpoint renamed: the list and the user's check stay.
    ASSERT_TRUE(PushNode("10000", DB_UPDATE, [](uint8_t* row) { simrow::PutText(row, N::Description, "Renamed"); }));
    // Waits until the client has the renamed node; otherwise the check below could pass just
    // because the news had not come yet.
    ASSERT_TRUE(w.Pump([&] {
        const uint8_t* row = w.Server()->FindRecord("10000", N::kId);
        return row && simrow::GetText(row, N::Description) == "Renamed";
    }));
    EXPECT_EQ(StateOf(*page, "8901"), IDI_CHECKED);

    struct Case {
        const char* name;
        std::function<bool()> push;
        std::function<bool()> shown;
    } cases[] = {
        {"a service's own node row",
         [&] {
             return PushNode("8001", DB_UPDATE,
                             [](uint8_t* row) { simrow::PutText(row, N::Description, "Board conference"); });
         },
         [&] { return Find(*page, "8001") >= 0 && page->GetList().GetItemText(Find(*page, "8001"), 0) == "Board conference"; }},
        {"a service's MCUService record",
         [&] { return PushRow(M::kId, "8001", DB_UPDATE, [](uint8_t* row) { simrow::PutInt(row, M::IsAdHoc, 1); }); },
         [&] { return StateOf(*page, "8001") == IDI_CHECKED; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.push());
        ASSERT_TRUE(w.Pump(c.shown));
        EXPECT_TRUE(CheckedFirst(*page));
    }
    EXPECT_EQ(StateOf(*page, "8901"), IDI_UNCHECKED) << "a reload shows the kernel's choice";
}

// ---------------------------------------------------------------- Rurare gateway

class RurareGatewayTest : public ResourcePagesTest {
protected:
    void SetUp() override
    {
        ResourcePagesTest::SetUp();
        // Creating and deleting groups from the page goes through this lifecycle, which is global
        // and so is cleared again in TearDown.
        nodes::InstallDocumentNodeLifecycle();
    }
    void TearDown() override { SetNodeLifecycle(nullptr); }
    CAccordGWResources* OpenGateways(std::initializer_list<const char*> numbers)
    {
        return Open<CAccordGWResources>(CAccordGWResources::kClass, numbers, NODE_KIND_RURARE_GATEWAY);
    }
    static CComboBox& Groups(CDialog& page) { return *page.GetDlgItemAs<CComboBox>(RG::IDC_GROUP); }
    static std::string Chosen(CDialog& page)
    {
        CComboBox& combo = Groups(page);
        return combo.GetCurSel() >= 0 ? combo.GetItemText(combo.GetCurSel()) : std::string();
    }
    // Selects through the simulated user, so the page reacts as it does to a real choice. Returns
    // false if no entry has exactly this text; the search from -1 covers the whole list.
    static bool Choose(CDialog& page, const std::string& text)
    {
        const int32_t index = Groups(page).FindStringExact(-1, text);
        return index >= 0 && DialogUser(page).Select(RG::IDC_GROUP, index);
    }
    std::string KernelGroup(const char* gateway) { return KernelText(gateway, GW::AccordHG); }
};

TEST_F(RurareGatewayTest, TheGatewaysGroupShowsMergedAndAChoiceIsWrittenWhereItDiffers)
{
    // The cases share one kernel and their order matters. At first 860 is on group 540 and 861 on
    // 541, so together they show N/A. The first case puts both on 540, which is why the third
    // finds 861 on "Rurare hunt" before moving it to 541.
    struct Case {
        const char* name;
        std::vector<const char*> gateways;
        const char* shown;
        bool buttons; // delete and link
        const char* chosen;
        size_t messages;
        const char* stored; // the gateways' AccordHG after the apply
    } cases[] = {
        {"two gateways on two groups", {"860", "861"}, "N/A", false, "Rurare hunt", 1, "540"},
        {"one gateway, its own group chosen again", {"860"}, "Rurare hunt", true, "Rurare hunt", 0, "540"},
        {"one gateway moved", {"861"}, "Rurare hunt", true, "Rurare overflow", 1, "541"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An initializer list cannot be made from a vector of run-time length, so the two sizes
        // are spelled out. A case with three gateways would open only the first.
        CAccordGWResources* page = c.gateways.size() == 2 ? OpenGateways({c.gateways[0], c.gateways[1]})
                                                          : OpenGateways({c.gateways[0]});
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GetHelpID(), 183u);
        EXPECT_EQ(Chosen(*page), c.shown);
        // With N/A shown there is no single group to delete or to open, so both buttons wait for a
        // choice.
        EXPECT_EQ(Enabled(*page, RG::IDC_DELETE_GROUP), c.buttons);
        EXPECT_EQ(Enabled(*page, RG::IDC_MEMBERS_LINK), c.buttons);
        EXPECT_TRUE(Enabled(*page, RG::IDC_NEW_GROUP));
        ASSERT_TRUE(Choose(*page, c.chosen));
        EXPECT_EQ(Groups(*page).FindStringExact(-1, "N/A"), -1) << "N/A goes once a group is chosen";
        EXPECT_TRUE(Enabled(*page, RG::IDC_DELETE_GROUP));
        EXPECT_TRUE(Enabled(*page, RG::IDC_MEMBERS_LINK));
        const size_t sent = SentMessages();
        EXPECT_TRUE(w.Sheet()->Apply());
        // Choosing the group a gateway already has sends nothing, as the second case shows.
        EXPECT_EQ(SentMessages(), sent + c.messages);
        for (const char* gateway : c.gateways)
            EXPECT_EQ(KernelGroup(gateway), c.stored) << gateway;
        w.doc.DestroyPropertySheet();
    }
    // The buttons' tips.
    CAccordGWResources* page = OpenGateways({"860"});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->FindState(RG::IDC_NEW_GROUP)->tooltip, "Add New Rurare Hunting Group...");
    EXPECT_EQ(page->FindState(RG::IDC_DELETE_GROUP)->tooltip, "Delete this Rurare Hunting Group");
}

TEST_F(RurareGatewayTest, ANewGroupIsChosenAndACancelledOneChangesNothing)
{
    CAccordGWResources* page = OpenGateways({"860"});
    ASSERT_NE(page, nullptr);
    // The wizard cancelled: the choice stays.
    host.ExpectSheet([](CPropertySheet& s) { EXPECT_TRUE(s.PressButton(PSBTN_CANCEL)); });
    ASSERT_TRUE(DialogUser(*page).Click(RG::IDC_NEW_GROUP));
    EXPECT_EQ(Chosen(*page), "Rurare hunt");
    EXPECT_FALSE(page->IsModified());

    // The wizard finished: the new group is in the list and chosen, the page modified.
    host.ExpectSheet([](CPropertySheet& s) {
        auto* general = dynamic_cast<CGeneralPage*>(s.GetActivePage());
        ASSERT_NE(general, nullptr);
        EXPECT_TRUE(DialogUser(*general).Type(GeneralPageIds::IDC_DESCRIPTION, "Third hunt"));
        // The limit of ten keeps a wizard that never offers Finish from looping for ever; the
        // press of Finish below is then left to report it.
        for (int i = 0; i < 10 && !s.GetWizardButtonState().finishShown; ++i)
            ASSERT_TRUE(s.PressButton(PSBTN_NEXT));
        EXPECT_TRUE(s.PressButton(PSBTN_FINISH));
    });
    ASSERT_TRUE(DialogUser(*page).Click(RG::IDC_NEW_GROUP));
    EXPECT_TRUE(host.AllPlayed());
    EXPECT_EQ(Chosen(*page), "Third hunt");
    EXPECT_TRUE(page->IsModified());
    std::string made;
    // The new group's number is not known to the test beforehand, so it is taken from the chosen
    // entry and compared with what the gateway stores after Apply.
    ASSERT_TRUE(page->GetComboNodeKey(&Groups(*page), &made));
    EXPECT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelGroup("860"), made);
    EXPECT_EQ(host.errors, std::vector<std::string>{});
}

TEST_F(RurareGatewayTest, DeletingTheChosenGroupAsksAndThenMovesToTheFirstGroupLeft)
{
    CAccordGWResources* page = OpenGateways({"861"});
    ASSERT_NE(page, nullptr);
    const size_t sent = SentMessages();
    boxes.Answer(IDNO);
    ASSERT_TRUE(DialogUser(*page).Click(RG::IDC_DELETE_GROUP));
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(SentMessages(), sent) << "No: nothing sent";
    EXPECT_EQ(Chosen(*page), "Rurare overflow");
    EXPECT_FALSE(page->IsModified());
    EXPECT_NE(w.Server()->FindRecord("541", N::kId), nullptr);

    boxes.Answer(IDYES);
    ASSERT_TRUE(DialogUser(*page).Click(RG::IDC_DELETE_GROUP));
    // The group is deleted as soon as the user says Yes, before Apply. An empty number here means
    // that the kernel has no such node any more.
    EXPECT_EQ(KernelText("541", N::Number), "") << "the group is gone";
    EXPECT_EQ(Chosen(*page), "Rurare hunt");
    EXPECT_EQ(Groups(*page).FindStringExact(-1, "N/A"), -1);
    // The page has picked another group by itself, and the gateway's record still has to be
    // written, so Apply must have something to do.
    EXPECT_TRUE(page->IsModified());
    EXPECT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelGroup("861"), "540");
    EXPECT_EQ(boxes.unexpected, 0);
}

TEST_F(RurareGatewayTest, TheLinkOpensTheChosenGroupsMembers)
{
    CAccordGWResources* page = OpenGateways({"860"});
    ASSERT_NE(page, nullptr);
    // Left without a value if the members page never opened, and an empty string if it opened with
    // nothing selected, so the last check tells these two failures apart.
    std::optional<std::string> shown;
    host.ExpectSheet([&](CPropertySheet& s) {
        auto* members = dynamic_cast<CRadureZEVGroupPage*>(s.GetActivePage());
        ASSERT_NE(members, nullptr);
        shown = members->GetSelectionKeys().empty() ? std::string() : members->GetSelectionKeys().front();
        EXPECT_TRUE(s.PressButton(PSBTN_CANCEL));
    });
    ASSERT_TRUE(DialogUser(*page).Click(RG::IDC_MEMBERS_LINK));
    EXPECT_TRUE(host.AllPlayed());
    // 540 is the group gateway 860 is on, so the link followed the choice in the combo box.
    EXPECT_EQ(shown, std::optional<std::string>("540"));
}

} // namespace
