# Link with LLVM's lld when it is installed (scripts/deps installs it): the
# sanitizer build links a hundred test programs against the static libraries,
# and lld takes less than half GNU ld's processor time for each.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld VELLORAN_HAVE_LLD)
if(VELLORAN_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()
