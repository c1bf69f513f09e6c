// The hunting group's member page as a real window under Xvfb, against the simulated
// kernel: a member of the demo's "Help desk" is moved up in the widget, the apply reaches
// the kernel as the group's whole ordered list, and the kernel's push shows it.
#include "SheetWxFixture.h"
#include "sheet/DocumentSheets.h"

#include "pages/node/WorkGroupPages.h"
#include "res/dialogs/WorkGroupPageIds.h"

#include <wx/button.h>
#include <wx/listctrl.h>

namespace {

using namespace sheettest;
using W = WorkGroupPageIds;
using HG = tables::HuntingGroups;

class GroupPagesWx : public SheetWxTest {
protected:
    // The kernel's members of a group by their order.
    std::vector<std::string> KernelMembers(const std::string& group)
    {
        std::vector<std::pair<int64_t, std::string>> rows;
        w.kernel.WithDatabase([&](CSimDatabase& db) {
            const CBaseData* t = db.Tables().GetTable(HG::kId);
            for (uint32_t r = 0; r < t->GetRowCount(); ++r)
                if (simrow::GetText(t->GetRow(r), HG::HuntingGroupNumber) == group)
                    rows.emplace_back(simrow::GetInt(t->GetRow(r), HG::HGOrder),
                                      simrow::GetText(t->GetRow(r), HG::MemberNumber));
        });
        std::sort(rows.begin(), rows.end());
        std::vector<std::string> members;
        for (const auto& [order, member] : rows)
            members.push_back(member);
        return members;
    }
};

TEST_F(GroupPagesWx, AMemberMovedUpIsAppliedAndComesBackAsAPush)
{
    SelectionInfo sel;
    sel.Add(NODE_KIND_HUNTING_GROUP, "500", w.Server());
    CDocumentSheets(w.doc).ShowProperties(&sel, true, 0, &CWorkGroupPage::kClass, false);
    CMultiPropertySheet* sheet = w.Sheet();
    ASSERT_NE(sheet, nullptr);
    auto* page = dynamic_cast<CWorkGroupPage*>(sheet->GetActivePage());
    ASSERT_NE(page, nullptr);
    auto* list = Widget<wxListCtrl>(*page, W::IDC_MEMBERS);
    auto* up = Widget<wxButton>(*page, W::IDC_MOVE_UP);
    ASSERT_TRUE(list && up);
    ASSERT_TRUE(Until([&] { return list->IsShownOnScreen(); }));
    ASSERT_GE(list->GetItemCount(), 6);
    EXPECT_EQ(list->GetItemText(3, 1), "10003");
    EXPECT_TRUE(up->IsShown());

    // The user selects the fourth member and moves it up.
    list->SetItemState(3, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    ASSERT_TRUE(Until([&] { return up->IsEnabled(); }));
    Press(up);
    ASSERT_TRUE(Until([&] { return list->GetItemText(2, 1) == "10003"; })) << list->GetItemText(2, 1);

    wxButton* apply = host.SheetButton(*sheet, PSBTN_APPLYNOW);
    ASSERT_NE(apply, nullptr);
    ASSERT_TRUE(Until([&] { return apply->IsEnabled(); }));
    Press(apply);
    EXPECT_EQ(KernelMembers("500"), (std::vector<std::string>{"10000", "10001", "10003", "10002", "10004", "10005"}));
    EXPECT_TRUE(Until([&] { return !apply->IsEnabled(); }));

    // Another administrator puts 10005 first: the kernel's push reorders the widget.
    CDataSet change;
    w.kernel.WithDatabase([&](CSimDatabase& db) {
        CBaseData* copy = change.AddTableSchema(*db.Tables().GetTable(HG::kId));
        int16_t order = 0;
        for (const char* member : {"10005", "10000", "10001", "10003", "10002", "10004"}) {
            std::vector<uint8_t> row(HG::kRowBytes, 0);
            simrow::PutText(row.data(), HG::HuntingGroupNumber, "500");
            simrow::PutText(row.data(), HG::MemberNumber, member);
            simrow::PutInt(row.data(), HG::HGOrder, order++);
            copy->AddRow(row.data());
        }
    });
    ASSERT_TRUE(w.kernel.ApplyChange(change, DB_UPDATE));
    EXPECT_TRUE(Until([&] { return list->GetItemText(0, 1) == "10005"; })) << list->GetItemText(0, 1);
    EXPECT_EQ(list->GetItemText(1, 1), "10000");
}

} // namespace
