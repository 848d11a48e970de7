/*
 * Writes the fuzz input out as a metrics file and loads it by name, after a setup step that puts a
 * picture beside it and registers a reader for it.
 */
#include "typeface_folder.h"

#include "engine/2d/typeface.h"
#include "engine/core/image/bmp_reader.h"
#include "engine/core/image/image_registry.h"
#include "harness.h"
#include "tests/support/toolkit_2d_data.h"

namespace fuzz {

namespace {

void startTypefaces() {
    // The static's initialiser runs once per process, so later inputs reuse the picture and the
    // registration.
    static const bool started = [] {
        const std::vector<uint8_t> grid =
            test::PictureBmp(24, 16, test::GridPixels(24, 16, 8, {{5, 6}, {7}}, 0xFF, 0));
        WriteFile("fonts/grid.bmp", grid.data(), grid.size());
        return RwBitmap_RegisterFormat("bmp", RwBitmap_ReadBmp, nullptr) != 0;
    }();
    if (!started) Fail("typeface pictures cannot be read");
}

}  // namespace

Rt2dTypeface* LoadInputTypeface(const uint8_t* data, size_t size) {
    startTypefaces();
    WriteFile("fonts/input.met", data, size);
    return Rt2dTypeface_Load("input");
}

}  // namespace fuzz
