// Fuzz target: platform-independent texture dictionaries.

#include "engine/core/chunk.h"
#include "engine/core/image/portable_texture_set.h"
#include "engine/core/image/texture_set.h"
#include "harness.h"

namespace {

// Searches the input for a dictionary chunk and lets the reader build the set itself; a null
// result leaves nothing to destroy, otherwise the set goes at once.
void readPortableTextureSet(const uint8_t* data, size_t size) {
    fuzz::InputStream input(data, size);
    if (!fuzz::FindChunk(input.get(), RW_CHUNK_PORTABLE_TEXTURE_SET)) return;
    if (RwTexSet* set = RwTexSet_ReadPlatformIndependent(input.get())) RwTexSet_Destroy(set);
}

}  // namespace

VELLORAN_FUZZ_TARGET(portable_texture_set) { return fuzz::Run(data, size, readPortableTextureSet); }
