// 2D drawing for real on the OpenGL device, off-screen: a filled L and a
// stroked bar as figure geometry on drawables placed by the 2D view, a bar
// stroked through immediate 3D and a line of rectangle-typeface text, all in
// the states the menu pages draw with. The camera raster is compared with
// the picture the 2D layout must give; the L shows a mirrored view.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/2d/kit.h"
#include "engine/2d/outline.h"
#include "engine/2d/paint.h"
#include "engine/2d/stroke.h"
#include "engine/2d/typeface.h"
#include "engine/core/camera.h"
#include "engine/core/image/bmp_reader.h"
#include "engine/core/image/image_registry.h"
#include "engine/core/image/surface.h"
#include "engine/core/kernel.h"
#include "engine/core/render_state.h"
#include "engine/core/xform.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "platform/d3d9/d3d9.h"
#include "tests/engine/2d/gl_picture.h"
#include "tests/support/file_fixture.h"
#include "tests/support/gl/gl_engine.h"
#include "tests/support/toolkit_2d_data.h"

namespace {

using test::kBlue;
using test::kFrameClear;
using test::kFrameClearRgb;
using test::kFrameSize;
using test::kRed;
using test::kYellow;
constexpr uint32_t kGreen = 0x00FF00;

using Box = test::PictureBox;
// The L is two boxes that overlap in the corner. Both are red, so it does not matter which one
// answers there, and a pixel on the edge of one but well inside the other is still compared.
constexpr Box kLFoot = {0.1f, 0.1f, 0.5f, 0.25f}, kLStem = {0.1f, 0.1f, 0.25f, 0.6f};
// Each bar is its centre line widened by the paint's half width: y 0.85 with 0.04 gives 0.81 to
// 0.89, and x 0.8 with 0.05 gives 0.75 to 0.85. The ends stop at the path's end points.
constexpr Box kBlueBar = {0.1f, 0.81f, 0.9f, 0.89f}, kGreenBar = {0.75f, 0.1f, 0.85f, 0.6f};
// A square of 0.25, since the one letter has a square cell and is drawn 0.25 high.
constexpr Box kText = {0.35f, 0.35f, 0.6f, 0.6f};

uint32_t Expected(int32_t px, int32_t py) {
    return test::PictureAt(
        px, py, kFrameSize,
        {{kLFoot, kRed}, {kLStem, kRed}, {kBlueBar, kBlue}, {kGreenBar, kGreen}, {kText, kYellow}},
        kFrameClearRgb);
}

class Gl2dRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.Start());
        camera = gl.camera;
        ASSERT_TRUE(test::MountTree(tree));
        // The font's bitmap is a .bmp file, so its reader has to be registered before a test looks
        // the typeface up.
        RwBitmap_RegisterFormat("bmp", RwBitmap_ReadBmp, nullptr);
        ASSERT_EQ(Rt2dKit_Open(camera), 1);
        // Set only once the toolkit has opened, so TearDown does not close one that failed to
        // open.
        kitOpen = true;
    }

    // Drawables go first, while the engine still runs, and the device stops last. Each frame
    // pointer is taken before its drawable is destroyed, as the frame is destroyed separately.
    void TearDown() override {
        for (RpDrawable* drawable : drawables) {
            RwXform* frame = drawable->object.xform;
            RpDrawable_Destroy(drawable);
            RwXform_Destroy(frame);
        }
        if (kitOpen) Rt2dKit_Close();
        RwFileSys_CloseManager();
        gl.Stop();
    }

    // All four colours are the same, so the paint is flat wherever it is sampled. The caller
    // releases it.
    static Rt2dPaint* FlatPaint(RwColour32 colour, float halfWidth) {
        Rt2dPaint* paint = Rt2dPaint_Create();
        Rt2dPaint_SetColours(paint, &colour, &colour, &colour, &colour);
        paint->halfWidth = halfWidth;
        return paint;
    }

    // Needs at least one point, because the first is read without a check. Callers keep and
    // destroy the outline that the last call returns, not the one created here.
    static Rt2dOutline* Path(const std::vector<RwVec2>& points, bool closed) {
        Rt2dOutline* outline = Rt2dOutline_Create();
        Rt2dOutline_MoveTo(outline, points[0].x, points[0].y);
        for (size_t i = 1; i < points.size(); ++i)
            Rt2dOutline_LineTo(outline, points[i].x, points[i].y);
        if (closed) Rt2dOutline_ClosePath(outline);
        return Rt2dOutline_ToFixed(outline);
    }

    // The red L filled and the blue bar stroked into one figure geometry.
    RpGeomData* Figure() {
        // The corners run anticlockwise from the bottom left, and closing the path adds the side
        // from (0.1, 0.6) back to the start.
        Rt2dOutline* ell = Path({{0.1f, 0.1f},
                                 {0.5f, 0.1f},
                                 {0.5f, 0.25f},
                                 {0.25f, 0.25f},
                                 {0.25f, 0.6f},
                                 {0.1f, 0.6f}},
                                true);
        Rt2dOutline* bar = Path({{0.1f, 0.85f}, {0.9f, 0.85f}}, false);
        Rt2dPaint* red = FlatPaint({255, 0, 0, 255}, 0.5f);
        Rt2dPaint* blue = FlatPaint({0, 0, 255, 255}, 0.04f);
        // The L takes one vertex more than its six corners and 6 - 2 = 4 triangles; the bar takes
        // two vertices at each end and two triangles. The builders fill these arrays, so the sizes
        // must match the outlines.
        RpGeomData* geometry = RpGeomData_Create(7 + 4, 4 + 2, 0x6F);
        // Both builders advance the same counters, which puts the bar's vertices and triangles
        // after the L's. If the fill fails, the stroke is not tried.
        int32_t vertex = 0, triangle = 0;
        const bool built = Rt2dFill_Build(ell, red, geometry, &vertex, &triangle) &&
                           Rt2dStroke_Build(bar, blue, geometry, &vertex, &triangle);
        EXPECT_TRUE(built);
        // The sphere and the mesh set come from the finished vertices and triangles, so both
        // builders must have run.
        RpShapeTarget_CalcBoundingSphere(&geometry->shapeTargets[0],
                                         &geometry->shapeTargets[0].sphere);
        EXPECT_NE(RpGeomData_BuildMeshSet(geometry), nullptr);
        Rt2dOutline_Destroy(ell);
        Rt2dOutline_Destroy(bar);
        Rt2dPaint_Release(red);
        Rt2dPaint_Release(blue);
        return geometry;
    }

    // Call between the camera's begin and end of update. The drawable is listed at once, so
    // TearDown frees it whatever happens next.
    void DrawFigure(RpGeomData* geometry) {
        RpDrawable* drawable = RpDrawable_Create();
        drawables.push_back(drawable);
        RpDrawable_SetXform(drawable, RwXform_Create());
        RpDrawable_SetGeometry(drawable, geometry, 0);
        // Replacing, not combining, makes the frame exactly the current 2D view matrix.
        RwXform_Transform(drawable->object.xform, Rt2dKit_GetViewMatrix(), RW_COMBINE_REPLACE);
        EXPECT_EQ(RpDrawable_Render(drawable), drawable);
    }

    test::GlEngine gl{kFrameSize};
    test::TempTree tree;
    bool kitOpen = false;
    RwCamera* camera = nullptr;
    std::vector<RpDrawable*> drawables;
};

TEST_F(Gl2dRenderTest, FiguresStrokesAndTextLandWhereThe2dViewPutsThem) {
    // The temporary bitmaps last until the whole write call ends, so the data pointer stays valid
    // while the string is built.
    tree.write(
        "fonts/sans.bmp",
        std::string(reinterpret_cast<const char*>(test::SolidBmp(8, 8, 255, 255, 255).data()),
                    test::SolidBmp(8, 8, 255, 255, 255).size()));
    // The letter's cell covers the whole white 8 x 8 bitmap, so it draws as a solid rectangle in
    // the paint's colour. Both files must exist before the typeface is looked up.
    tree.write("fonts/sans.met", test::Metrics1Text("sans", 0, {{'A', 0, 0, 8, 8}}));
    Rt2dTypefaceEntry* sans = Rt2dTypeface_Find("sans");
    ASSERT_NE(sans, nullptr);
    RpGeomData* figure = Figure();
    Rt2dOutline* greenBar = Path({{0.8f, 0.1f}, {0.8f, 0.6f}}, false);
    Rt2dPaint* green = FlatPaint({0, 255, 0, 255}, 0.05f);
    Rt2dPaint* yellow = FlatPaint({255, 255, 0, 255}, 0.5f);

    ASSERT_EQ(RwCamera_BeginUpdate(camera), camera);
    ASSERT_EQ(RwCamera_Clear(camera, &kFrameClear, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH), camera);
    // Set before the first draw, since the figure, the stroke and the text all draw in these
    // states.
    test::SetPageStates();
    DrawFigure(figure);
    Rt2dStroke_Draw(greenBar, green);
    RwVec2 pen = {kText.x0, kText.y0};
    Rt2dTypeface_Render(sans->typeface, "A", kText.y1 - kText.y0, &pen, yellow);
    ASSERT_EQ(RwCamera_EndUpdate(camera), camera);
    // Rendering moves the pen on by the letter's width: 0.35 + 0.25 = 0.6.
    EXPECT_FLOAT_EQ(pen.x, kText.x1);

    // The drawable using this geometry stays in the list until TearDown.
    RpGeomData_Destroy(figure);
    Rt2dOutline_Destroy(greenBar);
    Rt2dPaint_Release(green);
    Rt2dPaint_Release(yellow);

    const std::vector<uint32_t> frame = gl.ReadFrame();
    // A missing or short frame stops the test here, before its pixels are compared.
    ASSERT_EQ(frame.size(), size_t(kFrameSize * kFrameSize));
    EXPECT_EQ(test::CompareFrame(frame, kFrameSize, Expected, 3), 0);
}

}  // namespace
