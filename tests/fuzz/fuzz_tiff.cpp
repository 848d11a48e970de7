// Fuzz target: TIFF files, read by name as the image registry reads them.

#include <string>

#include "engine/core/image/bitmap.h"
#include "engine/core/image/tiff_reader.h"
#include "harness.h"

namespace {

void readTiff(const uint8_t* data, size_t size) {
    const std::string name = fuzz::WriteInputFile(data, size, ".tiff");
    if (RwBitmap* bitmap = RwBitmap_ReadTiff(name.c_str())) RwBitmap_Destroy(bitmap);
}

}  // namespace

VELLORAN_FUZZ_TARGET(tiff) { return fuzz::Run(data, size, readTiff); }
