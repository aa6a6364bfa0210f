# What a build folder is for. Only what running needs is built by default; the tests, the page
# tests and the benchmarks are each asked for, and need their own packages (./run test,
# ./run bench), which a folder that asks for them requires.
option(KUV_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(KUV_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
option(KUV_TESTS "Build the unit and end-to-end tests (libgtest-dev, libgmock-dev, libvterm-dev, libpng-dev)" OFF)
option(KUV_PAGE_TESTS "Add the web pages' tests in headless Chromium (chromium, nodejs, npm ci in tools/web_tests)" OFF)
option(KUV_BENCHMARKS "Build the benchmarks (libbenchmark-dev, libvterm-dev)" OFF)

add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion -Werror)
if(KUV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(KUV_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
    -fsanitize-coverage-ignorelist=${PROJECT_SOURCE_DIR}/cmake/fuzz/coverage_ignorelist.txt
    -fsanitize-ignorelist=${PROJECT_SOURCE_DIR}/cmake/fuzz/sanitizer_ignorelist.txt)
  add_link_options(-fsanitize=address,undefined)
endif()

find_package(PkgConfig REQUIRED)
if(KUV_TESTS)
  enable_testing()
  include(GoogleTest)
  find_package(GTest REQUIRED)
  find_package(PNG REQUIRED)
endif()
# The pty tests and benchmarks read the screen as a real terminal shows it, through libvterm.
if(KUV_TESTS OR KUV_BENCHMARKS)
  pkg_check_modules(VTERM REQUIRED IMPORTED_TARGET GLOBAL vterm)
endif()
if(KUV_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()
