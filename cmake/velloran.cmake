# Each source folder is one static library named after its path; its tests are
# one GoogleTest program in the mirrored folder under tests/.

# velloran_library(NAME [DEPS lib...]): every .cpp/.c file of the calling folder.
function(velloran_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# GoogleTest, GoogleMock and the standard headers every test includes, parsed
# once per test program instead of once per source. Project headers stay out:
# a change to one would rebuild every test. (One header shared by all programs
# would not do: GCC takes a precompiled header only under the same macros, and
# the programs' libraries define different ones, SDL's _REENTRANT for one.)
set(VELLORAN_TEST_PCH
    <gtest/gtest.h> <gmock/gmock.h>
    <algorithm> <array> <cmath> <cstdint> <cstring> <functional> <map> <memory>
    <set> <string> <string_view> <utility> <vector>)

# velloran_test(NAME [DEPS lib...]): every .cpp file of the calling tests folder,
# linked with GoogleTest and registered with ctest as one test.
function(velloran_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest_main GTest::gmock)
  # Test sources are mostly GoogleTest's expanded macros: optimising them under
  # the sanitizers took two thirds of their compile time and bought nothing.
  # The libraries they test keep -O1.
  if(VELLORAN_SANITIZE)
    target_compile_options(${name} PRIVATE -O0)
  endif()
  target_precompile_headers(${name} PRIVATE ${VELLORAN_TEST_PCH})
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  # Mesa's driver keeps dynamic TLS whose tracking by the sanitizer goes stale
  # and crashes the leak checker's tracer at exit; our code has no dynamic TLS.
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp;UBSAN_OPTIONS=print_stacktrace=1;SDL_AUDIODRIVER=dummy"
    TIMEOUT 300)
endfunction()
