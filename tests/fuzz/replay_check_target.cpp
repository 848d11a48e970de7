// Targets for the replay driver's own check: one that passes, one that fails
// inside another folder, as reads do in the harness's folder, and one that
// leaves memory no one holds; each failure must name its target and keep
// its input where the message says.

#include <cstdlib>
#include <filesystem>

#include "harness.h"

namespace {

// A block the leaking target drops; volatile, so the allocation stays.
char* volatile gDropped = nullptr;

}  // namespace

VELLORAN_FUZZ_TARGET(passes) {
    static_cast<void>(data);
    static_cast<void>(size);
    return 0;
}

VELLORAN_FUZZ_TARGET(fails_elsewhere) {
    static_cast<void>(data);
    static_cast<void>(size);
    std::filesystem::current_path("elsewhere");
    std::abort();
}

VELLORAN_FUZZ_TARGET(leaks) {
    static_cast<void>(data);
    gDropped = new char[size + 1];
    gDropped = nullptr;
    return 0;
}
