/*
 * Reaches through the data-view control to its GTK widgets for what the wx interface does not
 * offer: signalling that a row has gained children, and letting a column grow with its content.
 */
#include "mainview/wx/TreeViewGtk.h"

#include <wx/dataview.h>

#include <gtk/gtk.h>

void TellRowHasChildren(wxDataViewCtrl& control, const std::vector<int>& path)
{
    GtkWidget* widget = control.GtkGetTreeView();
    GtkTreeModel* model = widget ? gtk_tree_view_get_model(GTK_TREE_VIEW(widget)) : nullptr;
    if (!model || path.empty())
        return;
    GtkTreePath* row = gtk_tree_path_new_from_indicesv(const_cast<int*>(path.data()), path.size());
    GtkTreeIter iter;
    // The iterator is valid only if the path still leads to a row; otherwise nothing is signalled.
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
    // Grow-only widens the column for wider content and does not narrow it again; the -1 below
    // unsets the fixed width.
    gtk_tree_view_column_set_sizing(gtkColumn, GTK_TREE_VIEW_COLUMN_GROW_ONLY);
    // A fixed width, which the toolkit sets, outweighs the sizing.
    gtk_tree_view_column_set_fixed_width(gtkColumn, -1);
    gtk_tree_view_column_set_resizable(gtkColumn, TRUE);
}
