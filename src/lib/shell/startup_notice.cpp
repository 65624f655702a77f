// The warning box shown over the main window at start-up.
#include "lib/shell/startup_notice.h"

#include <cstdio>

namespace tv {

void show_startup_notice(GtkWindow* window, const std::string& title, const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  // The text goes in as an argument of "%s": it names a file path, which must never be read as
  // markup or a format.
  GtkWidget* box = gtk_message_dialog_new(window, GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_WARNING,
                                          GTK_BUTTONS_OK, "%s", text.c_str());
  gtk_window_set_title(GTK_WINDOW(box), title.c_str());
  g_signal_connect(box, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_widget_show(box);
}

}  // namespace tv
