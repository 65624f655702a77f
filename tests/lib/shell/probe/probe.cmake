# The window probe: a test build of the program for the window tests (never installed).
add_executable(tallyvane_window_probe ${CMAKE_CURRENT_LIST_DIR}/window_probe.cpp)
tallyvane_listed(${CMAKE_CURRENT_LIST_DIR}/window_probe.cpp)
target_link_libraries(tallyvane_window_probe PRIVATE tallyvane_shell)
# Tests never attach to a copy of the program the user is running.
target_compile_definitions(tallyvane_window_probe PRIVATE TALLYVANE_TEST_APP_ID="com.tallyvane.desktop.test")
add_dependencies(test_shell tallyvane_window_probe tallyvane)
target_compile_definitions(test_shell PRIVATE
  TALLYVANE_WINDOW_PROBE="$<TARGET_FILE:tallyvane_window_probe>"
  TALLYVANE_PROGRAM="$<TARGET_FILE:tallyvane>"
  TALLYVANE_ROADS_DIR="${CMAKE_CURRENT_LIST_DIR}/../roads")
