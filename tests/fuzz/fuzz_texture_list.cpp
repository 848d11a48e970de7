// Fuzz target: the framework's texture-list chunk (0xFE3365).

#include "engine/core/image/texture_set.h"
#include "framework/scene/rws_texture_list.h"
#include "harness.h"
#include "scene_engine.h"

namespace {

// Looks for a texture-list chunk and passes the length FindChunk stored on to the reader, which
// takes it as an argument. A set that comes back is destroyed before returning.
void readTextureList(const uint8_t* data, size_t size) {
    fuzz::InputStream input(data, size);
    uint32_t length = 0;
    if (!fuzz::FindChunk(input.get(), FW_CHUNK_TEXTURE_LIST, &length)) return;
    if (RwTexSet* set = ReadTextureList(input.get(), length)) RwTexSet_Destroy(set);
}

}  // namespace

VELLORAN_FUZZ_TARGET(texture_list) {
    fuzz::StartSceneEngine();
    return fuzz::Run(data, size, readTextureList);
}
