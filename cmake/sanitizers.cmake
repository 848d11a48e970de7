# scripts/test builds the whole tree with ASan and UBSan at -O1. Debug
# information is line tables and functions (-g1): the sanitizers' reports and
# backtraces keep their files and lines, and the compiler skips tracking
# locals, which cost a fifth of the libraries' compile time. GCC's
# "undefined" leaves out float-to-integer conversions out of range (a NaN to a
# byte) and float division by zero: both are asked for by name, and every
# finding stops the program.
if(VELLORAN_SANITIZE)
  set(VELLORAN_SANITIZERS address,undefined,float-cast-overflow,float-divide-by-zero)
  add_compile_options(-fsanitize=${VELLORAN_SANITIZERS} -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined,float-cast-overflow,float-divide-by-zero -O1 -g1)
  add_link_options(-fsanitize=${VELLORAN_SANITIZERS})
endif()
