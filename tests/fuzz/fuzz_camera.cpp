// Fuzz target: camera chunks.

#include "engine/core/camera.h"
#include "engine/core/camera_stream.h"
#include "engine/core/chunk.h"
#include "harness.h"

namespace {

void read(const uint8_t* data, size_t size) {
    fuzz::InputStream input(data, size);
    if (!fuzz::FindChunk(input.get(), RW_CHUNK_CAMERA)) return;
    if (RwCamera* camera = RwCamera_ReadChunk(input.get())) RwCamera_Destroy(camera);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::Run(data, size, read);
}
