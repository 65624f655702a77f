# How the program's libraries are declared, and the check that every source file is built.
#
# Every library (and a program of a folder of its own) is one folder of src/ whose sources are
# listed by name, and says which folders it may use. Building it checks that no file of the folder
# includes a header from a folder outside those (for a transport, nor reaches one through any
# chain of headers; cmake/check_includes.cmake), so the dependencies point one way; linking names
# the same libraries. A .cpp file under src/ or tests/ that no list names stops the configure
# step, so a misnamed or nested file cannot drop out of the build unseen.

# tallyvane_library(<name> FOLDER <folder under src/> SOURCES <file>... [USES <folder>...] [WINDOW]
#                   [TRANSITIVE])
# WINDOW: the folder may include GTK, GLib and WebKit; no other may.
# TRANSITIVE: what the folder's files reach through the headers of USES is held to USES too, so
# the room sees nothing of the rooms below the ones it uses (the transports).
function(tallyvane_library name)
  cmake_parse_arguments(arg "WINDOW;TRANSITIVE" "FOLDER" "SOURCES;USES" ${ARGN})
  set(folder ${PROJECT_SOURCE_DIR}/src/${arg_FOLDER})
  list(TRANSFORM arg_SOURCES PREPEND ${folder}/)
  add_library(${name} STATIC ${arg_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  tallyvane_listed(${arg_SOURCES})
  tallyvane_check_includes(${name} ${arg_FOLDER} "${arg_USES}" "${arg_WINDOW}" "${arg_TRANSITIVE}")
endfunction()

# tallyvane_program(<name> FOLDER <folder under src/> SOURCES <file>... [USES <folder>...] [TRANSITIVE])
# A program of its own folder, whose includes are checked as a library's are.
function(tallyvane_program name)
  cmake_parse_arguments(arg "TRANSITIVE" "FOLDER" "SOURCES;USES" ${ARGN})
  list(TRANSFORM arg_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/src/${arg_FOLDER}/)
  add_executable(${name} ${arg_SOURCES})
  tallyvane_listed(${arg_SOURCES})
  tallyvane_check_includes(${name} ${arg_FOLDER} "${arg_USES}" FALSE "${arg_TRANSITIVE}")
endfunction()

# Building <target> first checks what the files of src/<folder> include.
function(tallyvane_check_includes target folder uses window transitive)
  file(GLOB checked CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.h ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
  if(transitive)
    # A chain leaves the allowed folders only from a header of one of them: a change to any of
    # those headers checks again.
    foreach(use IN LISTS uses)
      file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${use}/*.h)
      list(APPEND checked ${headers})
    endforeach()
  endif()
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/include_checks)
  set(stamp ${CMAKE_BINARY_DIR}/include_checks/${target}.checked)
  string(REPLACE ";" "," uses "${uses}")
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR}/src -DFOLDER=${folder} "-DUSES=${uses}"
            -DWINDOW=${window} "-DTRANSITIVE=${transitive}" -DSTAMP=${stamp} -P ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake
    DEPENDS ${checked} ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake
    COMMENT "Checking what src/${folder} includes"
    VERBATIM)
  add_custom_target(${target}_includes DEPENDS ${stamp})
  add_dependencies(${target} ${target}_includes)
endfunction()

# Records source files as named by a list of the build.
function(tallyvane_listed)
  set_property(GLOBAL APPEND PROPERTY TALLYVANE_LISTED_SOURCES ${ARGN})
endfunction()

# Stops the configure step when a .cpp or .c file under src/ or tests/ is in no list. The window's
# folders and the checks of what installs (which installs the window's program) are left out when
# the shell is not built.
function(tallyvane_check_every_source_listed)
  file(GLOB_RECURSE present CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.c
       ${PROJECT_SOURCE_DIR}/tests/*.cpp ${PROJECT_SOURCE_DIR}/tests/*.c)
  if(NOT TALLYVANE_BUILD_SHELL)
    list(FILTER present EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/((src|tests)/lib/shell|tests/install)/")
  endif()
  get_property(listed GLOBAL PROPERTY TALLYVANE_LISTED_SOURCES)
  list(REMOVE_ITEM present ${listed})
  if(present)
    list(TRANSFORM present REPLACE "^${PROJECT_SOURCE_DIR}/" "")
    list(JOIN present "\n  " shown)
    message(FATAL_ERROR "These files are in no source list of the build:\n  ${shown}")
  endif()
endfunction()
