/*
 * Fills a 4 x 4 dynamic texture with one colour through a discard lock, draws it over the whole
 * black-cleared frame on the OpenGL device and compares the frame read back with that colour. The
 * lock is released before the draw, and the draw sits inside a camera update.
 */
#include <gtest/gtest.h>

#include "engine/core/camera.h"
#include "engine/core/colour.h"
#include "engine/core/image/texture.h"
#include "engine/d3d9/surface_ext.h"
#include "framework/scene/render_target.h"
#include "framework/scene/texture_utilities.h"
#include "tests/support/gl/gl_engine.h"

namespace {

constexpr int32_t kSize = 32;

// What the game writes into a dynamic texture through its lock shows when
// the texture is drawn.
TEST(GlDynamicTextureTest, TexelsWrittenThroughALockShowInADraw) {
    test::GlEngine gl(kSize);
    ASSERT_TRUE(gl.Start());
    RwTex* texture = CreateDynamicTexture(4, 4);
    ASSERT_NE(texture, nullptr);
    auto* device = static_cast<d3d9::IDirect3DTexture9*>(RwDxSurface_Ext(texture->surface)->object);
    d3d9::D3DLOCKED_RECT locked{};
    ASSERT_EQ(device->LockRect(0, &locked, nullptr, d3d9::D3DLOCK_DISCARD), d3d9::D3D_OK);
    for (int32_t y = 0; y < 4; ++y) {
        // Rows are stepped by Pitch in bytes, since a locked row may take more than the 16 bytes
        // of its four texels.
        auto* row = static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch;
        for (int32_t x = 0; x < 4; ++x) {
            const uint8_t texel[4] = {0x20, 0xC0, 0x40, 0xFF};  // blue, green, red, alpha
            std::copy_n(texel, 4, row + 4 * x);
        }
    }
    ASSERT_EQ(device->UnlockRect(0), d3d9::D3D_OK);

    const RwColour32 black{0, 0, 0, 255};
    RwCamera_Clear(gl.camera, &black, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH);
    ASSERT_NE(RwCamera_BeginUpdate(gl.camera), nullptr);
    EXPECT_TRUE(DrawTexturedQuad(texture->surface, 1, 0, 0, kSize, kSize, 255, 0, 0, 1, 1, 5, 6));
    RwCamera_EndUpdate(gl.camera);
    // The texel bytes 20 C0 40 run blue first, so as red, green, blue they read 0x40C020.
    EXPECT_EQ(test::CompareFrame(
                  gl.ReadFrame(), kSize, [](int32_t, int32_t) { return 0x40C020u; }, 2),
              0);
    RwTex_Release(texture);
    gl.Stop();
}

}  // namespace
