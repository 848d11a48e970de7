// Fuzz target: lights.

#include "engine/core/chunk.h"
#include "engine/world/light.h"
#include "engine/world/light_stream.h"
#include "harness.h"

namespace {

void readLight(const uint8_t* data, size_t size) {
    fuzz::InputStream input(data, size);
    if (!fuzz::FindChunk(input.get(), RW_CHUNK_LIGHT)) return;
    // The light is never attached to a world or given a frame here, so destroying it is all the
    // cleanup this function does.
    if (RpLight* light = RpLight_StreamRead(input.get())) RpLight_Destroy(light);
}

}  // namespace

VELLORAN_FUZZ_TARGET(light) { return fuzz::Run(data, size, readLight); }
