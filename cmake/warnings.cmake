# Warnings every target of the project builds with.
add_compile_options(-Wall -Wextra -Wshadow)

# The sanitizer build (scripts/test, CI) stops on any warning, so none slips
# in. The program's Release build does not: a player's newer compiler may warn
# where ours did not, and that must never stop the build.
if(VELLORAN_SANITIZE)
  add_compile_options(-Werror)
endif()

# GCC 12 at -O2 reports its own libstdc++ string concatenation and vector
# writes (-Wrestrict, -Wstringop-overflow) from code that is correct; the
# reports stop with GCC 13.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict -Wno-stringop-overflow)
endif()
