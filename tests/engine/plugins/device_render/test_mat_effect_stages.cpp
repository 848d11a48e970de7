// What the effects passes put on the texture stages, on the recording
// backend: the environment map's generated coordinates and their matrices,
// a UV-transform dual's two matrices, and palettised textures made
// true-colour before two of them would be bound at once.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/image/surface.h"
#include "engine/d3d9/render_states.h"
#include "engine/d3d9/surface_ext.h"
#include "tests/engine/plugins/device_render/mat_effect_render_fixture.h"

namespace d3d9_driver_test {
namespace {

constexpr D3DTRANSFORMSTATETYPE kTexture0 = TextureTransformState(0);
constexpr D3DTRANSFORMSTATETYPE kTexture1 = TextureTransformState(1);

class MatEffectStagesTest : public MatEffectRenderTest {
protected:
    static bool Palettised(const RwTex* texture) {
        return (texture->surface->format & RW_SURFACE_FORMAT_PAL8) != 0;
    }

    RwTex* PalettisedTexture() {
        RwTex* texture = RwTex_Create(RwSurface_Create(8, 8, 0, 0x2604));
        textures.push_back(texture);
        return texture;
    }
};

// An environment map of full strength on an untextured quad: the map alone
// on stage 0 with its coordinates generated in camera space.
TEST_F(MatEffectStagesTest, EnvironmentCoordinatesComeFromTheCameraAndTheMapsFrame) {
    struct Case {
        const char* name;
        bool cube;
        bool frame;
        const char* coordinates;  // the stage-0 lines that must be logged
        const char* transformFlags;
        std::vector<float> matrix;
    };
    const Case cases[] = {
        // Camera space into the frame's (turned a quarter about z), mirrored
        // in x, scaled into the texture; no translation survives.
        {"sphere through a frame",
         false,
         true,
         "SetTextureStageState 0 11 0x10000",
         "SetTextureStageState 0 24 2",
         {0, -0.5f, 0, 0, 0.5f, 0, 0, 0, 0, 0, 1, 0, 0.5f, 0.5f, 0, 0}},
        {"sphere without a frame: the scale alone",
         false,
         false,
         "SetTextureStageState 0 11 0x10000",
         "SetTextureStageState 0 24 2",
         {0.5f, 0, 0, 0, 0, -0.5f, 0, 0, 0, 0, 1, 0, 0.5f, 0.5f, 0, 0}},
        // The camera turned a quarter about y: rows -right, up, at.
        {"cube",
         true,
         false,
         "SetTextureStageState 0 11 0x30000",
         "SetTextureStageState 0 24 3",
         {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script(CapsProfileId::hw_vs2);
        Caps().PixelShaderVersion = kPs10;
        ASSERT_TRUE(StartEffects());
        Model(RP_MATFX_ENV, RP_GEOM_PRELIT | RP_GEOM_NORMALS);
        RwTex* map = Texture(false);
        RwXform* mapFrame = c.frame ? RwXform_Create() : nullptr;
        ASSERT_NE(RpMatEffect_SetEnvMap(material, map, mapFrame, 0, 1.0f), nullptr);
        const RwVec3 zAxis = {0, 0, 1}, yAxis = {0, 1, 0}, away = {7, 8, 9}, cameraAt = {1, 2, -3};
        if (mapFrame) {
            RwXform_Rotate(mapFrame, &zAxis, 90.0f, RW_COMBINE_REPLACE);
            RwXform_Translate(mapFrame, &away, RW_COMBINE_POST);
        }
        if (c.cube) {
            // Marked a cube for one frame: the pass reads only the mark.
            RwDxSurface_Ext(map->surface)->cube = 1;
            RwXform_Rotate(frame, &yAxis, 90.0f, RW_COMBINE_REPLACE);
            const RwVec3 ahead = {5, 0, 0};  // the quad where the camera now looks
            RwXform_Translate(drawable->object.xform, &ahead, RW_COMBINE_REPLACE);
        }
        RwXform_Translate(frame, &cameraAt, RW_COMBINE_POST);
        ASSERT_TRUE(Frame());
        if (c.cube) RwDxSurface_Ext(map->surface)->cube = 0;
        EXPECT_EQ(Draws(), 1u) << Log();
        EXPECT_TRUE(Logged(c.coordinates)) << Log();
        EXPECT_TRUE(Logged(c.transformFlags)) << Log();
        const auto matrices = Transforms(kTexture0);
        ASSERT_EQ(matrices.size(), 1u) << Log();
        ExpectMatrix(matrices[0], c.matrix);
        RpMatEffect_SetEnvMap(material, map, nullptr, 0, 1.0f);
        if (mapFrame) RwXform_Destroy(mapFrame);
        TearDown();
    }
}

// A UV-transform dual: the base's matrix on the base, the second's on the
// second texture, in one pass on two stages or in two passes on stage 0.
TEST_F(MatEffectStagesTest, AUVTransformDualTransformsEachLayerByItsMatrix) {
    RwXformMatrix base = RwXformMatrix_Identity(), second = RwXformMatrix_Identity();
    base.right = {2, 0, 0};
    base.up = {0, 3, 0};
    base.pos = {0.25f, 0.5f, 0};
    base.flags = 0;
    second.right = {0, 1, 0};
    second.up = {-1, 0, 0};
    second.pos = {0.5f, 0, 0};
    second.flags = 0;
    const std::vector<float> baseRows = {2, 0, 0, 0, 0, 3, 0, 0, 0.25f, 0.5f, 1, 0, 0, 0, 0, 1};
    const std::vector<float> secondRows = {0, 1, 0, 0, -1, 0, 0, 0, 0.5f, 0, 1, 0, 0, 0, 0, 1};
    struct Case {
        const char* name;
        uint32_t src, dst;
        size_t draws;
        std::vector<std::vector<float>> stage0, stage1;
    };
    const Case cases[] = {
        {"one pass", D3DBLEND_DESTCOLOR, D3DBLEND_ZERO, 1, {baseRows}, {secondRows}},
        {"two passes", D3DBLEND_INVDESTCOLOR, D3DBLEND_ONE, 2, {baseRows, secondRows}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script(CapsProfileId::hw_vs2);
        Caps().MaxTextureBlendStages = 3;
        Caps().MaxSimultaneousTextures = 3;
        ASSERT_TRUE(StartEffects());
        Model(RP_MATFX_UV_DUAL, RP_GEOM_PRELIT | RP_GEOM_TEXCOORDS1);
        RpSurfaceMat_SetTexture(material, Texture(false));
        SetDualTexture(Texture(false));
        RpMatEffect_SetDualBlend(material, c.src, c.dst);
        ASSERT_NE(RpMatEffect_SetUVMatrices(material, &base, &second), nullptr);
        ASSERT_TRUE(Frame());
        EXPECT_EQ(Draws(), c.draws) << Log();
        const auto stage0 = Transforms(kTexture0), stage1 = Transforms(kTexture1);
        ASSERT_EQ(stage0.size(), c.stage0.size()) << Log();
        ASSERT_EQ(stage1.size(), c.stage1.size()) << Log();
        for (size_t i = 0; i < stage0.size(); ++i) ExpectMatrix(stage0[i], c.stage0[i]);
        for (size_t i = 0; i < stage1.size(); ++i) ExpectMatrix(stage1[i], c.stage1[i]);
        EXPECT_TRUE(Logged("SetTextureStageState 0 24 2")) << Log();
        // Nothing transformed is left behind for the next material.
        for (uint32_t stage : {0u, 1u}) {
            uint32_t flags = 1;
            RwDxStates_GetStage(stage, D3DTSS_TEXTURETRANSFORMFLAGS, &flags);
            EXPECT_EQ(flags, uint32_t(D3DTTFF_DISABLE)) << stage;
        }
        RpMatEffect_SetUVMatrices(material, nullptr, nullptr);
        TearDown();
    }
}

TEST_F(MatEffectStagesTest, TwoDifferentPalettisedTexturesAreNeverBoundTogether) {
    struct Case {
        const char* name;
        uint32_t type;
        bool palettisedBase;
        bool sameTexture;
        bool rebuilt;
    };
    const Case cases[] = {
        {"a map over a different palettised base: the map rebuilt", RP_MATFX_ENV, true, false,
         true},
        {"a map that is the base itself: kept", RP_MATFX_ENV, true, true, false},
        {"a palettised map over a true-colour base: kept", RP_MATFX_ENV, false, false, false},
        {"a dual over a different palettised base: the second rebuilt", RP_MATFX_DUAL, true, false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script(CapsProfileId::hw_vs2);
        Caps().PixelShaderVersion = kPs10;
        ASSERT_TRUE(StartEffects());
        Model(c.type, RP_GEOM_PRELIT | RP_GEOM_TEXCOORDS1);
        RwTex* base = c.palettisedBase ? PalettisedTexture() : Texture(false);
        RwTex* second = c.sameTexture ? base : PalettisedTexture();
        ASSERT_TRUE(Palettised(second));
        RpSurfaceMat_SetTexture(material, base);
        if (c.type == RP_MATFX_ENV)
            RpMatEffect_SetEnvMap(material, second, nullptr, 0, 0.5f);
        else
            SetDualTexture(second);
        ASSERT_TRUE(Frame());
        EXPECT_EQ(Palettised(second), !c.rebuilt);
        EXPECT_EQ(Palettised(base), c.palettisedBase);
        EXPECT_EQ(Count("CreateTexture"), c.rebuilt ? 1u : 0u) << Log();
        TearDown();
    }
}

}  // namespace
}  // namespace d3d9_driver_test
