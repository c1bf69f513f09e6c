// The page of the framework's extended binding kinds in a real sheet under Xvfb, over two
// nodes of the simulated kernel: its group combo shows their different groups as "N/A", a
// right click on its list opens the list's pop-up menu, a group chosen in the combo is
// applied, and the kernel's echo comes back into the widgets.
#include "../ExtensionsTestPage.h"
#include "../../ui/wx/PopupMenuDriver.h"
#include "SheetWxFixture.h"

#include <wx/choice.h>
#include <wx/listctrl.h>

namespace {

using namespace sheettest;
using N = tables::NodeBase;

class ExtensionsPageWx : public SheetWxTest {
protected:
    // The field of the kernel's rows of a node, joined by commas in their order.
    std::string KernelText(const std::string& key, const AnyField& field)
    {
        std::string all;
        w.kernel.WithDatabase([&](CSimDatabase& db) {
            CBaseData* t = db.Tables().GetTable(field.table);
            for (uint32_t r = 0; r < t->GetRowCount(); ++r)
                if (SavedKeyText(*t, r) == key) {
                    std::string text;
                    CBindingEngine::ReadText(*t, t->GetRow(r), field, text);
                    all += (all.empty() ? "" : ",") + text;
                }
        });
        return all;
    }
};

TEST_F(ExtensionsPageWx, AComboChoiceIsAppliedAndComesBackBesideAListsPopUpMenu)
{
    // 10000 in the MCU permission group 510, 10001 in none; both with the additional ID "Front"
    // alone (the demo's additional IDs of 10000 deleted first).
    CDataSet demo;
    w.kernel.WithDatabase([&](CSimDatabase& db) {
        CBaseData* t = db.Tables().GetTable(SA::kId);
        CBaseData* gone = demo.AddTableSchema(*t);
        for (uint32_t r = 0; r < t->GetRowCount(); ++r)
            if (simrow::GetText(t->GetRow(r), SA::Number) == "10000")
                gone->AddRow(t->GetRow(r), t->GetKeyRow(r));
    });
    if (demo.GetTable(SA::kId)->GetRowCount() > 0) {
        ASSERT_TRUE(w.kernel.ApplyChange(demo, DB_DELETE));
    }
    for (auto [node, group] : {std::pair{"10000", "510"}, std::pair{"10001", "No Group"}}) {
        ASSERT_TRUE(w.PushRow(N::kId, node, DB_UPDATE,
                              [&](uint8_t* row) { simrow::PutText(row, N::MCUPermissionGroup, group); }));
        ASSERT_TRUE(w.PushRow(SA::kId, "", DB_ADDNEW, [&](uint8_t* row) {
            simrow::PutText(row, SA::Number, node);
            simrow::PutText(row, SA::Alias, "Front");
            simrow::PutInt(row, SA::AliasType, 1);
        }));
    }
    ASSERT_TRUE(Until([&] {
        const uint8_t* node = w.Server()->FindRecord("10001", N::kId);
        const CBaseData* ids = w.Server()->GetTable(SA::kId);
        int theirs = 0;
        for (uint32_t r = 0; ids && r < ids->GetRowCount(); ++r) {
            const std::string owner = simrow::GetText(ids->GetRow(r), SA::Number);
            theirs += owner == "10000" || owner == "10001" ? 1 : 0;
        }
        return node && simrow::GetText(node, N::MCUPermissionGroup) == "No Group" && theirs == 2;
    }));

    CMultiPropertySheet* sheet = w.OpenNodes({&CExtensionsTestPage::kClass}, {"10000", "10001"});
    ASSERT_NE(sheet, nullptr);
    auto* page = dynamic_cast<CExtensionsTestPage*>(sheet->GetItemPage(0));
    ASSERT_NE(page, nullptr);
    auto* group = Widget<wxChoice>(*page, IDC_X_GROUP);
    auto* aliases = Widget<wxListCtrl>(*page, IDC_X_ALIASES);
    ASSERT_TRUE(group && aliases);
    ASSERT_TRUE(Until([&] { return aliases->IsShownOnScreen(); }));
    EXPECT_EQ(group->GetStringSelection(), "N/A");
    ASSERT_EQ(aliases->GetItemCount(), 2); // each node's "Front"

    // A right click on the row opens the list's menu; "Insert Rule" adds the next ID.
    {
        PopupMenuDriver user(host, ID_X_INSERT_ROW);
        wxListEvent click(wxEVT_LIST_ITEM_RIGHT_CLICK, aliases->GetId());
        click.m_itemIndex = 0;
        click.SetEventObject(aliases);
        aliases->GetEventHandler()->ProcessEvent(click);
        ASSERT_EQ(user.shown.size(), 1u);
        EXPECT_TRUE(user.shown[0].onScreen);
        EXPECT_EQ(user.shown[0].labels, (std::vector<std::string>{"Delete Rule", "Insert Rule"}));
    }
    ASSERT_TRUE(Until([&] { return aliases->GetItemCount() == 3; }));
    EXPECT_EQ(aliases->GetItemText(2), "Reception");

    // The group is chosen as the user picks an entry.
    const int chosen = group->FindString("MCU users");
    ASSERT_NE(chosen, wxNOT_FOUND);
    group->SetSelection(chosen);
    wxCommandEvent pick(wxEVT_CHOICE, group->GetId());
    pick.SetInt(chosen);
    pick.SetEventObject(group);
    group->GetEventHandler()->ProcessEvent(pick);
    EXPECT_EQ(group->FindString("N/A"), wxNOT_FOUND);

    wxButton* apply = host.SheetButton(*sheet, PSBTN_APPLYNOW);
    ASSERT_NE(apply, nullptr);
    ASSERT_TRUE(Until([&] { return apply->IsEnabled(); }));
    Press(apply);
    EXPECT_TRUE(boxes.shown.empty());
    for (const char* node : {"10000", "10001"}) {
        EXPECT_EQ(KernelText(node, N::MCUPermissionGroup), "510") << node;
        EXPECT_EQ(KernelText(node, SA::Alias), "Front") << node; // the list's rows are the page's own
    }
    // The kernel's echo reloads the page with what was applied, and the list with the kernel's rows.
    EXPECT_TRUE(Until([&] {
        return !apply->IsEnabled() && group->GetStringSelection() == "MCU users" && aliases->GetItemCount() == 2;
    }));

    // Another administrator's change comes back as a push: the groups differ again.
    ASSERT_TRUE(w.PushRow(N::kId, "10001", DB_UPDATE,
                          [](uint8_t* row) { simrow::PutText(row, N::MCUPermissionGroup, "No Group"); }));
    EXPECT_TRUE(Until([&] { return group->GetStringSelection() == "N/A"; })) << group->GetStringSelection();
}

} // namespace
