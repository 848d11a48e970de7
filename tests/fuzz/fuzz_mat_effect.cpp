// Fuzz target: materials carrying material effects and UV animations.

#include "effects_engine.h"
#include "engine/core/chunk.h"
#include "engine/world/material.h"
#include "engine/world/material_stream.h"
#include "harness.h"

namespace {

void readMatEffect(const uint8_t* data, size_t size) {
    fuzz::InputStream input(data, size);
    if (!fuzz::FindChunk(input.get(), RW_CHUNK_MATERIAL)) return;
    if (RpSurfaceMat* material = RpSurfaceMat_StreamRead(input.get()))
        RpSurfaceMat_Destroy(material);
}

}  // namespace

VELLORAN_FUZZ_TARGET(mat_effect) {
    // The effects engine has to be up before Run reads a material. The call is made for every
    // input, ahead of the read, and not just once at start-up.
    fuzz::StartEffectsEngine();
    return fuzz::Run(data, size, readMatEffect);
}
