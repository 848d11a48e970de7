// Fuzz target: DDS files.

#include "engine/core/image/surface.h"
#include "engine/d3d9/dds_reader.h"
#include "harness.h"

namespace {

void readDds(const uint8_t* data, size_t size) {
    fuzz::InputStream input(data, size);
    // The bytes go straight to the reader with no chunk search, since a DDS file has no chunk
    // header.
    if (RwSurface* surface = RwSurface_ReadDds(input.get())) RwSurface_Destroy(surface);
}

}  // namespace

VELLORAN_FUZZ_TARGET(dds) { return fuzz::Run(data, size, readDds); }
