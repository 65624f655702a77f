# Start-up, dispatch and runtime: no GTK, GLib or WebKit here.
tallyvane_layer(tallyvane_commands src/lib)
if(TARGET tallyvane_commands)
  find_package(CURL REQUIRED)
  target_link_libraries(tallyvane_commands PUBLIC tallyvane_retainer CURL::libcurl)
endif()

# The window shell: the only code that sees GTK, GLib and WebKit.
if(TALLYVANE_BUILD_SHELL)
  include(${PROJECT_SOURCE_DIR}/src/lib/shell/shell.cmake OPTIONAL)
endif()
