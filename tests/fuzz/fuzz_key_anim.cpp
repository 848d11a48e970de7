// Fuzz target: keyframe animations.

#include "engine/plugins/key_anim.h"
#include "harness.h"

namespace {

void read(const uint8_t* data, size_t size) {
    fuzz::InputStream input(data, size);
    if (!fuzz::FindChunk(input.get(), RT_CHUNK_KEY_ANIM)) return;
    if (RtKeyAnim* anim = RtKeyAnim_StreamRead(input.get())) RtKeyAnim_Destroy(anim);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::Run(data, size, read);
}
