// A target that fails inside another folder, as reads do in the harness's
// folder: the replay driver's check that a failing input is kept where its
// message says.

#include <cstdlib>
#include <filesystem>

#include "harness.h"

VELLORAN_FUZZ_TARGET(fails_elsewhere) {
    static_cast<void>(data);
    static_cast<void>(size);
    std::filesystem::current_path("elsewhere");
    std::abort();
}
