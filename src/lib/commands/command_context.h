// What the commands work with: the store, the worker threads, the clock and the limits of the
// update check. Built once at start-up and shared by every call; it outlives all of them.
#pragma once

#include "lib/commands/export_registry.h"
#include "lib/commands/update_check.h"
#include "lib/runtime/runtime.h"
#include "lib/runtime/store_state.h"
#include "retainer/documents/exported_files.h"
#include "support/clock.h"

namespace tv {

struct CommandContext {
  StoreState& store;
  // Runs the asynchronous commands, and encodes store answers after the store is released.
  Executor& workers;
  const Clock& clock;
  UpdateCheckLimits update_limits{};
  ExportRegistry exports{};
  // Opens exported files with the desktop's application; the window shell supplies it. Without
  // one (the test host) "open_export_file" fails.
  SystemOpener* opener = nullptr;
};

}  // namespace tv
