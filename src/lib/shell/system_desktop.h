// The real desktop behind the shell's commands: GTK's native file chooser, GIO's default
// handlers and the file manager's D-Bus interface.
#pragma once

#include <memory>

#include "lib/window_rules/shell_commands.h"

namespace tv {

std::unique_ptr<Desktop> make_system_desktop();

}  // namespace tv
