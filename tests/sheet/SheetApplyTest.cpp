// The sheet's apply against the simulated kernel: the binding engine merging over two
// nodes and writing back only what was touched and differs; deletes, then inserts, then
// updates, a refusal stopping the rest; a list replaced as a whole put back when its new
// rows are refused; a sheet with nowhere to send its changes; the wizard creating a node;
// the sheet following the document's hints.
#include "SheetTestSupport.h"
#include "sheet/DocumentSheets.h"

#include "pages/node/NodePages.h"
#include "res/dialogs/GeneralPageIds.h"
#include "TestNodePage.h"

#include "kernel/data/KernelData.h"
#include "pages/system/SystemPages.h"
#include "res/StringTable.h"
#include "res/dialogs/LDAPSettingsPageIds.h"
#include "sheet/MergeValues.h"
#include "sheet/PropertyPageSet.h"

#include <cstring>

namespace {

using namespace sheettest;

class SheetApply : public SheetTest {
protected:
    ~SheetApply() override { CTestNodePage::onOK = nullptr; }
    // The modeless sheet of the test page over those demo nodes.
    CTestNodePage* OpenNodes(std::initializer_list<const char*> numbers)
    {
        CMultiPropertySheet* sheet = w.OpenNodes({&CTestNodePage::kClass}, numbers);
        return sheet ? dynamic_cast<CTestNodePage*>(sheet->GetItemPage(0)) : nullptr;
    }
    template <class F> int64_t NodeInt(const char* number, const F& field)
    {
        int64_t v = -999;
        w.kernel.WithDatabase([&](CSimDatabase& db) {
            const CBaseData* t = db.Tables().GetTable(N::kId);
            for (uint32_t r = 0; r < t->GetRowCount(); ++r)
                if (simrow::GetText(t->GetRow(r), N::Number) == number)
                    v = simrow::GetInt(t->GetRow(r), field);
        });
        return v;
    }
    std::string NodeText(const char* number)
    {
        std::string v = "?";
        w.kernel.WithDatabase([&](CSimDatabase& db) {
            const CBaseData* t = db.Tables().GetTable(N::kId);
            for (uint32_t r = 0; r < t->GetRowCount(); ++r)
                if (simrow::GetText(t->GetRow(r), N::Number) == number)
                    v = simrow::GetText(t->GetRow(r), N::Description);
        });
        return v;
    }
    // Another administrator sets fields of a node.
    bool PushNode(const char* number, const std::function<void(uint8_t*)>& change)
    {
        CDataSet set;
        w.kernel.WithDatabase([&](CSimDatabase& db) {
            CBaseData* t = db.Tables().GetTable(N::kId);
            for (uint32_t r = 0; r < t->GetRowCount(); ++r)
                if (simrow::GetText(t->GetRow(r), N::Number) == number) {
                    std::vector<uint8_t> row(t->GetRow(r), t->GetRow(r) + t->GetRowLength());
                    change(row.data());
                    set.AddTableSchema(*t)->AddRow(row.data(), t->GetKeyRow(r));
                }
        });
        return w.kernel.ApplyChange(set, DB_UPDATE) && w.Pump([&] { return NodeInt(number, N::UniqueID) != -999; });
    }
    std::vector<int16_t> ActionsSent(size_t from)
    {
        std::vector<int16_t> actions;
        std::vector<SimRecord> got = w.kernel.Received(18);
        for (size_t i = from; i < got.size(); ++i) {
            CDataSet set;
            if (set.ParseMessage(got[i].bytes.data(), got[i].bytes.size()))
                actions.push_back(set.GetAction());
        }
        return actions;
    }
};

TEST(MergeValues, IntegersTextsAndUnits)
{
    struct IntCase {
        std::vector<int32_t> values;
        int32_t merged;
    };
    const IntCase ints[] = {
        {{}, MERGE_UNSET}, {{7}, 7}, {{7, 7}, 7}, {{7, 8}, MERGE_MIXED}, {{7, 8, 7}, MERGE_MIXED}, {{0, 0, 0}, 0},
        {{-1, -1}, -1},
    };
    for (const IntCase& c : ints) {
        int32_t merged = MERGE_UNSET;
        for (int32_t v : c.values)
            MergeIntValue(&merged, v);
        EXPECT_EQ(merged, c.merged);
    }
    struct TextCase {
        std::vector<std::string> values;
        bool ignoreCase;
        std::string merged;
    };
    const TextCase texts[] = {
        {{}, false, MERGE_TEXT_UNSET}, {{"Lab"}, false, "Lab"}, {{"Lab", "Lab"}, false, "Lab"},
        {{"Lab", "lab"}, false, MERGE_TEXT_MIXED}, {{"Lab", "lab"}, true, "Lab"}, {{"Lab", "Hall", "Lab"}, true, MERGE_TEXT_MIXED},
        {{"", ""}, false, ""},
    };
    for (const TextCase& c : texts) {
        std::string merged = MERGE_TEXT_UNSET;
        for (const std::string& v : c.values)
            MergeStringValue(&merged, v, true, c.ignoreCase);
        EXPECT_EQ(merged, c.merged);
    }
    const int32_t units[][3] = {{86400 * 3, 86400, 3}, {MERGE_UNSET, 60, MERGE_UNSET}, {MERGE_MIXED, 1000, MERGE_MIXED}, {1999, 1000, 1}};
    for (const auto& u : units) {
        EXPECT_EQ(DivideMerged(u[0], u[1]), u[2]);
        if (u[0] < 0) {
            EXPECT_EQ(MultiplyMerged(u[0], u[1]), u[0]);
        }
    }
    EXPECT_EQ(MultiplyMerged(3, 86400), 86400 * 3);
}

// Two nodes merged: what they share shows, what differs shows "N/A" (a box
// indeterminate); Apply writes what was touched and differs into both, nothing else.
TEST_F(SheetApply, MergedOverTwoNodesAndWrittenBackWhereTouched)
{
    ASSERT_TRUE(PushNode("10000", [](uint8_t* r) {
        simrow::PutInt(r, N::NoAnswerTimeout, 20);
        simrow::PutInt(r, N::FONAEnabled, 1);
    }));
    ASSERT_TRUE(PushNode("10001", [](uint8_t* r) { simrow::PutInt(r, N::NoAnswerTimeout, 30); }));
    ASSERT_TRUE(w.Pump([&] {
        const uint8_t* row = w.Server()->FindRecord("10001", N::kId);
        return row && simrow::GetInt(row, N::NoAnswerTimeout) == 30;
    }));
    w.kernel.KeepReceived(64, 1 << 20);
    CTestNodePage* page = OpenNodes({"10000", "10001"});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetDlgItemText(IDC_DESCRIPTION), MERGE_TEXT_MIXED);
    EXPECT_EQ(page->GetDlgItemText(IDC_TIMEOUT), "N/A");
    EXPECT_EQ(page->IsDlgButtonChecked(IDC_FORWARD), BST_INDETERMINATE);
    EXPECT_EQ(page->GetDlgItemText(IDC_BANDWIDTH), "0") << "768 bit/s shown in kbit/s";
    const std::string first = NodeText("10000"), second = NodeText("10001");

    struct Case {
        const char* what;
        std::function<void(DialogUser&)> act;
        size_t requests; // update requests sent by the apply
        std::function<void()> expect;
    };
    const Case cases[] = {
        {"nothing touched sends nothing", [](DialogUser&) {}, 0,
         [&] {
             EXPECT_EQ(NodeText("10000"), first);
             EXPECT_EQ(NodeInt("10001", N::NoAnswerTimeout), 30);
         }},
        {"a value retyped as it was sends nothing",
         [](DialogUser& u) { u.Retype(IDC_BANDWIDTH, "0"); }, 0, [] {}},
        {"the mixed time-out touched goes to both, the rest stays",
         [](DialogUser& u) { u.Retype(IDC_TIMEOUT, "25"); }, 1,
         [&] {
             EXPECT_EQ(NodeInt("10000", N::NoAnswerTimeout), 25);
             EXPECT_EQ(NodeInt("10001", N::NoAnswerTimeout), 25);
             EXPECT_EQ(NodeText("10000"), first);
             EXPECT_EQ(NodeText("10001"), second);
             EXPECT_EQ(NodeInt("10000", N::FONAEnabled), 1) << "an indeterminate box writes nothing";
             EXPECT_EQ(NodeInt("10001", N::FONAEnabled), 0);
         }},
        {"a mixed text touched goes to both",
         [](DialogUser& u) { u.Retype(IDC_DESCRIPTION, "Lab"); }, 1,
         [&] {
             EXPECT_EQ(NodeText("10000"), "Lab");
             EXPECT_EQ(NodeText("10001"), "Lab");
         }},
        {"a box clicked out of its mixed state",
         [&](DialogUser& u) {
             u.Click(IDC_FORWARD);
             if (page->IsDlgButtonChecked(IDC_FORWARD) == BST_INDETERMINATE)
                 u.Click(IDC_FORWARD);
         },
         1,
         [&] {
             const int64_t want = page->IsDlgButtonChecked(IDC_FORWARD) == BST_CHECKED ? 1 : 0;
             EXPECT_EQ(NodeInt("10000", N::FONAEnabled), want);
             EXPECT_EQ(NodeInt("10001", N::FONAEnabled), want);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = w.kernel.Received(18).size();
        DialogUser user(*page);
        c.act(user);
        ASSERT_TRUE(w.Sheet()->ApplyNow());
        EXPECT_EQ(w.kernel.Received(18).size() - before, c.requests);
        c.expect();
        ASSERT_TRUE(w.Pump([&] { return w.ui.Pump() == 0; }));
    }
    // The time-out is validated in its steps, with its message and focus.
    ASSERT_TRUE(DialogUser(*page).Retype(IDC_TIMEOUT, "27"));
    Boxes();
    EXPECT_FALSE(w.Sheet()->ApplyNow());
    const std::vector<std::string> shown = Boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Please type a value in 5 unit steps.");
    EXPECT_EQ(FocusId(*page), IDC_TIMEOUT);
}

// A list replaced as a whole: the page deletes the cached rows and inserts the shown
// ones; updates go last.
void ReplaceList(CTestNodePage& page, const char* layout)
{
    CKernelData* server = page.GetKernelData(0);
    CBaseData* cached = server->GetTable(tables::MCUService::kId);
    CBaseData* deletes = page.GetChangeTable(&page.m_pSheet->GetDeletes(), tables::MCUService::kId);
    CBaseData* inserts = page.GetChangeTable(&page.m_pSheet->GetInserts(), tables::MCUService::kId);
    for (uint32_t r = 0; r < cached->GetRowCount(); ++r) {
        const uint8_t* row = cached->GetRow(r);
        if (simrow::GetText(row, tables::MCUService::Number) != "8001")
            continue;
        deletes->AddRow(row, cached->GetKeyRow(r));
        std::vector<uint8_t> shown(row, row + cached->GetRowLength());
        simrow::PutText(shown.data(), tables::MCUService::LayoutSchema, layout);
        inserts->AddRow(shown.data());
    }
}

TEST_F(SheetApply, DeletesThenInsertsThenUpdatesAndARefusalStopsTheRest)
{
    auto layoutOf8001 = [&] {
        std::string v = "(none)";
        w.kernel.WithDatabase([&](CSimDatabase& db) {
            const CBaseData* t = db.Tables().GetTable(tables::MCUService::kId);
            for (uint32_t r = 0; r < t->GetRowCount(); ++r)
                if (simrow::GetText(t->GetRow(r), tables::MCUService::Number) == "8001")
                    v = simrow::GetText(t->GetRow(r), tables::MCUService::LayoutSchema);
        });
        return v;
    };
    ASSERT_EQ(layoutOf8001(), "1x1");
    w.kernel.KeepReceived(64, 1 << 20);
    CTestNodePage* page = OpenNodes({"10002"});
    ASSERT_NE(page, nullptr);
    CTestNodePage::onOK = [](CTestNodePage& p) { ReplaceList(p, "2x2"); };

    // All goes: in order.
    size_t from = w.kernel.Received(18).size();
    ASSERT_TRUE(DialogUser(*page).Retype(IDC_DESCRIPTION, "Room A"));
    ASSERT_TRUE(w.Sheet()->ApplyNow());
    EXPECT_EQ(ActionsSent(from), (std::vector<int16_t>{DB_DELETE, DB_ADDNEW, DB_UPDATE}));
    EXPECT_EQ(layoutOf8001(), "2x2");
    EXPECT_EQ(NodeText("10002"), "Room A");

    // The inserts refused after the deletes went: the old list goes back, the update is
    // not sent, the failure is told and the sheet keeps the user's edits.
    w.kernel.FailNextRequest("The list is full", 1);
    CTestNodePage::onOK = [](CTestNodePage& p) { ReplaceList(p, "3x3"); };
    from = w.kernel.Received(18).size();
    ASSERT_TRUE(DialogUser(*page).Retype(IDC_DESCRIPTION, "Room B"));
    Boxes();
    EXPECT_FALSE(w.Sheet()->ApplyNow());
    EXPECT_EQ(ActionsSent(from), (std::vector<int16_t>{DB_DELETE, DB_ADDNEW, DB_ADDNEW}));
    EXPECT_EQ(layoutOf8001(), "2x2") << "the replaced list is back";
    EXPECT_EQ(NodeText("10002"), "Room A") << "nothing after the refusal";
    const std::vector<std::string> shown = Boxes();
    ASSERT_EQ(shown.size(), 2u) << (shown.empty() ? "" : shown[0]);
    EXPECT_NE(shown[0].find("The list is full"), std::string::npos);
    EXPECT_EQ(shown[1], FormatResString(41012, {"127.0.0.2"}));
    EXPECT_TRUE(w.Sheet()->IsApplyEnabled());
    EXPECT_EQ(w.Sheet()->GetUpdates().GetTableCount() + w.Sheet()->GetInserts().GetTableCount() +
                  w.Sheet()->GetDeletes().GetTableCount(),
              0) << "the sets were attempted; the page writes them again";

    // The deletes refused: nothing else is sent.
    w.kernel.FailNextRequest("No");
    from = w.kernel.Received(18).size();
    EXPECT_FALSE(w.Sheet()->ApplyNow());
    EXPECT_EQ(ActionsSent(from), (std::vector<int16_t>{DB_DELETE}));
    Boxes();
    // Then it goes as a whole.
    CTestNodePage::onOK = nullptr;
    EXPECT_TRUE(w.Sheet()->ApplyNow()) << (boxes.shown.empty() ? "" : boxes.shown.back().text);
    EXPECT_EQ(NodeText("10002"), "Room B");
}

// A server with no link (its data read from a file): the changes have nowhere to go; the
// failure is told and the sheet stays open with them.
TEST_F(SheetApply, ChangesWithNoServerToGoToAreAFailureAndStay)
{
    CKernelData* offline = w.doc.AddServer(corvane::test::DemoServer("admin"));
    ASSERT_NE(offline->GetSystemRecord(), nullptr);
    ASSERT_FALSE(offline->GetConnection() && offline->GetConnection()->IsConnected());
    auto* page = w.Open<CLDAPSettingsPage>(CLDAPSettingsPage::kClass, 0, {1});
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(DialogUser(*page).Retype(LDAPSettingsPageIds::IDC_TRIGGER, "9"));
    Boxes();
    EXPECT_FALSE(w.Sheet()->PressButton(PSBTN_OK));
    const std::vector<std::string> shown = Boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], LoadResString(41011));
    ASSERT_NE(w.Sheet(), nullptr) << "still open";
    EXPECT_TRUE(w.Sheet()->IsApplyEnabled());
    EXPECT_EQ(page->GetDlgItemText(LDAPSettingsPageIds::IDC_TRIGGER), "9");
}

// The sheet follows the document: a change of the System record reloads the open
// system page (hint 7); a server removed (2) or refreshed (8) closes the sheet.
TEST_F(SheetApply, FollowsHintsTwoSevenAndEight)
{
    for (int code : {HINT_SERVER_REMOVED, HINT_REFRESH}) {
        ASSERT_NE(w.Open<CLDAPSettingsPage>(CLDAPSettingsPage::kClass, 0), nullptr);
        // Another server's hint leaves it.
        CKernelData other;
        w.doc.UpdateAllViewsAndFrames(nullptr, DocHint::About(DocHintCode(code), &other));
        ASSERT_NE(w.Sheet(), nullptr);
        w.doc.UpdateAllViewsAndFrames(nullptr, DocHint::About(DocHintCode(code), w.Server()));
        EXPECT_EQ(w.Sheet(), nullptr) << code;
    }
    auto* page = w.Open<CLDAPSettingsPage>(CLDAPSettingsPage::kClass, 0);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(DialogUser(*page).Retype(LDAPSettingsPageIds::IDC_TRIGGER, "9"));
    // Hint 7 without the System table leaves the page's edit alone; with it, reloads, and
    // the reload keeps what the user typed and has not applied.
    DocHint nodes = DocHint::About(HINT_DB_APPLIED, w.Server());
    nodes.tables = {N::kId};
    w.doc.UpdateAllViewsAndFrames(nullptr, nodes);
    EXPECT_EQ(page->GetDlgItemText(LDAPSettingsPageIds::IDC_TRIGGER), "9");
    DocHint system = nodes;
    system.tables = {tables::System::kId};
    w.doc.UpdateAllViewsAndFrames(nullptr, system);
    EXPECT_EQ(page->GetDlgItemText(LDAPSettingsPageIds::IDC_TRIGGER), "9");
    EXPECT_TRUE(w.Sheet()->IsApplyEnabled());
    // Hint 4 makes the system pages go; the connection page stays.
    w.doc.UpdateAllViewsAndFrames(nullptr, DocHint::About(HINT_DISCONNECTED, w.Server()));
    ASSERT_NE(w.Sheet(), nullptr);
    EXPECT_EQ(w.Sheet()->FindPageOfClass(&CLDAPSettingsPage::kClass), nullptr);
    EXPECT_NE(w.Sheet()->FindPageOfClass(FindPageClass("CKernelDataPage")), nullptr);
}

// The category bar: another category re-fills the sheet with its pages; pending changes
// are asked about first (Cancel stays, Yes applies them and goes).
TEST_F(SheetApply, TheCategoryBarSwitchesAfterAskingAboutPendingChanges)
{
    auto* page = w.Open<CLDAPSettingsPage>(CLDAPSettingsPage::kClass, 0);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(DialogUser(*page).Retype(LDAPSettingsPageIds::IDC_TRIGGER, "8"));
    boxes.Answer(IDCANCEL);
    w.Sheet()->OnCategorySelected(18);
    EXPECT_EQ(w.Sheet()->GetCategory(), 0);
    EXPECT_NE(w.Sheet()->FindPageOfClass(&CLDAPSettingsPage::kClass), nullptr);
    boxes.Answer(IDYES);
    w.Sheet()->OnCategorySelected(18);
    EXPECT_EQ(w.Sheet()->GetCategory(), 18);
    EXPECT_EQ(w.KernelInt(tables::System::SysPendingMessageTriggerTime), 8 * 60);
    std::vector<std::string> titles;
    for (int32_t i = 0; i < w.Sheet()->GetPageCount(); ++i)
        titles.push_back(w.Sheet()->GetPage(i)->GetTitle());
    EXPECT_EQ(titles, (std::vector<std::string>{"Billing", "Event Log"}));
    EXPECT_EQ(boxes.unexpected, 0);
}

// The new-item wizard: the pages edit the new node's records, Finish creates the node
// with their edits; the document's wizard does the same over the registry's pages.
TEST_F(SheetApply, TheWizardCreatesTheNode)
{
    auto newNode = [&](const char* number, CDataSet& item) {
        const CBaseData* cached = w.Server()->GetTable(N::kId);
        std::vector<uint8_t> row(cached->GetRowLength(), 0);
        simrow::PutText(row.data(), N::Number, number);
        simrow::PutText(row.data(), N::Description, "New desk");
        simrow::PutInt(row.data(), N::NodeTypeMask, int64_t(MakeMask(0x200, 0)));
        item.AddTableSchema(*cached)->AddRow(row.data());
    };
    auto finish = [](CPropertySheet& s, const std::function<void()>& onFirstPage) {
        onFirstPage();
        for (int i = 0; i < 40 && !s.GetWizardButtonState().finishShown; ++i)
            ASSERT_TRUE(s.PressButton(PSBTN_NEXT));
        EXPECT_TRUE(s.PressButton(PSBTN_FINISH));
    };

    CDataSet item;
    newNode("20000", item);
    SelectionInfo sel;
    sel.Add(NODE_KIND_DESKTOP, "20000", w.Server());
    CPropertyPageSet pages;
    pages.Add({PAGE_CATEGORY_NONE, {&CTestNodePage::kClass}});
    CMultiPropertySheet wizard(&w.doc);
    wizard.SetNewItemRecords(&item);
    wizard.Fill(&sel, &pages, PAGE_CATEGORY_NONE, false);
    host.ExpectSheet([&](CPropertySheet& s) {
        finish(s, [&] {
            auto* page = dynamic_cast<CTestNodePage*>(s.GetActivePage());
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->GetDlgItemText(IDC_DESCRIPTION), "New desk");
            EXPECT_TRUE(DialogUser(*page).Retype(IDC_DESCRIPTION, "Desk of Ada"));
            EXPECT_TRUE(DialogUser(*page).Retype(IDC_TIMEOUT, "45"));
        });
    });
    EXPECT_EQ(wizard.DoModal(), ID_WIZFINISH);
    EXPECT_EQ(NodeText("20000"), "Desk of Ada");
    EXPECT_EQ(NodeInt("20000", N::NoAnswerTimeout), 45);
    EXPECT_NE(w.Server()->FindRecord("20000", N::kId), nullptr) << "in the cache when the wizard returns";

    // The document's wizard over the registry's pages of the kind.
    CDataSet second;
    newNode("20001", second);
    // Its General page asks for the new endpoint's alias: its number, as an E.164 alias.
    host.ExpectSheet([&](CPropertySheet& s) {
        finish(s, [&] {
            auto* general = dynamic_cast<CGeneralPage*>(s.GetActivePage());
            ASSERT_NE(general, nullptr);
            EXPECT_TRUE(DialogUser(*general).Select(GeneralPageIds::IDC_ALIAS_TYPE, 0));
            EXPECT_EQ(general->GetDlgItemText(GeneralPageIds::IDC_ALIAS), "20001");
        });
    });
    EXPECT_TRUE(CDocumentSheets(w.doc).RunNewItemWizard(w.Server(), &second, "20001", MaskLow(NODE_KIND_DESKTOP),
                                                        MaskHigh(NODE_KIND_DESKTOP), false));
    EXPECT_EQ(NodeText("20001"), "New desk");
}

} // namespace
