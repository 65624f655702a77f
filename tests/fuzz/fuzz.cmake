# Fuzz targets for the readers of outside input: one program per "<name>_fuzz.cpp", each a
# LLVMFuzzerTestOneInput. By default each is linked with a small runner and its saved inputs
# (corpus/<name>/) run as a unit test, on any compiler. With TALLYVANE_LIBFUZZER (clang,
# see scripts/fuzz) they are libFuzzer programs instead, and the test replays the corpus.
option(TALLYVANE_LIBFUZZER "Build the fuzz targets as libFuzzer programs (clang)" OFF)

# The targets that drive the command layer (the dispatcher, the update check) need it built.
set(tallyvane_fuzz_on_commands command_args update_manifest)

file(GLOB tallyvane_fuzz_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_fuzz.cpp)
foreach(source ${tallyvane_fuzz_sources})
  get_filename_component(stem ${source} NAME_WE)
  string(REGEX REPLACE "_fuzz$" "" name ${stem})
  set(program fuzz_${name})
  set(corpus ${CMAKE_CURRENT_LIST_DIR}/corpus/${name})
  set(library tallyvane_retainer)
  if(name IN_LIST tallyvane_fuzz_on_commands)
    if(NOT TARGET tallyvane_commands)
      continue()
    endif()
    set(library tallyvane_commands)
  endif()
  add_executable(${program} ${source})
  target_include_directories(${program} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
  target_link_libraries(${program} PRIVATE ${library})
  if(TALLYVANE_LIBFUZZER)
    target_compile_options(${program} PRIVATE -fsanitize=fuzzer)
    target_link_options(${program} PRIVATE -fsanitize=fuzzer)
    add_test(NAME fuzz_corpus_${name} COMMAND ${program} -runs=0 ${corpus})
  else()
    target_sources(${program} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/fuzz_runner.cpp)
    add_test(NAME fuzz_corpus_${name} COMMAND ${program} ${corpus})
  endif()
  set_tests_properties(fuzz_corpus_${name} PROPERTIES LABELS unit)
endforeach()
