// What the commands work with: the store, the worker threads, the clock, the limits of the
// update check and the desktop. Built once at start-up (command_core.h) and shared by every
// call; it outlives all of them.
#pragma once

#include "lib/commands/export_registry.h"
#include "lib/commands/update_check.h"
#include "lib/runtime/runtime.h"
#include "lib/runtime/store_state.h"
#include "lib/window_rules/shell_commands.h"
#include "support/clock.h"

namespace tv {

struct CommandContext {
  StoreState& store;
  // Runs the asynchronous commands, and encodes store answers after the store is released.
  Executor& workers;
  const Clock& clock;
  UpdateCheckLimits update_limits{};
  ExportRegistry exports{};
  // Opens exported files with the desktop's application, on the main thread; the window shell
  // supplies it. Without one (the test host) "open_export_file" fails.
  Desktop* desktop = nullptr;
};

}  // namespace tv
