/*
 * Checks how texture coordinates pick a texel and how the texel combines with a material's colour,
 * up to lines and points on a textured triangle. The fixture fills a 4 x 4 raster from ColourAt,
 * so a returned colour tells which column and row was read. Each fixture test gets a fresh texture
 * and material, and some change the addressing bits in place before asking. The alpha comparison
 * at the end needs no engine.
 */
#include "framework/scene/texel_colour.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/world/material.h"
#include "engine/world/world_module.h"
#include "tests/engine/d3d9/driver_fixture.h"

namespace {

// The tests use this inside EXPECT_TRUE, because the templates behind EXPECT_EQ would not find an
// operator declared in this unnamed namespace.
bool operator==(const RwColour32& a, const RwColour32& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

constexpr RwColour32 kWhite{255, 255, 255, 255};
constexpr RwColour32 kTint{128, 255, 64, 200};

// Pixel (x, y) of the 4 x 4 texture.
RwColour32 ColourAt(int32_t x, int32_t y) {
    // Alpha alone identifies the pixel: (2, 1) gives 160, 100, 7, 21. The largest value, 40 + 60 *
    // 3 = 220, still fits a byte.
    return RwColour32{uint8_t(40 + 60 * x), uint8_t(40 + 60 * y), 7, uint8_t(10 * x + y)};
}

// The Direct3D driver on the recording device: its rasters keep their pixels.
class TexelColourTest : public d3d9_driver_test::DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        ASSERT_TRUE(Init());
        ASSERT_TRUE(RpWorld_AttachPlugin());
        ASSERT_TRUE(Start());
        texture = MakeTexture(RW_FORMAT_8888);
        material = RpSurfaceMat_Create();
        material->colour = kTint;
        RpSurfaceMat_SetTexture(material, texture);
    }
    void TearDown() override {
        RpSurfaceMat_Destroy(material);
        RwTex_Release(texture);
        DriverTest::TearDown();
    }

    // A 4 x 4 texture of the format, each pixel packed as the device keeps it.
    static RwTex* MakeTexture(uint32_t format) {
        RwSurface* raster = RwSurface_Create(4, 4, 0, RW_SURFACE_CREATE_TEXTURE | format);
        EXPECT_NE(raster, nullptr);
        uint8_t* pixels = RwSurface_Lock(raster, 0, RW_SURFACE_LOCK_WRITE);
        EXPECT_NE(pixels, nullptr);
        // 4 bytes for 8888 and 2 for 565. The copy below takes that many from the start of the
        // word, which are its low bytes on a little-endian machine.
        const int32_t bytes = raster->depth / 8;
        for (int32_t y = 0; y < 4; ++y) {
            for (int32_t x = 0; x < 4; ++x) {
                const RwColour32 colour = ColourAt(x, y);
                const uint32_t word = RwSurface_PackColour(&colour, format);
                std::memcpy(pixels + y * raster->stride + x * bytes, &word, size_t(bytes));
            }
        }
        RwSurface_Unlock(raster);
        return RwTex_Create(raster);
    }
    void Address(uint32_t u, uint32_t v) {
        texture->filterAddressing = (texture->filterAddressing & 0xFF) | u << 8 | v << 12;
    }

    RwTex* texture = nullptr;
    RpSurfaceMat* material = nullptr;
};

TEST_F(TexelColourTest, AddressingModes) {
    struct Case {
        uint32_t mode;
        float u;
        bool found;
        int32_t column;
    };
    // Four columns, so u = 0.3 gives 1.2 and column 1. Wrapping turns -0.25 into 0.75, column 3;
    // mirroring turns it into 0.25, column 1, and 1.75 into 0.25 as well. Mode 3 finds no texel
    // outside 0 to 1, and at exactly 1 it reads column 0, not 3. The fixed v of 0.6 gives 2.4, row
    // 2.
    const Case cases[] = {
        {1, 0.3f, true, 1},      {1, -0.25f, true, 3},
        {1, 2.5f, true, 2},  // wrap
        {2, -0.25f, true, 1},    {2, 1.75f, true, 1},
        {2, 3.0f, true, 3},  // mirror; 3 lands on 1, kept inside
        {3, 1.0f, true, 0},      {3, 1.01f, false, 0},
        {3, -0.1f, false, 0},     // clamp
        {9, 0.999999f, true, 3},  // unknown: rounding kept inside
    };
    for (const Case& c : cases) {
        Address(c.mode, 1);
        RwColour32 colour{};
        ASSERT_EQ(MaterialTexelColour(material, c.u, 0.6f, false, &colour), c.found)
            << c.mode << " " << c.u;
        if (c.found) {
            EXPECT_TRUE(colour == ColourAt(c.column, 2)) << c.mode << " " << c.u;
        }
    }
}

// Border addressing and an untextured material give the material colour
// without reading the raster (which cannot be locked here).
TEST_F(TexelColourTest, MaterialColourWithoutATexel) {
    // A raster already locked cannot be locked again.
    ASSERT_NE(RwSurface_Lock(texture->surface, 0, RW_SURFACE_LOCK_READ), nullptr);
    RwColour32 colour{};
    Address(4, 1);
    ASSERT_TRUE(MaterialTexelColour(material, 0.5f, 0.5f, false, &colour));
    EXPECT_TRUE(colour == kTint);
    Address(1, 1);
    ASSERT_TRUE(MaterialTexelColour(material, 0.5f, 0.5f, false, &colour));
    EXPECT_TRUE(colour == kWhite);  // a raster that cannot be locked reads opaque white
    EXPECT_TRUE(TexelColour(texture, 0.5f, 0.5f) == kWhite);
    RpSurfaceMat* plain = RpSurfaceMat_Create();
    plain->colour = kTint;
    // Modulation is asked for, yet the colour comes back unchanged: with no texture there is
    // nothing to multiply, and the tint is not applied to itself.
    ASSERT_TRUE(MaterialTexelColour(plain, 0.5f, 0.5f, true, &colour));
    EXPECT_TRUE(colour == kTint);
    RpSurfaceMat_Destroy(plain);
    RwSurface_Unlock(texture->surface);
}

// 16-bit pixels are read as one word and unpacked by the raster's format.
TEST_F(TexelColourTest, SixteenBitTexels) {
    RwTex* wide = MakeTexture(RW_FORMAT_565);
    ASSERT_EQ(wide->surface->depth, 16);
    const RwColour32 texel = TexelColour(wide, 0.3f, 0.8f);
    RwColour32 expected{};
    const RwColour32 source = ColourAt(1, 3);
    // 565 drops low bits and has no alpha, so the expected colour goes through the same packing
    // instead of being ColourAt itself.
    RwSurface_UnpackPixel(&expected, RwSurface_PackColour(&source, RW_FORMAT_565), RW_FORMAT_565);
    EXPECT_TRUE(texel == expected);
    RwTex_Release(wide);
}

TEST_F(TexelColourTest, ModulateMultipliesByTheMaterial) {
    RwColour32 colour{};
    ASSERT_TRUE(MaterialTexelColour(material, 0.55f, 0.3f, true, &colour));
    const RwColour32 texel = ColourAt(2, 1);
    // The divisor is 256, not 255, and the division truncates, so even a full channel darkens a
    // little: green is 255 * 100 / 256 = 99, red 128 * 160 / 256 = 80.
    EXPECT_EQ(colour.red, kTint.red * texel.red / 256);
    EXPECT_EQ(colour.green, kTint.green * texel.green / 256);
    EXPECT_EQ(colour.blue, kTint.blue * texel.blue / 256);
    EXPECT_EQ(colour.alpha, kTint.alpha * texel.alpha / 256);
}

// The triangle (A, B, C) in y = 0, hit by lines running down.
struct Triangle {
    // The order A, B, C makes the front face look up along +y: (B - A) x (C - A) is (0, 16, 0). A
    // line from below therefore meets the back.
    RwInstantVertex a{{0, 0, 0}, {}, 0, 0, 0};
    RwInstantVertex b{{0, 0, 4}, {}, 0, 0, 1};
    RwInstantVertex c{{4, 0, 0}, {}, 0, 1, 0};
};

TEST_F(TexelColourTest, TexelsUnderLinesAndPoints) {
    const Triangle t;
    const RwVec3 start{2.2f, 2, 1.4f}, onIt{2.2f, 0, 1.4f}, through{2.2f, -2, 1.4f};
    RwColour32 colour{};
    float fraction = 0.0f;
    // u = x / 4, v = z / 4: column 2, row 1.
    ASSERT_TRUE(LineHitsTexturedTriangle(material, &start, &through, &t.a, &t.b, &t.c, false,
                                         &colour, &fraction));
    EXPECT_TRUE(colour == ColourAt(2, 1));
    // The line meets the triangle halfway, 2 of its length 4, but the value expected is the ratio
    // of the squares, 4 / 16. For the line ending on the triangle it is 4 / 4 = 1.
    EXPECT_NEAR(fraction, 0.25f, 1e-5f);
    // Ending on the triangle: not below the length, but not above it either.
    EXPECT_FALSE(LineHitsTexturedTriangle(material, &start, &onIt, &t.a, &t.b, &t.c, false, &colour,
                                          nullptr));
    ASSERT_TRUE(
        LineTexturedTriangleTexel(texture, &start, &onIt, &t.a, &t.b, &t.c, &colour, &fraction));
    EXPECT_TRUE(colour == ColourAt(2, 1));
    EXPECT_NEAR(fraction, 1.0f, 1e-5f);
    EXPECT_FALSE(LineTexturedTriangleTexel(texture, &through, &start, &t.a, &t.b, &t.c, nullptr,
                                           nullptr));  // its back

    ASSERT_TRUE(TexelColourAtPoint(material, &onIt, &t.a, &t.b, &t.c, false, &colour));
    EXPECT_TRUE(colour == ColourAt(2, 1));
    // All three corners lie on the x axis, so the triangle has no area and no texel can be found.
    const Triangle flat{
        {{0, 0, 0}, {}, 0, 0, 0}, {{1, 0, 0}, {}, 0, 0, 1}, {{2, 0, 0}, {}, 0, 1, 0}};
    EXPECT_FALSE(TexelColourAtPoint(material, &onIt, &flat.a, &flat.b, &flat.c, false, &colour));
}

TEST(AlphaCompare, Functions) {
    struct Case {
        int32_t function;
        bool below, equal, above;  // value 1, 2, 3 against reference 2
    };
    // Functions 1 to 8 run from never to always; numbers outside that range never pass. The value
    // comes before the reference in the call, and swapping them would turn "less" into "greater".
    const Case cases[] = {{1, false, false, false}, {2, true, false, false},
                          {3, false, true, false},  {4, true, true, false},
                          {5, false, false, true},  {6, true, false, true},
                          {7, false, true, true},   {8, true, true, true},
                          {0, false, false, false}, {9, false, false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(AlphaCompare(1, 2, c.function), c.below) << c.function;
        EXPECT_EQ(AlphaCompare(2, 2, c.function), c.equal) << c.function;
        EXPECT_EQ(AlphaCompare(3, 2, c.function), c.above) << c.function;
    }
}

}  // namespace
