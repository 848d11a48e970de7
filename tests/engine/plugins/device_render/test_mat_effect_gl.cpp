// An environment-mapped quad over a base texture drawn for real on the
// OpenGL device, 64 x 64 off-screen: through pixel shader 2 and through the
// fixed-function passes (pixel shaders switched off), both giving base plus
// map times the coefficient. The textures are single colours, so every
// coordinate the map's generation gives reads the same texel.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/plugins/mat_effect.h"
#include "engine/plugins/mat_effect_render.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "platform/d3d9/gl/gl_caps.h"
#include "tests/support/gl/gl_engine.h"

namespace {

constexpr int32_t kSize = 64;
constexpr float kMargin = 1.5f;
constexpr float kDistance = 4.0f;
constexpr float kHalfSide = 1.0f;
constexpr RwColour32 kClear = {32, 48, 64, 255};
constexpr uint32_t kBase = 0x643214;  // (100, 50, 20)
constexpr uint32_t kMap = 0x5078A0;   // (80, 120, 160)
constexpr float kCoefficient = 0.5f;

bool AttachEffects() { return RpMatEffect_PluginAttach(); }

// A 4 x 4 texture of one opaque colour (0xRRGGBB) with an alpha channel.
RwTex* Solid(uint32_t rgb) {
    RwSurface* raster = RwSurface_Create(4, 4, 0, 0x0500 | RW_SURFACE_TEXTURE);
    uint8_t* pixels = RwSurface_Lock(raster, 0, RW_SURFACE_LOCK_WRITE);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            for (int32_t byte = 0; byte < 4; ++byte)  // B, G, R, A
                pixels[y * raster->stride + x * 4 + byte] =
                    byte == 3 ? 255 : uint8_t(rgb >> (8 * byte));
    RwSurface_Unlock(raster);
    return RwTex_Create(raster);
}

uint32_t Expected(int32_t px, int32_t py) {
    const float half = kHalfSide / kDistance * 0.5f * kSize;  // in pixels
    const float x = std::abs(px + 0.5f - 0.5f * kSize), y = std::abs(py + 0.5f - 0.5f * kSize);
    if (x > half + kMargin || y > half + kMargin) return 0x203040;
    if (x > half - kMargin || y > half - kMargin) return test::kAnyPixel;
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const float sum = float(kBase >> shift & 0xFF) + kCoefficient * float(kMap >> shift & 0xFF);
        out |= uint32_t(std::min(255.0f, sum + 0.5f)) << shift;
    }
    return out;
}

struct GlEnvCase {
    const char* name;
    bool pixelShaders;
};

class GlEnvTest : public ::testing::TestWithParam<GlEnvCase> {
protected:
    void SetUp() override {
        if (!GetParam().pixelShaders) {
            const d3d9::D3DCAPS9& own = d3d9::GlCaps_Profile(d3d9::D3DFMT_X8R8G8B8).caps;
            const d3d9::GlCapsLimits limits = {own.VertexShaderVersion, 0,
                                               own.MaxVertexShaderConst};
            d3d9::GlCaps_SetTestLimits(&limits);
        }
        ASSERT_TRUE(gl.Start(AttachEffects));
        RwCamera_SetFarClip(gl.camera, 50.0f);
    }

    void TearDown() override {
        if (drawable) {
            RwXform* frame = drawable->object.xform;
            RpDrawable_Destroy(drawable);
            RwXform_Destroy(frame);
        }
        for (RwTex* texture : textures) RwTex_Release(texture);
        gl.Stop();
        d3d9::GlCaps_SetTestLimits(nullptr);
    }

    // A square facing the camera at the distance, prelit white.
    void Quad(RpSurfaceMat* material) {
        RpGeomData* g =
            RpGeomData_Create(4, 2, RP_GEOM_PRELIT | RP_GEOM_NORMALS | RP_GEOM_TEXCOORDS1);
        const float h = kHalfSide;
        const RwVec3 corners[4] = {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}};
        for (int v = 0; v < 4; ++v) {
            g->shapeTargets[0].positions[v] = corners[v];
            g->shapeTargets[0].normals[v] = {0, 0, -1};
            g->prelit[v] = {255, 255, 255, 255};
            g->texCoords[0][v] = {corners[v].x > 0 ? 1.0f : 0.0f, corners[v].y > 0 ? 0.0f : 1.0f};
        }
        RpShapeTarget_CalcBoundingSphere(&g->shapeTargets[0], &g->shapeTargets[0].sphere);
        RpGeomData_SetTriangleVertices(g, 0, 0, 2, 1);
        RpGeomData_SetTriangleVertices(g, 1, 0, 3, 2);
        RpGeomData_SetTriangleMaterial(g, 0, material);
        RpGeomData_SetTriangleMaterial(g, 1, material);
        RpGeomData_BuildMeshSet(g);
        drawable = RpDrawable_Create();
        drawable->object.flags = RP_DRAWABLE_RENDER;
        RpDrawable_SetGeometry(drawable, g, 0);
        RpGeomData_Destroy(g);
        RwXform* frame = RwXform_Create();
        const RwVec3 at = {0, 0, kDistance};
        RwXform_Translate(frame, &at, RW_COMBINE_REPLACE);
        RpDrawable_SetXform(drawable, frame);
    }

    test::GlEngine gl{kSize};
    RpDrawable* drawable = nullptr;
    std::vector<RwTex*> textures;
};

TEST_P(GlEnvTest, TheMapAddsOverTheBase) {
    EXPECT_EQ(RpMatEffect_GetDevice()->pixelShaders, GetParam().pixelShaders);
    RpSurfaceMat* material = RpSurfaceMat_Create();
    textures = {Solid(kBase), Solid(kMap)};
    RpSurfaceMat_SetTexture(material, textures[0]);
    RpMatEffect_SetMaterialType(material, RP_MATFX_ENV);
    RpMatEffect_SetEnvMap(material, textures[1], nullptr, 0, kCoefficient);
    Quad(material);
    RpSurfaceMat_Destroy(material);
    RpMatEffect_EnableDrawable(drawable);

    RwCamera* camera = gl.camera;
    ASSERT_EQ(RwCamera_BeginUpdate(camera), camera);
    ASSERT_EQ(RwCamera_Clear(camera, &kClear, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH), camera);
    ASSERT_EQ(RpDrawable_Render(drawable), drawable);
    ASSERT_EQ(RwCamera_EndUpdate(camera), camera);
    const std::vector<uint32_t> frame = gl.ReadFrame();
    ASSERT_EQ(frame.size(), size_t(kSize * kSize));
    EXPECT_EQ(test::CompareFrame(frame, kSize, Expected, 3), 0);
}

INSTANTIATE_TEST_SUITE_P(Routes, GlEnvTest,
                         ::testing::Values(GlEnvCase{"PixelShader", true},
                                           GlEnvCase{"FixedFunction", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
