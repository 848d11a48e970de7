# Warnings every target of the project builds with.
add_compile_options(-Wall -Wextra)

# GCC 12 at -O2 reports its own libstdc++ string concatenation and vector
# writes (-Wrestrict, -Wstringop-overflow) from code that is correct; the
# reports stop with GCC 13.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict -Wno-stringop-overflow)
endif()
