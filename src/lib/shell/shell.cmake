# The window shell (GTK 3 + WebKitGTK 4.1), its built-in resources and the program itself.
# Only this library sees GTK, GLib and WebKit.
pkg_check_modules(SHELL_DEPS REQUIRED IMPORTED_TARGET gtk+-3.0 webkit2gtk-4.1>=2.40 gio-2.0)
find_program(GLIB_COMPILE_RESOURCES glib-compile-resources REQUIRED)

set(shell_dir ${PROJECT_SOURCE_DIR}/src/lib/shell)
set(shell_out ${CMAKE_BINARY_DIR}/shell_resources)
file(MAKE_DIRECTORY ${shell_out})

# The icon is drawn once, as SVG, and rendered at the sizes that are needed: 128 px for the
# window, 1024 px for the page, and the icon theme's sizes for the launcher entry (its 128 px
# icon is the window's).
set(icon_svg ${PROJECT_SOURCE_DIR}/resources/icons/tallyvane-icon.svg)
set(TALLYVANE_THEME_ICON_SIZES 16 24 32 48 64 128 256 512)
find_program(RSVG_CONVERT rsvg-convert)
if(NOT RSVG_CONVERT)
  find_program(IMAGEMAGICK_CONVERT convert REQUIRED)
endif()
set(icon_renders "")
set(icon_outputs "")
foreach(size IN LISTS TALLYVANE_THEME_ICON_SIZES ITEMS 1024)
  set(png ${shell_out}/icon-${size}.png)
  if(RSVG_CONVERT)
    list(APPEND icon_renders COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${icon_svg})
  elseif(size EQUAL 1024)
    list(APPEND icon_renders COMMAND ${IMAGEMAGICK_CONVERT} -background none -density 768 ${icon_svg} -resize 1024x1024 PNG32:${png})
  else()
    list(APPEND icon_renders COMMAND ${IMAGEMAGICK_CONVERT} -background none ${icon_svg} -resize ${size}x${size} PNG32:${png})
  endif()
  list(APPEND icon_outputs ${png})
endforeach()
set(window_icon ${shell_out}/icon-128.png)
set(app_icon ${shell_out}/icon-1024.png)
add_custom_command(OUTPUT ${icon_outputs}
  ${icon_renders}
  DEPENDS ${icon_svg}
  COMMENT "Rendering the icons")

# The page: the UI's build output when it is there, else a small page saying it is missing,
# so the program always builds. Globbed at build time, so a new UI build is picked up.
set(ui_dist ${PROJECT_SOURCE_DIR}/ui/dist)
file(GLOB_RECURSE ui_dist_files CONFIGURE_DEPENDS ${ui_dist}/*)
if(EXISTS ${ui_dist}/index.html)
  set(page_dir ${ui_dist})
  set(TALLYVANE_PLACEHOLDER_PAGE OFF)
else()
  set(page_dir ${PROJECT_SOURCE_DIR}/resources/page-placeholder)
  set(TALLYVANE_PLACEHOLDER_PAGE ON)
  message(STATUS "ui/dist is missing: the program embeds the placeholder page")
endif()
file(GLOB_RECURSE page_files RELATIVE ${page_dir} CONFIGURE_DEPENDS ${page_dir}/*)

set(resource_entries "")
set(resource_inputs ${window_icon} ${app_icon} ${shell_dir}/bridge_shim.js)
foreach(file IN LISTS page_files)
  # Already compressed formats are stored as they are.
  if(file MATCHES "\\.(png|jpe?g|gif|webp|ico|woff2?)$")
    set(compressed "")
  else()
    set(compressed " compressed=\"true\"")
  endif()
  string(APPEND resource_entries "    <file alias=\"page/${file}\"${compressed}>${page_dir}/${file}</file>\n")
  list(APPEND resource_inputs ${page_dir}/${file})
endforeach()
if(NOT "app-icon.png" IN_LIST page_files)
  # The application icon on the page's own origin.
  string(APPEND resource_entries "    <file alias=\"page/app-icon.png\">${app_icon}</file>\n")
endif()
string(APPEND resource_entries "    <file alias=\"icons/window-128.png\">${window_icon}</file>\n")
string(APPEND resource_entries "    <file alias=\"icons/app-icon-1024.png\">${app_icon}</file>\n")
string(APPEND resource_entries "    <file alias=\"bridge.js\" compressed=\"true\">${shell_dir}/bridge_shim.js</file>\n")
file(CONFIGURE OUTPUT ${shell_out}/tallyvane.gresource.xml CONTENT
"<?xml version=\"1.0\" encoding=\"UTF-8\"?>
<gresources>
  <gresource prefix=\"/com/tallyvane/desktop\">
@resource_entries@  </gresource>
</gresources>
" @ONLY)

add_custom_command(OUTPUT ${shell_out}/tallyvane_resources.c
  COMMAND ${GLIB_COMPILE_RESOURCES} --generate-source --manual-register --c-name tallyvane_shell
          --target=${shell_out}/tallyvane_resources.c ${shell_out}/tallyvane.gresource.xml
  DEPENDS ${shell_out}/tallyvane.gresource.xml ${resource_inputs}
  COMMENT "Building the program's resources")

tallyvane_library(tallyvane_shell FOLDER lib/shell WINDOW TRANSITIVE
  USES lib/commands lib/protocol lib/window_rules support SOURCES
  app.cpp
  bridge.cpp
  close_guard.cpp
  main_thread.cpp
  main_window.cpp
  page_assets.cpp
  session_signals.cpp
  startup_notice.cpp
  system_desktop.cpp
  uri_schemes.cpp
  window_fit.cpp)
target_sources(tallyvane_shell PRIVATE ${shell_out}/tallyvane_resources.c)
target_link_libraries(tallyvane_shell PUBLIC PkgConfig::SHELL_DEPS nlohmann_json::nlohmann_json Threads::Threads)
target_link_libraries(tallyvane_shell PUBLIC tallyvane_commands tallyvane_window_rules)

add_executable(tallyvane ${shell_dir}/main.cpp)
tallyvane_listed(${shell_dir}/main.cpp)
target_link_libraries(tallyvane PRIVATE tallyvane_shell)
set_target_properties(tallyvane PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
