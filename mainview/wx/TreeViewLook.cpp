#include "mainview/wx/TreeViewLook.h"

#include <wx/dataview.h>
#include <wx/settings.h>

#include <gtk/gtk.h>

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

void GrowColumnToFit(wxDataViewCtrl& control, unsigned column)
{
    wxDataViewColumn* wxColumn = control.GetColumn(column);
    GtkWidget* handle = wxColumn ? wxColumn->GetGtkHandle() : nullptr;
    if (!handle)
        return;
    GtkTreeViewColumn* gtkColumn = GTK_TREE_VIEW_COLUMN(handle);
    gtk_tree_view_column_set_sizing(gtkColumn, GTK_TREE_VIEW_COLUMN_GROW_ONLY);
    // A fixed width, which the toolkit sets, outweighs the sizing.
    gtk_tree_view_column_set_fixed_width(gtkColumn, -1);
    gtk_tree_view_column_set_resizable(gtkColumn, TRUE);
}
