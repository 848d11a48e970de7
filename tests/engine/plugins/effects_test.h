#pragma once
// Material-effect plug-in tests: the stream fixture's engine (every
// allocation counted) reopened with the keyframe toolkit, material effects,
// UV animation and texture anisotropy attached in the engine's order, on
// memory surfaces that keep real pixels. Every test must give back what it
// took: the live-allocation count at tear-down equals the one after set-up.

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/image/texture_set.h"
#include "engine/plugins/key_anim.h"
#include "engine/plugins/mat_effect.h"
#include "engine/plugins/tex_anisotropy.h"
#include "engine/plugins/uv_anim.h"
#include "engine/world/material.h"
#include "engine/world/material_stream.h"
#include "tests/engine/world/stream_test.h"
#include "tests/support/memory_surfaces.h"

namespace test {

class EffectsTest : public StreamTest {
protected:
    void SetUp() override {
        StreamTest::SetUp();
        ASSERT_TRUE(RwKernel_Stop());
        ASSERT_TRUE(RwKernel_Close());
        ASSERT_TRUE(RtKeyAnim_PluginAttach());
        ASSERT_TRUE(RpMatEffect_PluginAttach());
        ASSERT_TRUE(RpMatUVAnim_Attach());
        ASSERT_TRUE(RpTexAnisotropy_Attach());
        static int window;
        ASSERT_TRUE(RwKernel_Open(&window));
        ASSERT_TRUE(RwKernel_Start());
        surfaces = &MemorySurfaces::Install();
        baseline = live;
    }
    void TearDown() override {
        EXPECT_EQ(live, baseline) << "allocations left behind";
        StreamTest::TearDown();
    }

    // Closes the engine and opens it again, on fresh memory surfaces.
    void Reopen() {
        ASSERT_TRUE(RwKernel_Stop());
        ASSERT_TRUE(RwKernel_Close());
        static int window;
        ASSERT_TRUE(RwKernel_Open(&window));
        ASSERT_TRUE(RwKernel_Start());
        surfaces = &MemorySurfaces::Install();
    }

    using Paint = std::function<void(int32_t x, int32_t y, uint8_t* rgba)>;

    // A texture of a 32-bit memory surface painted pixel by pixel.
    RwTex* MakeTexture(const char* name, int32_t width, int32_t height, const Paint& paint,
                       bool mipmapped = false) {
        const uint32_t flags =
            RW_SURFACE_CREATE_TEXTURE | 0x0500u | (mipmapped ? RW_SURFACE_CREATE_MIPMAP : 0u);
        RwSurface* surface = RwSurface_Create(width, height, 32, flags);
        EXPECT_NE(surface, nullptr);
        MemorySurfaces::Level& level = surfaces->Find(surface)->levels[0];
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                paint(x, y, &level.pixels[(size_t(y) * size_t(width) + size_t(x)) * 4]);
        RwTex* texture = RwTex_Create(surface);
        RwTex_SetName(texture, name);
        return texture;
    }

    RwTex* PlainTexture(const char* name, int32_t width = 4) {
        return MakeTexture(name, width, width,
                           [](int32_t, int32_t, uint8_t* p) { p[0] = p[1] = p[2] = p[3] = 200; });
    }

    const uint8_t* PixelOf(const RwTex* texture, int32_t x, int32_t y) {
        const MemorySurfaces::Level& level = surfaces->Find(texture->surface)->levels[0];
        return &level.pixels[(size_t(y) * size_t(level.width) + size_t(x)) * 4];
    }

    static Bytes WriteMaterial(RpSurfaceMat* material) {
        return Write(
            [&](RwByteStream* s) { return RpSurfaceMat_StreamWrite(material, s) != nullptr; });
    }

    static RpSurfaceMat* ReadMaterial(const Bytes& bytes) {
        return Read(bytes, RW_CHUNK_MATERIAL, RpSurfaceMat_StreamRead);
    }

    MemorySurfaces* surfaces = nullptr;
    int64_t baseline = 0;
};

}  // namespace test
