/*
 * Checks that two line queries on a world agree on whether a textured triangle stops a line when
 * the alpha test is asked for. The fixture attaches the plugins between Init and Start, then
 * builds a world with one triangle and keeps a pointer to its material. Each case rewrites the
 * alpha test stored in that material and runs both queries with the same line, so one world serves
 * all cases.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/plugins/bone_skin.h"
#include "engine/plugins/bone_tree.h"
#include "engine/world/hit_tree.h"
#include "engine/world/material.h"
#include "engine/world/world_module.h"
#include "framework/scene/collision_queries.h"
#include "framework/scene/fw_records.h"
#include "tests/engine/d3d9/driver_fixture.h"
#include "tests/framework/scene/collision_scene.h"

namespace {

using test::collision::FacingUp;

// A line through the middle of a triangle whose texture is 4 x 4 texels of
// alpha 22 (read at the texel under the hit).
class CollisionAlphaTest : public d3d9_driver_test::DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        ASSERT_TRUE(Init());
        ASSERT_TRUE(RpWorld_AttachPlugin());
        ASSERT_TRUE(RpHitTree_AttachPlugin());
        ASSERT_TRUE(RpBoneTree_PluginAttach());
        ASSERT_TRUE(RpBoneSkin_PluginAttach());
        ASSERT_EQ(RegisterFrameworkPlugins({FW_ID_CLUMP, FW_ID_ATOMIC, FW_ID_MATERIAL, 0}), 1);
        ASSERT_TRUE(Start());
        world = test::collision::MakeWorld();
        RpGeomData* geometry = test::collision::MakeGeometry({FacingUp(0.0f)}, RP_GEOM_TEXCOORDS1);
        const RwVec2 uv[3] = {{0, 0}, {1, 0}, {0.5f, 1}};
        std::memcpy(geometry->texCoords[0], uv, sizeof uv);
        material = RpSurfaceMat_Create();
        RwTex* texture = MakeTexture();
        RpSurfaceMat_SetTexture(material, texture);
        // The test gives up its own reference here and leaves the texture to the material, through
        // which the queries read it.
        RwTex_Release(texture);
        RpGeomData_SetTriangleMaterial(geometry, 0, material);
        test::collision::AddAtomic(world, geometry);
    }
    void TearDown() override {
        test::collision::DestroyWorld(world);
        RpSurfaceMat_Destroy(material);
        DriverTest::TearDown();
    }

    static RwTex* MakeTexture() {
        RwSurface* raster =
            RwSurface_Create(4, 4, 0, uint32_t(RW_SURFACE_CREATE_TEXTURE) | RW_FORMAT_8888);
        uint8_t* pixels = RwSurface_Lock(raster, 0, RW_SURFACE_LOCK_WRITE);
        const RwColour32 colour{200, 100, 50, 22};
        const uint32_t word = RwSurface_PackColour(&colour, RW_FORMAT_8888);
        // Rows are stepped by the stride, which may be larger than the 16 bytes of four pixels.
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 4; ++x)
                std::memcpy(pixels + y * raster->stride + x * 4, &word, 4);
        RwSurface_Unlock(raster);
        RwTex* texture = RwTex_Create(raster);
        texture->filterAddressing = (texture->filterAddressing & 0xFF) | 1u << 8 | 1u << 12;
        return texture;
    }

    void AlphaTest(uint32_t function, uint32_t reference) {
        // The function sits in bits 11 to 14 and the reference in bits 15 to 22; both are cleared
        // first and other bits stay. Function 5 with reference 128 gives 0x2800 | 0x400000.
        uint32_t& word = FwMaterialStyle_Of(material)->word;
        word = (word & ~(0xFu << 11 | 0xFFu << 15)) | function << 11 | reference << 15;
    }

    RpWorld* world = nullptr;
    RpSurfaceMat* material = nullptr;
};

TEST_F(CollisionAlphaTest, TransparentTexelsLetTheLineThrough) {
    struct Case {
        int32_t flags;
        uint32_t function;  // 2 less, 5 greater, 8 always
        bool hit;
    };
    // Alpha 22 is tested against 128: "greater" fails and the line passes through, "less" and
    // "always" hold and it hits. Without the flag the same failing test is ignored, so the
    // triangle is hit.
    const Case cases[] = {
        {COLLIDE_ALPHA_TEST, 5, false},
        {0, 5, true},
        {COLLIDE_ALPHA_TEST, 2, true},
        {COLLIDE_ALPHA_TEST, 8, true},
    };
    const RwLine line{{0, 0, 1}, {0, 0, -1}};
    for (const Case& c : cases) {
        AlphaTest(c.function, 128);
        EXPECT_EQ(WorldLineHitsAny(world, &line, c.flags), c.hit) << c.flags << " " << c.function;
        CollisionHit hit{};
        EXPECT_EQ(WorldLineHitAtomics(world, &line, &hit, c.flags), c.hit)
            << c.flags << " " << c.function;
    }
}

}  // namespace
