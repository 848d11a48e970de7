// Fuzz target: ".met" typeface metrics, read from the toolkit's typeface
// folder, where a glyph grid picture ("grid") waits for those that name one.

#include "engine/2d/typeface.h"
#include "harness.h"
#include "tests/support/toolkit_2d_data.h"

namespace {

void writeGrid() {
    static const bool written = [] {
        const std::vector<uint8_t> grid =
            test::PictureBmp(24, 16, test::GridPixels(24, 16, 8, {{5, 6}, {7}}, 0xFF, 0));
        fuzz::WriteFile("fonts/grid.bmp", grid.data(), grid.size());
        return true;
    }();
    (void)written;
}

void read(const uint8_t* data, size_t size) {
    writeGrid();
    fuzz::WriteFile("fonts/input.met", data, size);
    if (Rt2dTypeface* typeface = Rt2dTypeface_Load("input")) Rt2dTypeface_Destroy(typeface);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::Run(data, size, read);
}
