// An ALG proxy's multicast distribution page in a real sheet under Xvfb over the demo's
// proxy 900: a click on another proxy's check, a re-sort from the list's pop-up menu and
// Apply put the new row in the kernel, and the kernel's echo shows the proxy checked.
#include "../../ui/wx/PopupMenuDriver.h"
#include "SheetWxFixture.h"

#include "pages/node/ALGMulticastPage.h"
#include "res/dialogs/NodeListPagesIds.h"

#include <wx/listctrl.h>

#include <set>

namespace {

using namespace sheettest;
using Ids = ALGMulticastPageIds;
using D = tables::ALGMulticastDistribution;

using ALGMulticastPageWx = SheetWxTest;

// The window that draws a list's rows (mouse events go there).
wxWindow* RowArea(wxListCtrl* list)
{
    for (wxWindow* child : list->GetChildren())
        if (static_cast<void*>(child) == static_cast<void*>(list->m_mainWin))
            return child;
    return nullptr;
}

// The row shown for a proxy: the list view names it "name (number)".
long RowOf(wxListCtrl* list, const std::string& number)
{
    for (long r = 0; r < list->GetItemCount(); ++r)
        if (list->GetItemText(r).ToStdString().find("(" + number + ")") != std::string::npos)
            return r;
    return -1;
}

// A click on the row's state image, where its check draws.
void ClickCheck(wxListCtrl* list, long row)
{
    wxWindow* area = RowArea(list);
    ASSERT_NE(area, nullptr);
    wxRect rect;
    ASSERT_TRUE(list->GetItemRect(row, rect, wxLIST_RECT_ICON));
    const wxPoint at = area->ScreenToClient(list->ClientToScreen(rect.GetPosition() + wxPoint(4, rect.height / 2)));
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
        wxMouseEvent e(type);
        e.SetPosition(at);
        e.SetLeftDown(type == wxEVT_LEFT_DOWN);
        e.SetEventObject(area);
        area->GetEventHandler()->ProcessEvent(e);
    }
}

TEST_F(ALGMulticastPageWx, ACheckedProxyReSortedAndAppliedComesBackChecked)
{
    CMultiPropertySheet* sheet = w.OpenNodes({&CALGMulticastPage::kClass}, {"900"}, NODE_KIND_ALG_PROXY_SERVER);
    ASSERT_NE(sheet, nullptr);
    auto* page = dynamic_cast<CALGMulticastPage*>(sheet->GetItemPage(0));
    ASSERT_NE(page, nullptr);
    auto* list = Widget<wxListCtrl>(*page, Ids::IDC_PROXIES);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(Until([&] { return list->IsShownOnScreen(); }));
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(0).ToStdString(), "ALG Proxy 2 (901)") << "the stored choice first, in the list view";
    auto* checks = page->GetDlgItemAs<CCheckListCtrl>(Ids::IDC_PROXIES);
    const auto stateOf = [&](const std::string& number) {
        const long row = RowOf(list, number);
        return row < 0 ? 0 : checks->GetCheckIcon(int32_t(row));
    };
    EXPECT_EQ(stateOf("901"), IDI_CHECKED);
    EXPECT_EQ(stateOf("902"), IDI_UNCHECKED);

    ClickCheck(list, RowOf(list, "902"));
    EXPECT_EQ(stateOf("902"), IDI_CHECKED);

    // The list's menu: the views and the orders, the current ones marked; "By Number" re-sorts.
    {
        PopupMenuDriver user(host, 33030);
        wxListEvent click(wxEVT_LIST_ITEM_RIGHT_CLICK, list->GetId());
        click.m_itemIndex = 0;
        click.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(click);
        ASSERT_EQ(user.shown.size(), 1u);
        EXPECT_TRUE(user.shown[0].onScreen);
        EXPECT_EQ(user.shown[0].labels, (std::vector<std::string>{"&View", "Arrange &Items"}));
        EXPECT_EQ(user.shown[0].marked, (std::vector<uint32_t>{33026, 33028})); // in the menu's order
    }
    EXPECT_EQ(page->GetArrange(), ARRANGE_BY_NUMBER);
    EXPECT_EQ(stateOf("902"), IDI_CHECKED) << "the check survives the re-sort";

    wxButton* apply = host.SheetButton(*sheet, PSBTN_APPLYNOW);
    ASSERT_NE(apply, nullptr);
    ASSERT_TRUE(Until([&] { return apply->IsEnabled(); }));
    Press(apply);
    EXPECT_TRUE(boxes.shown.empty());
    std::set<std::string> stored;
    w.kernel.WithDatabase([&](CSimDatabase& db) {
        CBaseData* t = db.Tables().GetTable(D::kId);
        for (uint32_t r = 0; r < t->GetRowCount(); ++r)
            if (simrow::GetText(t->GetRow(r), D::Number) == "900")
                stored.insert(simrow::GetText(t->GetRow(r), D::StrIPAddress));
    });
    EXPECT_EQ(stored, (std::set<std::string>{"127.0.8.2", "127.0.8.3"}));
    // The kernel's echo reloads the page: 902 checked as stored, no longer a change.
    EXPECT_TRUE(Until([&] {
        const long row = RowOf(list, "902");
        const CLBItemData* item = row < 0 ? nullptr : checks->GetItemRecord(int32_t(row));
        return item && item->state == IDI_CHECKED && !item->changed && !apply->IsEnabled();
    }));
    EXPECT_EQ(list->GetItemCount(), 2);
}

} // namespace
