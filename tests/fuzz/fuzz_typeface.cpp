// Fuzz target: ".met" typeface metrics, read from the toolkit's typeface
// folder, where a glyph grid picture ("grid") waits for those that name one.
// The target's own start lets textures be read from ".bmp" files.

#include "engine/2d/typeface.h"
#include "engine/core/image/bmp_reader.h"
#include "engine/core/image/image_registry.h"
#include "harness.h"
#include "tests/support/toolkit_2d_data.h"

namespace {

void startTypefaces() {
    static const bool started = [] {
        const std::vector<uint8_t> grid =
            test::PictureBmp(24, 16, test::GridPixels(24, 16, 8, {{5, 6}, {7}}, 0xFF, 0));
        fuzz::WriteFile("fonts/grid.bmp", grid.data(), grid.size());
        return RwBitmap_RegisterFormat("bmp", RwBitmap_ReadBmp, nullptr) != 0;
    }();
    if (!started) fuzz::Fail("typeface pictures cannot be read");
}

void read(const uint8_t* data, size_t size) {
    startTypefaces();
    fuzz::WriteFile("fonts/input.met", data, size);
    if (Rt2dTypeface* typeface = Rt2dTypeface_Load("input")) Rt2dTypeface_Destroy(typeface);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::Run(data, size, read);
}
