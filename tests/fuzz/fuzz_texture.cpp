// Fuzz target: texture chunks (the name and filtering of a texture found by name).

#include "engine/core/chunk.h"
#include "engine/core/image/texture.h"
#include "engine/core/image/texture_stream.h"
#include "harness.h"

namespace {

void readTexture(const uint8_t* data, size_t size) {
    fuzz::InputStream input(data, size);
    if (!fuzz::FindChunk(input.get(), RW_CHUNK_TEXTURE)) return;
    if (RwTex* texture = RwTex_ReadChunk(input.get())) RwTex_Release(texture);
}

}  // namespace

VELLORAN_FUZZ_TARGET(texture) { return fuzz::Run(data, size, readTexture); }
