/*
 * Checks the camera against a scripted driver: the frustum built from window, clips and frame, the
 * depth mapping, pixel rays, sphere tests, cloning and the calls made around an update. Settings
 * go into the camera at once, while corners, planes and the bounding box are read after
 * RwXform_SyncDirty has brought the attached frame up to date. The driver records its calls and
 * can be told to fail, which shows how the engine's current camera changes on success and on
 * refusal.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/fault.h"
#include "engine/core/image/surface.h"
#include "engine/core/kernel.h"
#include "tests/support/flush_denormals.h"
#include "tests/support/scripted_driver.h"
#include "tests/support/vector_expect.h"

namespace {

using test::TakeFault;

constexpr float kCameraTol = 1e-4f;

using test::ExpectVec;

// Gives each test a camera on an identity frame, already synchronised, so its corners and planes
// can be read at once. A test that moves the frame or changes the window has to synchronise again
// before reading them.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::StartEngine());
        driver = &test::ScriptedDriver::Get();
        frame = RwXform_Create();
        camera = RwCamera_Create();
        ASSERT_NE(camera, nullptr);
        RwAttachable_SetXform(&camera->object, frame);
        RwXform_SyncDirty();
    }
    void TearDown() override {
        // The camera goes first, as it is still attached to the frame.
        RwCamera_Destroy(camera);
        RwXform_Destroy(frame);
        test::StopEngine();
    }
    test::ScriptedDriver* driver = nullptr;
    RwXform* frame = nullptr;
    RwCamera* camera = nullptr;
};

TEST_F(CameraTest, DefaultFrustumOnAnIdentityFrame) {
    EXPECT_EQ(camera->object.type, RW_OBJECT_CAMERA);
    EXPECT_EQ(camera->projection, RW_PROJECTION_PERSPECTIVE);
    EXPECT_EQ(camera->fogDistance, 5.0f);
    // In perspective a corner is the window size times the depth: 0.05 at the near clip and 10 at
    // the far clip. Of the corners checked, 0 and 2 are near and 4 and 6 far.
    ExpectVec(camera->corners[0], 0.05f, 0.05f, 0.05f);
    ExpectVec(camera->corners[2], -0.05f, -0.05f, 0.05f);
    ExpectVec(camera->corners[4], 10, 10, 10);
    ExpectVec(camera->corners[6], -10, -10, 10);

    const RwFrustumPlane& far = camera->planes[RW_FRUSTUM_FAR];
    // Normals point out of the frustum. The near plane's is therefore (0, 0, -1), which makes its
    // distance -0.05.
    ExpectVec(far.normal, 0, 0, 1);
    EXPECT_NEAR(far.distance, 10.0f, kCameraTol);
    EXPECT_NEAR(camera->planes[RW_FRUSTUM_NEAR].distance, -0.05f, kCameraTol);
    // The side planes lean outwards at 45 degrees through the apex.
    ExpectVec(camera->planes[RW_FRUSTUM_LEFT].normal, -0.7071f, 0, -0.7071f, 1e-3f);
    ExpectVec(camera->planes[RW_FRUSTUM_RIGHT].normal, 0.7071f, 0, -0.7071f, 1e-3f);
    ExpectVec(camera->planes[RW_FRUSTUM_TOP].normal, 0, 0.7071f, -0.7071f, 1e-3f);
    ExpectVec(camera->planes[RW_FRUSTUM_BOTTOM].normal, 0, -0.7071f, -0.7071f, 1e-3f);
    EXPECT_NEAR(camera->planes[RW_FRUSTUM_LEFT].distance, 0.0f, kCameraTol);
    // Each flag tells whether that component of the normal is positive: z is 1 for the far plane,
    // x is -0.7071 for the left one.
    EXPECT_EQ(camera->planes[RW_FRUSTUM_FAR].positive[2], 1);
    EXPECT_EQ(camera->planes[RW_FRUSTUM_LEFT].positive[0], 0);

    // The view matrix maps the window onto [0, 1] after the divide by depth.
    RwVec3 screen;
    RwVec3_TransformPoint(&screen, &camera->corners[4], &camera->viewMatrix);
    // Dividing by the depth of 10 gives (0, 0) here and (1, 1) for the opposite corner, so the
    // corner at positive x and y is the window's origin.
    ExpectVec(screen, 0, 0, 10);
    RwVec3_TransformPoint(&screen, &camera->corners[6], &camera->viewMatrix);
    ExpectVec(screen, 10, 10, 10);

    ExpectVec(camera->frustumBox.minimum, -10, -10, 0.05f);
    ExpectVec(camera->frustumBox.maximum, 10, 10, 10);
}

TEST_F(CameraTest, SphereTests) {
    struct Case {
        RwSphere sphere;
        int32_t expected;
    };
    // A sphere is outside once its centre lies further than its radius beyond one plane. At (6, 0,
    // 5) the centre is (6 - 5) * 0.7071 = 0.7071 beyond the right plane, more than 0.5; at (5, 0,
    // 5) it lies on the plane and crosses.
    const Case cases[] = {
        {{{0, 0, 0}, 0.01f}, RW_SPHERE_OUTSIDE},  // in front of the near plane
        {{{0, 0, 5}, 1.0f}, RW_SPHERE_INSIDE},   {{{0, 0, 5}, 6.0f}, RW_SPHERE_CROSSING},
        {{{0, 0, 12}, 1.0f}, RW_SPHERE_OUTSIDE}, {{{6, 0, 5}, 0.5f}, RW_SPHERE_OUTSIDE},
        {{{5, 0, 5}, 0.5f}, RW_SPHERE_CROSSING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sphere.centre.x + c.sphere.centre.z);
        EXPECT_EQ(RwCamera_TestSphere(camera, &c.sphere), c.expected);
    }
}

TEST_F(CameraTest, UnknownProjectionIsRefused) {
    EXPECT_EQ(RwCamera_SetProjection(camera, 3), nullptr);
    // A refused value leaves the previous projection in place.
    EXPECT_EQ(camera->projection, RW_PROJECTION_PERSPECTIVE);
    const RwFault fault = TakeFault();
    EXPECT_EQ(fault.owner, 0u);
    EXPECT_EQ(fault.code, RW_ERR_BAD_VALUE);
}

TEST_F(CameraTest, DepthMappingPutsTheClipPlanesJustInsideTheRange) {
    // Scripted depth range 0..1.
    EXPECT_NEAR(camera->depthScale * (1.0f / 0.05f) + camera->depthShift, 0.0001f, 1e-6f);
    // In perspective the mapping is linear in 1 / depth. Solving for 20 at the near clip and 0.1
    // at the far clip gives a scale of about -0.0502 and a shift of about 1.0049.
    EXPECT_NEAR(camera->depthScale * (1.0f / 10.0f) + camera->depthShift, 0.9999f, 1e-6f);

    RwCamera_SetProjection(camera, RW_PROJECTION_PARALLEL);
    RwCamera_SetFarClip(camera, 20.0f);
    // In parallel projection it is linear in the depth itself, so the scale turns positive, about
    // 0.0501. Changing the projection or a clip must work out both values again.
    EXPECT_NEAR(camera->depthScale * 0.05f + camera->depthShift, 0.0001f, 1e-6f);
    EXPECT_NEAR(camera->depthScale * 20.0f + camera->depthShift, 0.9999f, 1e-6f);
}

// Values a camera chunk may hold: zero windows and clips give finite
// mappings (no division by zero), clips at one depth map to the middle.
TEST_F(CameraTest, ZeroWindowsAndClipsGiveFiniteMappings) {
    const RwVec2 zero{0.0f, 0.0f};
    RwCamera_SetViewWindow(camera, &zero);
    // The reciprocal of a zero window is stored as 0 and not as infinity.
    EXPECT_EQ(camera->recipViewWindow.x, 0.0f);
    EXPECT_EQ(camera->recipViewWindow.y, 0.0f);
    // The projection is still perspective, where a near clip of 0 would mean dividing by zero.
    RwCamera_SetNearClip(camera, 0.0f);
    EXPECT_TRUE(std::isfinite(camera->depthScale) && std::isfinite(camera->depthShift));
    RwCamera_SetNearClip(camera, 5.0f);
    RwCamera_SetFarClip(camera, 5.0f);
    EXPECT_EQ(camera->depthScale, 0.0f);
    EXPECT_NEAR(camera->depthShift, 0.5f, 1e-6f);

    RwCamera_SetProjection(camera, RW_PROJECTION_PARALLEL);
    RwCamera_SetNearClip(camera, 0.0f);
    {
        // While this guard lives, denormals count as zero, and 1e-40 is below the smallest normal
        // float of about 1.2e-38. The clips then differ by nothing although their stored values
        // do, and the scale must still come out as 0.
        const test::FlushDenormals flushed;
        RwCamera_SetFarClip(camera, 1e-40f);  // a denormal apart: one depth
    }
    EXPECT_EQ(camera->depthScale, 0.0f);
}

TEST_F(CameraTest, CentrePixelRayLiesOnTheViewAxis) {
    // Turned and moved: the axis runs from the frame's position along its at vector.
    const RwVec3 yAxis{0, 1, 0};
    const RwVec3 offset{1, 2, 3};
    // A quarter turn about y takes the at vector from (0, 0, 1) to (1, 0, 0), so depth runs along
    // x from the new position.
    RwXform_Rotate(frame, &yAxis, 90.0f, RW_COMBINE_REPLACE);
    RwXform_Translate(frame, &offset, RW_COMBINE_POST);
    RwXform_SyncDirty();

    RwLine line{};
    const RwVec2 centre{320, 240};
    EXPECT_EQ(RwCamera_GetPixelRay(camera, &line, &centre), nullptr);  // no frame buffer yet

    // Only the size is filled in; the ray needs it to turn a pixel into a fraction of the window,
    // here 320 / 640 = 0.5 and 240 / 480 = 0.5.
    RwSurface buffer{};
    buffer.width = 640;
    buffer.height = 480;
    camera->frameBuffer = &buffer;
    ASSERT_EQ(RwCamera_GetPixelRay(camera, &line, &centre), camera);
    ExpectVec(line.start, 1.05f, 2, 3);  // at = (1, 0, 0) after the turn
    // The ray ends on the far clip: 1 + 10 = 11 along x.
    ExpectVec(line.end, 11, 2, 3, 1e-3f);

    // Pixel (0, 0) runs through corners 0 and 4.
    const RwVec2 origin{0, 0};
    RwCamera_GetPixelRay(camera, &line, &origin);
    ExpectVec(line.start, camera->corners[0].x, camera->corners[0].y, camera->corners[0].z);
    ExpectVec(line.end, camera->corners[4].x, camera->corners[4].y, camera->corners[4].z);
    // The buffer is a local that ends with the test, so it is detached before the fixture destroys
    // the camera.
    camera->frameBuffer = nullptr;
}

TEST_F(CameraTest, ParallelFrustumIsABox) {
    const RwVec2 window{2, 1};
    RwCamera_SetProjection(camera, RW_PROJECTION_PARALLEL);
    RwCamera_SetViewWindow(camera, &window);
    EXPECT_EQ(camera->recipViewWindow.x, 0.5f);
    RwXform_SyncDirty();
    // The window gives half the width and height, the same at each depth, so near and far corners
    // differ only in sign and z.
    ExpectVec(camera->corners[0], 2, 1, 0.05f);
    ExpectVec(camera->corners[6], -2, -1, 10);
    ExpectVec(camera->planes[RW_FRUSTUM_RIGHT].normal, 1, 0, 0);
    ExpectVec(camera->planes[RW_FRUSTUM_BOTTOM].normal, 0, -1, 0);
    EXPECT_NEAR(camera->planes[RW_FRUSTUM_RIGHT].distance, 2.0f, kCameraTol);
    const RwSphere wide{{1.5f, 0, 5}, 0.4f};
    EXPECT_EQ(RwCamera_TestSphere(camera, &wide), RW_SPHERE_INSIDE);
}

TEST_F(CameraTest, UpdateCallsTheDriverAndKeepsTheCameraCurrent) {
    const RwVec3 offset{0, 0, -5};
    RwXform_Translate(frame, &offset, RW_COMBINE_REPLACE);
    // Drops the calls made during setup, so that the list shows what the update itself sends.
    driver->calls.clear();
    ASSERT_EQ(RwCamera_BeginUpdate(camera), camera);
    EXPECT_EQ(RwEngine->currentCamera, camera);
    ExpectVec(camera->corners[4], 10, 10, 5);  // the begin update synchronised the frame
    ASSERT_FALSE(driver->calls.empty());
    // Refers into the call list, so it is read before the end of the update adds another entry.
    const test::DriverCall& begin = driver->calls.back();
    EXPECT_EQ(begin.code, RW_STD_BEGIN_CAMERA_UPDATE);
    EXPECT_EQ(begin.b, camera);

    ASSERT_EQ(RwCamera_EndUpdate(camera), camera);
    EXPECT_EQ(driver->calls.back().code, RW_STD_END_CAMERA_UPDATE);
    EXPECT_EQ(RwEngine->currentCamera, nullptr);

    // A refusing driver fails the begin update but leaves the camera current.
    driver->standardResults[RW_STD_BEGIN_CAMERA_UPDATE] = 0;
    EXPECT_EQ(RwCamera_BeginUpdate(camera), nullptr);
    EXPECT_EQ(RwEngine->currentCamera, camera);
    driver->standardResults[RW_STD_END_CAMERA_UPDATE] = 0;
    // A refused end also leaves the camera current, which is why the test clears it by hand
    // afterwards.
    EXPECT_EQ(RwCamera_EndUpdate(camera), nullptr);
    EXPECT_EQ(RwEngine->currentCamera, camera);
    RwEngine->currentCamera = nullptr;

    const RwColour32 colour{1, 2, 3, 4};
    driver->standardResults[RW_STD_CLEAR_CAMERA] = 0;
    EXPECT_EQ(RwCamera_Clear(camera, &colour, 3), nullptr);
    const test::DriverCall& clear = driver->calls.back();
    EXPECT_EQ(clear.code, RW_STD_CLEAR_CAMERA);
    EXPECT_EQ(clear.a, camera);
    // The driver gets the caller's own colour pointer and flags, not copies of the colour.
    EXPECT_EQ(clear.b, &colour);
    EXPECT_EQ(clear.c, 3);
}

TEST_F(CameraTest, CloneSharesTheFrameAndCopiesTheSettings) {
    const RwVec2 window{0.5f, 0.25f};
    RwCamera_SetViewWindow(camera, &window);
    RwCamera_SetNearClip(camera, 1.0f);
    RwCamera_SetProjection(camera, RW_PROJECTION_PARALLEL);
    camera->fogDistance = 3.0f;
    RwXform_SyncDirty();

    RwCamera* copy = RwCamera_Clone(camera);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->object.xform, frame);
    // Attaching the clone marks the shared frame dirty, as the clone's own corners have yet to be
    // built.
    EXPECT_NE(RwXform_IsDirty(frame), 0u);
    EXPECT_EQ(copy->projection, RW_PROJECTION_PARALLEL);
    // 1 / 0.25 = 4: the reciprocal is carried over together with the window.
    EXPECT_EQ(copy->recipViewWindow.y, 4.0f);
    EXPECT_EQ(copy->nearClip, 1.0f);
    EXPECT_EQ(copy->fogDistance, 3.0f);
    EXPECT_EQ(copy->depthScale, camera->depthScale);
    RwXform_SyncDirty();
    ExpectVec(copy->corners[0], 0.5f, 0.25f, 1.0f);
    // Destroying the clone must leave the shared frame alone, since the first camera still uses it
    // until the fixture takes both down.
    RwCamera_Destroy(copy);
}

}  // namespace
