// Fuzz target: the device's native texture body.

#include "engine/core/image/texture.h"
#include "engine/d3d9/native_texture.h"
#include "harness.h"

namespace {

void readNativeTexture(const uint8_t* data, size_t size) {
    fuzz::InputStream input(data, size);
    // The body as a dictionary hands it over: the whole input is the chunk.
    RwTex* texture = nullptr;
    if (RwDxNativeTex_Read(input.get(), &texture, int32_t(size & INT32_MAX)) && texture)
        RwTex_Release(texture);
}

}  // namespace

VELLORAN_FUZZ_TARGET(native_texture) { return fuzz::Run(data, size, readNativeTexture); }
