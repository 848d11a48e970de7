#pragma once
// Effects plug-in tests through the Direct3D 9 driver on the recording
// backend: the driver fixture with the world, the keyframe toolkit, material
// effects, UV animation and texture anisotropy attached in the engine's order.

#include <gtest/gtest.h>

#include "engine/core/im3d.h"
#include "engine/core/image/bitmap.h"
#include "engine/core/image/conversion.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/d3d9/render_states.h"
#include "engine/plugins/key_anim.h"
#include "engine/plugins/mat_effect.h"
#include "engine/plugins/tex_anisotropy.h"
#include "engine/plugins/uv_anim.h"
#include "engine/world/material.h"
#include "engine/world/world.h"
#include "engine/world/world_module.h"
#include "tests/engine/d3d9/driver_fixture.h"

namespace d3d9_driver_test {

class EffectsDeviceTest : public DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        ASSERT_TRUE(Init());
        ASSERT_TRUE(RpWorld_AttachPlugin());
        ASSERT_TRUE(RtKeyAnim_PluginAttach());
        ASSERT_TRUE(RpMatEffect_PluginAttach());
        ASSERT_TRUE(RpMatUVAnim_Attach());
        ASSERT_TRUE(RpTexAnisotropy_Attach());
        ASSERT_TRUE(Start());
    }
    // The other tests of this program run on the scripted driver: the
    // driver's seams go back to none.
    void TearDown() override {
        RwDxStates_SetAnisotropyOffset(0);
        DriverTest::TearDown();
        Direct3DSetFactory(nullptr);
        RwInstantDraw_SetDriver(nullptr);
        RpWorld_SetDriverHooks(nullptr);
    }

    // A 32-bit texture raster of one colour, written through the driver.
    static RwTex* Filled(const char* name, int32_t size, uint32_t flags, uint8_t value) {
        RwSurface* raster = RwSurface_Create(size, size, 0, RW_SURFACE_TEXTURE | 0x0500 | flags);
        EXPECT_NE(raster, nullptr);
        RwBitmap* bitmap = RwBitmap_Create(size, size, 32);
        RwBitmap_AllocPixels(bitmap);
        for (int32_t i = 0; i < size * size * 4; ++i) bitmap->pixels[i] = value;
        RwSurface_FromBitmap(raster, bitmap);
        RwBitmap_Destroy(bitmap);
        RwTex* texture = RwTex_Create(raster);
        RwTex_SetName(texture, name);
        return texture;
    }
};

}  // namespace d3d9_driver_test
