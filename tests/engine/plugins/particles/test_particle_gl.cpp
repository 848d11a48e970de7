// Particle batches drawn for real on the OpenGL device, 64 x 64 off-screen:
// camera-facing quads (one of them textured through a UV rectangle) and the
// same particles as distance-scaled point sprites, compared with the
// picture they must give.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/plugins/particle_batch.h"
#include "engine/plugins/particle_render.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "engine/world/material_list.h"
#include "engine/world/random.h"
#include "tests/support/gl/gl_engine.h"

namespace particle_test {
namespace {

constexpr uint32_t kAny = test::kAnyPixel;
// Nearest texel, clamped in U and V.
constexpr uint32_t kPointClamp = 0x3301;
// A 2 x 2 checker of four colours (top row first), so that a mirrored or
// flipped mapping shows.
constexpr uint32_t kTexels[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

struct Particle {
    RwVec3 position;
    float width;
    float height;
    RwColour32 colour;
};

// One particle in each quarter of the view; the last one is the textured quad.
constexpr Particle kParticles[4] = {
    {{2.0f, 2.0f, 4.0f}, 1.6f, 1.2f, {200, 40, 40, 255}},
    {{-2.5f, 2.5f, 5.0f}, 1.0f, 2.0f, {40, 200, 60, 255}},
    {{1.5f, -1.5f, 3.0f}, 0.9f, 0.9f, {50, 60, 220, 255}},
    {{-2.0f, -2.0f, 4.0f}, 1.6f, 1.6f, {255, 255, 255, 255}},
};

uint32_t Rgb(const RwColour32& c) {
    return uint32_t{c.red} << 16 | uint32_t{c.green} << 8 | c.blue;
}

bool AttachParticles() { return RpRandGen_AttachPlugin() && RpParticleBatch_Attach(); }

// Pixel coordinates of a point in view: the device mirrors the camera's x,
// and the view window is 1 at distance 1.
float PixelX(const RwVec3& p) { return (-p.x / p.z + 1.0f) * 0.5f * test::kFrameSize; }
float PixelY(const RwVec3& p) { return (1.0f - p.y / p.z) * 0.5f * test::kFrameSize; }

// A rectangle in pixels and what covers it.
struct Area {
    float left, top, right, bottom;
    bool checker;
    uint32_t rgb;
};

uint32_t Expected(const std::vector<Area>& areas, int32_t px, int32_t py) {
    const float x = px + 0.5f, y = py + 0.5f;
    for (const Area& a : areas) {
        if (x < a.left - test::kFrameMargin || x > a.right + test::kFrameMargin ||
            y < a.top - test::kFrameMargin || y > a.bottom + test::kFrameMargin)
            continue;
        if (x < a.left + test::kFrameMargin || x > a.right - test::kFrameMargin ||
            y < a.top + test::kFrameMargin || y > a.bottom - test::kFrameMargin)
            return kAny;
        if (!a.checker) return a.rgb;
        const float midX = 0.5f * (a.left + a.right), midY = 0.5f * (a.top + a.bottom);
        if (std::fabs(x - midX) < test::kFrameMargin || std::fabs(y - midY) < test::kFrameMargin)
            return kAny;
        // u from left to right, v = 0 (texel row 0) at the top.
        return kTexels[(y > midY ? 2 : 0) + (x > midX ? 1 : 0)];
    }
    return Rgb(test::kFrameClear);
}

class GlParticleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.Start(AttachParticles));
        RwCamera_SetFarClip(gl.camera, 50.0f);
    }

    void TearDown() override {
        for (RpDrawable* drawable : drawables) RpDrawable_Destroy(drawable);
        if (checker) RwTex_Release(checker);
        gl.Stop();
    }

    // The particles from first to last, with their colours and sizes.
    RpDrawable* Batch(int32_t first, int32_t last, uint32_t flags, uint32_t options) {
        RpDrawable* drawable = RpParticleBatch_Create(last - first, flags, options);
        if (!drawable) return nullptr;
        drawables.push_back(drawable);
        RpParticleArray array;
        for (uint32_t flag : {uint32_t{rpBATCHPOSITION}, uint32_t{rpBATCHSIZE},
                              uint32_t{rpBATCHCOLOUR}, uint32_t{rpBATCHUVRECT}}) {
            if (!RpParticleBatch_Lock(drawable, &array, flag, rpBATCHLOCKWRITE)) continue;
            auto* element = static_cast<uint8_t*>(array.data);
            for (int32_t i = first; i < last; ++i, element += array.stride) {
                const Particle& p = kParticles[i];
                const float size[2] = {p.width, p.height};
                const float rect[4] = {0, 0, 1, 1};
                if (flag == rpBATCHPOSITION) std::memcpy(element, &p.position, 12);
                if (flag == rpBATCHSIZE) std::memcpy(element, size, 8);
                if (flag == rpBATCHCOLOUR) std::memcpy(element, &p.colour, 4);
                if (flag == rpBATCHUVRECT) std::memcpy(element, rect, 16);
            }
        }
        RpParticleBatch_Unlock(drawable);
        RpParticleBatch* batch = RpParticleBatch_Get(drawable);
        batch->activeCount = last - first;
        batch->data.vertexAlpha = 0;
        return drawable;
    }

    // A 2 x 2 checker on the batch's material.
    void Checker(RpDrawable* drawable) {
        RwSurface* raster = RwSurface_Create(2, 2, 0, 0x0500 | RW_SURFACE_TEXTURE);
        uint8_t* pixels = RwSurface_Lock(raster, 0, RW_SURFACE_LOCK_WRITE);
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 2; ++x)
                for (int32_t byte = 0; byte < 4; ++byte)  // B, G, R, A
                    pixels[y * raster->stride + x * 4 + byte] =
                        byte == 3 ? 255 : uint8_t(kTexels[y * 2 + x] >> (8 * byte));
        RwSurface_Unlock(raster);
        checker = RwTex_Create(raster);
        checker->filterAddressing = kPointClamp;
        RpSurfaceMat_SetTexture(RpSurfaceMatList_Get(&drawable->geometry->matList, 0), checker);
    }

    std::vector<uint32_t> Draw() {
        RwCamera* camera = gl.camera;
        EXPECT_EQ(RwCamera_BeginUpdate(camera), camera);
        EXPECT_EQ(
            RwCamera_Clear(camera, &test::kFrameClear, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH),
            camera);
        for (RpDrawable* drawable : drawables) drawable->render(drawable);
        EXPECT_EQ(RwCamera_EndUpdate(camera), camera);
        return gl.ReadFrame();
    }

    test::GlEngine gl{test::kFrameSize};
    std::vector<RpDrawable*> drawables;
    RwTex* checker = nullptr;
};

TEST_F(GlParticleTest, CameraFacingQuadsWithATexturedOne) {
    ASSERT_NE(Batch(0, 3, rpBATCHSIZE | rpBATCHCOLOUR, 0), nullptr);
    RpDrawable* textured = Batch(3, 4, rpBATCHSIZE | rpBATCHCOLOUR | rpBATCHUVRECT, 0);
    ASSERT_NE(textured, nullptr);
    Checker(textured);
    std::vector<Area> areas;
    for (int32_t i = 0; i < 4; ++i) {
        const Particle& p = kParticles[i];
        const float hw = 0.5f * p.width / p.position.z * 0.5f * test::kFrameSize;
        const float hh = 0.5f * p.height / p.position.z * 0.5f * test::kFrameSize;
        const float cx = PixelX(p.position), cy = PixelY(p.position);
        // The textured particle is white, so the texels show as they are.
        areas.push_back({cx - hw, cy - hh, cx + hw, cy + hh, i == 3, Rgb(p.colour)});
    }
    const std::vector<uint32_t> frame = Draw();
    ASSERT_EQ(frame.size(), size_t(test::kFrameSize * test::kFrameSize));
    EXPECT_EQ(test::CompareFrame(
                  frame, test::kFrameSize,
                  [&](int32_t x, int32_t y) { return Expected(areas, x, y); }, 3),
              0);
}

TEST_F(GlParticleTest, PointSpritesScaleWithDistance) {
    RpDrawable* sprites = Batch(0, 4, rpBATCHSIZE | rpBATCHCOLOUR, rpBATCHPOINTSPRITES);
    ASSERT_NE(sprites, nullptr);
    const float maxSize = RpParticleBatch_GetShared()->maxPointSize;
    ASSERT_GT(maxSize, 1.0f);
    std::vector<Area> areas;
    for (const Particle& p : kParticles) {
        const float distance = std::sqrt(RwVec3_Dot(p.position, p.position));
        const float side =
            std::min(test::kFrameSize * p.width * std::sqrt(2.0f) / distance, maxSize);
        const float cx = PixelX(p.position), cy = PixelY(p.position);
        areas.push_back(
            {cx - side / 2, cy - side / 2, cx + side / 2, cy + side / 2, false, Rgb(p.colour)});
    }
    const std::vector<uint32_t> frame = Draw();
    ASSERT_EQ(frame.size(), size_t(test::kFrameSize * test::kFrameSize));
    EXPECT_EQ(test::CompareFrame(
                  frame, test::kFrameSize,
                  [&](int32_t x, int32_t y) { return Expected(areas, x, y); }, 3),
              0);
}

}  // namespace
}  // namespace particle_test
