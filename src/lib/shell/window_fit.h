// Keeps a window's sizes within the work area of the monitor it stands on (lib/window_rules'
// fit_window_sizes): its first size when it is made, its minimum for as long as it lives, as it
// moves to another monitor or the monitors change.
#pragma once

#include <gtk/gtk.h>

#include "lib/window_rules/window_sizes.h"

namespace tv {

// Gives `window` its first size and `content` (the window's one child, whose size request is
// the window's minimum) its minimum, both fitted to the monitor the window opens on, and refits
// the minimum whenever the window's monitor, its frame or the monitors change. Call before the
// window is shown.
void fit_window_to_monitor(GtkWindow* window, GtkWidget* content, const WindowSizes& wanted);

}  // namespace tv
