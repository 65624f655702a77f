// Fitting window "main" to its monitor's work area, as it opens and as it moves.
#include "lib/shell/window_fit.h"

#include <algorithm>

namespace tv {
namespace {

struct Fit {
  WindowSizes wanted;
  GtkWidget* content = nullptr;
};

constexpr const char* kFitKey = "tallyvane-window-fit";

// The monitor the window stands on; before it is placed, the one it is likely to open on.
GdkMonitor* monitor_of(GtkWindow* window) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  if (GdkWindow* own = gtk_widget_get_window(GTK_WIDGET(window)); own && gtk_widget_get_mapped(GTK_WIDGET(window))) {
    if (GdkMonitor* at = gdk_display_get_monitor_at_window(display, own)) return at;
  }
  if (GdkMonitor* primary = gdk_display_get_primary_monitor(display)) return primary;
  return gdk_display_get_n_monitors(display) > 0 ? gdk_display_get_monitor(display, 0) : nullptr;
}

WindowSize work_area_of(GdkMonitor* monitor) {
  if (!monitor) return {};
  GdkRectangle area{};
  gdk_monitor_get_workarea(monitor, &area);
  return {area.width, area.height};
}

// What the decorations take beside the content: known only once the window is on the screen.
WindowSize frame_of(GtkWindow* window) {
  GdkWindow* own = gtk_widget_get_window(GTK_WIDGET(window));
  if (!own || !gtk_widget_get_mapped(GTK_WIDGET(window))) return {};
  GdkRectangle outer{};
  gdk_window_get_frame_extents(own, &outer);
  int width = 0, height = 0;
  gtk_window_get_size(window, &width, &height);
  return {std::max(outer.width - width, 0), std::max(outer.height - height, 0)};
}

WindowSizes fitted(GtkWindow* window, const Fit& fit) {
  return fit_window_sizes(fit.wanted, work_area_of(monitor_of(window)), frame_of(window));
}

void refit_minimum(GtkWindow* window) {
  const auto* fit = static_cast<const Fit*>(g_object_get_data(G_OBJECT(window), kFitKey));
  if (!fit) return;
  const WindowSize minimum = fitted(window, *fit).minimum;
  int width = 0, height = 0;
  gtk_widget_get_size_request(fit->content, &width, &height);
  // Setting the same request again would queue a resize at every move of the window.
  if (width != minimum.width || height != minimum.height) {
    gtk_widget_set_size_request(fit->content, minimum.width, minimum.height);
  }
}

gboolean on_configure(GtkWidget* widget, GdkEventConfigure*, gpointer) {
  refit_minimum(GTK_WINDOW(widget));
  return FALSE;
}

void on_monitors_changed(GdkScreen*, gpointer window) { refit_minimum(GTK_WINDOW(window)); }

}  // namespace

void fit_window_to_monitor(GtkWindow* window, GtkWidget* content, const WindowSizes& wanted) {
  auto* fit = new Fit{wanted, content};
  g_object_set_data_full(G_OBJECT(window), kFitKey, fit, [](gpointer data) { delete static_cast<Fit*>(data); });
  const WindowSizes sizes = fitted(window, *fit);
  gtk_window_set_default_size(window, sizes.initial.width, sizes.initial.height);
  // The window cannot shrink below its child.
  gtk_widget_set_size_request(content, sizes.minimum.width, sizes.minimum.height);
  g_signal_connect(window, "configure-event", G_CALLBACK(on_configure), nullptr);
  g_signal_connect_object(gtk_widget_get_screen(GTK_WIDGET(window)), "monitors-changed", G_CALLBACK(on_monitors_changed),
                          window, static_cast<GConnectFlags>(0));
}

}  // namespace tv
