# Shared build helpers: layer checks, tests, benchmarks, fuzzers.

include(${CMAKE_CURRENT_LIST_DIR}/TfLayerCheck.cmake)

# Libraries below platform/ must never see Qt. Registered targets are checked at the end
# of configuration: a Qt library anywhere in their link closure fails the build.
set_property(GLOBAL PROPERTY TF_QT_FREE_TARGETS "")
function(tf_forbid_qt target)
  set_property(GLOBAL APPEND PROPERTY TF_QT_FREE_TARGETS ${target})
endfunction()

function(_tf_collect_links target out)
  set(seen ${${out}})
  if(NOT TARGET ${target})
    return()
  endif()
  get_target_property(libs ${target} LINK_LIBRARIES)
  get_target_property(ilibs ${target} INTERFACE_LINK_LIBRARIES)
  foreach(lib IN LISTS libs ilibs)
    if(lib AND NOT lib IN_LIST seen AND NOT lib MATCHES "NOTFOUND$")
      list(APPEND seen ${lib})
      set(${out} ${seen})
      _tf_collect_links(${lib} ${out})
      set(seen ${${out}})
    endif()
  endforeach()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(tf_check_layers)
  tf_find_include_violations(${CMAKE_SOURCE_DIR} "${TF_LAYER_ORDER}" found)
  tf_report_include_violations("${found}")
  get_property(targets GLOBAL PROPERTY TF_QT_FREE_TARGETS)
  foreach(t IN LISTS targets)
    set(all "")
    _tf_collect_links(${t} all)
    foreach(lib IN LISTS all)
      if(lib MATCHES "Qt[0-9]*::|^Qt[0-9]*[A-Z]|libQt")
        message(FATAL_ERROR "Layer violation: ${t} must not link Qt (found ${lib})")
      endif()
    endforeach()
  endforeach()
endfunction()

# tf_add_gtest(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [ENV VAR=VALUE])
# One GoogleTest executable, discovered by ctest as NAME.Suite.Case. Its main runs Qt headless
# and SDL silent unless the environment says otherwise; ENV takes one more variable.
function(tf_add_gtest name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;ENV" ${ARGN})
  if(NOT TARGET tf_gtest_main)
    add_library(tf_gtest_main STATIC ${CMAKE_SOURCE_DIR}/cmake/TfTestMain.cpp)
    target_link_libraries(tf_gtest_main PUBLIC GTest::gtest)
    target_compile_definitions(tf_gtest_main PRIVATE TF_TEST_TMP="${CMAKE_BINARY_DIR}/tests/tmp")
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} tf_gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    TF_SOURCE_DIR="${CMAKE_SOURCE_DIR}" TF_PROGRAM_DIR="${TF_PROGRAM_DIR}"
    TF_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")
  set(props TIMEOUT 300)
  if(A_ENV)
    list(LENGTH A_ENV n)
    if(n GREATER 1)
      message(FATAL_ERROR "tf_add_gtest(${name}): ENV takes one variable")
    endif()
    list(APPEND props ENVIRONMENT ${A_ENV})
  endif()
  gtest_discover_tests(${name}
    TEST_PREFIX "${name}."
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${props})
endfunction()

# tf_add_bench(NAME SOURCES ... LIBS ...): a Google Benchmark program, not part of ctest.
function(tf_add_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# tf_add_fuzzer(NAME SOURCES ... LIBS ... [SEEDS glob ...]): a libFuzzer target (configure with
# CXX=clang++). Its seeds are fuzz/seeds/NAME/ plus the SEEDS globs (relative to the source
# folder); with tests on, ctest replays every seed through the target once as fuzz_replay.NAME, so
# an input that once crashed it and was added there keeps being checked.
function(tf_add_fuzzer name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;SEEDS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  if(NOT TF_TESTS)
    return()
  endif()
  set(globs ${CMAKE_SOURCE_DIR}/fuzz/seeds/${name}/*)
  foreach(g IN LISTS A_SEEDS)
    list(APPEND globs ${CMAKE_SOURCE_DIR}/${g})
  endforeach()
  file(GLOB seeds LIST_DIRECTORIES false CONFIGURE_DEPENDS ${globs})
  if(NOT seeds)
    message(FATAL_ERROR "Fuzz target ${name} has no seeds: add some to fuzz/seeds/${name}/")
  endif()
  list(SORT seeds)
  # Files, not folders: libFuzzer then runs each once and names it, and nothing is written back.
  set(artifacts ${CMAKE_BINARY_DIR}/fuzz/artifacts/${name}/)
  file(MAKE_DIRECTORY ${artifacts})
  add_test(NAME fuzz_replay.${name}
    COMMAND ${name} -rss_limit_mb=2048 -timeout=60 -artifact_prefix=${artifacts} ${seeds})
  set_tests_properties(fuzz_replay.${name} PROPERTIES TIMEOUT 300)
endfunction()

# In the sanitized build every program gets the same sanitizer options as the test programs:
# the tests start Setup, Sweeper, tfdata and the run time as child processes. The fuzz targets
# keep their own.
function(_tf_sanitize_dir dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_sources(${t} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/TfSanitizerOptions.cpp)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    if(NOT sub MATCHES "^${CMAKE_SOURCE_DIR}/fuzz(/|$)")
      _tf_sanitize_dir(${sub})
    endif()
  endforeach()
endfunction()

function(tf_sanitize_programs)
  _tf_sanitize_dir(${CMAKE_SOURCE_DIR})
endfunction()
