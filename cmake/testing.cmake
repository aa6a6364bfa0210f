# Tests, benchmarks and fuzz targets. Each module's tests sit in its tests/ folder, whose
# CMakeLists.txt returns at once unless KUV_TESTS is on.

# A module's tests: every *_test.cpp of the calling tests/ folder in one program, linked with the
# libraries given. A test that runs into the time limit hangs: the slowest run a real program for
# a minute or two.
function(kuv_tests name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest_main)
  gtest_discover_tests(${name} PROPERTIES TIMEOUT 400)
endfunction()

# A program's tests/*.cpp make <name>_tests on the headless host.
function(kuv_program_tests name)
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name}_tests ${test_sources})
  target_link_libraries(${name}_tests PRIVATE ${name}_lib host_headless GTest::gtest_main)
  target_compile_definitions(${name}_tests PRIVATE
    KUV_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data" KUV_PACK_DIR="${KUV_PACK_DIR}")
  gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60)
endfunction()

# A program's tests/pty/*.cpp: the real binary on a pseudo-terminal, read through libvterm. The
# test gets the binary's path as KUV_PROGRAM; further definitions follow.
function(kuv_program_pty_tests name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/pty/*.cpp)
  add_executable(${name}_pty_tests ${sources})
  target_link_libraries(${name}_pty_tests PRIVATE terminal_test_support GTest::gtest_main)
  target_compile_definitions(${name}_pty_tests PRIVATE KUV_PROGRAM="$<TARGET_FILE:${name}>" ${ARGN})
  add_dependencies(${name}_pty_tests ${name})
  gtest_discover_tests(${name}_pty_tests PROPERTIES TIMEOUT 400)
endfunction()

# A Google Benchmark program; ./run bench runs every one of them.
function(kuv_benchmark name)
  if(KUV_BENCHMARKS)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE benchmark::benchmark)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  endif()
endfunction()

# A libFuzzer target, built only with KUV_FUZZ; ./run fuzz builds target fuzz_all and runs every
# one of them briefly.
if(KUV_FUZZ)
  add_custom_target(fuzz_all)
endif()
function(kuv_fuzz_target name)
  if(KUV_FUZZ)
    add_executable(${name} ${ARGN})
    add_dependencies(fuzz_all ${name})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  endif()
endfunction()
