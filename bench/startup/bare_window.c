/* The reference of the start-up benchmark: a bare GTK window of the program's size holding a
 * WebKit view that shows an empty page with a background colour, and nothing else. Given a file,
 * it shows that page instead (a static copy of the program's first screen: what drawing it costs).
 * With --report, once the page has loaded, it writes what the page's benchTargets() answers, as
 * JSON, to that file and prints "READY" (the keystroke benchmark's yardstick).
 *   bare_window [PAGE.html] [--report FILE] */
#include <gtk/gtk.h>
#include <stdio.h>
#include <string.h>
#include <webkit2/webkit2.h>

static const char* report_path = NULL;

static const char kPage[] =
    "<!doctype html><html><head><meta charset=\"utf-8\"><style>"
    "html,body{margin:0;height:100%;background:#f4f4f5;color:#18181b;font-family:sans-serif}"
    "</style></head><body></body></html>";

static void on_destroy(GtkWidget* widget, gpointer data) {
  (void)widget;
  (void)data;
  gtk_main_quit();
}

static void on_targets(GObject* source, GAsyncResult* result, gpointer data) {
  (void)data;
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, NULL);
  char* text = value ? jsc_value_to_string(value) : NULL;
  if (text) g_file_set_contents(report_path, text, -1, NULL);
  printf("%s\n", text ? "READY" : "NO-TARGETS");
  fflush(stdout);
  g_free(text);
  if (value) g_object_unref(value);
}

static gboolean ask_targets(gpointer view) {
  webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(view), "JSON.stringify(benchTargets())", -1, NULL, NULL, NULL,
                                      on_targets, NULL);
  return G_SOURCE_REMOVE;
}

static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  (void)data;
  /* Asked once the window has its size and the page is drawn in it. */
  if (event == WEBKIT_LOAD_FINISHED) g_timeout_add(1000, ask_targets, view);
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc > 2 && strcmp(argv[argc - 2], "--report") == 0) {
    report_path = argv[argc - 1];
    argc -= 2;
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1440, 640);
  g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), NULL);
  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  gchar* page = NULL;
  if (argc > 1 && !g_file_get_contents(argv[1], &page, NULL, NULL)) return 1;
  if (report_path) g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), NULL);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), page ? page : kPage, page ? "file:///" : "about:blank");
  gtk_widget_show_all(window);
  gtk_main();
  g_free(page);
  return 0;
}
