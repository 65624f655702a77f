/* The reference of the start-up benchmark: a bare GTK window of the program's size holding a
 * WebKit view that shows an empty page with a background colour, and nothing else. Given a file,
 * it shows that page instead (a static copy of the program's first screen: what drawing it costs).
 *   bare_window [PAGE.html] */
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

static const char kPage[] =
    "<!doctype html><html><head><meta charset=\"utf-8\"><style>"
    "html,body{margin:0;height:100%;background:#f4f4f5;color:#18181b;font-family:sans-serif}"
    "</style></head><body></body></html>";

static void on_destroy(GtkWidget* widget, gpointer data) {
  (void)widget;
  (void)data;
  gtk_main_quit();
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1440, 640);
  g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), NULL);
  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  gchar* page = NULL;
  if (argc > 1 && !g_file_get_contents(argv[1], &page, NULL, NULL)) return 1;
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), page ? page : kPage, page ? "file:///" : "about:blank");
  gtk_widget_show_all(window);
  gtk_main();
  g_free(page);
  return 0;
}
