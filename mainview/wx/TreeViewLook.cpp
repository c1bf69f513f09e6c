#include "mainview/wx/TreeViewLook.h"

#include <wx/dataview.h>
#include <wx/settings.h>

#include <gtk/gtk.h>

#include <algorithm>

namespace {

GtkTreeView* TreeOf(wxDataViewCtrl& ctrl)
{
    return GTK_TREE_VIEW(ctrl.GtkGetTreeView());
}

// The label of a column's heading: the toolkit puts it in a box of its own, with the
// column's image, as the column's header widget.
GtkLabel* HeadingLabel(wxDataViewCtrl& ctrl, unsigned pos)
{
    wxDataViewColumn* column = pos < ctrl.GetColumnCount() ? ctrl.GetColumn(pos) : nullptr;
    if (!column)
        return nullptr;
    GtkWidget* header = gtk_tree_view_column_get_widget(GTK_TREE_VIEW_COLUMN(column->GetGtkHandle()));
    if (!header)
        return nullptr;
    if (GTK_IS_LABEL(header))
        return GTK_LABEL(header);
    if (!GTK_IS_CONTAINER(header))
        return nullptr;
    GtkLabel* label = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(header));
    for (GList* c = children; c && !label; c = c->next)
        if (GTK_IS_LABEL(c->data))
            label = GTK_LABEL(c->data);
    g_list_free(children);
    return label;
}

} // namespace

void SetTreeGridLines(wxDataViewCtrl& ctrl, bool betweenItems, bool betweenColumns)
{
    const GtkTreeViewGridLines lines = betweenItems && betweenColumns ? GTK_TREE_VIEW_GRID_LINES_BOTH
                                       : betweenItems                 ? GTK_TREE_VIEW_GRID_LINES_HORIZONTAL
                                       : betweenColumns               ? GTK_TREE_VIEW_GRID_LINES_VERTICAL
                                                                      : GTK_TREE_VIEW_GRID_LINES_NONE;
    if (gtk_tree_view_get_grid_lines(TreeOf(ctrl)) != lines)
        gtk_tree_view_set_grid_lines(TreeOf(ctrl), lines);
}

int GetTreeGridLines(wxDataViewCtrl& ctrl)
{
    switch (gtk_tree_view_get_grid_lines(TreeOf(ctrl))) {
    case GTK_TREE_VIEW_GRID_LINES_HORIZONTAL: return 1;
    case GTK_TREE_VIEW_GRID_LINES_VERTICAL: return 2;
    case GTK_TREE_VIEW_GRID_LINES_BOTH: return 3;
    default: return 0;
    }
}

void ShowTreeHeader(wxDataViewCtrl& ctrl, bool show)
{
    if (gtk_tree_view_get_headers_visible(TreeOf(ctrl)) != gboolean(show))
        gtk_tree_view_set_headers_visible(TreeOf(ctrl), show);
}

bool IsTreeHeaderShown(wxDataViewCtrl& ctrl)
{
    return gtk_tree_view_get_headers_visible(TreeOf(ctrl));
}

void SetHeadingHighlighted(wxDataViewCtrl& ctrl, unsigned pos, bool highlighted)
{
    GtkLabel* label = HeadingLabel(ctrl, pos);
    if (!label)
        return;
    if (!highlighted) {
        gtk_label_set_attributes(label, nullptr);
        return;
    }
    // The highlight colour reads on the header's face, where its text colour would not.
    const wxColour colour = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_weight_new(PANGO_WEIGHT_BOLD));
    pango_attr_list_insert(attrs, pango_attr_foreground_new(guint16(colour.Red() * 257), guint16(colour.Green() * 257),
                                                            guint16(colour.Blue() * 257)));
    gtk_label_set_attributes(label, attrs);
    pango_attr_list_unref(attrs);
}

bool IsHeadingHighlighted(wxDataViewCtrl& ctrl, unsigned pos)
{
    GtkLabel* label = HeadingLabel(ctrl, pos);
    PangoAttrList* attrs = label ? gtk_label_get_attributes(label) : nullptr;
    if (!attrs)
        return false;
    PangoAttrIterator* it = pango_attr_list_get_iterator(attrs);
    const PangoAttribute* weight = pango_attr_iterator_get(it, PANGO_ATTR_WEIGHT);
    const bool bold = weight && reinterpret_cast<const PangoAttrInt*>(weight)->value >= PANGO_WEIGHT_BOLD;
    pango_attr_iterator_destroy(it);
    return bold;
}

void TellRowHasChildren(wxDataViewCtrl& control, const std::vector<int>& path)
{
    GtkWidget* widget = control.GtkGetTreeView();
    GtkTreeModel* model = widget ? gtk_tree_view_get_model(GTK_TREE_VIEW(widget)) : nullptr;
    if (!model || path.empty())
        return;
    GtkTreePath* row = gtk_tree_path_new_from_indicesv(const_cast<int*>(path.data()), path.size());
    GtkTreeIter iter;
    if (gtk_tree_model_get_iter(model, &iter, row))
        gtk_tree_model_row_has_child_toggled(model, row, &iter);
    gtk_tree_path_free(row);
}

namespace {

GtkTreeViewColumn* ColumnOf(wxDataViewCtrl& control, unsigned column)
{
    wxDataViewColumn* wxColumn = column < control.GetColumnCount() ? control.GetColumn(column) : nullptr;
    GtkWidget* handle = wxColumn ? wxColumn->GetGtkHandle() : nullptr;
    return handle ? GTK_TREE_VIEW_COLUMN(handle) : nullptr;
}

} // namespace

void UseOneRowHeight(wxDataViewCtrl& control)
{
    if (!gtk_tree_view_get_fixed_height_mode(TreeOf(control)))
        gtk_tree_view_set_fixed_height_mode(TreeOf(control), TRUE);
}

void FixColumnWidth(wxDataViewCtrl& control, unsigned column, int width)
{
    GtkTreeViewColumn* gtkColumn = ColumnOf(control, column);
    if (!gtkColumn)
        return;
    gtk_tree_view_column_set_sizing(gtkColumn, GTK_TREE_VIEW_COLUMN_FIXED);
    gtk_tree_view_column_set_fixed_width(gtkColumn, std::max(1, width));
    gtk_tree_view_column_set_resizable(gtkColumn, TRUE);
}

int ColumnOverhead(wxDataViewCtrl& control, unsigned column, int depth)
{
    GtkTreeView* tree = TreeOf(control);
    GtkTreeViewColumn* gtkColumn = ColumnOf(control, column);
    if (!gtkColumn)
        return 0;
    gint separator = 0, expander = 0;
    gtk_widget_style_get(GTK_WIDGET(tree), "horizontal-separator", &separator, "expander-size", &expander, nullptr);
    int width = separator;
    GList* cells = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(gtkColumn));
    for (GList* cell = cells; cell; cell = cell->next) {
        gint xpad = 0;
        gtk_cell_renderer_get_padding(GTK_CELL_RENDERER(cell->data), &xpad, nullptr);
        width += 2 * xpad;
    }
    g_list_free(cells);
    if (gtk_tree_view_get_expander_column(tree) == gtkColumn) {
        width += depth * gtk_tree_view_get_level_indentation(tree);
        // The toolkit pads each level's expander by a few pixels beyond its style's size.
        constexpr int kExpanderPadding = 4;
        if (gtk_tree_view_get_show_expanders(tree))
            width += (depth + 1) * (expander + kExpanderPadding);
    }
    return width;
}

int HeadingWidth(wxDataViewCtrl& control, unsigned column)
{
    GtkTreeViewColumn* gtkColumn = ColumnOf(control, column);
    GtkWidget* button = gtkColumn ? gtk_tree_view_column_get_button(gtkColumn) : nullptr;
    if (!button)
        return 0;
    gint natural = 0;
    gtk_widget_get_preferred_width(button, nullptr, &natural);
    return natural;
}

namespace {

// The data-view glue's own steps, and where the last walk through a parent's children
// stands. GTK walks a parent's children from the first with "next" (when it opens a folder,
// and when it measures rows), and the glue answers "next" by searching the child's place
// among its siblings, so a folder of n rows costs n * n / 2 comparisons. The glue's "nth
// child" takes constant time: the place a walk reached answers "next" with it, checked
// against the glue each step, so that a change to the children between two steps never
// yields a wrong row (the glue's own search answers instead).
struct SiblingWalk {
    GtkTreeModel* model = nullptr;
    bool underTop = false; // the walk's parent is the invisible top
    GtkTreeIter parent{};
    GtkTreeIter child{};
    gint pos = 0;
};

SiblingWalk g_walk;
gboolean (*g_glueNext)(GtkTreeModel*, GtkTreeIter*) = nullptr;
gboolean (*g_glueChildren)(GtkTreeModel*, GtkTreeIter*, GtkTreeIter*) = nullptr;
gboolean (*g_glueNthChild)(GtkTreeModel*, GtkTreeIter*, GtkTreeIter*, gint) = nullptr;
gint (*g_glueCount)(GtkTreeModel*, GtkTreeIter*) = nullptr;
GtkTreePath* (*g_gluePath)(GtkTreeModel*, GtkTreeIter*) = nullptr;
gboolean (*g_glueParent)(GtkTreeModel*, GtkTreeIter*, GtkTreeIter*) = nullptr;

bool SameRow(const GtkTreeIter& a, const GtkTreeIter& b)
{
    return a.stamp == b.stamp && a.user_data == b.user_data;
}

void Remember(GtkTreeModel* model, GtkTreeIter* parent, const GtkTreeIter& child, gint pos)
{
    g_walk.model = model;
    g_walk.underTop = parent == nullptr;
    g_walk.parent = parent ? *parent : GtkTreeIter{};
    g_walk.child = child;
    g_walk.pos = pos;
}

gboolean NthChildRemembered(GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* parent, gint n)
{
    // The parent may be the iter itself: keep it before the glue overwrites it.
    GtkTreeIter parentCopy = parent ? *parent : GtkTreeIter{};
    const gboolean found = g_glueNthChild(model, iter, parent, n);
    if (found)
        Remember(model, parent ? &parentCopy : nullptr, *iter, n);
    return found;
}

gboolean ChildrenRemembered(GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* parent)
{
    GtkTreeIter parentCopy = parent ? *parent : GtkTreeIter{};
    const gboolean found = g_glueChildren(model, iter, parent);
    if (found)
        Remember(model, parent ? &parentCopy : nullptr, *iter, 0);
    return found;
}

// Makes the walk stand at the row, whose path the glue found. Its parent is the invisible
// top for a path of one index: the glue answers "parent" there with a row of no data.
void StandAt(GtkTreeModel* model, const GtkTreeIter& row, GtkTreePath* path)
{
    gint depth = 0;
    const gint* indices = path ? gtk_tree_path_get_indices_with_depth(path, &depth) : nullptr;
    GtkTreeIter child = row;
    GtkTreeIter parent;
    if (!indices || depth < 1 || (depth > 1 && !g_glueParent(model, &parent, &child))) {
        g_walk.model = nullptr;
        return;
    }
    Remember(model, depth > 1 ? &parent : nullptr, row, indices[depth - 1]);
}

// The number of children the walk's parent has when the row is the child at the walk's
// place, or -1. When the walk stands elsewhere, it is moved to the row once, by the glue's
// own search: the steps that follow from there are direct.
gint PlaceOf(GtkTreeModel* model, const GtkTreeIter& row)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (g_walk.model == model && SameRow(g_walk.child, row)) {
            GtkTreeIter* parent = g_walk.underTop ? nullptr : &g_walk.parent;
            // The glue asserts on a place past the last child: ask it only for places it has.
            const gint count = g_glueCount(model, parent);
            GtkTreeIter check;
            if (g_walk.pos < count && g_glueNthChild(model, &check, parent, g_walk.pos) && SameRow(check, row))
                return count;
        }
        if (attempt == 0) {
            GtkTreeIter copy = row;
            GtkTreePath* path = g_gluePath(model, &copy);
            StandAt(model, row, path);
            if (path)
                gtk_tree_path_free(path);
        }
    }
    g_walk.model = nullptr;
    return -1;
}

gboolean NextFromRememberedPlace(GtkTreeModel* model, GtkTreeIter* iter)
{
    const gint count = PlaceOf(model, *iter);
    if (count < 0)
        return g_glueNext(model, iter);
    GtkTreeIter next;
    GtkTreeIter* parent = g_walk.underTop ? nullptr : &g_walk.parent;
    if (g_walk.pos + 1 >= count || !g_glueNthChild(model, &next, parent, g_walk.pos + 1))
        return FALSE; // the glue too leaves the iter as it was
    *iter = next;
    g_walk.child = next;
    ++g_walk.pos;
    return TRUE;
}

// GTK asks each row's path as it fills the row's cells; the glue would search the row's
// siblings for its place here too.
GtkTreePath* PathFromRememberedPlace(GtkTreeModel* model, GtkTreeIter* iter)
{
    if (PlaceOf(model, *iter) < 0)
        return g_gluePath(model, iter);
    GtkTreePath* path = g_walk.underTop ? gtk_tree_path_new() : g_gluePath(model, &g_walk.parent);
    if (path)
        gtk_tree_path_append_index(path, g_walk.pos);
    return path;
}

} // namespace

void StepToNextRowDirectly(wxDataViewCtrl& control)
{
    GtkWidget* widget = control.GtkGetTreeView();
    GtkTreeModel* model = widget ? gtk_tree_view_get_model(GTK_TREE_VIEW(widget)) : nullptr;
    if (!model)
        return;
    // The steps belong to the glue's model class, shared by every data-view control.
    auto* steps =
        static_cast<GtkTreeModelIface*>(g_type_interface_peek(G_OBJECT_GET_CLASS(model), GTK_TYPE_TREE_MODEL));
    if (!steps || steps->iter_next == NextFromRememberedPlace || !steps->iter_next || !steps->iter_children ||
        !steps->iter_nth_child || !steps->iter_n_children || !steps->get_path || !steps->iter_parent)
        return;
    g_glueNext = steps->iter_next;
    g_glueChildren = steps->iter_children;
    g_glueNthChild = steps->iter_nth_child;
    g_glueCount = steps->iter_n_children;
    g_gluePath = steps->get_path;
    g_glueParent = steps->iter_parent;
    steps->iter_children = ChildrenRemembered;
    steps->iter_nth_child = NthChildRemembered;
    steps->iter_next = NextFromRememberedPlace;
    steps->get_path = PathFromRememberedPlace;
}
