# The heavy outside headers (nlohmann-json, fmt, GoogleTest and GoogleMock, Magick++), compiled once
# per build folder and read by every target of a family instead of parsed again in each unit.
#
# GCC takes a precompiled header only in a compile whose options and macros agree with the ones it
# was made with, and silently parses the headers again in any other (-Winvalid-pch, which CMake
# adds, says why). So each family is made by a target of its own that has only the usage
# requirements every member has (fmt's FMT_SHARED, GoogleTest's GTEST_HAS_PTHREAD, Magick++'s
# -fopenmp), and a member may add macros of its own that none of these headers reads.
# -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds without them.
#
# Only libraries that use the JSON layer take the headers: a library below it would compile with
# nlohmann-json present without including it, and the include check could not see that.

set(tallyvane_pch_dir ${CMAKE_CURRENT_LIST_DIR}/pch)
set(tallyvane_pch_std <algorithm> <chrono> <cstdint> <filesystem> <functional> <map> <memory>
    <optional> <string> <string_view> <utility> <vector>)

# The libraries and programs on the JSON layer.
add_library(tallyvane_pch_core OBJECT ${tallyvane_pch_dir}/pch_core.cpp)
target_link_libraries(tallyvane_pch_core PRIVATE fmt::fmt nlohmann_json::nlohmann_json)
target_precompile_headers(tallyvane_pch_core PRIVATE <nlohmann/json.hpp> <fmt/format.h> ${tallyvane_pch_std})

# The test programs; the ones that draw test images with Magick++ apart, as it compiles with -fopenmp.
add_library(tallyvane_pch_tests OBJECT ${tallyvane_pch_dir}/pch_tests.cpp)
target_link_libraries(tallyvane_pch_tests PRIVATE fmt::fmt nlohmann_json::nlohmann_json GTest::gtest GTest::gmock)
target_precompile_headers(tallyvane_pch_tests PRIVATE
  <gmock/gmock.h> <gtest/gtest.h> <nlohmann/json.hpp> <fmt/format.h> ${tallyvane_pch_std})

add_library(tallyvane_pch_image_tests OBJECT ${tallyvane_pch_dir}/pch_image_tests.cpp)
target_link_libraries(tallyvane_pch_image_tests PRIVATE
  fmt::fmt nlohmann_json::nlohmann_json GTest::gtest GTest::gmock PkgConfig::MAGICKPP)
# Magick++ last: it includes <assert.h> inside a namespace of its own, so the standard library's
# must come first.
target_precompile_headers(tallyvane_pch_image_tests PRIVATE
  <gmock/gmock.h> <gtest/gtest.h> <nlohmann/json.hpp> <fmt/format.h> ${tallyvane_pch_std} <cassert> <Magick++.h>)

# tallyvane_precompiled(<family> <target>...): the targets read the family's headers.
function(tallyvane_precompiled family)
  foreach(target IN LISTS ARGN)
    target_precompile_headers(${target} REUSE_FROM tallyvane_pch_${family})
  endforeach()
endfunction()

# Made as the test programs are compiled: GCC refuses a header made at another optimisation.
target_compile_options(tallyvane_pch_tests PRIVATE ${TALLYVANE_TEST_COMPILE_OPTIONS} ${TALLYVANE_TEST_PROGRAM_OPTIONS})
target_compile_options(tallyvane_pch_image_tests PRIVATE ${TALLYVANE_TEST_COMPILE_OPTIONS} ${TALLYVANE_TEST_PROGRAM_OPTIONS})

# The support library and its date fuzz target stand below the JSON layer, and the window's
# targets compile with GTK's -pthread: they take none.
tallyvane_precompiled(core
  tallyvane_json tallyvane_settings tallyvane_ledger tallyvane_billing tallyvane_documents
  tallyvane_protocol tallyvane_runtime tallyvane_window_rules tallyvane_commands tallyvane-ipc-host
  fuzz_branding_image fuzz_command_args fuzz_data_file fuzz_document_texts fuzz_hours fuzz_invoice_documents
  fuzz_legacy_settings fuzz_money_text fuzz_period_csv fuzz_settings_file fuzz_update_manifest)
if(TALLYVANE_BUILD_BENCH)
  tallyvane_precompiled(core tallyvane_bench_fixture tallyvane_bench_ledger)
  if(TARGET tallyvane_bench)
    tallyvane_precompiled(core tallyvane_bench)
  endif()
endif()
tallyvane_precompiled(tests
  test_support test_json test_settings test_ledger test_billing test_protocol test_runtime
  test_window_rules)
tallyvane_precompiled(image_tests test_branding test_documents test_commands)
