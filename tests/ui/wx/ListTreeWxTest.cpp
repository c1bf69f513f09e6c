// Lists and trees as real widgets: a Ctrl+click multi-selection in the list reaches the
// model, the model's changes reach the widget row by row, and what the user opened in a
// tree stays open while the program changes it.
#include "res/Icons.h"
#include "ui/CommonControls.h"
#include "ui/wx/WxDialogHost.h"

#include "WxDialogFixture.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/treectrl.h>

namespace {

const DialogTemplate kTemplate{931, "Lists", 0, 0,
                               {{20, CtrlKind::ListCtrl, "", CS_NONE, {}}, {21, CtrlKind::TreeCtrl, "", CS_NONE, {}}}};

using ListTreeWxTest = WxDialogFixture<>;

// The window that draws a list's rows (mouse events go there).
wxWindow* RowArea(wxListCtrl* list)
{
    for (wxWindow* child : list->GetChildren())
        if (static_cast<void*>(child) == static_cast<void*>(list->m_mainWin))
            return child;
    return nullptr;
}

// A click on a row's label, or on its icon (where a state image draws first).
void ClickRow(wxListCtrl* list, long row, bool ctrl, int part = wxLIST_RECT_LABEL)
{
    wxWindow* area = RowArea(list);
    ASSERT_NE(area, nullptr);
    wxRect rect;
    ASSERT_TRUE(list->GetSubItemRect(row, 0, rect, part));
    const wxPoint at = area->ScreenToClient(list->ClientToScreen(rect.GetPosition() + wxPoint(4, rect.height / 2)));
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
        wxMouseEvent e(type);
        e.SetPosition(at);
        e.SetControlDown(ctrl);
        e.SetLeftDown(type == wxEVT_LEFT_DOWN);
        e.SetEventObject(area);
        area->GetEventHandler()->ProcessEvent(e);
    }
}

// The icon, small-icon and list views show each row's first text beside its picture; a
// row clicked there is the model's row; back in the report the columns return.
TEST_F(ListTreeWxTest, TheListsViewsShowTheModelsRowsAndFollowItsSteps)
{
    CDialog dlg(&kTemplate);
    ASSERT_TRUE(dlg.Create());
    auto* list = dlg.GetDlgItemAs<CListCtrl>(20);
    list->InsertColumn(0, "Name", 120);
    list->InsertColumn(1, "Number", 80);
    CImageList images;
    images.Create(16, 16);
    images.Add(IDI_CHECKED);
    list->SetImageList(&images, LVSIL_SMALL);
    for (int i = 0; i < 4; ++i) {
        list->InsertItem(i, "node " + std::to_string(i), 0);
        list->SetItemText(i, 1, std::to_string(100 + i));
    }
    auto* widget = dynamic_cast<wxListCtrl*>(host.MirrorOf(dlg)->FindWidget(20));
    ASSERT_NE(widget, nullptr);
    host.WindowOf(dlg)->SetSize(400, 400);
    host.WindowOf(dlg)->Layout();
    const struct {
        int32_t view;
        long style;
    } views[] = {{LV_VIEW_LIST, wxLC_LIST},
                 {LV_VIEW_SMALLICON, wxLC_SMALL_ICON},
                 {LV_VIEW_ICON, wxLC_ICON},
                 {LV_VIEW_DETAILS, wxLC_REPORT}};
    for (const auto& v : views) {
        SCOPED_TRACE(v.view);
        ASSERT_TRUE(list->SetView(v.view));
        EXPECT_TRUE(widget->HasFlag(v.style));
        EXPECT_EQ(widget->HasFlag(wxLC_VIRTUAL), v.view == LV_VIEW_DETAILS);
        EXPECT_EQ(widget->GetItemCount(), list->GetItemCount());
        EXPECT_EQ(widget->GetItemText(2), "node 2");
        if (v.view == LV_VIEW_DETAILS) {
            EXPECT_EQ(widget->GetItemText(2, 1), "102");
        }
        // The model's steps reach the shown rows.
        list->InsertItem(0, "first", 0);
        list->SetItemText(3, 0, "renamed");
        EXPECT_EQ(widget->GetItemCount(), 5);
        EXPECT_EQ(widget->GetItemText(0), "first");
        EXPECT_EQ(widget->GetItemText(3), "renamed");
        list->DeleteItem(0);
        list->SetItemText(2, 0, "node 2");
        EXPECT_EQ(widget->GetItemCount(), 4);
        EXPECT_EQ(widget->GetItemText(0), "node 0");
        list->SetItemSelected(1, true);
        EXPECT_TRUE(widget->GetItemState(1, wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED);
        list->SetItemSelected(1, false);
    }
    EXPECT_EQ(widget->GetColumnCount(), 2);
    EXPECT_FALSE(list->SetView(7));
}

TEST_F(ListTreeWxTest, CtrlClicksInTheListReachTheModelAndTheModelReachesTheRows)
{
    CDialog dlg(&kTemplate);
    ASSERT_TRUE(dlg.Create());
    auto* list = dlg.GetDlgItemAs<CListCtrl>(20);
    list->InsertColumn(0, "Name", 120);
    list->InsertColumn(1, "Number", 80);
    for (int i = 0; i < 6; ++i) {
        list->InsertItem(i, "node " + std::to_string(i));
        list->SetItemText(i, 1, std::to_string(100 + i));
    }
    auto* widget = dynamic_cast<wxListCtrl*>(host.MirrorOf(dlg)->FindWidget(20));
    ASSERT_NE(widget, nullptr);
    host.WindowOf(dlg)->SetSize(400, 400);
    host.WindowOf(dlg)->Layout();
    EXPECT_EQ(widget->GetItemCount(), 6);
    EXPECT_EQ(widget->GetItemText(3, 1), "103");

    ClickRow(widget, 1, false);
    ClickRow(widget, 4, true);
    EXPECT_TRUE(list->IsItemSelected(1));
    EXPECT_TRUE(list->IsItemSelected(4));
    EXPECT_EQ(list->GetSelectedCount(), 2);
    EXPECT_EQ(list->GetNextItem(-1, LVNI_FOCUSED), 4);
    ClickRow(widget, 1, true); // Ctrl+click again takes it away
    EXPECT_FALSE(list->IsItemSelected(1));
    EXPECT_EQ(list->GetSelectedCount(), 1);

    // The program's steps: a row inserted before the selected one, a text changed, a
    // row deleted; the widget follows without being refilled.
    list->InsertItem(0, "first");
    list->SetItemText(5, 0, "renamed");
    list->DeleteItem(6);
    EXPECT_EQ(widget->GetItemCount(), 6);
    EXPECT_EQ(widget->GetItemText(0), "first");
    EXPECT_EQ(widget->GetItemText(5), "renamed");
    EXPECT_EQ(widget->GetItemState(5, wxLIST_STATE_SELECTED), wxLIST_STATE_SELECTED); // the selection moved with its row
    EXPECT_EQ(widget->GetSelectedItemCount(), 1);
    dlg.DestroyWindow();
}

TEST_F(ListTreeWxTest, AClickOnAStateImageIsReportedAsSuch)
{
    struct Checks : CDialog {
        Checks() : CDialog(&kTemplate) {}
        BOOL OnCmdMsg(int32_t id, int32_t code) override
        {
            if (id == 20 && code == NM_CLICK)
                hits.push_back(FindState(20)->notify.hitFlags);
            return CDialog::OnCmdMsg(id, code);
        }
        std::vector<uint32_t> hits;
    } dlg;
    ASSERT_TRUE(dlg.Create());
    auto* list = dlg.GetDlgItemAs<CListCtrl>(20);
    CImageList states;
    states.Add(IDI_CHECKED);
    states.Add(IDI_PARTCHECKED);
    states.Add(IDI_UNCHECKED);
    list->SetImageList(&states, LVSIL_STATE);
    list->InsertColumn(0, "Description", 200);
    list->InsertItem(0, "Gateway", -1, INDEXTOSTATEIMAGEMASK(3), 1);
    auto* widget = dynamic_cast<wxListCtrl*>(host.MirrorOf(dlg)->FindWidget(20));
    host.WindowOf(dlg)->SetSize(400, 300);
    host.WindowOf(dlg)->Layout();
    ClickRow(widget, 0, false, wxLIST_RECT_ICON);
    ClickRow(widget, 0, false, wxLIST_RECT_LABEL);
    EXPECT_EQ(dlg.hits, (std::vector<uint32_t>{LVHT_ONITEMSTATEICON, LVHT_ONITEMLABEL}));
    dlg.DestroyWindow();
}

TEST_F(ListTreeWxTest, WhatTheUserOpenedStaysOpenWhileTheProgramChangesTheTree)
{
    CDialog dlg(&kTemplate);
    ASSERT_TRUE(dlg.Create());
    auto* tree = dlg.GetDlgItemAs<CTreeCtrl>(21);
    const HTREEITEM group = tree->InsertItem("Group");
    const HTREEITEM member = tree->InsertItem("Member", group);
    auto* widget = dynamic_cast<wxTreeCtrl*>(host.MirrorOf(dlg)->FindWidget(21));
    ASSERT_NE(widget, nullptr);
    wxTreeItemIdValue cookie;
    const wxTreeItemId groupId = widget->GetFirstChild(widget->GetRootItem(), cookie);
    ASSERT_TRUE(groupId.IsOk());

    widget->Expand(groupId); // the user opens it
    EXPECT_TRUE(tree->GetItemState(group, TVIS_EXPANDED));
    tree->SetItemText(member, "Member 1");
    tree->InsertItem("Member 2", group);
    tree->SetItemText(group, "Group A");
    EXPECT_TRUE(widget->IsExpanded(groupId));
    EXPECT_EQ(widget->GetItemText(groupId), "Group A");
    EXPECT_EQ(widget->GetChildrenCount(groupId), 2u);

    widget->Collapse(groupId);
    EXPECT_FALSE(tree->GetItemState(group, TVIS_EXPANDED));
    tree->Expand(group, TVE_EXPAND); // and the program opens it again
    EXPECT_TRUE(widget->IsExpanded(groupId));
    dlg.DestroyWindow();
}

} // namespace
