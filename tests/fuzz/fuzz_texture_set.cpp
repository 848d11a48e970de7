// Fuzz target: texture dictionaries of the device's own textures.

#include "engine/core/chunk.h"
#include "engine/core/image/texture_set.h"
#include "engine/core/image/texture_set_stream.h"
#include "harness.h"

namespace {

// The reader gets only the stream, standing where FindChunk left it, and no length. A null set
// ends the run; any other is destroyed here.
void readTextureSet(const uint8_t* data, size_t size) {
    fuzz::InputStream input(data, size);
    if (!fuzz::FindChunk(input.get(), RW_CHUNK_TEXTURE_SET)) return;
    if (RwTexSet* set = RwTexSet_ReadChunk(input.get())) RwTexSet_Destroy(set);
}

}  // namespace

VELLORAN_FUZZ_TARGET(texture_set) { return fuzz::Run(data, size, readTextureSet); }
