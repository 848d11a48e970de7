// Materials of every effect type written with their texture dictionary and
// UV dictionary into one stream and read back through the Direct3D 9 driver.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/chunk.h"
#include "engine/core/image/texture_set.h"
#include "engine/core/image/texture_set_stream.h"
#include "engine/core/matrix.h"
#include "engine/core/named_set.h"
#include "engine/core/named_set_writer.h"
#include "engine/core/stream.h"
#include "engine/plugins/key_player.h"
#include "engine/plugins/uv_anim_store.h"
#include "engine/world/material_stream.h"
#include "tests/engine/plugins/effects_device_test.h"
#include "tests/engine/plugins/uv_keys.h"

namespace d3d9_driver_test {
namespace {

// A missing texture prints as a dash, so its absence shows in the compared text.
std::string nameOf(const RwTex* texture) { return texture ? texture->name : "-"; }

// Each kind reads its own member of the slot. Textures go in by name and UV matrices just as
// present or absent, because the objects read back live at other addresses than the written ones
// and pointers could not match.
std::string describeSlot(const RpMatEffectSlot& slot) {
    char text[256];
    switch (slot.kind) {
        case RP_MATFX_SLOT_BUMP:
            std::snprintf(text, sizeof text, "bump %s from %s coefficient %g step %g",
                          nameOf(slot.bump.bumped).c_str(), nameOf(slot.bump.source).c_str(),
                          slot.bump.coefficient, slot.bump.texelStep);
            break;
        case RP_MATFX_SLOT_ENV:
            std::snprintf(text, sizeof text, "env %s coefficient %g alpha %u",
                          nameOf(slot.env.texture).c_str(), slot.env.coefficient, slot.env.fbAlpha);
            break;
        case RP_MATFX_SLOT_DUAL:
            std::snprintf(text, sizeof text, "dual %s blend %u %u",
                          nameOf(slot.dual.texture).c_str(), slot.dual.srcBlend,
                          slot.dual.dstBlend);
            break;
        case RP_MATFX_SLOT_UV:
            std::snprintf(text, sizeof text, "uv %s %s", slot.uv.base ? "base" : "-",
                          slot.uv.second ? "second" : "-");
            break;
        default:
            std::snprintf(text, sizeof text, "none");
            break;
    }
    return text;
}

// Prints right, up and position in x and y, the numbers that move a 2D coordinate. Four decimals
// let tiny float differences pass.
std::string describeMatrix(const RwXformMatrix* m) {
    if (!m) return " -";
    char text[128];
    std::snprintf(text, sizeof text, " (%.4f %.4f %.4f %.4f %.4f %.4f)", m->right.x, m->right.y,
                  m->up.x, m->up.y, m->pos.x, m->pos.y);
    return text;
}

// Everything a material's effects hold, textures by name, after its UV
// animations were played to a quarter second.
std::string describe(RpSurfaceMat* material) {
    // The written and the read material are both taken to the same time before anything is
    // printed, since the matrices depend on where the players stand. This changes the material, so
    // the round trip streams it first and describes it afterwards.
    RpMatUVAnim_SetTime(material, 0.25f);
    RpMatUVAnim_ApplyUpdate(material);
    const RpMatEffect* record = RpMatEffect_Of(material);
    std::string text = "type " + std::to_string(record->type) + ": " +
                       describeSlot(record->slots[0]) + "; " + describeSlot(record->slots[1]);
    // Read for materials of every type, so the record must exist even where no animation was
    // filled in; empty players then print as dots.
    const RpMatUVAnim* uv = RpMatUVAnim_Of(material);
    for (const RtKeyPlayer* player : uv->players)
        text += player ? std::string(" ") + RtUVAnim_Data(player->anim)->name : " .";
    return text + describeMatrix(uv->matrices[0]) + describeMatrix(uv->matrices[1]);
}

class EffectsRoundTripTest : public EffectsDeviceTest {
protected:
    // The set owns the texture from here on, so the test does not release it.
    RwTex* InSet(RwTex* texture) {
        RwTexSet_AddTex(set, texture);
        return texture;
    }

    // Takes a reference for the slot before filling it, while the caller keeps the one from
    // creation and releases it later. The matrices are synchronised after the fill, so that step
    // works on the filled slots.
    static void Animate(RpSurfaceMat* material, int32_t slot, RtKeyAnim* anim) {
        RpUVAnimDictKind.addRef(anim);
        RpMatUVAnim* uv = RpMatUVAnim_Of(material);
        ASSERT_TRUE(RpMatUVAnim_FillSlot(uv, slot, anim));
        ASSERT_TRUE(RpMatUVAnim_SyncMatrices(uv));
    }

    static RpSurfaceMat* Typed(uint32_t type, RwTex* texture = nullptr) {
        RpSurfaceMat* material = RpSurfaceMat_Create();
        if (texture) RpSurfaceMat_SetTexture(material, texture);
        RpMatEffect_SetMaterialType(material, type);
        return material;
    }

    static void SetDual(RpSurfaceMat* material, RwTex* texture) {
        // The slot is written directly and not through a setter, so the reference that the
        // material gives back when destroyed has to be counted here. Blend modes 2 and 3 differ
        // from the defaults 5 and 6, so a reader that left the defaults in place would be noticed.
        ++texture->refCount;
        RpMatEffect_FindSlot(material, RP_MATFX_SLOT_DUAL)->dual = {texture, 2, 3};
    }

    RwTexSet* set = nullptr;
};

// Writes the texture set, the UV dictionary and then the materials, drops them and reads in the
// same order. Materials refer to textures and animations by name, so both dictionaries must be
// current before the first material is read.
TEST_F(EffectsRoundTripTest, MaterialsOfEveryEffectComeBackWithTheirDictionaries) {
    set = RwTexSet_Create();
    RwTexSet_MakeCurrent(set);
    RwTex* base = InSet(Filled("base", 8, 0, 40));
    RwTex* env = InSet(Filled("env", 4, 0, 90));
    RwTex* bumps = InSet(Filled("bumps", 4, 0, 120));
    RwTex* layer = InSet(Filled("layer", 4, 0, 200));
    RtKeyAnim* scroll = test::MovingUVAnim(RT_UV_MATRIX_SCHEME, "scroll", 0, {1, 0, 0, 1, 0, 0},
                                           {1, 0, 0, 1, 1, 0});
    RtKeyAnim* spin =
        test::MovingUVAnim(RT_UV_PARAM_SCHEME, "spin", 1, {0, 1, 1, 0, 0, 0}, {2, 2, 1, 0, 0, 0});

    std::vector<RpSurfaceMat*> materials;
    RpSurfaceMat* mapped = Typed(RP_MATFX_ENV);
    RpMatEffect_SetEnvMap(mapped, env, nullptr, 1, 0.5f);
    RpSurfaceMat* bumped = Typed(RP_MATFX_BUMP, base);
    RpMatEffect_SetBumpTexture(bumped, bumps);
    // The slot holds the coefficient negated: -0.75 here is 0.75 in the stream and comes back as
    // -0.75.
    RpMatEffect_FindSlot(bumped, RP_MATFX_SLOT_BUMP)->bump.coefficient = -0.75f;
    RpSurfaceMat* both = Typed(RP_MATFX_BUMP_ENV, base);
    RpMatEffect_SetBumpTexture(both, bumps);
    RpMatEffect_SetEnvMap(both, env, nullptr, 0, 0.25f);
    RpSurfaceMat* dual = Typed(RP_MATFX_DUAL, base);
    SetDual(dual, layer);
    RpSurfaceMat* moving = Typed(RP_MATFX_UV, base);
    Animate(moving, 0, scroll);
    RpSurfaceMat* movingDual = Typed(RP_MATFX_UV_DUAL, base);
    SetDual(movingDual, layer);
    Animate(movingDual, 0, scroll);
    // Filling slots 0 and 3 leaves a gap, so a reader that packed the players together would give
    // a different description.
    Animate(movingDual, 3, spin);
    materials = {mapped, bumped, both, dual, moving, movingDual};

    std::vector<std::string> expected;
    RwByteStream* out = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_WRITE, nullptr);
    ASSERT_NE(RwTexSet_Write(set, out), nullptr);
    void* anims[] = {scroll, spin};
    ASSERT_TRUE(RtNamedSetKind_WriteChunk(&RpUVAnimDictKind, anims, 2, out));
    // Each original is destroyed once it is written and described, which leaves just the text to
    // compare with.
    for (RpSurfaceMat* material : materials) {
        ASSERT_NE(RpSurfaceMat_StreamWrite(material, out), nullptr);
        expected.push_back(describe(material));
        RpSurfaceMat_Destroy(material);
    }
    RwStreamMemory written{};
    // Closing hands the written buffer to the test, which reads from it below and frees it at the
    // end.
    RwByteStream_Close(out, &written);
    // Gives back the references from creation; those of the slots went with the materials.
    RpUVAnimDictKind.release(scroll);
    RpUVAnimDictKind.release(spin);
    RwTexSet_Destroy(set);
    // The word type, a space, one digit, a colon and a space make 8 characters. The built name
    // takes letters in turn from base and bumps until base runs out and the last s is left over.
    // The step is 1 / 8 for a base 8 texels wide.
    EXPECT_EQ(expected[1].find("bump bbausmeps from bumps coefficient -0.75 step 0.125"), 8u)
        << expected[1];

    RwByteStream* in = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, &written);
    ASSERT_TRUE(RwByteStream_FindChunk(in, RW_CHUNK_TEXTURE_SET, nullptr, nullptr));
    set = RwTexSet_ReadChunk(in);
    ASSERT_NE(set, nullptr);
    RwTexSet_MakeCurrent(set);
    ASSERT_TRUE(RwByteStream_FindChunk(in, RT_CHUNK_NAMED_SET, nullptr, nullptr));
    RtNamedSet* dictionary = RtNamedSet_ReadChunk(&RpUVAnimDictKind, in);
    ASSERT_NE(dictionary, nullptr);
    RtNamedSetKind_SetCurrent(&RpUVAnimDictKind, dictionary);
    for (const std::string& description : expected) {
        // The search moves on to the next material chunk, so materials are met in the order they
        // were written.
        ASSERT_TRUE(RwByteStream_FindChunk(in, RW_CHUNK_MATERIAL, nullptr, nullptr));
        RpSurfaceMat* material = RpSurfaceMat_StreamRead(in);
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(describe(material), description);
        RpSurfaceMat_Destroy(material);
    }
    RwByteStream_Close(in, nullptr);
    RwKernel_Free(written.buffer);
    RtNamedSet_Destroy(dictionary);
    RwTexSet_Destroy(set);
}

}  // namespace
}  // namespace d3d9_driver_test
