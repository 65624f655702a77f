// Start-up of the program and its single-instance guard.
#include "lib/shell/app.h"

#include <unistd.h>

#include <cstdio>
#include <memory>

#include "lib/shell/app_identity.h"
#include "lib/shell/gobject_ptr.h"
#include "lib/shell/main_window.h"
#include "lib/shell/main_window_spec.h"
#include "lib/shell/shell_commands.h"
#include "lib/shell/shell_permissions.h"

namespace tv {
namespace {

// Everything the running application holds; built once, lives until the process ends.
struct Application {
  const ShellHooks* hooks = nullptr;
  CommandRouter route;
  std::unique_ptr<Desktop> desktop;
};

int on_command_line(GApplication* gapp, GApplicationCommandLine* command_line, gpointer data) {
  auto* application = static_cast<Application*>(data);
  GtkApplication* app = GTK_APPLICATION(gapp);
  if (g_application_command_line_get_is_remote(command_line)) {
    int argc = 0;
    char** raw = g_application_command_line_get_arguments(command_line, &argc);
    std::vector<std::string> argv(raw, raw + argc);
    g_strfreev(raw);
    const char* cwd = g_application_command_line_get_cwd(command_line);
    on_second_instance(app, argv, cwd ? cwd : "");
    if (application->hooks->second_instance) application->hooks->second_instance(app);
    return 0;
  }
  // The first launch's own arguments are ignored too: the program has no command line.
  if (find_window(app, kMainWindow.label.data())) return 0;
  GtkWindow* window = create_main_window(app, application->route);
  setup_window_icon(app);
  if (application->hooks->window_ready) application->hooks->window_ready(app, window);
  return 0;
}

}  // namespace

void on_second_instance(GtkApplication* app, const std::vector<std::string>&, const std::string&) {
  GtkWindow* window = find_window(app, kMainWindow.label.data());
  if (!window) return;
  gtk_widget_show(GTK_WIDGET(window));
  // GTK has no focus call apart from presenting, which also brings a minimised window back.
  gtk_window_present(window);
}

int run_application(int argc, char** argv, const ShellHooks& hooks) {
  // Leaked on purpose: it must outlive every command still running when the loop ends.
  auto* application = new Application;
  application->hooks = &hooks;
  application->desktop = make_system_desktop();
  auto* shell = new ShellServices{*application->desktop, [](const std::string&) { return false; }};
  application->route = [shell](CommandMessage message) {
    if (is_shell_command(message.name)) {
      handle_shell_command(*shell, std::move(message));
      return;
    }
    message.responder.reject("Command " + message.name + " not found");
  };

  const std::string id = hooks.application_id.empty() ? std::string(kAppIdentifier) : hooks.application_id;
  g_set_prgname(id.c_str());
  g_set_application_name(std::string(kProductName).c_str());

  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "%scannot open display\n", kSetupFailedPrefix);
    return kStartupFailureStatus;
  }

  GObjectPtr<GtkApplication> app(gtk_application_new(id.c_str(), G_APPLICATION_HANDLES_COMMAND_LINE));
  g_signal_connect(app.get(), "command-line", G_CALLBACK(on_command_line), application);

  // Registering is where the guard acts: a second launch finds the running instance here.
  GError* raw_error = nullptr;
  if (!g_application_register(G_APPLICATION(app.get()), nullptr, &raw_error)) {
    GErrorPtr error(raw_error);
    std::fprintf(stderr, "error while running the application: %s\n", error ? error->message : "unknown error");
    return kStartupFailureStatus;
  }
  return g_application_run(G_APPLICATION(app.get()), argc, argv);
}

void run(int argc, char** argv) {
  const int status = run_application(argc, argv);
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(status);
}

}  // namespace tv
