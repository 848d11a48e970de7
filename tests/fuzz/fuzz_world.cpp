// Fuzz target: worlds.

#include "engine/core/chunk.h"
#include "engine/world/world.h"
#include "engine/world/world_stream.h"
#include "harness.h"

namespace {

// An input without a world chunk ends early. Otherwise the world is read from where FindChunk left
// the stream, then destroyed.
void readWorld(const uint8_t* data, size_t size) {
    fuzz::InputStream input(data, size);
    if (!fuzz::FindChunk(input.get(), RW_CHUNK_WORLD)) return;
    if (RpWorld* world = RpWorld_StreamRead(input.get())) RpWorld_Destroy(world);
}

}  // namespace

VELLORAN_FUZZ_TARGET(world) { return fuzz::Run(data, size, readWorld); }
