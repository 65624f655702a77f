// The desktop services on GTK and GIO: the native (portal-aware) file chooser, the default
// handlers for addresses and files, and the file manager's D-Bus interface for revealing.
#include "lib/shell/system_desktop.h"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include "lib/shell/gobject_ptr.h"
#include "lib/shell/main_window.h"
#include "lib/shell/main_window_options.h"
#include "lib/shell/session_signals.h"
#include "lib/window_rules/shell_commands.h"

namespace tv {
namespace {

constexpr int kRevealTimeoutMs = 2000;

GtkWindow* main_window() {
  GApplication* app = g_application_get_default();
  if (!app || !GTK_IS_APPLICATION(app)) return nullptr;
  return find_window(GTK_APPLICATION(app), kMainWindow.label.data());
}

std::string error_text(GError* error, const char* fallback) {
  return error && error->message ? error->message : fallback;
}

struct DialogCall {
  std::function<void(std::optional<std::string>)> done;
};

void on_dialog_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<DialogCall> call(static_cast<DialogCall*>(data));
  std::optional<std::string> path;
  if (response == GTK_RESPONSE_ACCEPT) {
    GCharPtr chosen(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog)));
    if (chosen) path = chosen.get();
  }
  g_object_unref(dialog);
  call->done(std::move(path));
}

struct LaunchCall {
  std::function<void(Status)> done;
  std::string failure_prefix;
  std::string no_application_text;
  // The program is started on the main thread before the launch answers: it must not inherit the
  // program's held signals.
  SessionSignalsLetThrough let_through;
};

void on_launched(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<LaunchCall> call(static_cast<LaunchCall*>(data));
  GError* raw_error = nullptr;
  const bool ok = g_app_info_launch_default_for_uri_finish(result, &raw_error);
  GErrorPtr error(raw_error);
  if (ok) return call->done({});
  call->done(fail(call->failure_prefix + error_text(error.get(), call->no_application_text.c_str())));
}

void launch_default(const std::string& uri, std::string failure_prefix, std::function<void(Status)> done,
                    GAppLaunchContext* context = nullptr,
                    std::string no_application_text = "no application can open it") {
  auto* call = new LaunchCall{std::move(done), std::move(failure_prefix), std::move(no_application_text), {}};
  g_app_info_launch_default_for_uri_async(uri.c_str(), context, nullptr, on_launched, call);
}

struct RevealCall {
  std::string path;
  std::function<void(Status)> done;
};

void on_shown(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<RevealCall> call(static_cast<RevealCall*>(data));
  GError* raw_error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &raw_error);
  GErrorPtr error(raw_error);
  if (reply) {
    g_variant_unref(reply);
    return call->done({});
  }
  // No file manager answers on the bus: open the folder that holds the file instead.
  GObjectPtr<GFile> file(g_file_new_for_path(call->path.c_str()));
  GObjectPtr<GFile> folder(g_file_get_parent(file.get()));
  if (!folder) return call->done(fail("The file has no folder to show"));
  GCharPtr folder_uri(g_file_get_uri(folder.get()));
  launch_default(folder_uri.get(), "Failed to show the folder: ", std::move(call->done));
}

class SystemDesktop final : public Desktop {
 public:
  void choose_path(const OpenDialogRequest& request, std::function<void(std::optional<std::string>)> done) override {
    const GtkFileChooserAction action =
        request.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
    const char* title = request.title.empty() ? (request.directory ? "Choose a folder" : "Choose a file")
                                              : request.title.c_str();
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(title, main_window(), action, nullptr, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_select_multiple(chooser, FALSE);
    if (!request.directory) {
      for (const FileFilter& entry : request.filters) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, entry.name.c_str());
        for (const std::string& extension : entry.extensions) {
          gtk_file_filter_add_pattern(filter, extension_pattern(extension).c_str());
        }
        gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
      }
    }
    if (!request.default_path.empty()) {
      if (g_file_test(request.default_path.c_str(), G_FILE_TEST_IS_DIR)) {
        gtk_file_chooser_set_current_folder(chooser, request.default_path.c_str());
      } else {
        gtk_file_chooser_set_filename(chooser, request.default_path.c_str());
      }
    }
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    // Shown without a nested loop; the answer comes with the response.
    g_signal_connect(dialog, "response", G_CALLBACK(on_dialog_response), new DialogCall{std::move(done)});
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
  }

  void open_uri(const std::string& uri, std::function<void(Status)> done) override {
    // As GTK's own showing of an address launches it, on the window's display, but with an answer
    // once the program has been started (GTK starts it later, after answering).
    GtkWindow* window = main_window();
    GdkDisplay* display = window ? gtk_widget_get_display(GTK_WIDGET(window)) : gdk_display_get_default();
    GObjectPtr<GdkAppLaunchContext> context(gdk_display_get_app_launch_context(display));
    gdk_app_launch_context_set_timestamp(context.get(), GDK_CURRENT_TIME);
    launch_default(uri, "", std::move(done), G_APP_LAUNCH_CONTEXT(context.get()),
                   "no application can open the address");
  }

  void reveal_in_folder(const std::string& path, std::function<void(Status)> done) override {
    if (!g_path_is_absolute(path.c_str())) return done(fail("The path is not absolute: " + path));
    GError* raw_error = nullptr;
    GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw_error));
    GErrorPtr error(raw_error);
    GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
    GCharPtr uri(g_file_get_uri(file.get()));
    auto* call = new RevealCall{path, std::move(done)};
    if (!bus) {
      GObjectPtr<GFile> folder(g_file_get_parent(file.get()));
      GCharPtr folder_uri(g_file_get_uri(folder.get()));
      std::unique_ptr<RevealCall> own(call);
      return launch_default(folder_uri.get(), "Failed to show the folder: ", std::move(own->done));
    }
    const char* uris[] = {uri.get(), nullptr};
    g_dbus_connection_call(bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                           "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""),
                           nullptr, G_DBUS_CALL_FLAGS_NONE, kRevealTimeoutMs, nullptr, on_shown, call);
  }

  void open_file(const std::string& path, std::function<void(Status)> done) override {
    GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
    GCharPtr uri(g_file_get_uri(file.get()));
    launch_default(uri.get(), std::string(kFailedToOpenFileText), std::move(done));
  }
};

}  // namespace

std::unique_ptr<Desktop> make_system_desktop() { return std::make_unique<SystemDesktop>(); }

}  // namespace tv
