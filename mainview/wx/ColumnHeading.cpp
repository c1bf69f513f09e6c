/*
 * Sets and reads the bold weight of a column heading on the GTK label inside its header widget.
 * Both functions find that label by the same depth-first search; where there is none, setting does
 * nothing and reading gives false.
 */
#include "mainview/wx/ColumnHeading.h"

#include <wx/dataview.h>

#include <gtk/gtk.h>

namespace {

GtkLabel* FindLabel(GtkWidget* widget)
{
    if (!widget)
        return nullptr;
    if (GTK_IS_LABEL(widget))
        return GTK_LABEL(widget);
    if (!GTK_IS_CONTAINER(widget))
        return nullptr;
    GtkLabel* found = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* c = children; c && !found; c = c->next)
        found = FindLabel(GTK_WIDGET(c->data));
    // The list is the caller's to free, but the widgets in it stay with their container, so the
    // label found remains valid.
    g_list_free(children);
    return found;
}

// wx puts the heading's label in a box with its image, as the column's header widget.
GtkLabel* HeadingLabel(const wxDataViewColumn& column)
{
    GtkWidget* handle = const_cast<wxDataViewColumn&>(column).GetGtkHandle();
    return handle && GTK_IS_TREE_VIEW_COLUMN(handle)
               ? FindLabel(gtk_tree_view_column_get_widget(GTK_TREE_VIEW_COLUMN(handle)))
               : nullptr;
}

} // namespace

void SetColumnHeadingBold(wxDataViewColumn& column, bool bold)
{
    GtkLabel* label = HeadingLabel(column);
    if (!label)
        return;
    PangoAttrList* attributes = pango_attr_list_new();
    if (bold)
        pango_attr_list_insert(attributes, pango_attr_weight_new(PANGO_WEIGHT_BOLD));
    // An empty list still replaces the earlier attributes, which is how bold is taken off. The
    // label holds its own reference, so ours is released next.
    gtk_label_set_attributes(label, attributes);
    pango_attr_list_unref(attributes);
}

bool IsColumnHeadingBold(const wxDataViewColumn& column)
{
    GtkLabel* label = HeadingLabel(column);
    PangoAttrList* attributes = label ? gtk_label_get_attributes(label) : nullptr;
    if (!attributes)
        return false;
    // The iterator starts at the first range of the text, and that range alone decides the answer.
    // The list belongs to the label and is not released here.
    PangoAttrIterator* it = pango_attr_list_get_iterator(attributes);
    const PangoAttribute* weight = pango_attr_iterator_get(it, PANGO_ATTR_WEIGHT);
    const bool bold = weight && reinterpret_cast<const PangoAttrInt*>(weight)->value >= PANGO_WEIGHT_BOLD;
    pango_attr_iterator_destroy(it);
    return bold;
}
