# Shared helpers for the project's targets.

# Engine and game code: no exceptions, the project's warnings.
function(tarnel_engine_code target)
  target_compile_options(${target} PRIVATE -fno-exceptions)
endfunction()

# A GoogleTest program registered with CTest, one test per case. Every program carries the
# sanitizer options, the leak suppressions for the display's libraries among them, since any of
# them may open a window.
function(tarnel_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/tests/SanitizerOptions.cpp)
  target_compile_definitions(${name} PRIVATE TARNEL_LSAN_SUPPRESSIONS="${CMAKE_SOURCE_DIR}/tests/lsan.supp")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# A libFuzzer target replayed over its seeds and regression inputs, then fuzzed briefly.
set(TARNEL_FUZZ_SECONDS 20 CACHE STRING "Seconds each fuzz target runs in the bounded test run")
function(tarnel_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set(seeds ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
  set(regressions ${CMAKE_SOURCE_DIR}/fuzz/regressions/${name})
  set(work ${CMAKE_BINARY_DIR}/fuzz-work/${name})
  file(MAKE_DIRECTORY ${work})
  set(replay ${seeds})
  if(EXISTS ${regressions})
    list(APPEND replay ${regressions})
  endif()
  add_test(NAME ${name}.replay COMMAND ${name} -runs=0 ${replay})
  add_test(NAME ${name}.fuzz
           COMMAND ${name} -max_total_time=${TARNEL_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048
                   -print_final_stats=1 ${work} ${seeds})
  set_tests_properties(${name}.fuzz PROPERTIES DEPENDS ${name}.replay TIMEOUT 600)
endfunction()
