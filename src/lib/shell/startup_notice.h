// Tells the user, beside the main window, what went wrong while the program started (a data
// file that could not be read).
#pragma once

#include <gtk/gtk.h>

#include <string>

namespace tv {

// Writes the text to the standard error and shows it in a warning box over the window; the box
// closes with its button and never blocks the page.
void show_startup_notice(GtkWindow* window, const std::string& text);

}  // namespace tv
