// Seeds of the material-effect and UV-animation readers.

#include <cstring>

#include "effects_engine.h"
#include "engine/core/named_set.h"
#include "engine/core/named_set_writer.h"
#include "engine/plugins/key_anim.h"
#include "engine/plugins/mat_effect.h"
#include "engine/plugins/uv_anim.h"
#include "engine/plugins/uv_anim_store.h"
#include "engine/world/material.h"
#include "engine/world/material_stream.h"
#include "harness.h"
#include "seeds.h"

namespace seeds {

namespace {

// An identity animation; names are read as 32 bytes.
RtKeyAnim* identity(const char* name) {
    char stored[32] = {};
    std::strncpy(stored, name, sizeof stored);
    RtKeyAnim* anim = RpUVAnim_CreateIdentity(stored);
    if (!anim) fuzz::Fail("no UV animation");
    return anim;
}

// A material of the effect type, made ready by the set-up, as written.
template <typename SetUp>
Bytes material(uint32_t type, SetUp setUp) {
    RpSurfaceMat* made = RpSurfaceMat_Create();
    if (!made || RpMatEffect_SetMaterialType(made, type) != made) fuzz::Fail("no effect material", type);
    setUp(made);
    const Bytes bytes =
        Written([&](RwByteStream* s) { return RpSurfaceMat_StreamWrite(made, s) != nullptr; });
    RpSurfaceMat_Destroy(made);
    return bytes;
}

// Both UV slots of the material driven by identity animations.
void animate(RpSurfaceMat* made) {
    RpMatUVAnim* uv = RpMatUVAnim_Of(made);
    for (int32_t slot = 0; slot < 2; ++slot) {
        if (!RpMatUVAnim_FillSlot(uv, slot, identity(slot == 0 ? "a" : "b")))
            fuzz::Fail("no UV slot", slot);
    }
    if (!RpMatUVAnim_SyncMatrices(uv)) fuzz::Fail("no UV matrices");
}

void writeMaterials() {
    Save("mat_effect", "env", material(RP_MATFX_ENV, [](RpSurfaceMat* m) {
             RpMatEffect_SetEnvMap(m, nullptr, nullptr, 1, 0.5f);
         }));
    Save("mat_effect", "dual", material(RP_MATFX_DUAL, [](RpSurfaceMat* m) {
             RpMatEffect_SetDualBlend(m, 2, 6);
         }));
    Save("mat_effect", "bump-env", material(RP_MATFX_BUMP_ENV, [](RpSurfaceMat*) {}));
    Save("mat_effect", "uv-animated", material(RP_MATFX_UV, animate));
    Save("mat_effect", "uv-dual-animated", material(RP_MATFX_UV_DUAL, animate));
}

void writeDictionaries() {
    void* entries[2] = {identity("a"), identity("a name that fills all 32 bytes.")};
    Save("uv_anim", "two", Written([&](RwByteStream* s) {
             return RtNamedSetKind_WriteChunk(&RpUVAnimDictKind, entries, 2, s);
         }));
    Save("uv_anim", "empty", Written([&](RwByteStream* s) {
             return RtNamedSetKind_WriteChunk(&RpUVAnimDictKind, entries, 0, s);
         }));
    for (void* entry : entries) RpUVAnimDictKind.release(entry);
}

}  // namespace

void WriteEffects() {
    fuzz::StartEffectsEngine();
    writeMaterials();
    writeDictionaries();
}

}  // namespace seeds
