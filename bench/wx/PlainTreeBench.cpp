// The floor of opening a large folder: the toolkit's own tree widget over its own tree
// store, in fixed-height mode with fixed-width columns, one row of three texts under which
// range(0) rows of three texts open, until the widget is idle again. What the main view
// adds on top of it is its model's glue and its own drawing.
#include <benchmark/benchmark.h>
#include <wx/app.h>

#include <gtk/gtk.h>

#include <string>

namespace {

struct PlainTree {
    GtkWidget* window = nullptr;
    GtkWidget* view = nullptr;
    GtkTreeStore* store = nullptr;
    GtkTreePath* folder = nullptr;
};

PlainTree Make(int children)
{
    PlainTree t;
    t.store = gtk_tree_store_new(3, G_TYPE_STRING, G_TYPE_STRING, G_TYPE_STRING);
    GtkTreeIter parent, child;
    gtk_tree_store_insert_with_values(t.store, &parent, nullptr, -1, 0, "H.323 End Points", 1, "", 2, "", -1);
    for (int i = 0; i < children; ++i) {
        const std::string name = "Desktop " + std::to_string(10000 + i);
        const std::string address = "127.1." + std::to_string(i / 250) + "." + std::to_string(i % 250);
        gtk_tree_store_insert_with_values(t.store, &child, &parent, -1, 0, name.c_str(), 1, address.c_str(), 2,
                                          i % 3 ? "Not Logged On" : "Logged On", -1);
    }
    t.folder = gtk_tree_path_new_first();
    t.view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(t.store));
    const int widths[] = {260, 120, 180};
    for (int c = 0; c < 3; ++c) {
        GtkTreeViewColumn* column =
            gtk_tree_view_column_new_with_attributes("Column", gtk_cell_renderer_text_new(), "text", c, nullptr);
        gtk_tree_view_column_set_sizing(column, GTK_TREE_VIEW_COLUMN_FIXED);
        gtk_tree_view_column_set_fixed_width(column, widths[c]);
        gtk_tree_view_column_set_resizable(column, TRUE);
        gtk_tree_view_append_column(GTK_TREE_VIEW(t.view), column);
    }
    gtk_tree_view_set_fixed_height_mode(GTK_TREE_VIEW(t.view), TRUE);
    t.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(t.window), 900, 700);
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_container_add(GTK_CONTAINER(scrolled), t.view);
    gtk_container_add(GTK_CONTAINER(t.window), scrolled);
    gtk_widget_show_all(t.window);
    return t;
}

// Paints what waits to be painted and runs the loop until nothing is left to do.
void Settle(PlainTree& t)
{
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    if (GdkWindow* window = gtk_widget_get_window(t.window))
        gdk_window_process_updates(window, TRUE);
    G_GNUC_END_IGNORE_DEPRECATIONS
    wxTheApp->Yield(true);
}

void BM_PlainTreeExpand(benchmark::State& state)
{
    PlainTree t = Make(int(state.range(0)));
    Settle(t);
    for (auto _ : state) {
        gtk_tree_view_expand_row(GTK_TREE_VIEW(t.view), t.folder, FALSE);
        Settle(t);
        state.PauseTiming();
        gtk_tree_view_collapse_row(GTK_TREE_VIEW(t.view), t.folder);
        Settle(t);
        state.ResumeTiming();
    }
    gtk_tree_path_free(t.folder);
    gtk_widget_destroy(t.window);
    g_object_unref(t.store);
}
BENCHMARK(BM_PlainTreeExpand)->Arg(37500)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2)->Repetitions(3);

} // namespace
