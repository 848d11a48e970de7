# Use ccache when it is installed; rebuilds of an unchanged tree then cost little.
# Paths below the source folder are hashed relative to it and the build folder is
# left out of the hash, so a second clone on the same machine hits the cache too.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=true
      ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
  # A unity unit includes its sources by absolute path, so __FILE__ (in every
  # GoogleTest assertion) put the clone's folder into the preprocessed code and
  # no test program of another clone hit the cache; relative to the checkout
  # it is the same in every clone.
  add_compile_options(-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)
endif()
