// Fuzz target: BMP files, read by name as the image registry reads them.

#include <string>

#include "engine/core/image/bitmap.h"
#include "engine/core/image/bmp_reader.h"
#include "harness.h"

namespace {

void readBmp(const uint8_t* data, size_t size) {
    const std::string name = fuzz::WriteInputFile(data, size, ".bmp");
    if (RwBitmap* bitmap = RwBitmap_ReadBmp(name.c_str())) RwBitmap_Destroy(bitmap);
}

}  // namespace

VELLORAN_FUZZ_TARGET(bmp) { return fuzz::Run(data, size, readBmp); }
