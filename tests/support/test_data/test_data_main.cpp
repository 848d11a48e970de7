// test_data <dir>: writes the data directory the shell tests copy, once a
// build, so the programs that use it do not each write their own.

#include <cstdio>

#include "tools/mkdata/data_directory.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: test_data <dir>\n");
        return 2;
    }
    if (!Mkdata_WriteDataDirectory(argv[1])) {
        std::fprintf(stderr, "test_data: cannot write the data directory %s\n", argv[1]);
        return 1;
    }
    return 0;
}
