/*
 * Finds the GTK row at an index path and signals that its has-children state changed, so that the
 * tree view looks again.
 */
#include "mainview/wx/RowChildren.h"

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
    // A path that leads to no row is ignored.
    if (gtk_tree_model_get_iter(model, &iter, row))
        gtk_tree_model_row_has_child_toggled(model, row, &iter);
    gtk_tree_path_free(row);
}
