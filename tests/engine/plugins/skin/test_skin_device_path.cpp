/*
 * Checks how device caps turn into skinning limits and how those limits decide the path a skinned
 * drawable takes. Caps go through RpSkinDeviceLimits_FromCaps; the palette test installs the
 * result with RpBoneSkin_SetDeviceLimits and then queries a drawable whose skin has a chosen
 * paletteSize. The installed limits belong to no drawable, so they must be set before the queries,
 * and the fixture clears them afterwards.
 */
#include <gtest/gtest.h>

#include "engine/plugins/bone_skin.h"
#include "engine/plugins/bone_skin_store.h"
#include "engine/plugins/skin_device_path.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "platform/d3d9/d3d9_caps.h"
#include "tests/engine/plugins/anim_test.h"

namespace {

constexpr uint32_t kHardwareTransform = 0x10000;

d3d9::D3DCAPS9 Caps(uint32_t devCaps, uint32_t vs, uint32_t ps, uint32_t constants) {
    d3d9::D3DCAPS9 caps{};
    caps.DevCaps = devCaps;
    caps.VertexShaderVersion = vs;
    caps.PixelShaderVersion = ps;
    caps.MaxVertexShaderConst = constants;
    return caps;
}

TEST(SkinDeviceLimits, FollowTheCaps) {
    struct Case {
        const char* name;
        d3d9::D3DCAPS9 caps;
        bool shaderPath;
        uint32_t budget, maxBones;
    };
    // The three refused rows each differ from the first in one value, so each shows that this
    // value alone closes the shader path. Their budget is 0 although the caps report 256
    // constants. The bone counts agree with three constants per bone: 81 * 3 = 243 leaves 13 of
    // 256, and 28 * 3 = 84 leaves 12 of 96. With 8 constants the path stays open, but the unsigned
    // bone count must stop at 0 and not wrap.
    const Case cases[] = {
        {"vs 2.0, 256 constants", Caps(kHardwareTransform, 0xFFFE0200, 0xFFFF0101, 256), true, 256,
         81},
        {"vs 1.1, 96 constants", Caps(kHardwareTransform, 0xFFFE0101, 0xFFFF0101, 96), true, 96,
         28},
        {"vs 1.0", Caps(kHardwareTransform, 0xFFFE0100, 0xFFFF0101, 256), false, 0, 0},
        {"ps 1.0", Caps(kHardwareTransform, 0xFFFE0200, 0xFFFF0100, 256), false, 0, 0},
        {"no hardware transform", Caps(0, 0xFFFE0200, 0xFFFF0101, 256), false, 0, 0},
        {"fewer constants than fixed registers",
         Caps(kHardwareTransform, 0xFFFE0101, 0xFFFF0101, 8), true, 8, 0},
    };
    for (const Case& c : cases) {
        const RpSkinDeviceLimits limits = RpSkinDeviceLimits_FromCaps(&c.caps);
        EXPECT_EQ(limits.hardwareTransform, (c.caps.DevCaps & kHardwareTransform) != 0) << c.name;
        EXPECT_EQ(limits.shaderPath, c.shaderPath) << c.name;
        EXPECT_EQ(limits.constantBudget, c.budget) << c.name;
        EXPECT_EQ(limits.maxBones, c.maxBones) << c.name;
    }
}

TEST(SkinPipelineIndex, EffectsOnlyWithTheEffectsPlugin) {
    EXPECT_EQ(RpBoneSkin_PipelineIndex(RP_SKIN_PIPE_EFFECTS, true), 1u);
    EXPECT_EQ(RpBoneSkin_PipelineIndex(RP_SKIN_PIPE_EFFECTS, false), 0u);
    EXPECT_EQ(RpBoneSkin_PipelineIndex(RP_SKIN_PIPE_PLAIN, true), 0u);
    EXPECT_EQ(RpBoneSkin_PipelineIndex(RP_SKIN_PIPE_OTHER, true), 0u);
}

class SkinPathTest : public test::AnimTest {
protected:
    void SetUp() override {
        test::AnimTest::SetUp();
        geometry = RpGeomData_Create(4, 0, 0);
        RpBoneSkin* skin = RpBoneSkin_Take();
        ASSERT_TRUE(RpBoneSkin_AllocData(skin, 30, 30, 4, nullptr, nullptr, nullptr, nullptr));
        RpBoneSkin_SetOfGeom(geometry, skin);
        drawable = RpDrawable_Create();
        drawable->geometry = geometry;
    }
    void TearDown() override {
        // The pointer was stored directly, not through RpDrawable_SetGeometry, so it is taken out
        // before the drawable goes; the geometry is then destroyed once, by the fixture.
        drawable->geometry = nullptr;
        RpDrawable_Destroy(drawable);
        RpGeomData_Destroy(geometry);
        const RpSkinDeviceLimits none{};
        RpBoneSkin_SetDeviceLimits(&none);
        test::AnimTest::TearDown();
    }

    RpGeomData* geometry = nullptr;
    RpDrawable* drawable = nullptr;
};

// The limit is inclusive: 96 constants give 28 bones, so a palette of 30 fails and one of 28 fits.
// Writing in place is refused just in the mixed case, where the device transforms but the
// processor has to blend.
TEST_F(SkinPathTest, PaletteMustFitTheDeviceBones) {
    RpBoneSkin* skin = RpBoneSkin_GetOfGeom(geometry);
    const d3d9::D3DCAPS9 vs11 = Caps(kHardwareTransform, 0xFFFE0101, 0xFFFF0101, 96);
    const RpSkinDeviceLimits limits = RpSkinDeviceLimits_FromCaps(&vs11);
    RpBoneSkin_SetDeviceLimits(&limits);
    skin->paletteSize = 30;
    EXPECT_FALSE(RpBoneSkin_FitsDevicePath(drawable)) << "30 bones on 96 constants";
    EXPECT_FALSE(RpBoneSkin_WritesInPlace(drawable)) << "hardware transform, processor blending";
    skin->paletteSize = 28;
    EXPECT_TRUE(RpBoneSkin_FitsDevicePath(drawable));
    EXPECT_TRUE(RpBoneSkin_WritesInPlace(drawable));

    // The palette is still 28 here, so the changed answer comes from the limits alone.
    const d3d9::D3DCAPS9 software = Caps(0, 0, 0, 0);
    const RpSkinDeviceLimits noTransform = RpSkinDeviceLimits_FromCaps(&software);
    RpBoneSkin_SetDeviceLimits(&noTransform);
    EXPECT_FALSE(RpBoneSkin_FitsDevicePath(drawable));
    EXPECT_TRUE(RpBoneSkin_WritesInPlace(drawable)) << "no hardware transform";
}

}  // namespace
