// Stepping through the rows of a data-view tree as GTK does (first child, then "next", and
// each row's path as its cells are filled) gives the rows and paths the widget holds, also
// when the children change between two steps.
#include "mainview/wx/TreeViewLook.h"
#include "ui/wx/WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dataview.h>
#include <wx/frame.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// A node's address serves as its item ID in the control, so it must not move. The lists hold
// pointers, so inserting or erasing shifts the pointers but leaves the nodes where they are.
struct Node {
    std::string name;
    // Null for the two top folders, which makes their parent the control's invisible root.
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
    bool folder = false;
};

// Two folders on top; the second holds the rows walked.
class FolderModel : public wxDataViewModel {
public:
    FolderModel()
    {
        // Both folders must exist before Rows() is used, as it takes the second one by index.
        for (const char* name : {"first", "second"}) {
            auto folder = std::make_unique<Node>();
            folder->name = name;
            folder->folder = true;
            top.push_back(std::move(folder));
        }
        // No control uses the model yet, so no one is notified. The names give the starting index,
        // "row 0" to "row 11", and stay the same when rows move later.
        for (int i = 0; i < 12; ++i)
            Add(Rows(), int(Rows().children.size()), "row " + std::to_string(i), false);
    }
    Node& Rows() { return *top[1]; }
    // The position may be anything from 0 to the number of children, where the latter appends.
    Node* Add(Node& folder, int at, const std::string& name, bool notify)
    {
        auto node = std::make_unique<Node>();
        node->name = name;
        node->parent = &folder;
        Node* added = node.get();
        folder.children.insert(folder.children.begin() + at, std::move(node));
        // Sent only after the node is in its list, because the control may ask the model about the
        // new item and its neighbours during the call.
        if (notify)
            ItemAdded(wxDataViewItem(&folder), wxDataViewItem(added));
        return added;
    }
    void Remove(Node& folder, int at)
    {
        // The node leaves the list before the control is told, so the model no longer reports it,
        // but it is kept alive until the call returns because its address is the ID being passed.
        std::unique_ptr<Node> gone = std::move(folder.children[size_t(at)]);
        folder.children.erase(folder.children.begin() + at);
        ItemDeleted(wxDataViewItem(&folder), wxDataViewItem(gone.get()));
    }

    unsigned int GetColumnCount() const override { return 1; }
    wxString GetColumnType(unsigned int) const override { return "string"; }
    void GetValue(wxVariant& value, const wxDataViewItem& item, unsigned int) const override
    {
        value = wxString(static_cast<Node*>(item.GetID())->name);
    }
    bool SetValue(const wxVariant&, const wxDataViewItem&, unsigned int) override { return false; }
    wxDataViewItem GetParent(const wxDataViewItem& item) const override
    {
        Node* node = static_cast<Node*>(item.GetID());
        // The null item is the invisible root. A top folder's null parent gives an invalid item,
        // which is how the control knows it has reached the top.
        return wxDataViewItem(node ? node->parent : nullptr);
    }
    bool IsContainer(const wxDataViewItem& item) const override
    {
        Node* node = static_cast<Node*>(item.GetID());
        // The root counts as a container too; otherwise the control would not ask for the top
        // folders.
        return !node || node->folder;
    }
    unsigned int GetChildren(const wxDataViewItem& item, wxDataViewItemArray& children) const override
    {
        Node* node = static_cast<Node*>(item.GetID());
        const auto& list = node ? node->children : top;
        for (const auto& child : list)
            children.Add(wxDataViewItem(child.get()));
        return unsigned(list.size());
    }

    std::vector<std::unique_ptr<Node>> top;
};

// One test calls TearDown and SetUp itself to start each case afresh, so both must work more than
// once on the same fixture.
class TreeRowSteps : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartWx());
        m_frame = new wxFrame(nullptr, wxID_ANY, "rows", wxDefaultPosition, wxSize(400, 300));
        m_control = new wxDataViewCtrl(m_frame, wxID_ANY);
        m_control->AppendTextColumn("Name", 0);
        m_control->AssociateModel(m_model.get());
        // Comes after AssociateModel(), which gives the control its GTK model. The tests check the
        // steps of a control set up this way.
        StepToNextRowDirectly(*m_control);
        m_frame->Show();
        m_control->Expand(wxDataViewItem(&m_model->Rows()));
        // The pointer is borrowed from the tree view and holds no reference of its own, so it is
        // fetched again whenever SetUp builds a new control.
        m_gtk = gtk_tree_view_get_model(GTK_TREE_VIEW(m_control->GtkGetTreeView()));
        ASSERT_NE(m_gtk, nullptr);
    }
    void TearDown() override
    {
        m_frame->Destroy();
        // Destroy() only schedules the deletion. The idle pass carries it out, so the control has
        // let go of the model before a test replaces it.
        wxTheApp->ProcessIdle();
    }

    GtkTreeIter FolderIter()
    {
        GtkTreeIter folder;
        // A null parent counts the top-level rows, so index 1 is the folder "second".
        EXPECT_TRUE(gtk_tree_model_iter_nth_child(m_gtk, &folder, nullptr, 1));
        return folder;
    }
    // The row the widget holds at that place, by index (the glue answers that directly).
    void* RowAt(int pos)
    {
        GtkTreeIter folder = FolderIter();
        GtkTreeIter row;
        // The iterator's user_data is the item's ID, that is the Node's address, so rows can be
        // compared by pointer. Null means that there is no row at this index.
        return gtk_tree_model_iter_nth_child(m_gtk, &row, &folder, pos) ? row.user_data : nullptr;
    }
    std::string PathOf(GtkTreeIter iter)
    {
        // Both the path and its text belong to the caller and are freed here; a row without a path
        // gives an empty string. "1:7" is the eighth child of the second top-level row.
        GtkTreePath* path = gtk_tree_model_get_path(m_gtk, &iter);
        gchar* text = path ? gtk_tree_path_to_string(path) : nullptr;
        std::string out = text ? text : "";
        g_free(text);
        if (path)
            gtk_tree_path_free(path);
        return out;
    }
    std::string Name(const GtkTreeIter& iter) { return static_cast<Node*>(iter.user_data)->name; }

    // The model is reference counted: it starts with one reference, held here, and the control
    // takes its own. Giving up this one with DecRef() instead of delete keeps the model alive for
    // as long as the control uses it.
    std::unique_ptr<FolderModel, void (*)(FolderModel*)> m_model{new FolderModel, [](FolderModel* m) { m->DecRef(); }};
    wxFrame* m_frame = nullptr;
    wxDataViewCtrl* m_control = nullptr;
    GtkTreeModel* m_gtk = nullptr;
};

TEST_F(TreeRowSteps, WalkGivesEveryChildInOrderWithItsPathAndStopsAfterTheLast)
{
    GtkTreeIter top;
    ASSERT_TRUE(gtk_tree_model_iter_children(m_gtk, &top, nullptr));
    EXPECT_EQ(Name(top), "first");
    EXPECT_EQ(PathOf(top), "0");
    ASSERT_TRUE(gtk_tree_model_iter_next(m_gtk, &top));
    EXPECT_EQ(Name(top), "second");
    EXPECT_EQ(PathOf(top), "1");
    EXPECT_FALSE(gtk_tree_model_iter_next(m_gtk, &top));

    GtkTreeIter folder = FolderIter();
    GtkTreeIter row;
    ASSERT_TRUE(gtk_tree_model_iter_children(m_gtk, &row, &folder));
    int pos = 0;
    do {
        // Each row reached by stepping is compared with the one looked up by index, so a skipped
        // or repeated row fails at the place where it happens. The first row comes from
        // iter_children, hence the do-while.
        ASSERT_EQ(row.user_data, RowAt(pos)) << pos;
        EXPECT_EQ(PathOf(row), "1:" + std::to_string(pos));
        ++pos;
    } while (gtk_tree_model_iter_next(m_gtk, &row));
    EXPECT_EQ(pos, 12);

    // A row reached by index, not by walking, still has its own path, and the walk goes on
    // from it.
    ASSERT_TRUE(gtk_tree_model_iter_nth_child(m_gtk, &row, &folder, 7));
    GtkTreeIter other;
    // Looking up a different row in between makes sure that the path and the next step follow from
    // the iterator given, not from the place last looked up.
    ASSERT_TRUE(gtk_tree_model_iter_nth_child(m_gtk, &other, &folder, 2));
    EXPECT_EQ(PathOf(row), "1:7");
    ASSERT_TRUE(gtk_tree_model_iter_next(m_gtk, &row));
    EXPECT_EQ(Name(row), "row 8");
}

TEST_F(TreeRowSteps, ChildrenChangedBetweenTwoStepsYieldTheRowThatFollowsNow)
{
    // In each case the walk stands on "row 5", index 5, when the change comes. Removing index 2
    // moves it to index 4, so its path becomes "1:4" and "row 6" still follows; inserting at 6
    // leaves its path alone but puts "new" next.
    struct Case {
        const char* what;
        int removeAt; // -1: none
        int insertAt; // -1: none
        std::string nextName;
        std::string pathAfter; // of the row walked to, after the change
    };
    const Case cases[] = {
        {"a row before it removed", 2, -1, "row 6", "1:4"},
        {"the row after it removed", 6, -1, "row 7", "1:5"},
        {"a row inserted before it", -1, 0, "row 6", "1:6"},
        {"a row inserted right after it", -1, 6, "new", "1:5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The old window goes first, then the model is replaced, then a new control is built on
        // it. Each case thus starts with twelve untouched rows.
        TearDown();
        m_model.reset(new FolderModel);
        SetUp();
        GtkTreeIter folder = FolderIter();
        GtkTreeIter row;
        ASSERT_TRUE(gtk_tree_model_iter_children(m_gtk, &row, &folder));
        // Five steps lead from "row 0" to "row 5".
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(gtk_tree_model_iter_next(m_gtk, &row));
        ASSERT_EQ(Name(row), "row 5");

        // The iterator is deliberately kept across the change. Its own node is not the one removed
        // in any case, so its address stays valid.
        if (c.removeAt >= 0)
            m_model->Remove(m_model->Rows(), c.removeAt);
        if (c.insertAt >= 0)
            m_model->Add(m_model->Rows(), c.insertAt, "new", true);

        EXPECT_EQ(PathOf(row), c.pathAfter);
        ASSERT_TRUE(gtk_tree_model_iter_next(m_gtk, &row));
        EXPECT_EQ(Name(row), c.nextName);
    }
}

TEST_F(TreeRowSteps, LastRowRemovedWhileWalkingEndsTheWalk)
{
    GtkTreeIter folder = FolderIter();
    GtkTreeIter row;
    ASSERT_TRUE(gtk_tree_model_iter_nth_child(m_gtk, &row, &folder, 10));
    // "row 10" was followed by one more row when the iterator was taken. With index 11 gone it is
    // the last, so the next step must report the end instead of reaching for the deleted node.
    m_model->Remove(m_model->Rows(), 11);
    EXPECT_EQ(PathOf(row), "1:10");
    EXPECT_FALSE(gtk_tree_model_iter_next(m_gtk, &row));
}

} // namespace
