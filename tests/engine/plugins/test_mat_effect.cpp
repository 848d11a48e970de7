/*
 * Gives materials bump, environment, dual and UV effects and checks their records after type
 * changes, setters, copying and streaming. The type decides the kinds of the two slots, and
 * setters look for their slot by kind and change nothing when it is missing. Textures are shared
 * by reference count, so the tests follow the counts and give back their own. A bump texture is
 * combined with the base into a built texture, which later materials find by name in the current
 * set. Drawables carry a flag that goes with the effects pipeline.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/fault.h"
#include "engine/core/image/texture_stream.h"
#include "engine/plugins/mat_effect_render.h"
#include "engine/plugins/mat_effect_store.h"
#include "engine/world/drawable.h"
#include "tests/engine/plugins/effects_test.h"
#include "tests/support/byte_builder.h"

namespace test {
namespace {

class MatEffectTest : public EffectsTest {
protected:
    // Only some tests make a set. It has to go before the base class shuts down what it was made
    // with.
    void TearDown() override {
        if (set) RwTexSet_Destroy(set);
        EffectsTest::TearDown();
    }

    // A current texture set holding the texture (the set takes its reference).
    RwTex* InSet(RwTex* texture) {
        if (!set) {
            set = RwTexSet_Create();
            // Made current at once, because building bump textures and reading materials look
            // names up in the current set.
            RwTexSet_MakeCurrent(set);
        }
        RwTexSet_AddTex(set, texture);
        return texture;
    }

    // The base texture goes in before the type, so it is in place when a test later sets the bump
    // texture, which takes its size and name from the base.
    static RpSurfaceMat* Material(uint32_t type, RwTex* texture = nullptr) {
        RpSurfaceMat* material = RpSurfaceMat_Create();
        if (texture) RpSurfaceMat_SetTexture(material, texture);
        EXPECT_EQ(RpMatEffect_SetMaterialType(material, type), material);
        return material;
    }

    // Follows the found slot without a null check, so callers must ask for a kind that the
    // material's type has.
    static RpMatEffectSlot& SlotOf(const RpSurfaceMat* material, uint32_t kind) {
        return *RpMatEffect_FindSlot(material, kind);
    }

    RwTexSet* set = nullptr;
};

// Compares texture pointers and exact floats. That holds for a copied record, and for a read one
// as long as its textures are still in the current set, where the reader finds the same objects.
void ExpectSameSlot(const RpMatEffectSlot& a, const RpMatEffectSlot& b) {
    // Stops on different kinds, because the switch reads both slots by the kind of the first.
    ASSERT_EQ(a.kind, b.kind);
    switch (a.kind) {
        case RP_MATFX_SLOT_BUMP:
            EXPECT_EQ(a.bump.frame, b.bump.frame);
            EXPECT_EQ(a.bump.bumped, b.bump.bumped);
            EXPECT_EQ(a.bump.source, b.bump.source);
            EXPECT_EQ(a.bump.coefficient, b.bump.coefficient);
            EXPECT_EQ(a.bump.texelStep, b.bump.texelStep);
            break;
        case RP_MATFX_SLOT_ENV:
            EXPECT_EQ(a.env.frame, b.env.frame);
            EXPECT_EQ(a.env.texture, b.env.texture);
            EXPECT_EQ(a.env.coefficient, b.env.coefficient);
            EXPECT_EQ(a.env.fbAlpha, b.env.fbAlpha);
            break;
        case RP_MATFX_SLOT_DUAL:
            EXPECT_EQ(a.dual.texture, b.dual.texture);
            EXPECT_EQ(a.dual.srcBlend, b.dual.srcBlend);
            EXPECT_EQ(a.dual.dstBlend, b.dual.dstBlend);
            break;
        case RP_MATFX_SLOT_UV:
            EXPECT_EQ(a.uv.base, b.uv.base);
            EXPECT_EQ(a.uv.second, b.uv.second);
            break;
        default:
            break;
    }
}

// The body size by the stored form: 4 for the type, then per slot its kind
// and fields, a texture taking its has-flag, chunk header and chunk body.
uint32_t ExpectedSize(const RpSurfaceMat* material) {
    // A texture that is present takes 4 bytes of has-flag, 12 of chunk header and its body; a
    // missing one takes the flag alone.
    const auto texture = [](const RwTex* t) { return t ? 16 + RwTex_GetStreamSize(t) : 4u; };
    uint32_t size = 4;
    for (const RpMatEffectSlot& slot : RpMatEffect_Of(material)->slots) {
        // Each slot has its kind word. A bump slot adds a coefficient, an environment slot a
        // coefficient and the alpha word, and a dual slot two blend modes. Empty and UV slots add
        // nothing, so a plain UV material takes 4 + 4 + 4 = 12 bytes.
        size += 4;
        if (slot.kind == RP_MATFX_SLOT_BUMP)
            size += 4 + texture(slot.bump.bumped) + texture(slot.bump.source);
        if (slot.kind == RP_MATFX_SLOT_ENV) size += 8 + texture(slot.env.texture);
        if (slot.kind == RP_MATFX_SLOT_DUAL) size += 8 + texture(slot.dual.texture);
    }
    return size;
}

// Frames and UV matrices are not streamed: a read record has them null.
void ExpectSameRecord(const RpSurfaceMat* a, const RpSurfaceMat* b) {
    const RpMatEffect* x = RpMatEffect_Of(a);
    const RpMatEffect* y = RpMatEffect_Of(b);
    ASSERT_TRUE(x && y);
    EXPECT_EQ(x->type, y->type);
    for (int i = 0; i < 2; ++i) ExpectSameSlot(x->slots[i], y->slots[i]);
}

// Follows two textures through a change of type. Keeping the type must leave the slots as they
// are, while a real change must give every reference back and start with empty slots, even for a
// kind that both types have.
TEST_F(MatEffectTest, TypeChangesReleaseOrKeepTheSlots) {
    RwTex* env = PlainTexture("env");
    RwTex* bump = PlainTexture("bump");
    RpSurfaceMat* material = Material(RP_MATFX_BUMP_ENV);
    RpMatEffect_SetEnvMap(material, env, nullptr, 1, 0.25f);
    ASSERT_EQ(RpMatEffect_SetBumpTexture(material, bump), material);
    ASSERT_NE(RpMatEffect_GetBumpTexture(material), nullptr);
    // One reference is the test's own and the other belongs to the material's slot.
    EXPECT_EQ(env->refCount, 2);
    EXPECT_EQ(bump->refCount, 2);

    // The same type again keeps everything.
    EXPECT_EQ(RpMatEffect_SetMaterialType(material, RP_MATFX_BUMP_ENV), material);
    EXPECT_EQ(RpMatEffect_GetEnvTexture(material), env);
    EXPECT_EQ(RpMatEffect_GetBumpSource(material), bump);

    // Another type releases every texture and leaves one environment slot.
    EXPECT_EQ(RpMatEffect_SetMaterialType(material, RP_MATFX_ENV), material);
    EXPECT_EQ(env->refCount, 1);
    EXPECT_EQ(bump->refCount, 1);
    const RpMatEffect* record = RpMatEffect_Of(material);
    EXPECT_EQ(record->slots[0].kind, RP_MATFX_SLOT_ENV);
    EXPECT_EQ(record->slots[1].kind, RP_MATFX_SLOT_NONE);
    EXPECT_EQ(RpMatEffect_GetEnvTexture(material), nullptr);

    // Types run from 0 to 6. A refused type leaves the material as it was, still with its
    // environment slot.
    EXPECT_EQ(RpMatEffect_SetMaterialType(material, 7), nullptr);
    EXPECT_EQ(RpMatEffect_GetMaterialType(material), RP_MATFX_ENV);
    TakeFault();
    RpSurfaceMat_Destroy(material);
    RwTex_Release(env);
    RwTex_Release(bump);
}

TEST_F(MatEffectTest, SlotKindsAndDualDefaultsFollowTheType) {
    // Indexed by type, each row gives the kinds of the first and second slot. Type 3 has bump and
    // environment, and type 6 has UV first and dual second.
    const uint32_t kinds[7][2] = {{0, 0}, {1, 0}, {2, 0}, {1, 2}, {4, 0}, {5, 0}, {5, 4}};
    for (uint32_t type = 0; type <= 6; ++type) {
        RpSurfaceMat* material = Material(type);
        const RpMatEffect* record = RpMatEffect_Of(material);
        EXPECT_EQ(record->slots[0].kind, kinds[type][0]) << type;
        EXPECT_EQ(record->slots[1].kind, kinds[type][1]) << type;
        uint32_t source = 0, destination = 0;
        // These materials have a record, so a type without a dual slot answers 0 for both modes. A
        // material without a record leaves the arguments untouched, as the next test shows.
        RpMatEffect_GetDualBlend(material, &source, &destination);
        const bool dual = type == RP_MATFX_DUAL || type == RP_MATFX_UV_DUAL;
        EXPECT_EQ(source, dual ? 5u : 0u) << type;
        EXPECT_EQ(destination, dual ? 6u : 0u) << type;
        if (dual) {
            // Uses modes other than the defaults 5 and 6, so a reset by the repeated type would be
            // seen.
            RpMatEffect_SetDualBlend(material, 2, 3);
            RpMatEffect_SetMaterialType(material, type);
            RpMatEffect_GetDualBlend(material, &source, &destination);
            EXPECT_EQ(source, 2u) << "the same type keeps the modes";
        }
        RpSurfaceMat_Destroy(material);
    }
}

// A setter that finds no slot must answer null and take no reference, since nothing would ever
// give that reference back. The dual slot that does exist has to keep its defaults throughout.
TEST_F(MatEffectTest, SlotAccessorsOfAMissingSlotAnswerNothingAndChangeNothing) {
    RwTex* texture = PlainTexture("t");
    RpSurfaceMat* material = Material(RP_MATFX_DUAL);
    RwXformMatrix matrix = RwXformMatrix_Identity();
    EXPECT_EQ(RpMatEffect_SetEnvMap(material, texture, nullptr, 1, 1.0f), nullptr);
    EXPECT_EQ(RpMatEffect_SetEnvTexture(material, texture), nullptr);
    EXPECT_EQ(RpMatEffect_SetBumpTexture(material, texture), nullptr);
    EXPECT_EQ(RpMatEffect_SetBumpFrame(material, nullptr), nullptr);
    EXPECT_EQ(RpMatEffect_SetUVMatrices(material, &matrix, &matrix), nullptr);
    EXPECT_EQ(RpMatEffect_GetEnvTexture(material), nullptr);
    EXPECT_EQ(RpMatEffect_GetBumpCoefficient(material), 0.0f);
    EXPECT_EQ(texture->refCount, 1);
    const RpMatEffectDual& dual = SlotOf(material, RP_MATFX_SLOT_DUAL).dual;
    EXPECT_EQ(dual.srcBlend, 5u);
    EXPECT_EQ(dual.texture, nullptr);

    // This material was never given a type, which is a different case from a type without the
    // wanted slot. It reports no effect, and the 9 put into source must survive the call.
    RpSurfaceMat* none = RpSurfaceMat_Create();
    uint32_t source = 9, destination = 9;
    RpMatEffect_GetDualBlend(none, &source, &destination);
    EXPECT_EQ(source, 9u);
    EXPECT_EQ(RpMatEffect_GetMaterialType(none), RP_MATFX_NONE);
    EXPECT_EQ(RpMatEffect_SetDualBlend(none, 1, 1), nullptr);
    RpSurfaceMat_Destroy(none);
    RpSurfaceMat_Destroy(material);
    RwTex_Release(texture);
}

TEST_F(MatEffectTest, EnvironmentSettersCountReferences) {
    RwTex* first = PlainTexture("first");
    RwTex* second = PlainTexture("second");
    RpSurfaceMat* material = Material(RP_MATFX_ENV);
    // The address of a local stands in for a frame. This works as long as the effect just stores
    // the pointer and hands it back.
    int frame;
    auto* xform = reinterpret_cast<RwXform*>(&frame);
    RpMatEffect_SetEnvMap(material, first, xform, 1, 0.75f);
    EXPECT_EQ(first->refCount, 2);
    EXPECT_EQ(RpMatEffect_GetEnvFrame(material), xform);
    EXPECT_EQ(RpMatEffect_GetEnvFbAlpha(material), 1u);
    EXPECT_EQ(RpMatEffect_GetEnvCoefficient(material), 0.75f);
    // Replacing the texture moves the material's reference: first drops from 2 to 1 while second
    // rises from 1 to 2.
    EXPECT_EQ(RpMatEffect_SetEnvTexture(material, second), material);
    EXPECT_EQ(first->refCount, 1);
    EXPECT_EQ(second->refCount, 2);
    // Setting the texture already held must leave its count unchanged, with no extra reference
    // taken and none lost.
    RpMatEffect_SetEnvMap(material, second, xform, 0, 0.5f);
    EXPECT_EQ(second->refCount, 2) << "the same texture again";
    RpSurfaceMat_Destroy(material);
    EXPECT_EQ(second->refCount, 1);
    RwTex_Release(first);
    RwTex_Release(second);
}

// Letters are taken in turn from both names, and when one runs out the rest of the other follows.
// So wall and wallbump give ww, aa, ll, ll and then bump, and an empty name leaves the other
// unchanged.
TEST_F(MatEffectTest, BumpNamesInterleave) {
    const struct {
        const char* base;
        const char* bump;
        const char* name;
    } cases[] = {
        {"wall", "wallbump", "wwaallllbump"},
        {"ab", "", "ab"},
        {"", "xyz", "xyz"},
        {"aaaaaaaaaaaaaaaaaaaa", "bbbbbbbbbbbbbbbbbbbb", "abababababababababababababababab"},
    };
    for (const auto& c : cases) {
        char name[RW_TEX_NAME_BYTES];
        RpMatEffect_BumpName(name, c.base, c.bump);
        // Collecting stops once more than 29 characters are in.
        EXPECT_EQ(std::string(name), std::string(c.name).substr(0, 30)) << c.base;
    }
}

// Checks the pixels, name, flags and set membership of a built texture, then that a second
// material with the same two textures gets that very object instead of building it again.
TEST_F(MatEffectTest, BumpMappingBuildsTheTextureOnceAndSharesItThroughTheSet) {
    // Red grows by 10 for each column, so a base pixel taken from the wrong column is noticed.
    RwTex* wall = InSet(MakeTexture(
        "wall", 4, 4,
        [](int32_t x, int32_t, uint8_t* p) {
            p[0] = uint8_t(10 * x), p[1] = 7, p[2] = 9, p[3] = 1;
        },
        true));
    // The set took the first reference, so the test adds one of its own for the release at the
    // end.
    ++wall->refCount;
    wall->filterAddressing = 0x2205;
    // 2x2 bump texture: resampled to 4x4, each pixel covers one bump pixel.
    RwTex* bump = MakeTexture("wallbump", 2, 2, [](int32_t x, int32_t y, uint8_t* p) {
        // The height is the largest of the three colours, and the values let each of them win
        // somewhere: blue 50 at 0,0, green 60 at 0,1, and red 140 where x is 1. The alpha of 0
        // plays no part.
        p[0] = uint8_t(40 + 100 * x);
        p[1] = uint8_t(60 * y);
        p[2] = 50;
        p[3] = 0;
    });
    RpSurfaceMat* material = Material(RP_MATFX_BUMP, wall);
    ASSERT_EQ(RpMatEffect_SetBumpTexture(material, bump), material);
    RwTex* built = RpMatEffect_GetBumpTexture(material);
    ASSERT_NE(built, nullptr);
    EXPECT_STREQ(built->name, "wwaallllbump");
    // The built texture joins the current set, which is how the second material can find it.
    EXPECT_EQ(built->set, set);
    EXPECT_EQ(built->filterAddressing, 0x2205u);
    EXPECT_TRUE(built->surface->format & RW_SURFACE_FORMAT_MIPMAP);
    EXPECT_TRUE(built->surface->format & RW_SURFACE_FORMAT_AUTO_MIPMAP);
    // The step is one texel of the base, 1 / 4, and not one of the 2 texel wide bump texture.
    EXPECT_EQ(SlotOf(material, RP_MATFX_SLOT_BUMP).bump.texelStep, 0.25f);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x) {
            // Colour comes from the base and alpha from the bump height. Dividing by 2 maps the
            // 4x4 result back to the 2x2 bump texture, so x of 3 reads bump column 1.
            const uint8_t* pixel = PixelOf(built, x, y);
            const uint8_t expected = std::max<uint8_t>(
                {uint8_t(40 + 100 * (x / 2)), uint8_t(60 * (y / 2)), uint8_t(50)});
            EXPECT_EQ(pixel[0], 10 * x);
            EXPECT_EQ(pixel[3], expected) << x << "," << y;
        }

    // A second material finds the built texture by name.
    RpSurfaceMat* other = Material(RP_MATFX_BUMP, wall);
    ASSERT_EQ(RpMatEffect_SetBumpTexture(other, bump), other);
    EXPECT_EQ(RpMatEffect_GetBumpTexture(other), built);
    // One reference for each material; being in the set adds none to the count.
    EXPECT_EQ(built->refCount, 2);

    RpSurfaceMat_Destroy(other);
    RpSurfaceMat_Destroy(material);
    // Both materials have given back their reference to the bump texture, which leaves the test's
    // own.
    EXPECT_EQ(bump->refCount, 1);
    RwTex_Release(bump);
    RwTex_Release(wall);
}

// Without a base texture the bump texture supplies the size, the filter and both halves of the
// name, and the colour is white.
TEST_F(MatEffectTest, BumpMappingWithoutABaseUsesWhiteAndTheBumpFilter) {
    RwTex* bump = MakeTexture("bumps", 2, 2, [](int32_t x, int32_t, uint8_t* p) {
        p[0] = p[1] = p[2] = uint8_t(x ? 30 : 90);
        p[3] = 255;
    });
    bump->filterAddressing = 0x1202;  // U and V differ: no addressing taken
    RpSurfaceMat* material = Material(RP_MATFX_BUMP);
    ASSERT_EQ(RpMatEffect_SetBumpTexture(material, bump), material);
    RwTex* built = RpMatEffect_GetBumpTexture(material);
    ASSERT_NE(built, nullptr);
    EXPECT_STREQ(built->name, "bbuummppss");
    // The low byte is the filter and is kept as 2. The addressing digits 1 and 2 differ, so both
    // are left at 0.
    EXPECT_EQ(built->filterAddressing, 0x2u);
    EXPECT_FALSE(built->surface->format & RW_SURFACE_FORMAT_MIPMAP);
    EXPECT_EQ(PixelOf(built, 0, 0)[0], 255);
    // Column 0 has the height 90 and column 1 has 30. The bump texture's alpha of 255 is not
    // counted, or both would read 255.
    EXPECT_EQ(PixelOf(built, 0, 1)[3], 90);
    EXPECT_EQ(PixelOf(built, 1, 1)[3], 30);
    // With no base the width is that of the bump texture, so the step is 1 / 2.
    EXPECT_EQ(SlotOf(material, RP_MATFX_SLOT_BUMP).bump.texelStep, 0.5f);
    RpSurfaceMat_Destroy(material);
    RwTex_Release(bump);
}

// The step is 1 divided by a width, so each case without a width has to end at 0 instead of
// dividing by it.
TEST_F(MatEffectTest, TexelStepWithoutAUsableWidthIsZero) {
    RwTex* base = PlainTexture("base", 8);
    // A texture with a name but no surface, so there is no width to be had from it.
    RwTex* rasterless = RwTex_Create(nullptr);
    RwTex_SetName(rasterless, "none");

    RpSurfaceMat* textured = Material(RP_MATFX_BUMP, base);
    // The base alone gives the step: 1 / 8 is 0.125 even with no bump texture set.
    EXPECT_EQ(RpMatEffect_SetBumpTexture(textured, nullptr), textured);
    EXPECT_EQ(SlotOf(textured, RP_MATFX_SLOT_BUMP).bump.texelStep, 0.125f);

    RpSurfaceMat* bare = Material(RP_MATFX_BUMP);
    EXPECT_EQ(RpMatEffect_SetBumpTexture(bare, nullptr), bare);
    EXPECT_EQ(SlotOf(bare, RP_MATFX_SLOT_BUMP).bump.texelStep, 0.0f);
    // A bump texture without a raster is kept, and nothing is built.
    EXPECT_EQ(RpMatEffect_SetBumpTexture(bare, rasterless), bare);
    EXPECT_EQ(RpMatEffect_GetBumpSource(bare), rasterless);
    EXPECT_EQ(RpMatEffect_GetBumpTexture(bare), nullptr);
    EXPECT_EQ(SlotOf(bare, RP_MATFX_SLOT_BUMP).bump.texelStep, 0.0f);

    RpSurfaceMat_Destroy(bare);
    RpSurfaceMat_Destroy(textured);
    RwTex_Release(rasterless);
    RwTex_Release(base);
}

// Copying duplicates the pointers as well as the numbers, so every texture in the record needs one
// more reference. Without it, destroying one of the two materials would take the textures away
// from the other.
TEST_F(MatEffectTest, CopyingAMaterialCopiesEveryWordAndAddsReferences) {
    RwTex* env = PlainTexture("env");
    RwTex* bump = PlainTexture("bump");
    RpSurfaceMat* material = Material(RP_MATFX_BUMP_ENV);
    // Two separate addresses, so a copy that mixed up the frames of the bump and environment slots
    // would fail.
    int frames[2];
    RpMatEffect_SetEnvMap(material, env, reinterpret_cast<RwXform*>(&frames[0]), 1, 0.5f);
    RpMatEffect_SetBumpTexture(material, bump);
    RpMatEffect_SetBumpFrame(material, reinterpret_cast<RwXform*>(&frames[1]));
    SlotOf(material, RP_MATFX_SLOT_BUMP).bump.coefficient = -0.25f;
    RwTex* built = RpMatEffect_GetBumpTexture(material);

    RpSurfaceMat* copy = RpSurfaceMat_Create();
    // Copies through the extension table, the way plug-in data travels with a material, and not by
    // calling the effect setters.
    ASSERT_NE(RwExtensionTable_CopyAll(RpSurfaceMat_ExtensionTable(), copy, material), nullptr);
    EXPECT_EQ(RpMatEffect_GetMaterialType(copy), RP_MATFX_BUMP_ENV);
    ExpectSameRecord(material, copy);
    // The test, the original and the copy hold one reference each. The built texture has no
    // reference from the test, so its count is 2.
    EXPECT_EQ(env->refCount, 3);
    EXPECT_EQ(bump->refCount, 3);
    EXPECT_EQ(built->refCount, 2);
    RpSurfaceMat_Destroy(copy);
    RpSurfaceMat_Destroy(material);
    RwTex_Release(env);
    RwTex_Release(bump);
}

// Materials of every type, with and without textures; every texture is in the
// current set so reading finds it by name.
TEST_F(MatEffectTest, EveryTypeRoundTripsWithAndWithoutTextures) {
    RwTex* base = InSet(PlainTexture("base"));
    RwTex* second = InSet(PlainTexture("second"));
    for (uint32_t type = 1; type <= 6; ++type) {
        for (bool textured : {false, true}) {
            RpSurfaceMat* material = Material(type);
            RwTex* texture = textured ? second : nullptr;
            // Asks for slots instead of testing types, so the type with both bump and environment
            // goes through both branches.
            if (RpMatEffect_FindSlot(material, RP_MATFX_SLOT_ENV))
                RpMatEffect_SetEnvMap(material, texture, nullptr, 1, 0.5f);
            if (RpMatEffect_FindSlot(material, RP_MATFX_SLOT_BUMP)) {
                // The base is set even in the round without a bump texture, and it has to be there
                // first because the bump setter works from it.
                RpSurfaceMat_SetTexture(material, base);
                RpMatEffect_SetBumpTexture(material, texture);
                SlotOf(material, RP_MATFX_SLOT_BUMP).bump.coefficient = -0.5f;
            }
            if (RpMatEffectSlot* slot = RpMatEffect_FindSlot(material, RP_MATFX_SLOT_DUAL)) {
                // The slot is filled by hand, so its reference is counted by hand as well;
                // destroying the material gives it back.
                if (texture) ++texture->refCount;
                slot->dual = {texture, 3, 4};
            }
            const Bytes bytes = WriteMaterial(material);
            ExpectWellFormed(bytes);
            // The material's extension chunk is the last one met, and holds ours first.
            const size_t sub = BodiesOf(bytes, RW_CHUNK_EXTENSION).back();
            ASSERT_EQ(U32At(bytes, sub), RP_OWNER_MAT_EFFECT);
            EXPECT_EQ(U32At(bytes, sub + 4), ExpectedSize(material)) << type;
            // The sub-chunk header takes 12 bytes, so the type word is at 12, the first slot's
            // kind at 16 and its first field at 20.
            EXPECT_EQ(U32At(bytes, sub + 12), type);

            RpSurfaceMat* read = ReadMaterial(bytes);
            ASSERT_NE(read, nullptr) << type;
            ExpectSameRecord(material, read);
            // The record keeps the bump coefficient negated. The -0.5 stored above is 0.5 in the
            // stream and through the getter, and reading negates it again, so the two records
            // still match.
            if (type == RP_MATFX_BUMP) {
                EXPECT_EQ(F32At(bytes, sub + 20), 0.5f);
                EXPECT_EQ(RpMatEffect_GetBumpCoefficient(read), 0.5f);
            }
            RpSurfaceMat_Destroy(read);
            RpSurfaceMat_Destroy(material);
        }
    }
    // Back to the set's reference alone: every material, written or read, has given its own back.
    EXPECT_EQ(second->refCount, 1);
}

// The struct word, type and two empty slots after a 12-byte sub-chunk header.
ByteBuilder EffectBody(uint32_t type, uint32_t kind1, uint32_t kind2) {
    ByteBuilder body;
    body.u32(type).u32(kind1);
    // Of the kinds used here only a first environment slot gets its fields: coefficient, alpha
    // word and a has-flag of 0. Other kinds are written as bare words, enough for cases that are
    // refused on the kind.
    if (kind1 == RP_MATFX_SLOT_ENV) body.f32(1.0f).u32(0).u32(0);
    body.u32(kind2);
    return body;
}

// Wraps the effect from the inside out: sub-chunk, extension chunk, and then the material chunk,
// whose structure comes before the extension. No texture chunk stands between them.
Bytes MaterialWith(const ByteBuilder& effect) {
    ByteBuilder sub;
    sub.chunk(RP_OWNER_MAT_EFFECT, effect);
    ByteBuilder extension;
    extension.chunk(RW_CHUNK_EXTENSION, sub);
    ByteBuilder structure;
    structure.u32(0).u8(255).u8(255).u8(255).u8(255).u32(0).u32(0).f32(1).f32(1).f32(1);
    ByteBuilder body;
    body.chunk(RW_CHUNK_STRUCT, structure).raw(extension.data(), extension.size());
    ByteBuilder material;
    material.chunk(RW_CHUNK_MATERIAL, body);
    return material.bytes();
}

TEST_F(MatEffectTest, BadTypesAndSlotKindsFailTheRead) {
    // The first case is a valid environment material. Then come types outside 0 to 6, a first slot
    // whose kind does not belong to type 2, a second slot that type 2 must leave empty, and type 6
    // without its dual slot.
    const struct {
        uint32_t type, kind1, kind2;
        bool reads;
    } cases[] = {
        {2, 2, 0, true},  {7, 0, 0, false}, {0xFFFFFFFF, 2, 0, false},
        {2, 1, 0, false}, {2, 2, 4, false}, {6, 5, 0, false},
    };
    for (const auto& c : cases) {
        RpSurfaceMat* read = ReadMaterial(MaterialWith(EffectBody(c.type, c.kind1, c.kind2)));
        EXPECT_EQ(read != nullptr, c.reads) << c.type << " " << c.kind1 << " " << c.kind2;
        if (read) RpSurfaceMat_Destroy(read);
        // Refused reads may leave a fault behind, which must not reach the next case.
        TakeFault();
    }
}

// Two ways of not getting a texture have to be told apart. One that is just not found leaves the
// slot empty and the material usable, while a real error such as lack of memory fails the whole
// read.
TEST_F(MatEffectTest, AMissingTextureReadsAsAbsentAndOtherFailuresFailTheRead) {
    // Never put into a set and released before the read, so its name leads nowhere.
    RwTex* env = PlainTexture("lost");
    RpSurfaceMat* material = Material(RP_MATFX_ENV);
    RpMatEffect_SetEnvMap(material, env, nullptr, 0, 1.0f);
    const Bytes bytes = WriteMaterial(material);
    RpSurfaceMat_Destroy(material);
    RwTex_Release(env);

    RpSurfaceMat* read = ReadMaterial(bytes);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(RpMatEffect_GetMaterialType(read), RP_MATFX_ENV);
    EXPECT_EQ(RpMatEffect_GetEnvTexture(read), nullptr);
    RpSurfaceMat_Destroy(read);
    // The texture that was not found must leave no fault behind, or a successful read would look
    // like a failed one.
    EXPECT_EQ(TakeFault().code, RW_FAULT_EMPTY);

    const RwTexReadFn saved = RwTex_GetReadCallback();
    // Fails with a reported fault, which is what separates this null from a plain miss.
    RwTex_SetReadCallback([](const char*, const char*) -> RwTex* {
        RwFault_Report(0, RW_ERR_NO_MEMORY);
        return nullptr;
    });
    EXPECT_EQ(ReadMaterial(bytes), nullptr);
    EXPECT_EQ(TakeFault().code, RW_ERR_NO_MEMORY);
    // Puts the old callback back, so later reads do not meet the failing one.
    RwTex_SetReadCallback(saved);
}

// Uses the type with two filled slots, so a cut can fall after one slot was already read and its
// textures were taken. The same texture serves as environment map and bump texture.
TEST_F(MatEffectTest, CutMaterialsLeaveNothingBehind) {
    RwTex* base = InSet(PlainTexture("base"));
    RwTex* env = InSet(PlainTexture("env"));
    RpSurfaceMat* material = Material(RP_MATFX_BUMP_ENV, base);
    RpMatEffect_SetEnvMap(material, env, nullptr, 1, 0.5f);
    RpMatEffect_SetBumpTexture(material, env);
    const Bytes bytes = WriteMaterial(material);
    RpSurfaceMat_Destroy(material);
    ExpectTruncationsFail(bytes, RW_CHUNK_MATERIAL, RpSurfaceMat_StreamRead);
}

TEST_F(MatEffectTest, DrawableFlagsStreamAndCopy) {
    RpDrawable* drawable = RpDrawable_Create();
    EXPECT_EQ(RpMatEffect_GetDrawableFlag(drawable), 0u);
    RwExtensionTable* table = RpDrawable_ExtensionTable();
    // Measured before any flag is set, so that the difference below is just what the flag adds.
    const int32_t unflagged = RwExtensionTable_GetStreamSize(table, drawable);

    // Reads both flags into the same drawable, 0 and then 1. The second read has to replace the
    // first value, and the drawable ends up flagged for the checks that follow.
    for (uint32_t flag : {0u, 1u}) {
        ByteBuilder body;
        body.u32(flag);
        ByteBuilder sub;
        sub.chunk(RP_OWNER_MAT_EFFECT, body);
        ByteBuilder chunk;
        chunk.chunk(RW_CHUNK_EXTENSION, sub);
        const Bytes bytes = chunk.bytes();
        // The stream's memory record takes a writable pointer, hence the cast; the stream is
        // opened for reading. The bytes have to outlive the stream.
        RwStreamMemory memory{const_cast<uint8_t*>(bytes.data()), uint32_t(bytes.size())};
        RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, &memory);
        EXPECT_NE(RwExtensionTable_ReadChunk(table, stream, drawable), nullptr);
        RwByteStream_Close(stream, nullptr);
        EXPECT_EQ(RpMatEffect_GetDrawableFlag(drawable), flag);
    }
    // The flag's chunk, and the render claim of the effects pipeline it gave.
    EXPECT_EQ(drawable->pipeline, RpMatEffect_GetDrawablePipeline());
    // Two chunk headers of 12 bytes, the 4-byte flag and the 8-byte claim add up to 36.
    EXPECT_EQ(RwExtensionTable_GetStreamSize(table, drawable) - unflagged, 12 + 4 + 12 + 8);

    RpDrawable* copy = RpDrawable_Create();
    RwExtensionTable_CopyAll(table, copy, drawable);
    EXPECT_EQ(RpMatEffect_GetDrawableFlag(copy), 1u);
    RpDrawable* enabled = RpDrawable_Create();
    // Enabling by call has to end in the same state as reading a flag of 1: flag set and effects
    // pipeline attached.
    EXPECT_EQ(RpMatEffect_EnableDrawable(enabled), enabled);
    EXPECT_EQ(RpMatEffect_GetDrawableFlag(enabled), 1u);
    EXPECT_EQ(enabled->pipeline, RpMatEffect_GetDrawablePipeline());
    RpDrawable_Destroy(enabled);
    RpDrawable_Destroy(copy);
    RpDrawable_Destroy(drawable);
}

// Makes and destroys a material after each reopening. The second round matters most, because it
// runs after an open in which records were already made and given back.
TEST_F(MatEffectTest, ThePoolOutlivesEveryOpenAndClose) {
    for (int round = 0; round < 2; ++round) {
        Reopen();
        RpSurfaceMat_Destroy(Material(RP_MATFX_DUAL));
    }
}

}  // namespace
}  // namespace test
