// mkdata <dir>: writes the sample data directory into dir.
// mkdata --stamp: prints the stamp its directories carry.

#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/logo_movie.h"
#include "tools/mkdata/story_data.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--stamp") == 0) {
        std::printf("%s\n", kMkdataStamp);
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkdata <dir> | mkdata --stamp\n");
        return 2;
    }
    // The movies are only for the program (the tests' boots go without them).
    if (!Mkdata_WriteDataDirectory(argv[1]) || !Mkdata_WriteLogoMovie(argv[1]) ||
        !Mkdata_WriteStoryMovies(argv[1])) {
        std::fprintf(stderr, "mkdata: cannot write the data directory %s\n", argv[1]);
        return 1;
    }
    return 0;
}
