// Material effects drawn for real on the OpenGL device, 64 x 64 off-screen,
// each through its pixel shader and through the fixed-function passes (pixel
// shaders switched off), against images the test computes:
// - an environment map over a base texture: base plus map times the
//   coefficient; the textures are single colours, so every coordinate the
//   map's generation gives reads the same texel;
// - a bump map of a raised bar lit along the surface's u direction, the light
//   shifting the height lookup by exactly one texel: the texel column the
//   light climbs onto darkens, the one it leaves brightens, flat ones keep
//   the base colour.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/xform.h"
#include "engine/plugins/mat_effect.h"
#include "engine/plugins/mat_effect_render.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/light.h"
#include "engine/world/material.h"
#include "platform/d3d9/gl/gl_caps.h"
#include "tests/support/gl/gl_engine.h"

namespace {

constexpr int32_t kTexels = 4;

bool AttachEffects() { return RpMatEffect_PluginAttach(); }

// A 4 x 4 opaque texture, column x of colour rgb(x) (0xRRGGBB).
template <typename Column>
RwTex* Columns(Column rgb) {
    RwSurface* raster = RwSurface_Create(kTexels, kTexels, 0, 0x0500 | RW_SURFACE_TEXTURE);
    uint8_t* pixels = RwSurface_Lock(raster, 0, RW_SURFACE_LOCK_WRITE);
    for (int32_t y = 0; y < kTexels; ++y)
        for (int32_t x = 0; x < kTexels; ++x)
            for (int32_t byte = 0; byte < 4; ++byte)  // B, G, R, A
                pixels[y * raster->stride + x * 4 + byte] =
                    byte == 3 ? 255 : uint8_t(rgb(x) >> (8 * byte));
    RwSurface_Unlock(raster);
    return RwTex_Create(raster);
}

RwTex* Solid(uint32_t rgb) {
    return Columns([rgb](int32_t) { return rgb; });
}

// Each channel of rgb scaled and rounded, clamped to a byte.
uint32_t Scaled(uint32_t rgb, float scale, uint32_t addRgb = 0, float addScale = 0.0f) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const float sum =
            scale * float(rgb >> shift & 0xFF) + addScale * float(addRgb >> shift & 0xFF);
        out |= uint32_t(std::clamp(sum + 0.5f, 0.0f, 255.0f)) << shift;
    }
    return out;
}

struct GlEffectCase {
    const char* name;
    bool pixelShaders;
};

// A square of the half side facing the camera at the distance, prelit white,
// u running left to right on screen and v top to bottom.
class GlEffectTest : public ::testing::TestWithParam<GlEffectCase> {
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
        EXPECT_EQ(RpMatEffect_GetDevice()->pixelShaders, GetParam().pixelShaders);
    }

    void TearDown() override {
        if (drawable) {
            RwXform* frame = drawable->object.xform;
            RpDrawable_Destroy(drawable);
            RwXform_Destroy(frame);
        }
        if (light) {
            RwXform* frame = light->object.xform;
            RwAttachable_DetachXform(&light->object);
            RpLight_Destroy(light);
            RwXform_Destroy(frame);
        }
        for (RwTex* texture : textures) RwTex_Release(texture);
        gl.Stop();
        d3d9::GlCaps_SetTestLimits(nullptr);
    }

    void Quad(RpSurfaceMat* material, float half, float distance) {
        RpGeomData* g =
            RpGeomData_Create(4, 2, RP_GEOM_PRELIT | RP_GEOM_NORMALS | RP_GEOM_TEXCOORDS1);
        const RwVec3 corners[4] = {
            {-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}};
        for (int v = 0; v < 4; ++v) {
            g->shapeTargets[0].positions[v] = corners[v];
            g->shapeTargets[0].normals[v] = {0, 0, -1};
            g->prelit[v] = {255, 255, 255, 255};
            // World +x is the screen's left.
            g->texCoords[0][v] = {corners[v].x > 0 ? 0.0f : 1.0f, corners[v].y > 0 ? 0.0f : 1.0f};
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
        const RwVec3 at = {0, 0, distance};
        RwXform_Translate(frame, &at, RW_COMBINE_REPLACE);
        RpDrawable_SetXform(drawable, frame);
        RpMatEffect_EnableDrawable(drawable);
        halfPixels = half / distance * 0.5f * test::kFrameSize;
    }

    // The quad's pixels: the clear colour outside, anything on its edge,
    // inside inside(u) at the pixel's texture coordinate u.
    template <typename Inside>
    uint32_t Pixel(int32_t px, int32_t py, Inside inside) const {
        const float x = px + 0.5f - 0.5f * test::kFrameSize,
                    y = py + 0.5f - 0.5f * test::kFrameSize;
        const float outer = std::max(std::abs(x), std::abs(y));
        if (outer > halfPixels + test::kFrameMargin) return test::kFrameClearRgb;
        if (outer > halfPixels - test::kFrameMargin) return test::kAnyPixel;
        return inside((x + halfPixels) / (2.0f * halfPixels));
    }

    template <typename Inside>
    void DrawAndCompare(Inside inside) {
        RwCamera* camera = gl.camera;
        ASSERT_EQ(RwCamera_BeginUpdate(camera), camera);
        ASSERT_EQ(
            RwCamera_Clear(camera, &test::kFrameClear, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH),
            camera);
        ASSERT_EQ(RpDrawable_Render(drawable), drawable);
        ASSERT_EQ(RwCamera_EndUpdate(camera), camera);
        const std::vector<uint32_t> frame = gl.ReadFrame();
        ASSERT_EQ(frame.size(), size_t(test::kFrameSize * test::kFrameSize));
        EXPECT_EQ(test::CompareFrame(
                      frame, test::kFrameSize,
                      [&](int32_t x, int32_t y) { return Pixel(x, y, inside); }, 3),
                  0);
    }

    test::GlEngine gl{test::kFrameSize};
    RpDrawable* drawable = nullptr;
    RpLight* light = nullptr;
    std::vector<RwTex*> textures;
    float halfPixels = 0.0f;
};

TEST_P(GlEffectTest, TheMapAddsOverTheBase) {
    constexpr uint32_t kBase = 0x643214;  // (100, 50, 20)
    constexpr uint32_t kMap = 0x5078A0;   // (80, 120, 160)
    constexpr float kCoefficient = 0.5f;
    RpSurfaceMat* material = RpSurfaceMat_Create();
    textures = {Solid(kBase), Solid(kMap)};
    RpSurfaceMat_SetTexture(material, textures[0]);
    RpMatEffect_SetMaterialType(material, RP_MATFX_ENV);
    RpMatEffect_SetEnvMap(material, textures[1], nullptr, 0, kCoefficient);
    Quad(material, 1.0f, 4.0f);
    RpSurfaceMat_Destroy(material);
    DrawAndCompare([&](float) { return Scaled(kBase, 1.0f, kMap, kCoefficient); });
}

TEST_P(GlEffectTest, TheBumpShadesBothSidesOfItsStep) {
    constexpr uint32_t kBase = 0x786450;  // (120, 100, 80)
    constexpr uint8_t kLow = 32, kHigh = 160;
    constexpr uint8_t kHeights[kTexels] = {kLow, kHigh, kHigh, kLow};
    RpSurfaceMat* material = RpSurfaceMat_Create();
    textures = {Solid(kBase), Columns([&](int32_t x) { return kHeights[x] * 0x010101u; })};
    RpSurfaceMat_SetTexture(material, textures[0]);
    RpMatEffect_SetMaterialType(material, RP_MATFX_BUMP);
    ASSERT_NE(RpMatEffect_SetBumpTexture(material, textures[1]), nullptr);
    RpMatEffectSlot* slot = RpMatEffect_FindSlot(material, RP_MATFX_SLOT_BUMP);
    ASSERT_FLOAT_EQ(slot->bump.texelStep, 1.0f / kTexels);
    slot->bump.coefficient = -1.0f;  // held negated: the shift is one texel

    // A directional light shining along +x, so towards it is -x: the
    // surface's u direction.
    light = RpLight_Create(RP_LIGHT_DIRECTIONAL);
    RwXform* frame = RwXform_Create();
    const RwVec3 yAxis = {0, 1, 0};
    RwXform_Rotate(frame, &yAxis, 90.0f, RW_COMBINE_REPLACE);
    RwAttachable_SetXform(&light->object, frame);
    RpMatEffect_SetBumpFrame(material, frame);
    Quad(material, 1.5f, 2.0f);
    RpSurfaceMat_Destroy(material);

    // Texel i reads its height at u and its neighbour's towards the light
    // (wrapping): the base times 1 - h(i) + h(i - 1).
    const float texelPixels = 2.0f * halfPixels / kTexels;
    DrawAndCompare([&](float u) {
        const float texel = u * kTexels;
        const float fromEdge = std::abs(texel - std::round(texel)) * texelPixels;
        if (fromEdge < test::kFrameMargin) return test::kAnyPixel;
        const int32_t i = int32_t(texel);
        const float lit =
            1.0f - kHeights[i] / 255.0f + kHeights[(i + kTexels - 1) % kTexels] / 255.0f;
        return Scaled(kBase, lit);
    });
}

INSTANTIATE_TEST_SUITE_P(Routes, GlEffectTest,
                         ::testing::Values(GlEffectCase{"PixelShader", true},
                                           GlEffectCase{"FixedFunction", false}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
