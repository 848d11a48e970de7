// Fuzz target: dictionaries of UV animations.

#include "effects_engine.h"
#include "engine/core/named_set.h"
#include "engine/plugins/uv_anim.h"
#include "harness.h"

namespace {

// The kind passed in makes the general named-set reader read UV animations. The lookup only
// exercises the search by name: its result is dropped, so a miss is fine.
void readUvAnim(const uint8_t* data, size_t size) {
    fuzz::InputStream input(data, size);
    if (!fuzz::FindChunk(input.get(), RT_CHUNK_NAMED_SET)) return;
    if (RtNamedSet* set = RtNamedSet_ReadChunk(&RpUVAnimDictKind, input.get())) {
        RtNamedSet_Find(set, "a");
        RtNamedSet_Destroy(set);
    }
}

}  // namespace

VELLORAN_FUZZ_TARGET(uv_anim) {
    fuzz::StartEffectsEngine();
    return fuzz::Run(data, size, readUvAnim);
}
