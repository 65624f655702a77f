# Start-up, dispatch and runtime: no GTK, GLib or WebKit here.
tallyvane_layer(tallyvane_commands src/lib)
if(TARGET tallyvane_commands)
  find_package(CURL REQUIRED)
  target_link_libraries(tallyvane_commands PUBLIC tallyvane_retainer CURL::libcurl)
  target_compile_definitions(tallyvane_commands PUBLIC TALLYVANE_APP_VERSION="${PROJECT_VERSION}")

  # The core behind standard input and output, for the page's browser tests.
  add_executable(tallyvane-ipc-host ${PROJECT_SOURCE_DIR}/src/lib/ipc_host/main.cpp)
  target_link_libraries(tallyvane-ipc-host PRIVATE tallyvane_commands)
endif()

# The window shell: the only code that sees GTK, GLib and WebKit.
if(TALLYVANE_BUILD_SHELL)
  include(${PROJECT_SOURCE_DIR}/src/lib/shell/shell.cmake OPTIONAL)
endif()
