// The least-cost routing pages of the demo server's root item against the simulated
// kernel: the prefix checks in their order with the entry they open, the prefixes
// replaced as a whole (and put back when the kernel refuses the new ones), the system
// location read from the H.323 End Point template and written into every node that dials
// through least-cost routing, and who gets the pages.
#include "SheetTestSupport.h"

#include "pages/lcr/LcrSystemPages.h"
#include "res/StringTable.h"
#include "res/dialogs/LcrIds.h"

#include <algorithm>
#include <map>

namespace {

using namespace sheettest;
using Ids = LcrPrefixesPageIds;
using LocIds = LcrSysLocationPageIds;
using N = tables::NodeBase;
using P = tables::RoutingPrefixes;
using Prefixes = CLCRPrefixesPage;

constexpr int kCategory = PAGE_CATEGORY_ISDN_CALL_ROUTING;

class LcrSystemTest : public SheetTest {
protected:
    // The kernel's prefixes as "type:prefix", in table order.
    std::vector<std::string> KernelPrefixes()
    {
        std::vector<std::string> rows;
        w.kernel.WithDatabase([&](CSimDatabase& db) {
            CBaseData* t = db.Tables().GetTable(P::kId);
            for (uint32_t r = 0; t && r < t->GetRowCount(); ++r)
                rows.push_back(std::to_string(simrow::GetInt(t->GetRow(r), P::PrefixType)) + ":" +
                               simrow::GetText(t->GetRow(r), P::Prefix));
        });
        return rows;
    }
    // Country and area code of every kernel node, by its number.
    std::map<std::string, std::string> KernelDialCodes()
    {
        std::map<std::string, std::string> codes;
        w.kernel.WithDatabase([&](CSimDatabase& db) {
            CBaseData* t = db.Tables().GetTable(N::kId);
            for (uint32_t r = 0; r < t->GetRowCount(); ++r)
                codes[simrow::GetText(t->GetRow(r), N::Number)] = simrow::GetText(t->GetRow(r), N::CountryDialCode) +
                                                                  "/" + simrow::GetText(t->GetRow(r), N::AreaDialCode);
        });
        return codes;
    }
    // The user makes the list hold these entries: every entry deleted, each one typed into
    // the blank entry at the end; an empty one is typed and then emptied again.
    static void Fill(Prefixes& page, int32_t id, const std::vector<std::string>& entries)
    {
        CPrefixesLB& list = id == Ids::IDC_INTERNATIONAL ? page.International() : page.LongDistance();
        ControlState& g = *page.FindState(id);
        const int32_t deleteId =
            id == Ids::IDC_INTERNATIONAL ? Ids::IDC_INTERNATIONAL_DELETE : Ids::IDC_LONG_DISTANCE_DELETE;
        while (list.GetRowCount() > 1) {
            ASSERT_TRUE(UserInput::SelectCell(g, 1, 1));
            ASSERT_TRUE(DialogUser(page).Click(deleteId));
        }
        for (const std::string& entry : entries) {
            const int32_t row = list.GetRowCount();
            ASSERT_TRUE(UserInput::StartCellEdit(g, row, 1));
            ASSERT_TRUE(UserInput::Type(*g.editChild, entry.empty() ? "9" : entry));
            ASSERT_TRUE(UserInput::CommitCellEdit(g));
            if (entry.empty()) {
                ASSERT_TRUE(UserInput::StartCellEdit(g, row, 1));
                ASSERT_TRUE(UserInput::ReplaceText(*g.editChild, ""));
                ASSERT_TRUE(UserInput::CommitCellEdit(g));
            }
        }
        ASSERT_EQ(list.GetEntries(), entries);
    }
    // The entry being edited in place, as "list:index" (empty when none).
    static std::string Editing(Prefixes& page)
    {
        for (CPrefixesLB* list : {&page.International(), &page.LongDistance()}) {
            const GridModel* g = list->Model();
            if (g && g->Editing())
                return std::string(list == &page.International() ? "international:" : "long distance:") +
                       std::to_string(g->editRow - 1);
        }
        return {};
    }
    CMultiPropertySheet* Sheet() { return w.Sheet(); }
};

TEST_F(LcrSystemTest, TheDemoPrefixesShowAndEntriesAcceptDialCharactersOnly)
{
    auto* page = w.Open<Prefixes>(Prefixes::kClass, kCategory);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->International().GetEntries(), std::vector<std::string>{"00"});
    EXPECT_EQ(page->LongDistance().GetEntries(), std::vector<std::string>{"0"});
    EXPECT_EQ(page->GetDlgItemText(Ids::IDC_INTERNATIONAL_CAPTION), "International Prefixes:");
    EXPECT_EQ(page->GetDlgItemText(Ids::IDC_LONG_DISTANCE_CAPTION), "Long Distance Prefixes:");
    EXPECT_EQ(page->m_nModifiedGroups, 0u);

    // Typing into the blank entry: letters are dropped, at most 16 characters.
    ControlState& g = *page->FindState(Ids::IDC_LONG_DISTANCE);
    ASSERT_TRUE(UserInput::StartCellEdit(g, 2, 1));
    ASSERT_TRUE(UserInput::Type(*g.editChild, "1a*#2345678901234567"));
    ASSERT_TRUE(UserInput::CommitCellEdit(g));
    EXPECT_EQ(page->LongDistance().GetEntries(), (std::vector<std::string>{"0", "1*#2345678901234"}));
    EXPECT_EQ(page->LongDistance().GetRowCount(), 3) << "a blank entry follows the new one";
    EXPECT_EQ(page->m_nModifiedGroups, Prefixes::T_PREFIXES);

    // New opens the blank entry; an entry left empty and deleted changes nothing.
    page->m_nModifiedGroups = 0;
    ASSERT_TRUE(DialogUser(*page).Click(Ids::IDC_INTERNATIONAL_NEW));
    EXPECT_EQ(Editing(*page), "international:1");
    ControlState& i = *page->FindState(Ids::IDC_INTERNATIONAL);
    ASSERT_TRUE(UserInput::CommitCellEdit(i));
    EXPECT_EQ(page->International().GetRowCount(), 2) << "nothing typed, nothing added";
    ASSERT_TRUE(UserInput::StartCellEdit(i, 1, 1));
    ASSERT_TRUE(UserInput::ReplaceText(*i.editChild, ""));
    ASSERT_TRUE(UserInput::CommitCellEdit(i));
    EXPECT_EQ(page->m_nModifiedGroups, Prefixes::T_PREFIXES) << "emptying a prefix changes it";
    page->m_nModifiedGroups = 0;
    ASSERT_TRUE(DialogUser(*page).Click(Ids::IDC_INTERNATIONAL_DELETE));
    EXPECT_EQ(page->International().GetEntries(), std::vector<std::string>{});
    EXPECT_EQ(page->m_nModifiedGroups, 0u) << "the deleted entry was empty";
    ASSERT_TRUE(DialogUser(*page).Click(Ids::IDC_INTERNATIONAL_DELETE));
    EXPECT_EQ(page->International().GetRowCount(), 1) << "the blank entry stays";
    ASSERT_TRUE(UserInput::SelectCell(g, 1, 1));
    ASSERT_TRUE(DialogUser(*page).Click(Ids::IDC_LONG_DISTANCE_DELETE));
    EXPECT_EQ(page->m_nModifiedGroups, Prefixes::T_PREFIXES) << "a prefix deleted";
}

TEST_F(LcrSystemTest, PrefixChecksRunInOrderAndOpenTheOffendingEntry)
{
    auto* page = w.Open<Prefixes>(Prefixes::kClass, kCategory);
    ASSERT_NE(page, nullptr);
    struct Case {
        const char* what;
        std::vector<std::string> international, longDistance;
        std::string message; // empty: passes
        std::string opened;  // the entry opened for editing
    };
    const Case cases[] = {
        {"00 over 0 passes", {"00"}, {"0"}, "", ""},
        {"0 over 01 is refused",
         {"0"},
         {"01"},
         FormatResString(IDS_LCR_PREFIX_SHADOWED, {"0", "01"}),
         "international:0"},
        {"the first long-distance prefix an international one begins is named",
         {"9", "00"},
         {"8", "001", "0012"},
         FormatResString(IDS_LCR_PREFIX_SHADOWED, {"00", "001"}),
         "international:1"},
        {"an international duplicate opens the first",
         {"00", "7", "00"},
         {"0"},
         FormatResString(IDS_LCR_PREFIX_DUPLICATE, {"00"}),
         "international:0"},
        {"shadowing is found before a later duplicate",
         {"5", "5"},
         {"51"},
         FormatResString(IDS_LCR_PREFIX_SHADOWED, {"5", "51"}),
         "international:0"},
        {"a long-distance duplicate opens the first",
         {"00"},
         {"0", "1", "1"},
         FormatResString(IDS_LCR_PREFIX_DUPLICATE, {"1"}),
         "long distance:1"},
        {"after an emptied entry the offending entry itself opens",
         {"00"},
         {"", "3", "3"},
         FormatResString(IDS_LCR_PREFIX_DUPLICATE, {"3"}),
         "long distance:1"},
        {"* and # make prefixes too",
         {"*"},
         {"#", "*1"},
         FormatResString(IDS_LCR_PREFIX_SHADOWED, {"*", "*1"}),
         "international:0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fill(*page, Ids::IDC_INTERNATIONAL, c.international);
        Fill(*page, Ids::IDC_LONG_DISTANCE, c.longDistance);
        if (HasFatalFailure())
            return;
        Boxes();
        const bool applied = Sheet()->ApplyNow();
        const std::vector<std::string> shown = Boxes();
        if (c.message.empty()) {
            EXPECT_TRUE(applied) << (shown.empty() ? "" : shown[0]);
            EXPECT_TRUE(shown.empty());
            continue;
        }
        EXPECT_FALSE(applied);
        EXPECT_EQ(shown, std::vector<std::string>{c.message});
        EXPECT_EQ(Editing(*page), c.opened);
        EXPECT_EQ(KernelPrefixes(), (std::vector<std::string>{"1:00", "2:0"})) << "nothing was sent";
    }
}

// The prefixes go as a whole: every row deleted, the lists' entries inserted. When the
// kernel refuses the inserts, the deleted rows are sent back.
TEST_F(LcrSystemTest, PrefixesAreReplacedAsAWholeAndPutBackWhenRefused)
{
    auto* page = w.Open<Prefixes>(Prefixes::kClass, kCategory);
    ASSERT_NE(page, nullptr);
    Fill(*page, Ids::IDC_INTERNATIONAL, {"00", "011"});
    Fill(*page, Ids::IDC_LONG_DISTANCE, {"", "1"});
    ASSERT_FALSE(HasFatalFailure());

    w.kernel.FailNextRequest("The prefixes table is full", 1);
    Boxes();
    EXPECT_FALSE(Sheet()->ApplyNow());
    const std::vector<std::string> shown = Boxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].find("The prefixes table is full"), std::string::npos) << shown[0];
    EXPECT_EQ(shown[1], FormatResString(IDS_LIST_PUT_BACK, {"127.0.0.2"}));
    EXPECT_EQ(KernelPrefixes(), (std::vector<std::string>{"1:00", "2:0"})) << "the deleted rows came back";

    // The kernel's pushes of the rows deleted and put back show on the page again.
    ASSERT_TRUE(w.Pump([&] {
        return page->International().GetEntries() == std::vector<std::string>{"00"} &&
               page->LongDistance().GetEntries() == std::vector<std::string>{"0"};
    }));

    // Again, accepted: the entries in list order, the international ones first; the page
    // shows them once the kernel's push is in.
    Fill(*page, Ids::IDC_INTERNATIONAL, {"00", "011"});
    Fill(*page, Ids::IDC_LONG_DISTANCE, {"", "1"});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Sheet()->ApplyNow()) << (boxes.shown.empty() ? "" : boxes.shown.back().text);
    EXPECT_EQ(KernelPrefixes(), (std::vector<std::string>{"1:00", "1:011", "2:1"}));
    ASSERT_TRUE(w.Pump([&] { return page->LongDistance().GetEntries() == std::vector<std::string>{"1"}; }));
    EXPECT_EQ(page->International().GetEntries(), (std::vector<std::string>{"00", "011"}));

    // Another administrator's change shows; the page then sends nothing of its own.
    ASSERT_TRUE(w.PushRow(P::kId, "", DB_ADDNEW, [](uint8_t* row) {
        simrow::PutText(row, P::Prefix, "8");
        simrow::PutInt(row, P::PrefixType, Prefixes::kLongDistance);
    }));
    ASSERT_TRUE(w.Pump([&] { return page->LongDistance().GetEntries() == std::vector<std::string>{"1", "8"}; }));
    w.kernel.KeepReceived(64, 1 << 20);
    const size_t before = w.kernel.ReceivedCount(18);
    EXPECT_TRUE(Sheet()->ApplyNow());
    EXPECT_EQ(w.kernel.ReceivedCount(18), before);
}

TEST_F(LcrSystemTest, TheLocationIsTheTemplatesAndTheAreaAloneWritesBothIntoEveryRoutingNode)
{
    auto* page = w.Open<CLCRSysLocationPage>(CLCRSysLocationPage::kClass, kCategory);
    ASSERT_NE(page, nullptr);
    auto* combo = page->GetDlgItemAs<CComboBox>(LocIds::IDC_COUNTRY);
    ASSERT_NE(combo, nullptr);
    ASSERT_GE(combo->GetCurSel(), 0);
    EXPECT_EQ(combo->GetItemText(combo->GetCurSel()), "United Kingdom (44)");
    EXPECT_EQ(page->GetDlgItemText(LocIds::IDC_AREA_CODE), "20");
    EXPECT_EQ(combo->FindItemData(800), -1) << "800 is never offered";

    // Digits only, at most 16.
    ASSERT_TRUE(DialogUser(*page).Retype(LocIds::IDC_AREA_CODE, "2x1"));
    EXPECT_EQ(page->GetDlgItemText(LocIds::IDC_AREA_CODE), "21");
    EXPECT_EQ(page->m_nModifiedGroups, uint32_t(CLCRSysLocationPage::T_AREA));

    const std::map<std::string, std::string> before = KernelDialCodes();
    w.kernel.KeepReceived(64, 1 << 20);
    const size_t from = w.kernel.Received(18).size();
    EXPECT_TRUE(Sheet()->ApplyNow()) << (boxes.shown.empty() ? "" : boxes.shown.back().text);
    // One update of NodeBase holding every node that dials through least-cost routing.
    const std::vector<SimRecord> got = w.kernel.Received(18);
    ASSERT_EQ(got.size(), from + 1);
    CDataSet sent;
    ASSERT_TRUE(sent.ParseMessage(got[from].bytes.data(), got[from].bytes.size()));
    EXPECT_EQ(sent.GetAction(), DB_UPDATE);
    EXPECT_EQ(sent.TableIds(), std::vector<int16_t>{N::kId});

    const std::map<std::string, std::string> after = KernelDialCodes();
    for (const char* routed :
         {"H.323 End Point", "DeskTop", "Kivo", "SIP User Agent", "10000", "10001", "10005", "9001", "9002"})
        EXPECT_EQ(after.at(routed), "44/21") << routed;
    for (const char* other : {"Mitel Phone", "10007", "GK", "800", "8001", "700", "500", "600", "admin"})
        EXPECT_EQ(after.at(other), before.at(other)) << other;
    EXPECT_EQ(sent.GetTable(N::kId)->GetRowCount(),
              uint32_t(std::count_if(after.begin(), after.end(), [](const auto& n) { return n.second == "44/21"; })))
        << "nothing but the routing nodes went";
}

TEST_F(LcrSystemTest, WithoutTheTemplateNoCountryIsShownAndNoneIsWritten)
{
    ASSERT_TRUE(w.PushRow(N::kId, "H.323 End Point", DB_DELETE));
    ASSERT_TRUE(w.Pump([&] { return !w.Server()->FindRecord("H.323 End Point", N::kId); }));
    auto* page = w.Open<CLCRSysLocationPage>(CLCRSysLocationPage::kClass, kCategory);
    ASSERT_NE(page, nullptr);
    auto* combo = page->GetDlgItemAs<CComboBox>(LocIds::IDC_COUNTRY);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetCurSel(), -1);
    EXPECT_GT(combo->GetCount(), 50);
    EXPECT_EQ(page->GetDlgItemText(LocIds::IDC_AREA_CODE), "");

    // Only a country: the page would wipe every node's area code, and says so.
    const std::map<std::string, std::string> before = KernelDialCodes();
    const int32_t germany = combo->FindStringExact(-1, "Germany (49)");
    ASSERT_TRUE(DialogUser(*page).Select(LocIds::IDC_COUNTRY, germany));
    EXPECT_EQ(page->m_nModifiedGroups, uint32_t(CLCRSysLocationPage::T_COUNTRY));
    Boxes();
    EXPECT_FALSE(Sheet()->ApplyNow());
    EXPECT_EQ(Boxes(), std::vector<std::string>{LoadResString(IDS_LCR_ENTER_AREA_CODE)});
    EXPECT_EQ(FocusId(*page), LocIds::IDC_AREA_CODE);
    EXPECT_EQ(KernelDialCodes(), before);

    // Only the area, on a sheet opened again: the page would write no country, and says so.
    w.doc.DestroyPropertySheet();
    page = w.Open<CLCRSysLocationPage>(CLCRSysLocationPage::kClass, kCategory);
    ASSERT_NE(page, nullptr);
    combo = page->GetDlgItemAs<CComboBox>(LocIds::IDC_COUNTRY);
    ASSERT_EQ(combo->GetCurSel(), -1);
    ASSERT_TRUE(DialogUser(*page).Type(LocIds::IDC_AREA_CODE, "30"));
    EXPECT_EQ(page->m_nModifiedGroups, uint32_t(CLCRSysLocationPage::T_AREA));
    EXPECT_FALSE(Sheet()->ApplyNow());
    EXPECT_EQ(Boxes(), std::vector<std::string>{LoadResString(IDS_LCR_SELECT_COUNTRY)});
    EXPECT_EQ(FocusId(*page), LocIds::IDC_COUNTRY);
    EXPECT_EQ(KernelDialCodes(), before);

    // Both: written into every routing node.
    ASSERT_TRUE(DialogUser(*page).Select(LocIds::IDC_COUNTRY, germany));
    EXPECT_TRUE(Sheet()->ApplyNow()) << (boxes.shown.empty() ? "" : boxes.shown.back().text);
    const std::map<std::string, std::string> after = KernelDialCodes();
    EXPECT_EQ(after.at("10000"), "49/30");
    EXPECT_EQ(after.at("DeskTop"), "49/30");
    EXPECT_EQ(after.at("GK"), before.at("GK"));
    // Still no template to read it back from.
    ASSERT_TRUE(w.Pump([&] {
        return w.Server()->FindRecord("10000", N::kId) && RecordField(w.Server()->GetTable(N::kId), N::CountryDialCode)
                                                                  .Get(w.Server()->FindRecord("10000", N::kId)) == "49";
    }));
    EXPECT_EQ(combo->GetCurSel(), -1);
}

// Both pages are offered above level 1 only, and leave the sheet with their server.
TEST_F(LcrSystemTest, ALevelOneAdministratorGetsNeitherPage)
{
    CKernelData* monitor = w.doc.AddServer(std::make_unique<CKernelData>());
    KernelLoginResults login{"127.0.0.2", w.kernel.Port(), "monitor", {}, false};
    login.password.SetPlainText("monitor");
    monitor->TakeLoginResults(login);
    ASSERT_TRUE(w.doc.StartServerLink(*monitor));
    ASSERT_TRUE(
        w.Pump([&] { return monitor->GetCache() && !monitor->IsInitialLoadPending() && monitor->GetTable(N::kId); }));
    ASSERT_EQ(monitor->GetAdminLevel(), 1);
    for (const PageClass* cls : {&Prefixes::kClass, &CLCRSysLocationPage::kClass}) {
        SCOPED_TRACE(cls->name);
        const std::unique_ptr<CItemPropertyPage> page = cls->Create();
        SelectionInfo levelOne = w.RootOf({1}), levelThree = w.RootOf({0});
        EXPECT_FALSE(page->IsApplicable(&levelOne));
        EXPECT_TRUE(page->IsApplicable(&levelThree));
    }

    // Their server gone, both leave the sheet.
    ASSERT_NE(w.Open<Prefixes>(Prefixes::kClass, kCategory), nullptr);
    ASSERT_NE(Sheet()->FindPageOfClass(&CLCRSysLocationPage::kClass), nullptr);
    w.doc.UpdateAllViewsAndFrames(nullptr, DocHint::About(HINT_DISCONNECTED, w.Server()));
    for (const PageClass* cls : {&Prefixes::kClass, &CLCRSysLocationPage::kClass})
        EXPECT_TRUE(!Sheet() || !Sheet()->FindPageOfClass(cls)) << cls->name;
}

} // namespace
