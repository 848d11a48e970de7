#include <gtest/gtest.h>

#include "engine/2d/kit.h"
#include "engine/core/camera.h"
#include "engine/core/vector.h"
#include "engine/core/xform.h"
#include "tests/engine/2d/kit_test.h"
#include "tests/support/vector_expect.h"

namespace {

using test::KitTest;

RwVec3 Apply(const RwXformMatrix* m, float x, float y, float z = 1.0f) {
    const RwVec3 in = {x, y, z};
    RwVec3 out;
    RwVec3_TransformPoint(&out, &in, m);
    return out;
}

using test::ExpectNear;

TEST_F(KitTest, ThirtySecondPushIsRefusedAndItsPopCancelsFirst) {
    for (int i = 1; i <= 31; ++i) {
        ASSERT_EQ(Rt2dKit_PushMatrix(), 1) << i;
        Rt2dKit_TranslateMatrix(1.0f, 0.0f);
    }
    EXPECT_EQ(Rt2dKit_PushMatrix(), 0);
    EXPECT_EQ(Rt2dKit_PushMultMatrix(nullptr), 0);
    EXPECT_NEAR(Apply(Rt2dKit_GetMatrix(), 0, 0).x, 31.0f, 1e-4f);
    // Two pops cancel the two refused pushes; the third removes level 31.
    Rt2dKit_PopMatrix();
    Rt2dKit_PopMatrix();
    EXPECT_NEAR(Apply(Rt2dKit_GetMatrix(), 0, 0).x, 31.0f, 1e-4f);
    Rt2dKit_PopMatrix();
    EXPECT_NEAR(Apply(Rt2dKit_GetMatrix(), 0, 0).x, 30.0f, 1e-4f);
    for (int i = 0; i < 40; ++i) Rt2dKit_PopMatrix();
    EXPECT_EQ(Rt2dKit.top, 0);
    EXPECT_NEAR(Apply(Rt2dKit_GetMatrix(), 0, 0).x, 0.0f, 1e-4f);
}

TEST_F(KitTest, MatrixOperationsApplyTheirOwnStepFirst) {
    Rt2dKit_TranslateMatrix(10.0f, 0.0f);
    RwXformMatrix doubled = RwXformMatrix_Identity();
    const RwVec3 two = {2.0f, 2.0f, 1.0f};
    RwXformMatrix_Scale(&doubled, &two, RW_COMBINE_REPLACE);
    ASSERT_EQ(Rt2dKit_PushMultMatrix(&doubled), 1);
    // The given matrix first: (1, 0) doubles, then moves by 10.
    ExpectNear(Apply(Rt2dKit_GetMatrix(), 1, 0, 0), {12.0f, 0.0f, 0.0f});
    Rt2dKit_ResetMatrix();
    Rt2dKit_TranslateMatrix(5.0f, 1.0f);
    Rt2dKit_ScaleMatrix(2.0f, 3.0f);
    ExpectNear(Apply(Rt2dKit_GetMatrix(), 1, 1, 0), {7.0f, 4.0f, 0.0f});
    Rt2dKit_PopMatrix();
    ExpectNear(Apply(Rt2dKit_GetMatrix(), 1, 0, 0), {11.0f, 0.0f, 0.0f});
}

TEST_F(KitTest, ViewPutsTheOriginBottomLeftUnderAMovedAndTurnedCamera) {
    // Twice as wide as tall: one unit spans the view's height (b = 2 x 1).
    RwCamera* wide = MakeCamera(128, 64, 2.0f, 1.0f);
    RwXform* frame = wide->object.xform;
    const RwVec3 up = {0.0f, 1.0f, 0.0f}, position = {3.0f, 4.0f, 5.0f};
    RwXform_Rotate(frame, &up, 90.0f, RW_COMBINE_REPLACE);
    RwXform_Translate(frame, &position, RW_COMBINE_POST);
    ASSERT_EQ(Rt2dKit_SetCamera(wide), 1);
    const RwXformMatrix* view = Rt2dKit_GetViewMatrix();
    ASSERT_NE(view, nullptr);
    const RwXformMatrix* world = RwXform_GetWorldMatrix(frame);
    // In camera space the view window spans +-2 by +-1 at depth 1, and
    // the device shows camera x to the left: 2D x runs along -x.
    const struct {
        float x, y;
        RwVec3 camera;
    } cases[] = {
        {0.0f, 0.0f, {2.0f, -1.0f, 1.0f}},
        {1.0f, 0.0f, {0.0f, -1.0f, 1.0f}},
        {0.0f, 1.0f, {2.0f, 1.0f, 1.0f}},
        {2.0f, 1.0f, {-2.0f, 1.0f, 1.0f}},
    };
    for (const auto& c : cases)
        ExpectNear(Apply(view, c.x, c.y), Apply(world, c.camera.x, c.camera.y, c.camera.z));
    Rt2dKit_SetCamera(nullptr);
    EXPECT_EQ(Rt2dKit_GetViewMatrix(), nullptr);
    DestroyCamera(wide);
}

TEST_F(KitTest, ViewNeedsACameraOnAFrame) {
    RwCamera* loose = MakeCamera(64, 64, 1.0f, 1.0f);
    RwXform* frame = loose->object.xform;
    RwAttachable_SetXform(&loose->object, nullptr);
    ASSERT_EQ(Rt2dKit_SetCamera(loose), 1);
    EXPECT_EQ(Rt2dKit_GetViewMatrix(), nullptr);
    RwXform_Destroy(frame);
    // A camera without a frame buffer is refused and the previous one stays.
    RwSurface* buffer = loose->frameBuffer;
    loose->frameBuffer = nullptr;
    EXPECT_EQ(Rt2dKit_SetCamera(camera), 1);
    EXPECT_EQ(Rt2dKit_SetCamera(loose), 0);
    EXPECT_EQ(Rt2dKit_GetCamera(), camera);
    loose->frameBuffer = buffer;
    RwAttachable_SetXform(&loose->object, RwXform_Create());
    DestroyCamera(loose);
}

TEST_F(KitTest, ToleranceIsHalfAPixelInCurrentUnitsWithOrWithoutACamera) {
    // 64 pixels across a view of 2 camera units, one 2D unit of 2: half a
    // pixel is 1/128 of a unit.
    EXPECT_NEAR(Rt2dKit_GetTolerance(), 1.0f / (128.0f * 128.0f), 1e-9f);
    Rt2dKit_ScaleMatrix(2.0f, 2.0f);
    EXPECT_NEAR(Rt2dKit_GetTolerance(), 1.0f / (256.0f * 256.0f), 1e-10f);
    Rt2dKit_SetCamera(nullptr);
    Rt2dKit_ResetMatrix();
    EXPECT_NEAR(Rt2dKit_GetTolerance(), 1.0f / (128.0f * 128.0f), 1e-9f);
}

}  // namespace
