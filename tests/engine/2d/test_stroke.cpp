/*
 * Checks strokes and fills in two forms: drawn at once, where the calls and render states land in
 * a log, and built into geometry. Each test shapes the fixture's outline and paint, runs one of
 * the two paths and compares vertex counts, positions, colours or states. The build functions
 * advance the caller's vertex and triangle counters, and the tests follow with a mesh build to
 * show that the triangles are usable.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/2d/kit.h"
#include "engine/2d/outline.h"
#include "engine/2d/paint.h"
#include "engine/2d/stroke.h"
#include "engine/core/image/texture.h"
#include "engine/core/render_state.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "tests/engine/2d/kit_test.h"

namespace {

using test::KitTest;

constexpr uint32_t kFigureFormat = 0x6F;

class StrokeTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        outline = Rt2dOutline_Create();
        paint = Rt2dPaint_Create();
    }
    void TearDown() override {
        Rt2dOutline_Destroy(outline);
        Rt2dPaint_Release(paint);
        // Only the build tests create geometry, so it may still be null here.
        if (geometry) RpGeomData_Destroy(geometry);
        KitTest::TearDown();
    }

    // Closing the path adds a repeat of the first point, so the outline holds five points. The
    // vertex counts in the build tests rest on that.
    void Square(float size) {
        Rt2dOutline_MoveTo(outline, 0, 0);
        Rt2dOutline_LineTo(outline, size, 0);
        Rt2dOutline_LineTo(outline, size, size);
        Rt2dOutline_LineTo(outline, 0, size);
        Rt2dOutline_ClosePath(outline);
    }

    Rt2dOutline* outline = nullptr;
    Rt2dPaint* paint = nullptr;
    RpGeomData* geometry = nullptr;
};

TEST_F(StrokeTest, LongStrokesDrawAsStripsSharingTheirJoiningPair) {
    Rt2dOutline_MoveTo(outline, 0, 0);
    // With the starting point this makes 200 points and so 400 vertices, too many for one strip.
    for (int i = 1; i < 200; ++i) Rt2dOutline_LineTo(outline, float(i) / 200, float(i % 2) / 100);
    Rt2dStroke_Draw(outline, paint);
    const auto& draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].vertices.size(), 254u);
    // The second strip starts by repeating vertices 252 and 253, so it holds 400 - 254 + 2 = 148.
    // Without the repeat there would be a gap between the strips.
    EXPECT_EQ(draws[1].vertices.size(), 400u - 254u + 2u);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(draws[1].vertices[k].position.x, draws[0].vertices[252 + k].position.x);
        EXPECT_EQ(draws[1].vertices[k].position.y, draws[0].vertices[252 + k].position.y);
    }
    for (const test::DrawCall& draw : draws) {
        EXPECT_EQ(draw.type, RW_PRIM_TRIANGLE_STRIP);
        EXPECT_EQ(draw.flags, uint32_t{RW_IM3D_POSITIONS | RW_IM3D_COLOURS});
        ASSERT_EQ(draw.indices.size(), draw.vertices.size());
        EXPECT_EQ(draw.indices.back(), draw.indices.size() - 1);
    }
    EXPECT_EQ(States(),
              (std::vector<std::pair<RwRenderState, uintptr_t>>{{RW_STATE_TEXTURE_RASTER, 0}}));
}

TEST_F(StrokeTest, VerticesSitAcrossTheOutlineAndFadeAlongIt) {
    Rt2dOutline_MoveTo(outline, 0, 0);
    Rt2dOutline_LineTo(outline, 1, 0);
    Rt2dOutline_LineTo(outline, 2, 0);
    // With o = 0.1, w = 0.25 and N = (0, -1) the inside vertex sits at y = 0.35 and the outside
    // one at -0.15. Even vertices are inside, odd ones outside.
    outline->strokeOffset = 0.1f;
    paint->halfWidth = 0.25f;
    const RwColour32 black = {0, 0, 0, 255}, white = {255, 255, 255, 255}, red = {255, 0, 0, 255};
    // Edge A (inside) black to white, edge B (outside) red throughout.
    Rt2dPaint_SetColours(paint, &red, &red, &white, &black);
    Rt2dStroke_Draw(outline, paint);
    ASSERT_EQ(Draws().size(), 1u);
    const std::vector<RwInstantVertex>& v = Draws()[0].vertices;
    ASSERT_EQ(v.size(), 6u);
    // Normal (0, -1): inside P - N(o + w), outside P + N(w - o).
    EXPECT_FLOAT_EQ(v[2].position.y, 0.35f);
    EXPECT_FLOAT_EQ(v[3].position.y, -0.15f);
    EXPECT_FLOAT_EQ(v[3].position.x, 1.0f);
    EXPECT_FLOAT_EQ(v[2].position.z, 1.0f);
    EXPECT_EQ(v[0].colour, 0xFF000000u);
    // Halfway along, the fade from 0 to 255 gives 127.5, which is cut down to 127, or 0x7F.
    EXPECT_EQ(v[2].colour, 0xFF7F7F7Fu);
    EXPECT_EQ(v[4].colour, 0xFFFFFFFFu);
    EXPECT_EQ(v[3].colour, 0xFFFF0000u);
}

TEST_F(StrokeTest, TexturedStrokesSetTheirTextureStates) {
    Rt2dOutline_MoveTo(outline, 0, 0);
    Rt2dOutline_LineTo(outline, 1, 0);
    const struct {
        uint32_t word;
        uintptr_t addressing;
    } cases[] = {{0x2202, 2}, {0x3102, 0}};
    for (const auto& c : cases) {
        RwTex* texture = MakeTexture("t", 4, 4, c.word);
        paint->texture = texture;
        // Both logs are emptied so that each case sees only its own states and its one draw.
        States().clear();
        Draws().clear();
        Rt2dStroke_Draw(outline, paint);
        const std::vector<std::pair<RwRenderState, uintptr_t>> want = {
            {RW_STATE_TEXTURE_RASTER, reinterpret_cast<uintptr_t>(texture->surface)},
            {RW_STATE_TEXTURE_FILTER, 2},
            {RW_STATE_TEXTURE_ADDRESS, c.addressing}};
        EXPECT_EQ(States(), want);
        ASSERT_EQ(Draws().size(), 1u);
        EXPECT_EQ(Draws()[0].flags & RW_IM3D_TEXTURED, uint32_t{RW_IM3D_TEXTURED});
        // The paint must let go of the texture before its release, or it would still point at it
        // when TearDown releases the paint.
        paint->texture = nullptr;
        RwTex_Release(texture);
    }
}

TEST_F(StrokeTest, NothingIsDrawnWithoutACamera) {
    Rt2dOutline_MoveTo(outline, 0, 0);
    Rt2dOutline_CurveTo(outline, 1, 1, 2, 1, 3, 0);
    Rt2dKit_SetCamera(nullptr);
    Rt2dStroke_Draw(outline, paint);
    EXPECT_TRUE(Draws().empty());
    // The same outline draws once the camera is back, so the missing camera was the only thing
    // that held it up.
    Rt2dKit_SetCamera(camera);
    Rt2dStroke_Draw(outline, paint);
    ASSERT_EQ(Draws().size(), 1u);
    // The two end points alone would give 4 vertices; more means that points were put in along the
    // curve.
    EXPECT_GT(Draws()[0].vertices.size(), 4u) << "the curve was flattened";
}

TEST_F(StrokeTest, FillsPutCornerColoursAtTheBoxCornersAndKeepASlotSpare) {
    Square(2.0f);
    const RwColour32 c0 = {10, 0, 0, 255}, c1 = {20, 0, 0, 255}, c2 = {30, 0, 0, 255},
                     c3 = {40, 0, 0, 255};
    Rt2dPaint_SetColours(paint, &c0, &c1, &c2, &c3);
    geometry = RpGeomData_Create(5, 2, kFigureFormat);
    int32_t vertex = 0, triangle = 0;
    ASSERT_EQ(Rt2dFill_Build(outline, paint, geometry, &vertex, &triangle), outline);
    // The fill takes five vertex slots although the square has four corners, and cuts it into 4 -
    // 2 = 2 triangles.
    EXPECT_EQ(vertex, 5);
    EXPECT_EQ(triangle, 2);
    // Corners 0 to 3: bottom left, bottom right, top right, top left.
    const uint8_t want[4] = {10, 20, 30, 40};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(geometry->prelit[i].red, want[i]) << i;
    EXPECT_EQ(geometry->matList.count, 1);
    EXPECT_EQ(geometry->matList.materials[0]->colour.red, 255) << "the gradient is in the vertices";
    EXPECT_NE(RpGeomData_BuildMeshSet(geometry), nullptr);
    // No room for a second fill: nothing is written.
    EXPECT_EQ(Rt2dFill_Build(outline, paint, geometry, &vertex, &triangle), nullptr);
    // The refused call must leave the counter where the first fill put it.
    EXPECT_EQ(vertex, 5);
}

TEST_F(StrokeTest, FillsThatCannotBeClippedStillGiveWholeMaterialTriangles) {
    Rt2dOutline_MoveTo(outline, 0, 0);
    for (float x : {1.0f, 2.0f, 3.0f}) Rt2dOutline_LineTo(outline, x, 0);
    Rt2dOutline_ClosePath(outline);  // a flat loop has no convex corner
    geometry = RpGeomData_Create(5, 2, kFigureFormat);
    int32_t vertex = 0, triangle = 0;
    ASSERT_EQ(Rt2dFill_Build(outline, paint, geometry, &vertex, &triangle), outline);
    // Four points in a line still count as 4 - 2 = 2 triangles. They cover no area, but they need
    // a material for the mesh build below to succeed.
    EXPECT_EQ(triangle, 2);
    EXPECT_NE(RpGeomData_BuildMeshSet(geometry), nullptr);
}

TEST_F(StrokeTest, StrokeBuildsTwoVerticesPerPointAndTwoTrianglesPerStep) {
    Square(1.0f);
    paint->packed = {1, 2, 3, 255};
    geometry = RpGeomData_Create(10, 8, kFigureFormat);
    int32_t vertex = 0, triangle = 0;
    ASSERT_EQ(Rt2dStroke_Build(outline, paint, geometry, &vertex, &triangle), outline);
    // Five outline points give 5 * 2 = 10 vertices, and the four steps between them give 4 * 2 = 8
    // triangles, which fills the geometry exactly.
    EXPECT_EQ(vertex, 10);
    EXPECT_EQ(triangle, 8);
    uint16_t a, b, c;
    // Triangle 3 is the second one of step 1, which joins the vertex pairs 2, 3 and 4, 5.
    RpGeomData_GetTriangleVertices(geometry, 3, &a, &b, &c);
    EXPECT_EQ(std::vector<uint16_t>({a, b, c}), std::vector<uint16_t>({3, 5, 4}));
    EXPECT_EQ(geometry->prelit[7].red, 255) << "the material carries the colour";
    EXPECT_EQ(geometry->matList.materials[0]->colour.green, 2);
    EXPECT_NE(RpGeomData_BuildMeshSet(geometry), nullptr);
}

}  // namespace
