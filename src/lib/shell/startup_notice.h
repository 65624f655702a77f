// Tells the user, beside the main window, what went wrong while the program started (a data or
// settings file that could not be read).
#pragma once

#include <gtk/gtk.h>

#include <string>

namespace tv {

// Writes the text to the standard error and shows it in a warning box over the window; the box
// closes with its button and never blocks the page.
// The box's title names the file concerned ("Tallyvane: data file").
void show_startup_notice(GtkWindow* window, const std::string& title, const std::string& text);

}  // namespace tv
