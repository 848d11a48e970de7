/*
 * Checks the geometry built from scene shapes, and how figures share, colour and place it. Each
 * test describes its shapes as data and passes them to Read, which builds the scene from a memory
 * stream and points each figure's render callback at the recorder. A test then inspects the
 * geometry or renders the root and looks at what changed. The fixture's teardown destroys the
 * scene.
 */
#include <array>
#include <vector>

#include "engine/2d/figure.h"
#include "engine/2d/kit.h"
#include "engine/2d/paint.h"
#include "engine/core/xform.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "tests/engine/2d/scene_test.h"
#include "tests/support/flush_denormals.h"

namespace {

using namespace test;

class FigureTest : public SceneTest {};

RwXformMatrix gSeenFrame;

// Copies the world matrix during the render, so the test sees the placement the drawable was drawn
// with.
RpDrawable* SeeFrame(RpDrawable* drawable) {
    gSeenFrame = *RwXform_GetWorldMatrix(drawable->object.xform);
    return drawable;
}

TEST_F(FigureTest, GeometryHoldsFillsOfClosedOutlinesAndStrokesOfAll) {
    std::vector<ElementData> shape = FilledBox(0, 0, 1, 1);
    ElementData line;
    line.fill = false;
    line.outline = {SubOutlineData{{{0, 0, 0}, {1, 1, 0}, {1, 1, 1}}}};
    ElementData absent;
    absent.present = false;
    ElementData openFill = line;
    openFill.fill = true;
    // The absent element and the open fill should add nothing, and the line between them must
    // still be built.
    shape.insert(shape.end(), {absent, line, openFill});
    ASSERT_NE(Read(SceneData{Group({Figure(0)}), {shape}}), nullptr);
    const RpGeomData* geometry = Rt2dGroup_GetChild(scene, 0)->figure.def->geometry;
    ASSERT_NE(geometry, nullptr);
    EXPECT_EQ(geometry->format, RT2D_FIGURE_FORMAT);
    // The box gives one vertex more than its four corners, and the line gives two for each of its
    // three points.
    EXPECT_EQ(geometry->numVertices, 5 + 6);
    // Two triangles fill the box, and each of the line's two segments takes two.
    EXPECT_EQ(geometry->numTriangles, 2 + 4);
    EXPECT_NE(geometry->meshSet, nullptr);
    EXPECT_EQ(geometry->matList.count, 2);
}

TEST_F(FigureTest, GradientsOverBoxesADenormalWideTakeTheBottomEdgesColour) {
    // 1e-40 is below the smallest normal float, about 1.18e-38, so with denormals flushed the box
    // has no width to divide by. The expected red is the fill colour passed here; blue appears
    // only on edgeA.
    std::vector<ElementData> shape = FilledBox(0, 0, 1e-40f, 1e-40f, {255, 0, 0, 255});
    shape[0].paint.flags = RT2D_PAINT_GRADIENT;
    shape[0].paint.edgeA.colour = {0, 0, 255, 255};
    {
        const FlushDenormals flushed;
        ASSERT_NE(Read(SceneData{Group({Figure(0)}), {shape}}), nullptr);
    }
    const RpGeomData* geometry = Rt2dGroup_GetChild(scene, 0)->figure.def->geometry;
    ASSERT_NE(geometry->prelit, nullptr);
    // Going through the triangles checks just the vertices that are drawn.
    for (int32_t i = 0; i < geometry->numTriangles; ++i)
        for (uint16_t v : geometry->triangles[i].vertex) {
            const RwColour32 c = geometry->prelit[v];
            EXPECT_EQ((std::array<int, 4>{c.red, c.green, c.blue, c.alpha}),
                      (std::array<int, 4>{255, 0, 0, 255}))
                << "vertex " << v;
        }
}

TEST_F(FigureTest, FiguresShareTheirShapeUntilTheLastGoes) {
    ASSERT_NE(Read(SceneData{Group({Figure(0), Figure(0)}), {FilledBox(0, 0, 1, 1)}}), nullptr);
    Rt2dNode* first = Rt2dGroup_GetChild(scene, 0);
    Rt2dNode* second = Rt2dGroup_GetChild(scene, 1);
    ASSERT_EQ(first->figure.def, second->figure.def);
    EXPECT_EQ(first->figure.def->refCount, 2) << "the table's own reference was dropped";
    EXPECT_EQ(first->figure.drawable->geometry, second->figure.drawable->geometry);
    Rt2dNode_DestroyKind(first);
    // With its type cleared the node no longer counts as a figure, so the render passes over the
    // contents destroyed above.
    first->type = 0;
    ASSERT_EQ(second->figure.def->refCount, 1);
    Rt2dGroup_RenderRoot(scene);
    EXPECT_EQ(gRenderLog.drawables, std::vector<const void*>{second->figure.drawable});
}

TEST_F(FigureTest, ColourTransformsRewriteMaterialColoursWithClamping) {
    SceneData data{Group({Group({Figure(0)})}), {FilledBox(0, 0, 1, 1, {200, 100, 40, 255})}};
    data.root.children[0].children[0].multiplier = {1, 1, 1, 0.5f};
    ASSERT_NE(Read(data), nullptr);
    Rt2dNode* parent = Rt2dGroup_GetChild(scene, 0);
    Rt2dNode* figure = Rt2dGroup_GetChild(parent, 0);
    // The same pointer is read after both renders, because the colours are rewritten in place.
    const RpSurfaceMat* material = figure->figure.def->geometry->matList.materials[0];
    Rt2dGroup_RenderRoot(scene);
    EXPECT_EQ(material->colour.red, 200);
    // Half of 255 is 127.5, which is cut to 127.
    EXPECT_EQ(material->colour.alpha, 127);
    Rt2dNode_SetColourMult(parent, 2.0f, 0.5f, 1.0f, 1.0f);
    Rt2dNode_SetColourOffset(parent, 0.0f, 0.0f, -1.0f, 0.0f);
    Rt2dGroup_RenderRoot(scene);
    // Red is 200 * 2 = 400, held at 255; green is 100 * 0.5 = 50; blue is 40 less a full-scale
    // offset, held at 0.
    EXPECT_EQ(material->colour.red, 255) << "clamped above";
    EXPECT_EQ(material->colour.green, 50);
    EXPECT_EQ(material->colour.blue, 0) << "clamped below";
    EXPECT_FALSE(figure->flags & RT2D_NODE_COLOUR_SET);
}

TEST_F(FigureTest, TheDrawableRendersPlacedByTheView) {
    SceneData data{Group({Figure(0)}), {FilledBox(0, 0, 1, 1)}};
    data.root.children[0].matrix = Translation(0.25f, 0.5f);
    ASSERT_NE(Read(data), nullptr);
    // Takes the place of the recorder callback that Read installed.
    Rt2dGroup_GetChild(scene, 0)->figure.drawable->render = SeeFrame;
    Rt2dGroup_RenderRoot(scene);
    const RwXformMatrix placed = Translation(0.25f, 0.5f);
    // Pushing the figure's own translation makes the toolkit compute the expected view matrix; the
    // pop leaves the stack as it was.
    Rt2dKit_PushMultMatrix(&placed);
    const RwXformMatrix expected = *Rt2dKit_GetViewMatrix();
    Rt2dKit_PopMatrix();
    EXPECT_FLOAT_EQ(gSeenFrame.pos.x, expected.pos.x);
    EXPECT_FLOAT_EQ(gSeenFrame.pos.y, expected.pos.y);
    EXPECT_FLOAT_EQ(gSeenFrame.right.x, expected.right.x);
    EXPECT_FLOAT_EQ(gSeenFrame.up.y, expected.up.y);
}

}  // namespace
