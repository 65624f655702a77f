# The commands, their dispatch and the runtime behind both transports (the window's bridge and
# the test host): no GTK, GLib or WebKit here.
tallyvane_library(tallyvane_commands FOLDER lib
  USES retainer/documents retainer/billing retainer/branding retainer/ledger retainer/settings support/json support SOURCES
  asset_scope.cpp
  changelog.cpp
  command_args.cpp
  command_core.cpp
  command_envelope.cpp
  command_result.cpp
  commands_app.cpp
  commands_settings.cpp
  commands_store.cpp
  dispatch.cpp
  export_registry.cpp
  media_types.cpp
  navigation_policy.cpp
  rendering_choice.cpp
  runtime.cpp
  shell_commands.cpp
  shell_permissions.cpp
  store_state.cpp
  update_check.cpp
  window_closing.cpp)
find_package(CURL REQUIRED)
target_link_libraries(tallyvane_commands PUBLIC tallyvane_documents CURL::libcurl)
target_compile_definitions(tallyvane_commands PUBLIC TALLYVANE_APP_VERSION="${PROJECT_VERSION}")

# The core behind standard input and output, for the page's browser tests.
tallyvane_program(tallyvane-ipc-host FOLDER lib/ipc_host USES lib support SOURCES main.cpp)
target_link_libraries(tallyvane-ipc-host PRIVATE tallyvane_commands)

# The window shell: the only code that sees GTK, GLib and WebKit.
if(TALLYVANE_BUILD_SHELL)
  include(${PROJECT_SOURCE_DIR}/src/lib/shell/shell.cmake)
endif()
