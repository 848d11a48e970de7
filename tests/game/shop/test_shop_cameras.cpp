/*
 * Checks how a shop scene orders its cameras, sets their field of view, answers which one is
 * current and steps to the next. The fixture makes bare cameras under named transforms, and the
 * tests hand copies of their frames to a scene that has no level loaded. Since the scene holds
 * copies, results are compared by camera pointer and not by frame address.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/angles.h"
#include "engine/core/camera.h"
#include "engine/core/xform.h"
#include "framework/app/video_subsystem.h"
#include "framework/scene/scene_names.h"
#include "game/shop/camera_frame.h"
#include "tests/support/shop/shop_fixture.h"
#include "tests/support/shop_scene_test_seam.h"

namespace shop_test {
namespace {

class ShopCameraTest : public ShopTest {
protected:
    void TearDown() override {
        // The transform is read out before its camera is destroyed and then destroyed separately,
        // as destroying the camera does not free it.
        for (CameraFrame& frame : frames) {
            RwXform* xform = frame.camera->object.xform;
            RwCamera_Destroy(frame.camera);
            RwXform_Destroy(xform);
        }
        ShopTest::TearDown();
    }
    // The name goes on the transform, where the sorting looks for it. The fixture keeps the frame,
    // and callers only borrow the pointer.
    CameraFrame* Named(const char* name) {
        CameraFrame& frame = frames.emplace_back();
        frame.camera = RwCamera_Create();
        RwXform* xform = RwXform_Create();
        SetXformName(xform, name);
        RwAttachable_SetXform(&frame.camera->object, xform);
        return &frame;
    }

    // A deque, because adding at its end leaves earlier elements in place. Tests hold several
    // pointers from Named at once, and a growing vector would move the frames.
    std::deque<CameraFrame> frames;
};

TEST_F(ShopCameraTest, NamesSortByteByByteWithPrefixesFirst) {
    std::vector<CameraFrame*> list = {Named("cam10"), Named("cam02"), Named("Cam01"),
                                      Named("cam0")};
    // The array holds pointers, so the comparison function receives pointers to those pointers.
    std::qsort(list.data(), list.size(), sizeof(CameraFrame*), ShopScene::_SortCameras);
    std::vector<std::string> names;
    for (const CameraFrame* frame : list)
        names.push_back(GetXformName(frame->camera->object.xform));
    // Capital C comes before small c in byte order, "cam0" is a prefix of "cam02", and "cam02"
    // precedes "cam10" because 0 is less than 1 at the fourth letter.
    EXPECT_EQ(names, (std::vector<std::string>{"Cam01", "cam0", "cam02", "cam10"}));
}

TEST_F(ShopCameraTest, AFieldOfViewSetsTheWindowForTheScreensAspect) {
    ASSERT_FLOAT_EQ(video->GetAspect(), 4.0f / 3.0f);
    std::unique_ptr<TestShopScene> scene = MakeScene(ShopAt(1));
    RwCamera* camera = Named("Cam01")->camera;
    scene->SetCameraFov(camera, 60.0f);
    EXPECT_NEAR(camera->viewWindow.x, std::tan(30.0f * kDegreesToRadians), 1e-5f);
    // The vertical angle is the horizontal one divided by the aspect: 60 / (4/3) = 45, half of it
    // 22.5. Dividing the tangent instead would give about 0.433, not 0.414.
    EXPECT_NEAR(camera->viewWindow.y, std::tan(22.5f * kDegreesToRadians), 1e-5f);
}

TEST_F(ShopCameraTest, TheCurrentFrameIsTheActiveListsOrNone) {
    std::unique_ptr<TestShopScene> scene = MakeScene(ShopAt(1));
    EXPECT_EQ(scene->GetCurrentCameraFrame(), nullptr);
    CameraFrame* kitchen = Named("KitchCam01");
    CameraFrame* first = Named("Cam01");
    CameraFrame* second = Named("cam02");
    const auto cameraOf = [&] {
        const CameraFrame* frame = scene->GetCurrentCameraFrame();
        return frame ? frame->camera : nullptr;
    };
    ShopSceneTestSeam::GiveCameraViews(*scene, {*first, *second}, {});
    // No current camera is given, so the answer has to come from the active list and the index.
    ShopSceneTestSeam::ShowCameraView(*scene, false, 1, nullptr);
    EXPECT_EQ(cameraOf(), second->camera);
    ShopSceneTestSeam::LookIntoKitchen(*scene, true);
    // The kitchen list is still empty, and the shop's cameras must not stand in for it.
    EXPECT_EQ(cameraOf(), nullptr);
    ShopSceneTestSeam::GiveCameraViews(*scene, {*first, *second}, {*kitchen});
    EXPECT_EQ(cameraOf(), kitchen->camera);
}

// Each step from the given current camera: which view and camera follow,
// and what a peek answered before it.
TEST_F(ShopCameraTest, SteppingWrapsAndAnotherCameraGivesWayWithoutAdvancing) {
    std::unique_ptr<TestShopScene> scene = MakeScene(ShopAt(1));
    EXPECT_EQ(scene->PeekNextCameraFrame(), nullptr);
    scene->NextCamera();  // no views: nothing moves
    EXPECT_EQ(scene->Cameras().Current(), nullptr);
    CameraFrame* shop[] = {Named("Cam01"), Named("cam02"), Named("cam03")};
    CameraFrame* kitchen[] = {Named("KitchCam01"), Named("KitchCam02")};
    CameraFrame* follow = Named("follow");
    ShopSceneTestSeam::GiveCameraViews(*scene, {*shop[0], *shop[1], *shop[2]},
                                       {*kitchen[0], *kitchen[1]});
    struct Case {
        const char* what;
        bool kitchenView;
        int32_t view;
        CameraFrame* current;
        CameraFrame* peeked;
        int32_t viewAfter;
        CameraFrame* after;
    };
    // In "follow returns" the current camera is not the one of view 1. The peek already names view
    // 2, yet the step only goes back to view 1.
    const Case cases[] = {
        {"first to second", false, 0, shop[0], shop[1], 1, shop[1]},
        {"last wraps", false, 2, shop[2], shop[0], 0, shop[0]},
        {"follow returns", false, 1, follow, shop[2], 1, shop[1]},
        {"kitchen wraps", true, 1, kitchen[1], kitchen[0], 0, kitchen[0]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShopSceneTestSeam::ShowCameraView(*scene, c.kitchenView, c.view, c.current->camera);
        ShopSceneTestSeam::FollowLostTarget(*scene);
        ASSERT_NE(scene->PeekNextCameraFrame(), nullptr);
        EXPECT_EQ(scene->PeekNextCameraFrame()->camera, c.peeked->camera);
        scene->NextCamera();
        const ShopCameras& cameras = scene->Cameras();
        EXPECT_EQ(c.kitchenView ? cameras.KitchenViewIndex() : cameras.ShopViewIndex(),
                  c.viewAfter);
        EXPECT_EQ(cameras.Current(), c.after->camera);
        EXPECT_FALSE(cameras.Following());
    }
}

}  // namespace
}  // namespace shop_test
