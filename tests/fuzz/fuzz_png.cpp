// Fuzz target: PNG files, read by name as the image registry reads them.

#include <string>

#include "engine/core/image/bitmap.h"
#include "engine/core/image/png_reader.h"
#include "harness.h"

namespace {

void readPng(const uint8_t* data, size_t size) {
    const std::string name = fuzz::WriteInputFile(data, size, ".png");
    if (RwBitmap* bitmap = RwBitmap_ReadPng(name.c_str())) RwBitmap_Destroy(bitmap);
}

}  // namespace

VELLORAN_FUZZ_TARGET(png) { return fuzz::Run(data, size, readPng); }
