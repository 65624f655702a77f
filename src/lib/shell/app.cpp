// Start-up of the program and its single-instance guard.
#include "lib/shell/app.h"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "lib/commands/command_core.h"
#include "lib/shell/app_identity.h"
#include "lib/shell/gobject_ptr.h"
#include "lib/shell/main_window.h"
#include "lib/shell/main_window_options.h"
#include "lib/shell/session_signals.h"
#include "lib/shell/startup_notice.h"
#include "lib/shell/system_desktop.h"
#include "lib/window_rules/rendering_choice.h"
#include "lib/window_rules/shell_commands.h"
#include "support/clock.h"

namespace tv {
namespace {

constexpr const char* kDataFileNoticeTitle = "Tallyvane: data file";
constexpr const char* kSettingsFileNoticeTitle = "Tallyvane: settings file";

// Everything the running application holds. Built once and never freed: commands still
// running on worker threads when the window closes may use any of it until the process ends.
struct Application {
  explicit Application(const ShellHooks& shell_hooks)
      : hooks(shell_hooks), desktop(make_system_desktop()), core(clock, desktop.get()) {
    // Prepared while the window starts.
    core.prepare_documents();
  }

  const ShellHooks& hooks;
  // The store and the commands keep it for the rest of the run.
  SystemClock clock;
  std::unique_ptr<Desktop> desktop;
  CommandCore core;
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
    if (application->hooks.second_instance) application->hooks.second_instance(app);
    return 0;
  }
  // The first launch's own arguments are ignored too: the program has no command line.
  if (find_window(app, kMainWindow.label.data())) return 0;
  GtkWindow* window =
      create_main_window(app, [application](CommandMessage message) { application->core.route(std::move(message)); });
  setup_window_icon(app);
  // Why the data file or the settings file could not be used, shown once over the first window.
  const CommandCore& core = application->core;
  if (core.load_problem()) show_startup_notice(window, kDataFileNoticeTitle, *core.load_problem());
  if (core.settings_problem()) show_startup_notice(window, kSettingsFileNoticeTitle, *core.settings_problem());
  if (application->hooks.window_ready) application->hooks.window_ready(app, window);
  return 0;
}

// Before anything starts WebKit: it reads its drawing settings once.
void choose_rendering() {
  const auto settings = rendering_settings(has_render_node(), [](std::string_view name) {
    return g_getenv(std::string(name).c_str()) != nullptr;
  });
  for (const auto& setting : settings) {
    g_setenv(std::string(setting.name).c_str(), std::string(setting.value).c_str(), FALSE);
  }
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
  // Before the first thread starts, so that every thread and web process holds them too.
  hold_session_end_signals();
  choose_rendering();
  // The store is loaded before the single-instance guard acts, so a second launch reads the
  // data file too (loading never writes it).
  auto* application = new Application(hooks);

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
