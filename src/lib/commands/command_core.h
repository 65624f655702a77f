// The command core as every transport starts it (the window, the test host, the command tests):
// the data file loaded with its problems, the ledger's queue, the worker threads, the command
// context, and the one route of every message the page sends.
#pragma once

#include <optional>
#include <string>

#include "lib/commands/command_context.h"
#include "lib/protocol/command_message.h"
#include "lib/runtime/runtime.h"
#include "lib/runtime/store_state.h"
#include "lib/window_rules/shell_commands.h"
#include "support/clock.h"

namespace tv {

class CommandCore {
 public:
  // Loads the data file from the user's data folder, then looks at the settings file. The store
  // and the commands keep `clock` for the rest of the run: it must outlive the core. `desktop` is
  // the window's; without one (the test host, the tests) the shell's commands but the version
  // are unknown and "open_export_file" fails once its checks pass.
  explicit CommandCore(const Clock& clock, Desktop* desktop = nullptr);
  CommandCore(const CommandCore&) = delete;
  CommandCore& operator=(const CommandCore&) = delete;

  // Why the data file, or the settings file, could not be used; nothing when it could.
  const std::optional<std::string>& load_problem() const { return load_problem_; }
  const std::optional<std::string>& settings_problem() const { return settings_problem_; }

  CommandContext& context() { return context_; }

  // Prepares the PDF writer on a thread of its own at a low priority, so that the first PDF
  // export costs what the later ones do.
  void prepare_documents();

  // Answers one message exactly once: the shell's own keys through the desktop (the version
  // also without one), the program's commands through the dispatcher. Call it on the thread
  // that may run the synchronous commands (the window's main thread).
  void route(CommandMessage message);

 private:
  CommandCore(DataStore loaded, const Clock& clock, Desktop* desktop);

  std::optional<std::string> load_problem_;
  std::optional<std::string> settings_problem_;
  StoreState store_;
  WorkerPool workers_;
  CommandContext context_;
  std::optional<ShellServices> shell_;
  std::optional<BackgroundTask> documents_;
};

}  // namespace tv
