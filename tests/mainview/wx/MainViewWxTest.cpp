// The main view as a real widget under X: it shows the simulated kernel's demo network,
// opens parents on demand, hands a multiple selection to the document's commands, and a
// pushed change reaches only the rows it concerns, never by reading the tree again.
#include "tests/mainview/TreeTestSupport.h"

#include "document/SelectionInfo.h"
#include "mainview/wx/MainView.h"
#include "mainview/wx/MainViewArt.h"
#include "mainview/wx/MainViewModel.h"
#include "mainview/wx/TreeViewLook.h"
#include "ui/wx/WxTestSupport.h"

#include "MainViewInFrame.h"
#include "support/wx/ConsoleDocuments.h"

#include <gtest/gtest.h>

#include <functional>
#include <gtk/gtk.h>
#include <wx/docview.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/sizer.h>

using namespace corvane::test;

namespace {

// What the widget was told, counted as the widget hears it.
class CountingNotifier : public wxDataViewModelNotifier {
public:
    bool ItemAdded(const wxDataViewItem&, const wxDataViewItem& item) override { return Note(added, item); }
    bool ItemDeleted(const wxDataViewItem&, const wxDataViewItem& item) override { return Note(deleted, item); }
    bool ItemChanged(const wxDataViewItem& item) override { return Note(changed, item); }
    bool ValueChanged(const wxDataViewItem& item, unsigned int) override { return Note(changed, item); }
    bool Cleared() override
    {
        ++cleared;
        return true;
    }
    void Resort() override { ++cleared; }
    void Reset()
    {
        added.clear();
        deleted.clear();
        changed.clear();
        cleared = 0;
    }
    std::vector<const CTreeItem*> added, deleted, changed;
    int cleared = 0;

private:
    static bool Note(std::vector<const CTreeItem*>& list, const wxDataViewItem& item)
    {
        list.push_back(CMainViewModel::ItemOf(item));
        return true;
    }
};

std::vector<std::string> g_asserts;

class MainViewWx : public IsolatedTest {
protected:
    MainViewWx()
    {
        EXPECT_TRUE(StartWx());
        wxSetAssertHandler([](const wxString& file, int line, const wxString&, const wxString& cond,
                              const wxString& msg) {
            g_asserts.push_back((file + ":" + wxString::Format("%d ", line) + cond + " " + msg).ToStdString());
        });
        // The document opens as the frame opens one: from its file.
        doc = docs.OpenNew(m_dir.file("network.crv"));
        net = std::make_unique<TreeNetwork>(16, AddTreeExtras, &doc->GetCore());
        view = ShowMainViewInFrame(*doc, &options, frame);
        ctrl = view->GetControl();
        ctrl->GetModel()->AddNotifier(notifier = new CountingNotifier);
        EXPECT_TRUE(WaitFor([&] { return !ctrl->GetItemRect(Wx(Root())).IsEmpty(); }));
    }
    ~MainViewWx() override
    {
        net.reset();
        docs.Close();
        frame->Destroy();
        wxTheApp->ProcessIdle();
        wxSetDefaultAssertHandler();
        EXPECT_TRUE(g_asserts.empty()) << g_asserts.front();
        g_asserts.clear();
    }

    static wxDataViewItem Wx(const CTreeItem* item) { return CMainViewModel::WxItem(item); }
    CTreeItem* Root() { return view->GetTree().GetRoots().at(0); }
    CTreeItem* ItemOf(const std::string& key)
    {
        auto items = view->GetTree().FindItemsOfKey(net->server, key);
        return items.empty() ? nullptr : items.front();
    }
    // The row the widget shows at a height of its window.
    const CTreeItem* RowAt(int y)
    {
        wxDataViewItem item;
        wxDataViewColumn* column = nullptr;
        // The columns grow to fit their rows: GTK lays them out in its main loop.
        WaitLong([&] {
            ctrl->HitTest(wxPoint(40, y), item, column);
            return item.IsOk();
        }, std::chrono::seconds(5));
        return CMainViewModel::ItemOf(item);
    }
    // Opens the item and every parent above it; true once the widget shows it (the toolkit
    // lays the rows out in its own loop, which the demo network's deeper folders keep busy).
    bool Show(const CTreeItem* item)
    {
        ctrl->EnsureVisible(Wx(item));
        return WaitLong([&] { return !ctrl->GetItemRect(Wx(item)).IsEmpty(); });
    }

    ConsoleDocuments docs;
    CWxAdminDocument* doc = nullptr;
    std::unique_ptr<TreeNetwork> net;
    wxFrame* frame = nullptr;
    CMainView* view = nullptr;
    wxDataViewCtrl* ctrl = nullptr;
    CountingNotifier* notifier = nullptr;
    CMainViewOptions options;
};

TEST_F(MainViewWx, ShowsTheNetworkInTheTreesOrderAndReadsOnlyWhatIsOpened)
{
    CTreeItem* root = Root();
    EXPECT_EQ(view->GetTree().GetRoots().size(), 1u);
    EXPECT_TRUE(ctrl->GetModel()->IsContainer(Wx(root)));
    // The network's server has no link: its root is greyed, in every column.
    ASSERT_TRUE(root->IsDisabled());
    for (unsigned column : {CMainViewModel::kAddressColumn, CMainViewModel::kStateColumn}) {
        wxDataViewItemAttr attr;
        ASSERT_TRUE(ctrl->GetModel()->GetAttr(Wx(root), column, attr)) << column;
        EXPECT_EQ(attr.GetColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT)) << column;
    }

    ctrl->Expand(Wx(root));
    ASSERT_TRUE(WaitFor([&] { return ctrl->IsExpanded(Wx(root)); }));
    ASSERT_FALSE(root->GetChildren().empty());
    // The rows below the root are the tree's children, in its order.
    const wxRect first = ctrl->GetItemRect(Wx(root));
    ASSERT_GT(first.height, 0);
    int y = first.y + first.height / 2;
    EXPECT_EQ(RowAt(y), root);
    for (CTreeItem* child : root->GetChildren()) {
        y += first.height;
        EXPECT_EQ(RowAt(y), child) << child->GetText();
    }

    // A node deep down is shown with every parent opened, and its columns are the tree's.
    CTreeItem* endpoint = ItemOf("10003");
    ASSERT_NE(endpoint, nullptr);
    ASSERT_TRUE(Show(endpoint));
    for (const CTreeItem* p = endpoint->GetParent(); p; p = p->GetParent())
        EXPECT_TRUE(ctrl->IsExpanded(Wx(p))) << p->GetText();
    wxVariant value;
    ctrl->GetModel()->GetValue(value, Wx(endpoint), CMainViewModel::kAddressColumn);
    EXPECT_EQ(value.GetString().ToStdString(), view->GetTree().GetColumnText(endpoint, 1));
    EXPECT_LT(view->GetModel().GetBuiltCount(), view->GetTree().GetItemCount() / 4);
}

// A large folder opens at once only when the widget measures no new row: every row has
// one height and every column a fixed width, which fits the heading and the rows shown
// first and which the user may still drag.
TEST_F(MainViewWx, RowsShareOneHeightAndColumnsFitTheirFirstRowsYetStayResizable)
{
    GtkTreeView* tree = GTK_TREE_VIEW(ctrl->GtkGetTreeView());
    EXPECT_TRUE(gtk_tree_view_get_fixed_height_mode(tree));
    for (unsigned column = 0; column < CMainViewModel::kColumnCount; ++column) {
        GtkTreeViewColumn* gtkColumn = GTK_TREE_VIEW_COLUMN(ctrl->GetColumn(column)->GetGtkHandle());
        EXPECT_EQ(gtk_tree_view_column_get_sizing(gtkColumn), GTK_TREE_VIEW_COLUMN_FIXED) << column;
        EXPECT_TRUE(gtk_tree_view_column_get_resizable(gtkColumn)) << column;
        EXPECT_GE(ctrl->GetColumn(column)->GetWidth(), HeadingWidth(*ctrl, column)) << column;
    }
    ctrl->Expand(Wx(Root()));
    ASSERT_TRUE(WaitFor([&] { return ctrl->IsExpanded(Wx(Root())); }));
    const int height = ctrl->GetItemRect(Wx(Root())).height;
    for (const CTreeItem* child : Root()->GetChildren()) {
        ASSERT_TRUE(WaitFor([&] { return !ctrl->GetItemRect(Wx(child)).IsEmpty(); }));
        EXPECT_EQ(ctrl->GetItemRect(Wx(child)).height, height) << child->GetText();
        for (unsigned column = 1; column < CMainViewModel::kColumnCount; ++column) {
            const wxString text = wxString::FromUTF8(view->GetTree().GetColumnText(child, int(column)));
            EXPECT_LE(ctrl->GetTextExtent(text).x, ctrl->GetColumn(column)->GetWidth()) << text;
        }
        // The first column holds two pictures of 16 pixels and the text, below an expander.
        const int content = 2 * 16 + ctrl->GetTextExtent(wxString::FromUTF8(child->GetText())).x;
        EXPECT_LE(content, ctrl->GetColumn(0)->GetWidth()) << child->GetText();
    }
}

TEST_F(MainViewWx, TheItemsOfAServerWithoutALinkHaveGreyedPicturesInBothSizes)
{
    const auto same = [](const wxBitmap& a, const wxBitmap& b) {
        const wxImage x = a.ConvertToImage(), y = b.ConvertToImage();
        return x.GetSize() == y.GetSize() && x.HasAlpha() == y.HasAlpha() &&
               std::equal(x.GetData(), x.GetData() + size_t(x.GetWidth()) * size_t(x.GetHeight()) * 3, y.GetData());
    };
    CTreeItem* root = Root();
    ASSERT_TRUE(root->IsDisabled());
    ASSERT_FALSE(root->GetChildren().empty());
    const CTreeItem* child = root->GetChildren().front();
    ASSERT_TRUE(child->IsDisabled());
    for (const CTreeItem* item : {static_cast<const CTreeItem*>(root), child})
        for (int size : {16, 32}) { // small and large images
            SCOPED_TRACE(item->GetText() + " at " + std::to_string(size));
            const wxBitmap& plain = NodeImage(item->GetImage(), size);
            ASSERT_TRUE(plain.IsOk());
            const wxBitmap& shown = ItemImage(*item, size);
            ASSERT_TRUE(shown.IsOk());
            EXPECT_EQ(shown.GetSize(), wxSize(size, size));
            EXPECT_FALSE(same(shown, plain)) << "drawn in its colours";
            EXPECT_TRUE(same(shown, plain.ConvertToDisabled()));
            EXPECT_EQ(&ItemImage(*item, size), &shown) << "greyed again on every row painted";
        }
}

TEST_F(MainViewWx, AMultipleSelectionReachesTheDocumentsCommands)
{
    CTreeItem* a = ItemOf("10001");
    CTreeItem* b = ItemOf("10004");
    ASSERT_TRUE(a && b && Show(a) && Show(b));
    std::vector<SelectionInfo> heard;
    view->SetSelectionListener([&](const SelectionInfo& s) { heard.push_back(s); });

    wxDataViewItemArray both;
    both.push_back(Wx(a));
    both.push_back(Wx(b));
    ctrl->SetSelections(both);
    // The toolkit tells of a selection the user made.
    wxDataViewEvent event(wxEVT_DATAVIEW_SELECTION_CHANGED, ctrl, Wx(b));
    ctrl->ProcessWindowEvent(event);

    ASSERT_EQ(heard.size(), 1u);
    const SelectionInfo& s = heard[0];
    ASSERT_EQ(s.GetCount(), 2u);
    std::set<std::string> keys{s.GetItem(0).key, s.GetItem(1).key};
    EXPECT_EQ(keys, (std::set<std::string>{"10001", "10004"}));
    for (const SelectionInfo::Item& item : s.GetItems()) {
        EXPECT_EQ(item.server, net->server);
        EXPECT_EQ(item.kind, (item.key == "10001" ? a : b)->GetKind());
    }

    // A folder stands for the monitored nodes it holds when asked to expand.
    CTreeItem* folder = a->GetParent();
    ASSERT_TRUE(folder->IsFolder());
    ctrl->UnselectAll();
    ctrl->Select(Wx(folder));
    SelectionInfo expanded;
    view->GetSelection(expanded, true, false);
    // The nodes below it at any depth: a folder of the demo holds folders of its own.
    std::function<size_t(const CTreeItem*)> nodesBelow = [&](const CTreeItem* item) {
        size_t n = 0;
        for (const CTreeItem* child : item->GetChildren())
            n += child->IsFolder() ? nodesBelow(child) : 1;
        return n;
    };
    EXPECT_EQ(expanded.GetCount(), nodesBelow(folder));
}

TEST_F(MainViewWx, APushedChangeReachesOnlyItsRowsAndKeepsWhatTheUserOpened)
{
    CTreeItem* endpoint = ItemOf("10002");
    CTreeItem* other = ItemOf("10001");
    ASSERT_TRUE(endpoint && other && Show(endpoint) && Show(other));
    ctrl->Select(Wx(other));
    const size_t built = view->GetModel().GetBuiltCount();
    notifier->Reset();

    // The address changes: the node's rows change in place.
    ASSERT_TRUE(net->UpdateNode("10002", {{"StrIPAddress", "127.0.0.77"}}));
    EXPECT_EQ(notifier->cleared, 0);
    EXPECT_TRUE(notifier->added.empty());
    EXPECT_TRUE(notifier->deleted.empty());
    EXPECT_EQ(std::set<const CTreeItem*>(notifier->changed.begin(), notifier->changed.end()),
              std::set<const CTreeItem*>{endpoint});
    EXPECT_EQ(ItemOf("10002"), endpoint);
    wxVariant value;
    ctrl->GetModel()->GetValue(value, Wx(endpoint), CMainViewModel::kAddressColumn);
    EXPECT_NE(value.GetString().Find("127.0.0.77"), wxNOT_FOUND);

    // Renamed in the kernel: the row moves to its new place among its siblings, still
    // shown where the user opened it; the selection stays.
    notifier->Reset();
    ASSERT_TRUE(net->UpdateNode("10002", {{"Description", "AAA first of all"}}));
    EXPECT_EQ(notifier->cleared, 0);
    EXPECT_EQ(ItemOf("10002"), endpoint);
    EXPECT_NE(endpoint->GetText().find("AAA first of all"), std::string::npos);
    CTreeItem* parent = endpoint->GetParent();
    ASSERT_TRUE(WaitFor([&] { return !ctrl->GetItemRect(Wx(endpoint)).IsEmpty(); }));
    wxRect parentRow;
    // The demo's folders are long: the parent may lie above the rows in view.
    ctrl->EnsureVisible(Wx(parent));
    ASSERT_TRUE(WaitLong([&] {
        parentRow = ctrl->GetItemRect(Wx(parent));
        return RowAt(parentRow.y + parentRow.height / 2) == parent;
    }, std::chrono::seconds(5)));
    const CTreeItem* firstRow = RowAt(parentRow.y + parentRow.height * 3 / 2);
    EXPECT_EQ(firstRow, *parent->GetChildren().begin());
    EXPECT_TRUE(ctrl->IsSelected(Wx(other)));
    EXPECT_EQ(view->GetModel().GetBuiltCount(), built);

    // Deleted while selected with another: its row goes, the other stays selected, and the
    // selection is told again.
    std::vector<SelectionInfo> heard;
    view->SetSelectionListener([&](const SelectionInfo& s) { heard.push_back(s); });
    wxDataViewItemArray both;
    both.push_back(Wx(endpoint));
    both.push_back(Wx(other));
    ctrl->SetSelections(both);
    wxDataViewEvent event(wxEVT_DATAVIEW_SELECTION_CHANGED, ctrl, Wx(other));
    ctrl->ProcessWindowEvent(event);
    ASSERT_EQ(heard.size(), 1u);
    notifier->Reset();
    CBaseData* nodes = net->db.Tables().GetTable(N::kId);
    ASSERT_TRUE(net->DeleteRow(N::kId, TreeNetwork::KeyRow(*nodes, "10002")));
    EXPECT_EQ(notifier->cleared, 0);
    EXPECT_EQ(notifier->deleted, std::vector<const CTreeItem*>{endpoint});
    EXPECT_FALSE(ctrl->GetItemRect(Wx(other)).IsEmpty());
    EXPECT_TRUE(ctrl->IsSelected(Wx(other)));
    ASSERT_FALSE(heard.empty());
    ASSERT_EQ(heard.back().GetCount(), 1u);
    EXPECT_EQ(heard.back().GetItem(0).key, "10001");
}

TEST_F(MainViewWx, AViewFilterTurnsTheHeadingAndTheOptionsReachEveryOpenView)
{
    const wxString plain = ctrl->GetColumn(0)->GetTitle();
    EXPECT_FALSE(IsHeadingHighlighted(*ctrl, 0));
    ASSERT_TRUE(doc->GetCore().ChooseViewFilter(VIEW_FILTER_IN_CALL));
    EXPECT_NE(ctrl->GetColumn(0)->GetTitle(), plain);
    EXPECT_NE(ctrl->GetColumn(0)->GetTitle().Find("filter is active"), wxNOT_FOUND);
    EXPECT_TRUE(IsHeadingHighlighted(*ctrl, 0)) << "the header turns bold while a filter is active";
    ASSERT_TRUE(doc->GetCore().ChooseViewFilter(VIEW_FILTER_ENTIRE_SYSTEM));
    EXPECT_EQ(ctrl->GetColumn(0)->GetTitle(), plain);
    EXPECT_FALSE(IsHeadingHighlighted(*ctrl, 0));

    // The defaults: headers and lines between columns.
    EXPECT_TRUE(IsTreeHeaderShown(*ctrl));
    EXPECT_EQ(GetTreeGridLines(*ctrl), 2);

    // The options change for the whole program: every open view applies them.
    const int small = ctrl->GetFont().GetPointSize();
    ctrl->Expand(Wx(Root()));
    ASSERT_TRUE(WaitFor([&] { return ctrl->IsExpanded(Wx(Root())); }));
    const CTreeItem* child = Root()->GetChildren().front();
    ASSERT_TRUE(WaitFor([&] { return !ctrl->GetItemRect(Wx(child)).IsEmpty(); }));
    const int smallRow = ctrl->GetItemRect(Wx(child)).height;
    options.largeImages = true;
    options.linesBetweenItems = true;
    options.linesBetweenColumns = false;
    options.columnHeaders = false;
    CWorkspaceValueMap values;
    options.Save(values);
    EXPECT_TRUE(view->IsLargeImages());
    EXPECT_GE(ctrl->GetFont().GetPointSize(), 2 * small);
    EXPECT_EQ(GetTreeGridLines(*ctrl), 1);
    EXPECT_FALSE(IsTreeHeaderShown(*ctrl));
    // The widget read its rows again, and what was open is open, in taller rows.
    EXPECT_TRUE(WaitFor([&] { return ctrl->IsExpanded(Wx(Root())); }));
    EXPECT_TRUE(WaitLong([&] { return ctrl->GetItemRect(Wx(child)).height >= smallRow + 16; }, std::chrono::seconds(5)))
        << smallRow << " -> " << ctrl->GetItemRect(Wx(child)).height;
    options.columnHeaders = true;
    options.Save(values);

    // Column widths go to the workspace and come back from it.
    // (the widget reports a width once it laid the column out)
    auto widthIs = [&](int width) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (ctrl->GetColumn(1)->GetWidth() != width && std::chrono::steady_clock::now() < deadline)
            wxYield(); // the toolkit lays the column out in its own loop
        return ctrl->GetColumn(1)->GetWidth() == width;
    };
    ctrl->GetColumn(1)->SetWidth(222);
    ASSERT_TRUE(widthIs(222));
    view->LoadSaveColumnWidths(values, true);
    ctrl->GetColumn(1)->SetWidth(50);
    ASSERT_TRUE(widthIs(50));
    view->LoadSaveColumnWidths(values, false);
    EXPECT_TRUE(widthIs(222));
}

} // namespace
