// The command core as every transport starts it (the window, the test host, the command tests):
// the data file loaded with its problems, and the one route of every message the page sends.
// What it runs on (the ledger's queue, the worker threads, the command context) stays in
// command_core.cpp, so a transport compiles nothing of the ledger and a change to the ledger
// rebuilds no transport.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "lib/protocol/command_message.h"
#include "support/clock.h"

namespace tv {

class Desktop;
struct CommandContext;

class CommandCore {
 public:
  // Loads the data file from the user's data folder, then looks at the settings file. The store
  // and the commands keep `clock` for the rest of the run: it must outlive the core. `desktop` is
  // the window's; without one (the test host, the tests) the shell's commands but the version
  // are unknown and "open_export_file" fails once its checks pass.
  explicit CommandCore(const Clock& clock, Desktop* desktop = nullptr);
  ~CommandCore();
  CommandCore(const CommandCore&) = delete;
  CommandCore& operator=(const CommandCore&) = delete;

  // Why the data file, or the settings file, could not be used; nothing when it could.
  const std::optional<std::string>& load_problem() const;
  const std::optional<std::string>& settings_problem() const;

  // What the commands work with, for the tests that call the dispatcher themselves.
  CommandContext& context();

  // Prepares the PDF writer on a thread of its own at a low priority, so that the first PDF
  // export costs what the later ones do.
  void prepare_documents();

  // Answers one message exactly once: the shell's own keys through the desktop (the version
  // also without one), the program's commands through the dispatcher. Call it on the thread
  // that may run the synchronous commands (the window's main thread).
  void route(CommandMessage message);

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace tv
