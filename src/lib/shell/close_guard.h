// The close request of window "main": before the window closes, the page saves what is pending
// and says whether closing would lose anything; when it would, GNOME's question is asked first.
// SIGTERM, SIGHUP and SIGINT (the end of the session) close it too, saving without a question.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace tv {

// Takes the close requests of `window`, whose page is `view`, and the end-of-session signals,
// for as long as the process runs.
void guard_window_close(GtkWindow* window, WebKitWebView* view);

}  // namespace tv
