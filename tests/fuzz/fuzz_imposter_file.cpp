// Fuzz target: the stored imposter atlas (a texture dictionary and the
// 0xFE3365 durations chunk).

#include "engine/core/image/texture.h"
#include "framework/scene/imposter_file.h"
#include "harness.h"

namespace {

void readImposterFile(const uint8_t* data, size_t size) {
    fuzz::InputStream input(data, size);
    ImposterAtlas atlas;
    if (ImposterFile_Read(input.get(), &atlas)) RwTex_Release(atlas.texture);
}

}  // namespace

VELLORAN_FUZZ_TARGET(imposter_file) { return fuzz::Run(data, size, readImposterFile); }
