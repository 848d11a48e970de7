# Each source folder is one static library named after its path; its tests are
# one GoogleTest program in the mirrored folder under tests/.

# How the sanitizer's allocator keeps memory in every sanitized test and fuzz
# replay. By default it gives its free pages back to the system every five
# seconds, and the next allocations fault them in again zeroed: that was most
# of the tests' system time (the mkdata tests: 58 user and 30 system
# processor seconds with it, 39 and 9 without). Keeping them finds the same
# faults; a process only holds its peak memory until it exits.
set(VELLORAN_ASAN_ALLOCATOR "allocator_release_to_os_interval_ms=-1")

# Every ctest entry runs through this launcher, on an X server of its own: a
# program sharing a display with another test's would see that test's boxes
# take the keyboard from its window.
set(VELLORAN_OWN_DISPLAY ${PROJECT_SOURCE_DIR}/tests/run_on_own_display.sh)

# velloran_library(NAME [DEPS lib...]): every .cpp/.c file of the calling folder.
function(velloran_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  velloran_unity(${name})
endfunction()

# velloran_test(NAME [SHARDS n] [UNCHECKED_RETURNS] [DEPS lib...]): every .cpp
# file of the calling tests folder, linked with GoogleTest and registered with
# ctest as one test, or as n tests each running its share of the program's
# tests (GoogleTest's sharding), so that no entry of a large program runs near
# the time limit. UNCHECKED_RETURNS: the program's stack frames are not kept
# for checking after their function returns (see below).
function(velloran_test name)
  cmake_parse_arguments(ARG "UNCHECKED_RETURNS" "SHARDS" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest_main GTest::gmock)
  # Test sources are mostly GoogleTest's expanded macros: optimising them under
  # the sanitizers took two thirds of their compile time and bought nothing.
  # The libraries they test keep -O1.
  if(VELLORAN_SANITIZE)
    target_compile_options(${name} PRIVATE -O0)
  endif()
  velloran_unity(${name})
  # Mesa's driver keeps dynamic TLS whose tracking by the sanitizer goes stale
  # and crashes the leak checker's tracer at exit; our code has no dynamic TLS.
  # Freed memory waits in a 32 MB quarantine (the default is 256) before it
  # is reused: a read through a dangling pointer is caught for many tests
  # after the free, and the allocator reuses memory it has already touched
  # instead of faulting in fresh pages (a fifth of an organiser program's
  # processor time). Returns keep their checked stack frames, except in the
  # programs that boot or play the whole program for minutes: there the
  # checked frames took a quarter to a third of the processor time (the
  # road's second run, three runs each way in turn: 45-65 CPU-s with them,
  # 37-41 without; the boot tests' damaged-data shard 110 against 100), and
  # no fault they caught is on record.
  set(checked_returns 1)
  if(ARG_UNCHECKED_RETURNS)
    set(checked_returns 0)
  endif()
  set(environment
      "ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=${checked_returns}:intercept_tls_get_addr=0:quarantine_size_mb=32:${VELLORAN_ASAN_ALLOCATOR}"
      "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp"
      "UBSAN_OPTIONS=print_stacktrace=1" "SDL_AUDIODRIVER=dummy")
  if(NOT ARG_SHARDS OR ARG_SHARDS LESS 2)
    velloran_register_test(${name} ${name} "${environment}")
    return()
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(shard RANGE ${last})
    velloran_register_test(${name}_shard${shard} ${name}
      "${environment};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard}")
  endforeach()
endfunction()

function(velloran_register_test test program environment)
  add_test(NAME ${test} COMMAND ${VELLORAN_OWN_DISPLAY} $<TARGET_FILE:${program}>
           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${test} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 300)
endfunction()

# velloran_unity(TARGET): with VELLORAN_UNITY, the target's sources compile as
# one combined unit, so the standard, engine and test framework headers are
# parsed once per library or program instead of once per file. The files of
# one target therefore share one namespace: a file-local name (anonymous
# namespace, static) is unique within its library, and helpers two test files
# need live in one shared file, never twice.
function(velloran_unity target)
  if(VELLORAN_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
  endif()
endfunction()

# velloran_refuse_link(TARGET LIBRARY): the configuration stops when TARGET
# links LIBRARY, directly or through any library it links.
function(velloran_refuse_link target library)
  set(pending ${target})
  set(seen "")
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    if(current STREQUAL library)
      message(FATAL_ERROR "${target} links ${library}, which only tests may link")
    endif()
    get_target_property(imported ${current} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(links ${current} LINK_LIBRARIES)
    if(links)
      # A static library's private links come as $<LINK_ONLY:name>.
      string(REGEX REPLACE "\\$<LINK_ONLY:([^>]*)>" "\\1" links "${links}")
      list(APPEND pending ${links})
    endif()
  endwhile()
endfunction()
