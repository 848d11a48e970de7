// The environment-map-through-alpha pipeline drawn for real on the OpenGL
// device, 64 x 64 off-screen: a quad facing the camera whose base texture is
// opaque red on its left half and transparent on its right, prelit grey.
// The left half shows red x grey, the right half the environment map x grey,
// looked up with each vertex's camera-space reflection vector. A map of two
// columns shows both across the right half only because the pipeline asks
// for a local viewer: the reflection then follows the direction to each
// vertex. Expected pixels come from this file's own per-vertex reference.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/im3d.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/kernel.h"
#include "engine/core/render_state.h"
#include "engine/core/xform.h"
#include "engine/d3d9/device_cache.h"
#include "engine/d3d9/im2d.h"
#include "engine/d3d9/render_states.h"
#include "engine/plugins/mat_effect.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "framework/scene/framework_pipeline.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/scene_projection.h"
#include "framework/scene/screen_quad.h"
#include "tests/support/gl/gl_engine.h"

namespace {

constexpr int32_t kTexels = 16;
constexpr float kDistance = 2.0f;
// Off the centre, so the middle of the screen (where the reflection's x
// changes sign) falls inside the transparent half.
constexpr float kLeft = -1.5f, kRight = 0.5f, kHalfHeight = 1.0f;
constexpr uint32_t kRed = 0xFF0000;
constexpr uint8_t kGrey = 128;

bool AttachFramework() {
    return RpMatEffect_PluginAttach() && RegisterFrameworkPipelines() &&
           RegisterFrameworkPlugins({FW_ID_ATOMIC, FW_ID_GEOMETRY, FW_ID_MATERIAL, 0}) == 1;
}

// A kTexels-square texture whose texel (x, y) is texel(x) as 0xAARRGGBB.
template <typename Texel>
RwTex* Texture(Texel texel) {
    RwSurface* raster = RwSurface_Create(kTexels, kTexels, 0, 0x0500 | RW_SURFACE_TEXTURE);
    uint8_t* pixels = RwSurface_Lock(raster, 0, RW_SURFACE_LOCK_WRITE);
    for (int32_t y = 0; y < kTexels; ++y)
        for (int32_t x = 0; x < kTexels; ++x)
            for (int32_t byte = 0; byte < 4; ++byte)  // B, G, R, A
                pixels[y * raster->stride + x * 4 + byte] = uint8_t(texel(x) >> (8 * byte));
    RwSurface_Unlock(raster);
    return RwTex_Create(raster);
}

uint32_t TimesGrey(uint32_t rgb) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        out |= uint32_t(float(rgb >> shift & 0xFF) * kGrey / 255.0f + 0.5f) << shift;
    return out;
}

// What one vertex carries into the rasteriser: its pixel position, its base
// texture u and its reflection vector's x, the map's u.
struct VertexRef {
    float px, py, u, reflectionX;
};

// Each texel column's colour along u, wrapping as the sampler does.
uint32_t Column(const std::array<uint32_t, 2>& columns, float u) {
    const float wrapped = u - std::floor(u);
    return columns[wrapped < 0.5f ? 0 : 1];
}

class GlFrameworkPipelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.Start(AttachFramework));
        ASSERT_NE(GetFrameworkPipeline(), nullptr);
        RwCamera_SetFarClip(gl.camera, 50.0f);
    }

    void TearDown() override {
        if (atomic) {
            RwXform* frame = atomic->object.xform;
            RpDrawable_Destroy(atomic);
            RwXform_Destroy(frame);
        }
        for (RwTex* texture : textures) RwTex_Release(texture);
        gl.Stop();
    }

    // The quad on the framework pipeline; the base texture runs from u 0 at
    // kLeft to 1 at kRight.
    void Quad(RwTex* environment) {
        RwTex* base =
            Texture([](int32_t x) { return x < kTexels / 2 ? 0xFF000000u | kRed : 0x000000FFu; });
        textures = {base, environment};
        RpSurfaceMat* material = RpSurfaceMat_Create();
        RpSurfaceMat_SetTexture(material, base);
        RpMatEffect_SetMaterialType(material, RP_MATFX_ENV);
        RpMatEffect_SetEnvMap(material, environment, nullptr, 0, 1.0f);
        SetMaterialPipe(material, FW_PIPE_ENV_MAP_ALPHA);
        RpGeomData* g =
            RpGeomData_Create(4, 2, RP_GEOM_PRELIT | RP_GEOM_NORMALS | RP_GEOM_TEXCOORDS1);
        for (int v = 0; v < 4; ++v) {
            corners[v] = {v == 1 || v == 2 ? kRight : kLeft, v < 2 ? -kHalfHeight : kHalfHeight,
                          kDistance};
            g->shapeTargets[0].positions[v] = corners[v];
            g->shapeTargets[0].normals[v] = {0, 0, -1};
            g->prelit[v] = {kGrey, kGrey, kGrey, 255};
            g->texCoords[0][v] = {(corners[v].x - kLeft) / (kRight - kLeft), v < 2 ? 1.0f : 0.0f};
        }
        RpShapeTarget_CalcBoundingSphere(&g->shapeTargets[0], &g->shapeTargets[0].sphere);
        RpGeomData_SetTriangleVertices(g, 0, 0, 2, 1);
        RpGeomData_SetTriangleVertices(g, 1, 0, 3, 2);
        RpGeomData_SetTriangleMaterial(g, 0, material);
        RpGeomData_SetTriangleMaterial(g, 1, material);
        RpSurfaceMat_Destroy(material);
        RpGeomData_BuildMeshSet(g);
        atomic = RpDrawable_Create();
        atomic->object.flags = RP_DRAWABLE_RENDER;
        RpDrawable_SetGeometry(atomic, g, 0);
        RpGeomData_Destroy(g);
        RpDrawable_SetXform(atomic, RwXform_Create());
        ASSERT_EQ(UseFrameworkPipeline(atomic), atomic);
    }

    // One frame with the quad; the per-vertex reference from the view the
    // driver used.
    std::vector<uint32_t> Draw() {
        RwCamera* camera = gl.camera;
        EXPECT_EQ(RwCamera_BeginUpdate(camera), camera);
        EXPECT_EQ(
            RwCamera_Clear(camera, &test::kFrameClear, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH),
            camera);
        d3d9::D3DMATRIX view{};
        RwDxDevice_GetTransform(d3d9::D3DTS_VIEW, &view);
        EXPECT_EQ(RpDrawable_Render(atomic), atomic);
        EXPECT_EQ(RwCamera_EndUpdate(camera), camera);
        RwVec3 pixels[4];
        ProjectToRaster(pixels, corners, 4, camera, nullptr);
        for (int v = 0; v < 4; ++v) {
            const RwVec3& p = corners[v];
            float eye[3], n[3];
            for (int j = 0; j < 3; ++j) {
                eye[j] =
                    p.x * view.m[0][j] + p.y * view.m[1][j] + p.z * view.m[2][j] + view.m[3][j];
                n[j] = -view.m[2][j];  // the normal (0, 0, -1)
            }
            const float length = std::sqrt(eye[0] * eye[0] + eye[1] * eye[1] + eye[2] * eye[2]);
            float dot = 0.0f;
            for (int j = 0; j < 3; ++j) dot += n[j] * eye[j] / length;
            reference[v] = {pixels[v].x, pixels[v].y, (p.x - kLeft) / (kRight - kLeft),
                            eye[0] / length - 2.0f * dot * n[0]};
        }
        return gl.ReadFrame();
    }

    // The colour at a point of the screen, or false outside the quad: the
    // vertex values interpolated over the triangle holding it.
    bool ColourAt(float x, float y, const std::array<uint32_t, 2>& columns, uint32_t* out) const {
        static constexpr int kTriangles[2][3] = {{0, 2, 1}, {0, 3, 2}};
        for (const auto& t : kTriangles) {
            const VertexRef &a = reference[t[0]], &b = reference[t[1]], &c = reference[t[2]];
            const float area = (b.px - a.px) * (c.py - a.py) - (c.px - a.px) * (b.py - a.py);
            const float wb = ((x - a.px) * (c.py - a.py) - (c.px - a.px) * (y - a.py)) / area;
            const float wc = ((b.px - a.px) * (y - a.py) - (x - a.px) * (b.py - a.py)) / area;
            const float wa = 1.0f - wb - wc;
            if (wa < 0 || wb < 0 || wc < 0) continue;
            const float u = wa * a.u + wb * b.u + wc * c.u;
            const float reflection = wa * a.reflectionX + wb * b.reflectionX + wc * c.reflectionX;
            *out = TimesGrey(u < 0.5f ? kRed : Column(columns, reflection));
            return true;
        }
        return false;
    }

    // Pixels whose neighbourhood (a pixel each way) agrees; any other pixel
    // lies on an edge of the quad, the base texture's halves or the map's
    // columns and is not compared.
    uint32_t Expected(int32_t px, int32_t py, const std::array<uint32_t, 2>& columns) const {
        uint32_t first = 0;
        bool firstInside = false;
        for (int i = 0; i < 5; ++i) {
            static constexpr float kOffsets[5][2] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}};
            uint32_t colour = 0x203040;
            const bool inside = ColourAt(float(px) + 0.5f + kOffsets[i][0],
                                         float(py) + 0.5f + kOffsets[i][1], columns, &colour);
            if (i == 0) {
                first = colour;
                firstInside = inside;
            } else if (inside != firstInside || colour != first) {
                return test::kAnyPixel;
            }
        }
        return first;
    }

    test::GlEngine gl{test::kFrameSize};
    RpDrawable* atomic = nullptr;
    std::vector<RwTex*> textures;
    RwVec3 corners[4] = {};
    VertexRef reference[4] = {};
};

TEST_F(GlFrameworkPipelineTest, TheBaseShowsWhereOpaqueAndTheMapWhereTransparent) {
    const std::array<uint32_t, 2> green = {0x00FF00, 0x00FF00};
    Quad(Texture([](int32_t) { return 0xFF00FF00u; }));
    const std::vector<uint32_t> frame = Draw();
    ASSERT_EQ(frame.size(), size_t(test::kFrameSize * test::kFrameSize));
    EXPECT_EQ(test::CompareFrame(
                  frame, test::kFrameSize,
                  [&](int32_t x, int32_t y) { return Expected(x, y, green); }, 3),
              0);
    // Both halves were drawn: the reference is not empty.
    int red = 0, map = 0;
    for (uint32_t pixel : frame) {
        red += pixel == TimesGrey(kRed);
        map += pixel == TimesGrey(0x00FF00);
    }
    EXPECT_GT(red, 100);
    EXPECT_GT(map, 100);
}

TEST_F(GlFrameworkPipelineTest, ALocalViewerShowsBothColumnsOfTheMap) {
    const std::array<uint32_t, 2> columns = {0x00C8FF, 0xFFC800};
    Quad(Texture([&](int32_t x) { return 0xFF000000u | columns[x < kTexels / 2 ? 0 : 1]; }));
    const std::vector<uint32_t> frame = Draw();
    ASSERT_EQ(frame.size(), size_t(test::kFrameSize * test::kFrameSize));
    EXPECT_EQ(test::CompareFrame(
                  frame, test::kFrameSize,
                  [&](int32_t x, int32_t y) { return Expected(x, y, columns); }, 3),
              0);
    int seen[2] = {0, 0};
    for (int32_t y = 0; y < test::kFrameSize; ++y)
        for (int32_t x = 0; x < test::kFrameSize; ++x)
            for (int c = 0; c < 2; ++c) {
                const uint32_t want = TimesGrey(columns[size_t(c)]);
                seen[c] += Expected(x, y, columns) == want &&
                           frame[size_t(y * test::kFrameSize + x)] == want;
            }
    EXPECT_GT(seen[0], 30);
    EXPECT_GT(seen[1], 30);
}

// The pipeline puts back the stage states it found, set or not: a textured
// quad of the next frame still reads its own coordinates, blue on its left
// half and yellow on its right.
TEST_F(GlFrameworkPipelineTest, AQuadDrawnAfterItReadsItsOwnCoordinates) {
    Quad(Texture([](int32_t) { return 0xFF00FF00u; }));
    Draw();
    RwTex* halves = Texture([](int32_t x) { return x < kTexels / 2 ? 0xFF0000FFu : 0xFFFFFF00u; });
    textures.push_back(halves);
    RwCamera* camera = gl.camera;
    ASSERT_EQ(RwCamera_BeginUpdate(camera), camera);
    ASSERT_EQ(RwCamera_Clear(camera, &test::kFrameClear, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH),
              camera);
    constexpr int32_t kNearest = 1;
    RwDxStates_SetEngineState(RW_STATE_TEXTURE_FILTER, reinterpret_cast<void*>(kNearest));
    RwDxStates_SetEngineState(RW_STATE_TEXTURE_RASTER, halves->surface);
    const float side = float(test::kFrameSize);
    RwDxIm2DVertex square[4];
    ScreenQuad_Fill(square,
                    {0.0f, 0.0f, side, side, RwEngine->driver.depthNear, 1.0f / camera->nearClip,
                     ScreenQuad_White(255), 0.0f, 0.0f, 1.0f, 1.0f});
    EXPECT_TRUE(RwDxIm2D_Primitive(RW_PRIM_TRIANGLE_STRIP, square, 4));
    ASSERT_EQ(RwCamera_EndUpdate(camera), camera);
    const std::vector<uint32_t> frame = gl.ReadFrame();
    ASSERT_EQ(frame.size(), size_t(test::kFrameSize * test::kFrameSize));
    constexpr int32_t kMiddle = test::kFrameSize / 2;
    EXPECT_EQ(
        test::CompareFrame(
            frame, test::kFrameSize,
            [](int32_t x, int32_t) {
                return x < kMiddle - 1 ? 0x0000FFu : x > kMiddle ? 0xFFFF00u : test::kAnyPixel;
            },
            3),
        0);
}

}  // namespace
