// Window "main": a GTK application window holding the web view that shows the page, with the
// navigation lock, the command bridge, the guarded close and the window icon.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "lib/shell/bridge.h"

namespace tv {

// Creates, shows and focuses window "main" and starts loading the page.
GtkWindow* create_main_window(GtkApplication* app, CommandRouter route);

// The application's window with this label, or null.
GtkWindow* find_window(GtkApplication* app, const char* label);

// The web view inside window "main".
WebKitWebView* main_web_view(GtkWindow* window);

// The setup step: gives window "main" its 128 by 128 icon. Every failure is ignored; the
// window then keeps the icon it has.
void setup_window_icon(GtkApplication* app);

}  // namespace tv
