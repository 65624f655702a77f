# The command layer, in rooms that each use only the ones named before them: the protocol, the
# runtime, the window's rules and the commands on top, then the two transports (the test host
# and the window shell). No GTK, GLib or WebKit below the shell.

# The protocol: a command's message and its responder, the request and reply envelope both
# transports share, the encoding of answers and the argument reader.
tallyvane_library(tallyvane_protocol FOLDER lib/protocol USES support/json support SOURCES
  command_args.cpp
  command_envelope.cpp
  command_result.cpp)
target_link_libraries(tallyvane_protocol PUBLIC tallyvane_json)

# The runtime: the worker pool, and the ledger's queue, a pool of one thread in which the
# ledger's operations take their turns.
tallyvane_library(tallyvane_runtime FOLDER lib/runtime USES retainer/ledger support SOURCES
  runtime.cpp
  store_state.cpp)
target_link_libraries(tallyvane_runtime PUBLIC tallyvane_ledger Threads::Threads)

# What the window decides without a window: the asset scope, the navigation lock, the page's
# media types, the rendering choice, the shell's permissions and its own commands, closing, and
# the window's sizes on its monitor.
tallyvane_library(tallyvane_window_rules FOLDER lib/window_rules USES lib/protocol support/json support SOURCES
  asset_scope.cpp
  media_types.cpp
  navigation_policy.cpp
  rendering_choice.cpp
  shell_commands.cpp
  shell_permissions.cpp
  window_closing.cpp
  window_sizes.cpp)
target_link_libraries(tallyvane_window_rules PUBLIC tallyvane_protocol)
target_compile_definitions(tallyvane_window_rules PUBLIC TALLYVANE_APP_VERSION="${PROJECT_VERSION}")

# The commands: the core's one start-up (which also routes the shell's own commands), their
# dispatch table and context, the exports' registry, the update check and the version history.
tallyvane_library(tallyvane_commands FOLDER lib/commands
  USES lib/protocol lib/runtime lib/window_rules retainer/documents retainer/billing retainer/branding
       retainer/ledger retainer/settings support/json support SOURCES
  changelog.cpp
  command_core.cpp
  commands_app.cpp
  commands_settings.cpp
  commands_store.cpp
  dispatch.cpp
  export_registry.cpp
  update_check.cpp)
find_package(CURL REQUIRED)
target_link_libraries(tallyvane_commands PUBLIC
  tallyvane_protocol tallyvane_runtime tallyvane_window_rules tallyvane_documents CURL::libcurl)

# The core behind standard input and output, for the page's browser tests. Like the window it
# reaches, through any chain of headers, nothing below the command core's header.
tallyvane_program(tallyvane-ipc-host FOLDER lib/ipc_host TRANSITIVE USES lib/commands lib/protocol support SOURCES main.cpp)
target_link_libraries(tallyvane-ipc-host PRIVATE tallyvane_commands)

# The window shell: the only code that sees GTK, GLib and WebKit.
if(TALLYVANE_BUILD_SHELL)
  include(${PROJECT_SOURCE_DIR}/src/lib/shell/shell.cmake)
endif()
