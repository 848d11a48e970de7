// Fuzz target: camera chunks.

#include "engine/core/camera.h"
#include "engine/core/camera_stream.h"
#include "engine/core/chunk.h"
#include "harness.h"

namespace {

void readCamera(const uint8_t* data, size_t size) {
    fuzz::InputStream input(data, size);
    // Input without a camera chunk ends here. A camera that is read belongs to this function,
    // which destroys it before the stream goes.
    if (!fuzz::FindChunk(input.get(), RW_CHUNK_CAMERA)) return;
    if (RwCamera* camera = RwCamera_ReadChunk(input.get())) RwCamera_Destroy(camera);
}

}  // namespace

VELLORAN_FUZZ_TARGET(camera) { return fuzz::Run(data, size, readCamera); }
