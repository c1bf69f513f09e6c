// What a user types into a page and has not applied stays while other administrators
// change the network: every page the registry offers, with an edit pending, hears an
// unrelated node renamed and still shows the edit. The dial plan page's grid and the
// call forwarding page are the two that reloaded themselves and lost it.
#include "NodePagesFixture.h"
#include "sheet/DocumentSheets.h"

#include "pages/node/CallRedirectionPage.h"
#include "pages/system/SystemRootPages.h"
#include "res/dialogs/CallRedirectionPageIds.h"
#include "res/dialogs/SystemDialPlanPageIds.h"
#include "ui/ShownValues.h"

#include <map>
#include <set>

namespace sheettest {
namespace {

class KeptInput : public NodePagesTest {
protected:
    // Another administrator renames a node; the console has heard it when this returns.
    bool RenameElsewhere(const std::string& number)
    {
        const std::string name = "Renamed " + std::to_string(++m_renames);
        if (!PushNode(number, DB_UPDATE, [&](uint8_t* row) { simrow::PutText(row, N::Description, name); }))
            return false;
        return w.Pump([&] { return RenameSeen(number, name); });
    }

    bool RenameSeen(const std::string& number, const std::string& name)
    {
        const CBaseData* nodes = w.Server()->GetTable(N::kId);
        const uint8_t* row = w.Server()->FindRecord(number.c_str(), N::kId);
        std::string now;
        return nodes && row && CBindingEngine::ReadText(*nodes, row, N::Description, now) && now == name;
    }

    // The first value control of the page a user can change so that the page counts as
    // changed: a digit typed into an edit, a box clicked, another combo entry chosen.
    static ControlState* EditSomething(CItemPropertyPage& page)
    {
        for (const auto& c : page.Controls()) {
            ControlState& s = *c;
            if (!s.IsEditable() || !CShownValues::HoldsValue(s))
                continue;
            const CShownValues::Value before = CShownValues::Read(s);
            switch (s.kind) {
            case CtrlKind::Edit:
                UserInput::Focus(s);
                UserInput::Type(s, "7");
                break;
            case CtrlKind::CheckBox: UserInput::Click(s); break;
            case CtrlKind::ComboBox:
                if (s.items.size() > 1)
                    UserInput::Select(s, s.curSel == 1 ? 0 : 1);
                break;
            default: continue;
            }
            if (page.IsModified() && !(CShownValues::Read(s) == before))
                return &s;
        }
        return nullptr;
    }

    int m_renames = 0;
};

TEST_F(KeptInput, EveryRegisteredPageKeepsAnEditPendingWhileAnUnrelatedNodeIsRenamed)
{
    CKernelData* server = w.Server();
    // A node of each kind the demo network holds.
    std::map<uint64_t, std::string> nodeOf;
    const CBaseData* nodes = server->GetTable(N::kId);
    ASSERT_NE(nodes, nullptr);
    for (uint32_t r = 0; r < nodes->GetRowCount(); ++r) {
        std::string number;
        CBindingEngine::ReadText(*nodes, nodes->GetRow(r), N::Number, number);
        nodeOf.emplace(GetNodeKindMask(nodes->GetRow(r), server->GetCache()), number);
    }
    std::set<uint64_t> kinds;
    for (const PageRegistryEntry& row : PageRegistry())
        kinds.insert(MakeMask(row.kindLow, row.kindHigh));

    size_t pagesTried = 0;
    std::set<std::string> classesTried;
    for (const uint64_t kind : kinds) {
        std::string number;
        if (kind != NODE_KIND_SERVER) {
            const auto found = nodeOf.find(kind);
            if (found == nodeOf.end())
                continue;
            number = found->second;
        }
        // Renamed: a desktop of the demo that is not the selected node.
        const std::string other = number == "10020" ? "10021" : "10020";
        SelectionInfo sel;
        sel.Add(kind, number, server);
        CDocumentSheets(w.doc).ShowProperties(&sel, true, PAGE_CATEGORY_NONE, nullptr, false);
        CMultiPropertySheet* sheet = w.Sheet();
        ASSERT_NE(sheet, nullptr) << std::hex << kind;
        for (int32_t i = 0; i < sheet->GetPageCount(); ++i) {
            sheet->SetActivePage(i);
            CItemPropertyPage* page = sheet->GetItemPage(i);
            if (!page || !page->IsCreated() || !page->GetPageClass() || IsPlaceholderClass(page->GetPageClass()) ||
                !page->IsEditable())
                continue;
            ControlState* edited = EditSomething(*page);
            if (!edited)
                continue;
            const std::string name = page->GetPageClass()->name;
            const CShownValues::Value typed = CShownValues::Read(*edited);
            ++pagesTried;
            classesTried.insert(name);
            ASSERT_TRUE(RenameElsewhere(other)) << name;
            if (w.Sheet() != sheet || i >= sheet->GetPageCount() || sheet->GetItemPage(i) != page) {
                ADD_FAILURE() << name << " was dropped";
                break;
            }
            EXPECT_TRUE(CShownValues::Read(*edited) == typed) << name << ": control " << edited->id << " lost its edit";
            EXPECT_TRUE(page->IsModified()) << name;
        }
        if (w.Sheet())
            w.doc.DestroyPropertySheet();
    }
    // The walk reached the pages it is about, and many more.
    EXPECT_TRUE(classesTried.count("CCallRedirectionPage"));
    EXPECT_TRUE(classesTried.count("CSystemDialPlanPage"));
    EXPECT_GT(pagesTried, 60u);
}

TEST_F(KeptInput, ACheckedForwardAndItsNumberSurviveAReloadAndAreApplied)
{
    using Ids = CallRedirectionPageIds;
    auto* page = Open<CCallRedirectionPage>(CCallRedirectionPage::kClass, {"10027"}, NODE_KIND_CORSA);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->IsDlgButtonChecked(Ids::IDC_BUSY_BOX), BST_UNCHECKED);
    DialogUser user(*page);
    ASSERT_TRUE(user.Click(Ids::IDC_BUSY_BOX));
    ASSERT_TRUE(page->GetDlgItem(Ids::IDC_BUSY)->IsWindowEnabled());
    ControlState* busy = page->FindState(Ids::IDC_BUSY);
    ASSERT_TRUE(UserInput::Focus(*busy) && UserInput::Type(*busy, "10024"));

    ASSERT_TRUE(RenameElsewhere("10020"));
    EXPECT_EQ(page->IsDlgButtonChecked(Ids::IDC_BUSY_BOX), BST_CHECKED);
    EXPECT_TRUE(page->GetDlgItem(Ids::IDC_BUSY)->IsWindowEnabled());
    EXPECT_EQ(page->GetDlgItem(Ids::IDC_BUSY)->GetWindowText(), "10024");
    // The destinations follow the rename all the same.
    auto* combo = page->GetDlgItemAs<CComboBox>(Ids::IDC_BUSY);
    EXPECT_GE(combo->FindStringExact(-1, "10020 - Renamed 1"), 0);

    ASSERT_TRUE(w.Sheet()->Apply());
    ASSERT_TRUE(w.Pump([&] { return KernelInt("10027", N::FOBEnabled) == 1; }));
    EXPECT_EQ(KernelText("10027", N::ForwardOnBusyNumber), "10024");
}

TEST_F(KeptInput, TheDialPlanGridFollowsItsOwnNodesOnlyAndKeepsATypedNumber)
{
    using Ids = SystemDialPlanPageIds;
    // A node named as a function stands for it before the group of that name.
    ASSERT_TRUE(PushNode("10021", DB_UPDATE, [](uint8_t* row) { simrow::PutText(row, N::Description, "Transfer"); }));
    ASSERT_TRUE(w.Pump([&] { return w.Server()->FindRecord("10021", N::kId) && RenameSeen("10021", "Transfer"); }));
    auto* page = w.Open<CSystemDialPlanPage>(CSystemDialPlanPage::kClass, PAGE_CATEGORY_OVX);
    ASSERT_NE(page, nullptr);
    CSystemNumbersGrid& grid = page->Grid();
    ASSERT_GT(grid.GetRowCount(), 1);
    const int32_t transfer = grid.GetRowCount();
    ASSERT_EQ(grid.m_items.back().name, "Transfer");
    ASSERT_EQ(grid.m_items.back().table, N::kId);
    ASSERT_EQ(grid.GetValueRowCol(transfer, 2), "10021");

    // The user retypes the number of the first function, and leaves the cell.
    ControlState* cells = page->FindState(Ids::IDC_NUMBERS);
    ASSERT_TRUE(UserInput::StartCellEdit(*cells, 1, 2));
    ASSERT_TRUE(UserInput::Key(*cells, VK_END));
    ASSERT_TRUE(UserInput::Type(*cells, "9"));
    ASSERT_TRUE(UserInput::CommitCellEdit(*cells));
    const std::string typed = grid.GetValueRowCol(1, 2);
    ASSERT_EQ(typed, grid.m_items[0].number + "9");

    // Another node's change leaves the grid alone; the change of a function's node
    // reaches only its row.
    ASSERT_TRUE(RenameElsewhere("10020"));
    EXPECT_EQ(grid.GetValueRowCol(1, 2), typed);
    ASSERT_TRUE(PushNode("10021", DB_UPDATE, [](uint8_t* row) { simrow::PutText(row, N::Number, "7777"); }));
    ASSERT_TRUE(w.Pump([&] { return grid.GetValueRowCol(transfer, 2) == "7777"; }));
    EXPECT_EQ(grid.m_items.back().number, "7777");
    EXPECT_EQ(grid.GetValueRowCol(1, 2), typed);
    // A group's change reloads the grid, the typed number kept.
    ASSERT_TRUE(PushRow(tables::Groups::kId, "Pickup", DB_UPDATE,
                        [](uint8_t* row) { simrow::PutText(row, tables::Groups::Number, "#433"); }));
    ASSERT_TRUE(w.Pump([&] { return grid.GetValueRowCol(2, 2) == "#433"; }));
    EXPECT_EQ(grid.GetValueRowCol(1, 2), typed);
    EXPECT_TRUE(page->IsModified());

    ASSERT_TRUE(w.Sheet()->Apply());
    ASSERT_TRUE(w.Pump([&] { return grid.m_items[0].number == typed; }));
    EXPECT_EQ(w.KernelText("Audio Gateway Service", tables::Groups::Number), typed);
}

} // namespace
} // namespace sheettest
