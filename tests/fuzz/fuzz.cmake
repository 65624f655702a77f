# Fuzz targets for the readers of outside input: one program per "<name>_fuzz.cpp" listed below,
# each a LLVMFuzzerTestOneInput. By default each is linked with a small runner and its saved inputs
# (corpus/<name>/) run as a unit test, on any compiler. With TALLYVANE_LIBFUZZER (clang,
# see scripts/fuzz) they are libFuzzer programs instead, and the test replays the corpus.
option(TALLYVANE_LIBFUZZER "Build the fuzz targets as libFuzzer programs (clang)" OFF)

# Each target and the library it drives.
set(tallyvane_fuzz_targets
  branding_image:tallyvane_branding
  command_args:tallyvane_commands
  data_file:tallyvane_ledger
  date:tallyvane_support
  document_texts:tallyvane_documents
  hours:tallyvane_ledger
  invoice_documents:tallyvane_documents
  legacy_settings:tallyvane_settings
  money_text:tallyvane_documents
  period_csv:tallyvane_documents
  settings_file:tallyvane_settings
  update_manifest:tallyvane_commands)

tallyvane_listed(${CMAKE_CURRENT_LIST_DIR}/fuzz_runner.cpp)
foreach(target IN LISTS tallyvane_fuzz_targets)
  string(REPLACE ":" ";" target ${target})
  list(GET target 0 name)
  list(GET target 1 library)
  set(source ${CMAKE_CURRENT_LIST_DIR}/${name}_fuzz.cpp)
  set(program fuzz_${name})
  set(corpus ${CMAKE_CURRENT_LIST_DIR}/corpus/${name})
  add_executable(${program} ${source})
  target_include_directories(${program} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
  target_link_libraries(${program} PRIVATE ${library})
  if(TALLYVANE_LIBFUZZER)
    # libFuzzer's main comes in at the link only: the sources are instrumented by the
    # -fsanitize=fuzzer-no-link every unit of the build has (scripts/fuzz), so they compile with
    # the very options of the precompiled headers they share, which clang insists on.
    target_link_options(${program} PRIVATE -fsanitize=fuzzer)
    add_test(NAME fuzz_corpus_${name} COMMAND ${program} -runs=0 ${corpus})
  else()
    target_sources(${program} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/fuzz_runner.cpp)
    add_test(NAME fuzz_corpus_${name} COMMAND ${program} ${corpus})
  endif()
  tallyvane_listed(${source})
  set_tests_properties(fuzz_corpus_${name} PROPERTIES LABELS unit)
endforeach()
