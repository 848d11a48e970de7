// Fuzz target: dictionaries of UV animations.

#include "effects_engine.h"
#include "engine/core/named_set.h"
#include "engine/plugins/uv_anim.h"
#include "harness.h"

namespace {

void read(const uint8_t* data, size_t size) {
    fuzz::InputStream input(data, size);
    if (!fuzz::FindChunk(input.get(), RT_CHUNK_NAMED_SET)) return;
    if (RtNamedSet* set = RtNamedSet_ReadChunk(&RpUVAnimDictKind, input.get())) {
        RtNamedSet_Find(set, "a");
        RtNamedSet_Destroy(set);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::StartEffectsEngine();
    return fuzz::Run(data, size, read);
}
