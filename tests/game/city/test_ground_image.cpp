// The ground shade image built from the generated food wholesaler's patch:
// its corners, its matrix and its pixels, and no image from an edge along a
// texture axis.

#include <cmath>

#include "engine/core/angles.h"
#include "engine/core/image/bitmap.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "framework/scene/collision_queries.h"
#include "framework/scene/rws_file.h"
#include "tests/game/city/city_fixture.h"
#include "tools/mkdata/city_layout.h"

namespace city_test {
namespace {

namespace layout = mkdata::city;

// The generated shade texture is 64 texels square.
constexpr int kShadeHalf = 32;

using GroundImageTest = CityTest;

TEST_F(GroundImageTest, CornersAreTheMapRectangleAndTheMatrixMapsThemToThePixelCorners) {
    LoadSeattle();
    const RwBitmap* image = city->Ground().Picture();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->depth, 8);
    const float x0 = float(layout::kMapX), z0 = float(layout::kMapZ);
    const float x1 = x0 + float(layout::kMapWidth), z1 = z0 + float(layout::kMapDepth);
    const RwVec3 corners[4] = {{x0, 0, z0}, {x1, 0, z0}, {x0, 0, z1}, {x1, 0, z1}};
    const float w = float(image->width), h = float(image->height);
    const RwVec3 pixels[4] = {{0, 0, 0}, {w, 0, 0}, {0, 0, h}, {w, 0, h}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(city->Ground().Corner(i).x, corners[i].x, 0.01f);
        EXPECT_NEAR(city->Ground().Corner(i).z, corners[i].z, 0.01f);
        EXPECT_EQ(city->Ground().Corner(i).y, 0.0f);
        RwVec3 mapped{};
        RwVec3_TransformPoint(&mapped, &corners[i], &city->Ground().ToImage());
        EXPECT_NEAR(mapped.x, pixels[i].x, 0.01f);
        EXPECT_NEAR(mapped.y, 0.0f, 0.01f);
        EXPECT_NEAR(mapped.z, pixels[i].z, 0.01f);
    }
}

TEST_F(GroundImageTest, PixelsAreTheHalfSizeShadeThroughTheQuarterCosineOnAGreyPalette) {
    LoadSeattle();
    const RwBitmap* image = city->Ground().Picture();
    ASSERT_NE(image, nullptr);
    // The generated shade: g = 2 (x + y) on its side; halved, 4 (X + Y) + 2.
    EXPECT_EQ(image->width, kShadeHalf);
    EXPECT_EQ(image->height, kShadeHalf);
    for (int i = 0; i < 256; i += 51) {
        const uint8_t* entry = image->palette + 4 * i;
        EXPECT_EQ(entry[0], i);
        EXPECT_EQ(entry[1], i);
        EXPECT_EQ(entry[2], i);
        EXPECT_EQ(entry[3], 255);
    }
    for (const auto& [x, y] : {std::pair{0, 0}, {5, 9}, {16, 16}, {31, 2}, {31, 31}}) {
        SCOPED_TRACE(::testing::Message() << x << "," << y);
        const int g = 4 * (x + y) + 2;
        const int expected = int((1.0f - std::cos(g / 255.0f * kHalfPi)) * 255.0f);
        // The texture is compressed on the device: a few levels either way.
        EXPECT_NEAR(image->pixels[y * image->stride + x], expected, 12);
    }
}

// The patch's first hit triangle with its second texture coordinates made
// to share u or v: no image.
TEST_F(GroundImageTest, AnEdgeAlongATextureAxisBuildsNoImage) {
    for (const bool sameU : {true, false}) {
        SCOPED_TRACE(sameU ? "same u" : "same v");
        RWSfile* file = RWSfile::Load("Cities/Models/wld_city_seattle.rws", 0);
        ASSERT_NE(file, nullptr);
        RwXform* food = file->FindLocator("locator-ws-food");
        ASSERT_NE(food, nullptr);
        const RwVec3 p = RwXform_GetWorldMatrix(food)->pos;
        const RwLine line{{p.x, p.y + 0.1f, p.z}, {p.x, p.y - 0.1f, p.z}};
        CollisionHit hit{};
        hit.t = COLLIDE_FAR;
        ASSERT_TRUE(WorldLineHitAtomics(file->worlds.front(), &line, &hit, COLLIDE_ONLY_EXCLUDED));
        RpGeomData* geometry = hit.object->geometry;
        const RpTriFace& face = geometry->triangles[hit.triangle];
        RwVec2* uv = geometry->texCoords[1];
        const RwVec2 kept = uv[face.vertex[1]];
        (sameU ? uv[face.vertex[1]].x : uv[face.vertex[1]].y) =
            sameU ? uv[face.vertex[0]].x : uv[face.vertex[0]].y;
        EXPECT_TRUE(city->Load(0));
        EXPECT_EQ(city->Ground().Picture(), nullptr);
        city->Unload();
        uv[face.vertex[1]] = kept;
        file->Release();
    }
}

}  // namespace
}  // namespace city_test
