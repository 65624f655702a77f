// Start-up: the fixed order of steps from loading the data store to running the event loop,
// the single-instance guard and the exit statuses.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtk/gtk.h>

namespace tv {

// Exit status of every fatal start-up failure.
inline constexpr int kStartupFailureStatus = 101;
inline constexpr const char* kSetupFailedPrefix = "Failed to setup app: ";

// What a test build adds around the program's own start-up; the program passes none.
struct ShellHooks {
  // Keys the single-instance guard; empty means the application's own identifier.
  std::string application_id;
  // Called on the main thread once window "main" exists and the setup step has run.
  std::function<void(GtkApplication*, GtkWindow*)> window_ready;
  // Called on the main thread after a second launch was handled.
  std::function<void(GtkApplication*)> second_instance;
};

// Runs the application and answers its exit status: 0 when the window was closed or when this
// process was a second launch that handed over to the running one.
int run_application(int argc, char** argv, const ShellHooks& hooks = {});

// The program's start-up. Never returns: once the loop has ended it leaves the process at once,
// so no destructor can tear down what a command still running on a worker thread uses.
[[noreturn]] void run(int argc, char** argv);

// A second launch: show window "main" and give it the focus; its arguments and working folder
// are ignored, and nothing else happens.
void on_second_instance(GtkApplication* app, const std::vector<std::string>& argv, const std::string& cwd);

}  // namespace tv
