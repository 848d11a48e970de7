// Fuzz target: JPEG pictures.

#include "engine/core/image/bitmap.h"
#include "framework/app/jpeg_reader.h"
#include "harness.h"

namespace {

void readJpeg(const uint8_t* data, size_t size) {
    // The written file's name is made a host path first, and the string is kept so that its
    // characters outlive the read.
    const std::string path = fuzz::HostPath(fuzz::WriteInputFile(data, size, ".jpg"));
    if (RwBitmap* bitmap = ReadJpegBitmap(path.c_str())) RwBitmap_Destroy(bitmap);
}

}  // namespace

VELLORAN_FUZZ_TARGET(jpeg) { return fuzz::Run(data, size, readJpeg); }
