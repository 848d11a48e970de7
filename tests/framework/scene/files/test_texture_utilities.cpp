/*
 * Exercises the helpers that choose a compressed format, compress textures, copy pictures into
 * rasters, fill dynamic textures and render environment cube maps. Most checks start from a
 * single-colour texture, so a raster can be read back as bytes and compared with one RGBA value.
 * DXT compression loses precision, which is why those comparisons allow a small difference. The
 * fixture owns the textures it builds, and a derived fixture repeats part of the work on a device
 * without DXT.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/colour.h"
#include "engine/core/image/bitmap.h"
#include "engine/core/image/raster_format.h"
#include "engine/core/image/surface.h"
#include "engine/d3d9/surface_bitmap.h"
#include "engine/d3d9/surface_create.h"
#include "engine/d3d9/surface_ext.h"
#include "engine/world/world.h"
#include "framework/scene/env_cube_map.h"
#include "framework/scene/texture_utilities.h"
#include "scene_fixture.h"

namespace scene_test {
namespace {

class TextureUtilitiesTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        StartEngine();
    }
    void TearDown() override {
        // The textures are released before the base fixture tears down the engine they belong to.
        for (RwTex* t : made) RwTex_Release(t);
        SceneTest::TearDown();
    }
    RwTex* Texture(const char* name, int32_t side, uint32_t rgba, bool mips = false) {
        RwTex* t = mkdata::BuildTexture(name, side, side, rgba, mips);
        // A failed build is not recorded, so TearDown never releases null; the caller has to check
        // the result.
        if (t) made.push_back(t);
        return t;
    }
    // The raster's pixels as R, G, B, A bytes.
    static std::vector<uint8_t> Pixels(RwSurface* raster) {
        // The copy is a new bitmap owned here, so its bytes are taken out before it is destroyed.
        // If it is null, the expectation has already failed the test and an empty vector is
        // returned.
        RwBitmap* image = CopyRasterToNewImage(raster);
        EXPECT_NE(image, nullptr);
        if (!image) return {};
        std::vector<uint8_t> out(image->pixels, image->pixels + image->stride * image->height);
        RwBitmap_Destroy(image);
        return out;
    }
    // The largest difference in any byte from the expected colour. Red is the top byte of the
    // value: for 0x4080C0FF, bytes 0 to 3 of a pixel are compared with 0x40, 0x80, 0xC0 and 0xFF.
    static int Worst(const std::vector<uint8_t>& pixels, uint32_t rgba) {
        int worst = 0;
        for (size_t i = 0; i < pixels.size(); ++i)
            worst = std::max(worst, std::abs(pixels[i] - int(rgba >> (24 - 8 * (i % 4)) & 0xFF)));
        return worst;
    }
    std::vector<RwTex*> made;
};

TEST_F(TextureUtilitiesTest, ChoosesTheFormatByPrefixSizeAndAlpha) {
    struct Case {
        const char* name;
        int32_t side;
        uint32_t rgba;
        d3d9::D3DFORMAT format;
    };
    // A lower-case "tx1_" or "tx8_" prefix decides before alpha is looked at: clear glass still
    // gets DXT1 and an opaque wall DXT3. Otherwise alpha decides, and 0xFB still passes for opaque
    // while 0x80 does not. A side of 30 is left uncompressed.
    const Case cases[] = {
        {"tx1_glass", 16, 0x11223300, d3d9::D3DFMT_DXT1},
        {"tx8_wall", 16, 0x112233FF, d3d9::D3DFMT_DXT3},
        {"TX1_wall", 16, 0x11223380, d3d9::D3DFMT_DXT3},  // the prefix is exact
        {"opaque", 16, 0x112233FF, d3d9::D3DFMT_DXT1},
        {"nearly", 16, 0x112233FB, d3d9::D3DFMT_DXT1},
        {"half", 16, 0x11223380, d3d9::D3DFMT_DXT3},
        {"odd", 30, 0x112233FF, d3d9::D3DFMT_A8R8G8B8},
    };
    for (const Case& c : cases) {
        RwTex* t = Texture(c.name, c.side, c.rgba);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(ChooseCompressedFormat(t), c.format) << c.name;
    }
}

TEST_F(TextureUtilitiesTest, CompressingReplacesTheRasterWithOneReadFromTheDdsFile) {
    for (bool mips : {false, true}) {
        RwTex* t = Texture("tx1_floor", 16, 0x4080C0FF);
        ASSERT_EQ(CompressTexture(t, mips), t);
        EXPECT_TRUE(RwSurface_IsCompressed(t->surface));
        // A side of 16 halves through 8, 4 and 2 to 1, which makes five levels.
        EXPECT_EQ(RwSurface_GetLevelCount(t->surface), mips ? 5 : 1);
        // DXT1 keeps red and blue in 5 bits, in steps of about 8, so an exact match cannot be
        // expected.
        EXPECT_LE(Worst(Pixels(t->surface), 0x4080C0FF), 8);
    }
}

TEST_F(TextureUtilitiesTest, CopiesIntoACompressedRasterResampleAndRebuildTheLevels) {
    RwTex* t = Texture("tx8_sign", 16, 0x000000FF);
    ASSERT_EQ(CompressTexture(t, true), t);
    // An 8-bit picture of half the size, one palette colour.
    RwBitmap* image = RwBitmap_Create(8, 8, 8);
    ASSERT_TRUE(RwBitmap_AllocPixels(image));
    for (int32_t i = 0; i < 8 * 8; ++i) image->pixels[i] = 7;
    const uint8_t colour[4] = {0x20, 0xA0, 0x60, 0x80};
    // Palette entries are 4 bytes each, so colour 7, the one all pixels use, starts at byte 28.
    std::copy_n(colour, 4, image->palette + 4 * 7);
    EXPECT_EQ(CopyImageToRaster(t->surface, image), t->surface);
    RwBitmap_Destroy(image);
    // The 8 by 8 picture must fill the whole 16 by 16 raster. The "tx8_" prefix gave DXT3, whose
    // 4-bit alpha moves in steps of 17; the value nearest to 128 is 136, just 8 away.
    EXPECT_LE(Worst(Pixels(t->surface), 0x20A06080), 8);
    // The smallest level was rebuilt from the new picture.
    ASSERT_NE(RwSurface_Lock(t->surface, 4, RW_SURFACE_LOCK_READ), nullptr);
    RwSurface_Unlock(t->surface);
}

TEST_F(TextureUtilitiesTest, CreatesDxtRastersOfTheFiveKindsOnly) {
    RwSurface* raster = CreateDxtRaster(16, 16, 32, 1, RW_SURFACE_TEXTURE);
    ASSERT_NE(raster, nullptr);
    EXPECT_EQ(RwDxSurface_Ext(raster)->format, d3d9::D3DFMT_DXT1);
    RwSurface_Destroy(raster);
    // Kind 6 lies beyond DXT5 and is refused on a device that has DXT.
    EXPECT_EQ(CreateDxtRaster(16, 16, 32, 6, RW_SURFACE_TEXTURE), nullptr);
}

TEST_F(TextureUtilitiesTest, DynamicTexturesAreLockableAndFilled) {
    RwTex* t = CreateDynamicTexture(4, 2);
    ASSERT_NE(t, nullptr);
    made.push_back(t);
    EXPECT_EQ(t->filterAddressing & 0xFF, 2u);
    // Four texels of 4 bytes make a row of 16 bytes.
    EXPECT_EQ(t->surface->stride, 16);
    // The fill function is called with texel centres in the range 0 to 1, so across a width of 4
    // the red values are 0.125, 0.375, 0.625 and 0.875. Times 255, the first rounds to 32 and the
    // last to 223.
    const d3dx::LPD3DXFILL2D fill = [](d3dx::D3DXVECTOR4* out, const d3dx::D3DXVECTOR2* at,
                                       const d3dx::D3DXVECTOR2*, void*) {
        *out = {at->x, 0, 0, 1};
    };
    ASSERT_EQ(FillTexture(t, fill, nullptr), t);
    const std::vector<uint8_t> pixels = Pixels(t->surface);
    EXPECT_EQ(pixels[0], 32);       // red of texel 0: 0.125
    EXPECT_EQ(pixels[3 * 4], 223);  // texel 3: 0.875
}

TEST_F(TextureUtilitiesTest, TheCubeMapIsADxtCubeAndLeavesNoTemporaryBehind) {
    const RwBounds3 box{{10, 10, 10}, {-10, -10, -10}};
    RpWorld* world = RpWorld_Create(&box);
    ASSERT_NE(world, nullptr);
    const RwVec3 at{0, 0, 0};
    const RwColour32 clear{200, 100, 50, 255};
    // The first render fills the driver's read-back caches.
    RwTex_Release(RenderEnvironmentCubeMap(world, nullptr, &at, 8, &clear, true));
    // Counted once the first cube has been released, so the objects the driver keeps for itself
    // are already included and do not look like leftovers of the second render.
    const uint32_t before = d3d9::Recording().liveObjects;
    RwTex* cube = RenderEnvironmentCubeMap(world, nullptr, &at, 8, &clear, false);
    ASSERT_NE(cube, nullptr);
    EXPECT_TRUE(RwSurface_IsCompressed(cube->surface));
    EXPECT_TRUE(RwDxSurface_IsCube(cube->surface));
    EXPECT_EQ(cube->filterAddressing & 0xFF, 2u);
    // Only the cube's own device texture is left.
    EXPECT_EQ(d3d9::Recording().liveObjects, before + 1);
    RwTex_Release(cube);
    EXPECT_EQ(d3d9::Recording().liveObjects, before);
    RpWorld_Destroy(world);
}

class TextureUtilitiesNoDxtTest : public TextureUtilitiesTest {
protected:
    // Goes past TextureUtilitiesTest::SetUp, which would start the engine before the device
    // without DXT was chosen.
    void SetUp() override {
        SceneTest::SetUp();
        Script(d3d9::CapsProfileId::no_dxt);
        StartEngine();
    }
};

TEST_F(TextureUtilitiesNoDxtTest, WithoutDxtNothingIsCompressed) {
    RwTex* t = Texture("tx1_floor", 16, 0xFF);
    RwSurface* raster = t->surface;
    EXPECT_EQ(ChooseCompressedFormat(t), d3d9::D3DFMT_A8R8G8B8);
    // Being unable to compress is not a failure: the texture comes back as usual, and the check
    // below finds its raster untouched.
    EXPECT_EQ(CompressTexture(t, true), t);
    EXPECT_EQ(t->surface, raster);
    // The kind that a DXT device refuses gives an ordinary raster here, as no DXT format is used
    // at all.
    RwSurface* plain = CreateDxtRaster(16, 16, 32, 6, RW_SURFACE_TEXTURE);
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(RwSurface_IsCompressed(plain));
    RwSurface_Destroy(plain);
}

}  // namespace
}  // namespace scene_test
