/* The GTK3 reference for first_frame_bench: a 523x434 window holding a tree view (one root and
 * its four children, as the demonstration's) and a button.  After its first frame is painted and
 * flushed to the X server it reports (first_frame.h) and ends. */
#include <gtk/gtk.h>

#include "first_frame.h"

static void after_paint(GdkFrameClock* clock, gpointer window) {
  (void)clock;
  gdk_display_flush(gtk_widget_get_display(GTK_WIDGET(window)));
  FirstFrameReport();
  exit(0);
}

static void realized(GtkWidget* window, gpointer data) {
  (void)data;
  g_signal_connect_after(gtk_widget_get_frame_clock(window), "after-paint", G_CALLBACK(after_paint),
                         window);
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "GTK3");
  gtk_window_set_default_size(GTK_WINDOW(window), 523, 434);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  GtkTreeStore* store = gtk_tree_store_new(1, G_TYPE_STRING);
  GtkTreeIter root, child;
  gtk_tree_store_append(store, &root, NULL);
  gtk_tree_store_set(store, &root, 0, "Tarn", -1);
  const char* children[] = {"Bin", "Include", "Lib32", "Projects"};
  for (int i = 0; i < 4; i++) {
    gtk_tree_store_append(store, &child, &root);
    gtk_tree_store_set(store, &child, 0, children[i], -1);
  }
  GtkWidget* tree = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
  gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(tree), FALSE);
  gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(tree), -1, "", gtk_cell_renderer_text_new(),
                                              "text", 0, NULL);
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
  gtk_box_pack_start(GTK_BOX(box), tree, TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(box), gtk_button_new_with_label("Buscar"), FALSE, FALSE, 0);
  gtk_container_add(GTK_CONTAINER(window), box);
  g_signal_connect(window, "realize", G_CALLBACK(realized), NULL);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
