// Seeds of the material-effect, UV-animation and particle-system readers.

#include <cstring>

#include "effects_engine.h"
#include "engine/core/extension.h"
#include "engine/core/named_set.h"
#include "engine/core/named_set_writer.h"
#include "engine/plugins/key_anim.h"
#include "engine/plugins/mat_effect.h"
#include "engine/plugins/particle_emitter.h"
#include "engine/plugins/particle_system.h"
#include "engine/plugins/uv_anim.h"
#include "engine/plugins/uv_anim_store.h"
#include "engine/world/drawable.h"
#include "engine/world/material.h"
#include "engine/world/material_stream.h"
#include "harness.h"
#include "seeds.h"
#include "tests/support/extension_emitter.h"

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
    if (!made || RpMatEffect_SetMaterialType(made, type) != made)
        fuzz::Fail("no effect material", type);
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
    Save("mat_effect", "dual",
         material(RP_MATFX_DUAL, [](RpSurfaceMat* m) { RpMatEffect_SetDualBlend(m, 2, 6); }));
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

// Body of the emitters' property table, stored after the particles'; the
// chunk walk does not enter the extension, whose body starts with a count.
size_t emitterTable(const Bytes& bytes) {
    bool particleTableSeen = false;
    for (size_t at = 0; at + 20 <= bytes.size(); at += 4) {
        if (U32At(bytes, at) != RP_CHUNK_PARTICLE_SYS) continue;
        if (particleTableSeen) return at + 12;
        particleTableSeen = true;
    }
    fuzz::Fail("no emitter property table");
}

Bytes writtenExtension(RpDrawable* drawable) {
    return Written([&](RwByteStream* s) {
        return RwExtensionTable_WriteChunk(RpDrawable_ExtensionTable(), s, drawable) != 0;
    });
}

// The extension of a drawable holding one emitter of the standard classes,
// then with an emitter of extension classes beside it.
void writeEmitters() {
    RpEmitterClass* emitterClass = RpEmitterClass_GetStandard(0x33);
    RpParticleClass* particleClass = RpParticleClass_GetStandard(0x55);
    RpDrawable* drawable = RpEmitter_Create(emitterClass, 0);
    if (!drawable) fuzz::Fail("no emitter");
    RpEmitter_SetParticleClass(RpParticleSys_GetOfDrawable(drawable), particleClass, 16);
    RpEmitterClass_Release(emitterClass);
    RpParticleClass_Release(particleClass);
    Bytes bytes = writtenExtension(drawable);
    RpEmitter* extension = test::ExtensionEmitter();
    if (!extension) fuzz::Fail("no extension emitter");
    RpParticleSys_AddEmitter(drawable, extension);
    Bytes withExtension = writtenExtension(drawable);
    RpDrawable_Destroy(drawable);
    Save("particle_system", "standard", bytes);
    Save("particle_system", "extension", withExtension);
    // The same read as version 2: the tables' fix-ups run (the body itself
    // is today's, so the read stops somewhere in it).
    if (U32At(withExtension, 12) != RP_PARTICLE_SYS_OWNER) fuzz::Fail("no emitter extension");
    withExtension[24 + 3] = 2;
    Save("particle_system", "extension-version-2", withExtension);
    // The last emitter property made 1 GiB: once allocated whole for the
    // emitter read.
    const size_t table = emitterTable(bytes);
    const size_t count = size_t(U32At(bytes, table + 4));
    PutU32(&bytes, table + 8 + 8 * count - 4, 0x40000000u);
    Save("particle_system", "regress-property-of-1-gib", bytes);
}

}  // namespace

void WriteEffects() {
    fuzz::StartEffectsEngine();
    writeMaterials();
    writeDictionaries();
    writeEmitters();
}

}  // namespace seeds
