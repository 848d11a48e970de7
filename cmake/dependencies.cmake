# Third-party libraries, all from Debian's packages (scripts/deps installs them).
find_package(GTest REQUIRED)
find_package(PkgConfig REQUIRED)
