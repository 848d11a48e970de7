// Fuzz target: keyframe animations.

#include "engine/plugins/key_anim.h"
#include "harness.h"

namespace {

void readKeyAnim(const uint8_t* data, size_t size) {
    fuzz::InputStream input(data, size);
    if (!fuzz::FindChunk(input.get(), RT_CHUNK_KEY_ANIM)) return;
    // The stream stays open through the read, and the animation is destroyed before it closes. A
    // failed read leaves nothing to free.
    if (RtKeyAnim* anim = RtKeyAnim_StreamRead(input.get())) RtKeyAnim_Destroy(anim);
}

}  // namespace

VELLORAN_FUZZ_TARGET(key_anim) { return fuzz::Run(data, size, readKeyAnim); }
