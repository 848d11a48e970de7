#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/xform.h"
#include "framework/app/video_subsystem.h"
#include "framework/scene/scene_names.h"
#include "game/shop/camera_frame.h"
#include "tests/support/shop/shop_fixture.h"

namespace shop_test {
namespace {

constexpr float kRadians = 0.017453292f;

class ShopCameraTest : public ShopTest {
protected:
    void TearDown() override {
        for (CameraFrame& frame : frames) {
            RwXform* xform = frame.camera->object.xform;
            RwCamera_Destroy(frame.camera);
            RwXform_Destroy(xform);
        }
        ShopTest::TearDown();
    }
    CameraFrame* Named(const char* name) {
        CameraFrame& frame = frames.emplace_back();
        frame.camera = RwCamera_Create();
        RwXform* xform = RwXform_Create();
        SetXformName(xform, name);
        RwAttachable_SetXform(&frame.camera->object, xform);
        return &frame;
    }

    std::deque<CameraFrame> frames;
};

TEST_F(ShopCameraTest, NamesSortByteByByteWithPrefixesFirst) {
    std::vector<CameraFrame*> list = {Named("cam10"), Named("cam02"), Named("Cam01"),
                                      Named("cam0")};
    std::qsort(list.data(), list.size(), sizeof(CameraFrame*), ShopScene::_SortCameras);
    std::vector<std::string> names;
    for (const CameraFrame* frame : list)
        names.push_back(GetXformName(frame->camera->object.xform));
    EXPECT_EQ(names, (std::vector<std::string>{"Cam01", "cam0", "cam02", "cam10"}));
}

TEST_F(ShopCameraTest, AFieldOfViewSetsTheWindowForTheScreensAspect) {
    ASSERT_FLOAT_EQ(video->GetAspect(), 4.0f / 3.0f);
    std::unique_ptr<TestShopScene> scene = MakeScene(ShopAt(1));
    RwCamera* camera = Named("Cam01")->camera;
    scene->SetCameraFov(camera, 60.0f);
    EXPECT_NEAR(camera->viewWindow.x, std::tan(30.0f * kRadians), 1e-5f);
    EXPECT_NEAR(camera->viewWindow.y, std::tan(22.5f * kRadians), 1e-5f);
}

TEST_F(ShopCameraTest, TheCurrentFrameIsTheActiveListsOrNone) {
    std::unique_ptr<TestShopScene> scene = MakeScene(ShopAt(1));
    EXPECT_EQ(scene->GetCurrentCameraFrame(), nullptr);
    CameraFrame* kitchen = Named("KitchCam01");
    CameraFrame* first = Named("Cam01");
    CameraFrame* second = Named("cam02");
    scene->shopCameras = {first, second};
    scene->currentShopView = 1;
    EXPECT_EQ(scene->GetCurrentCameraFrame(), second);
    scene->kitchenView = 1;
    EXPECT_EQ(scene->GetCurrentCameraFrame(), nullptr);
    scene->kitchenCameras = {kitchen};
    EXPECT_EQ(scene->GetCurrentCameraFrame(), kitchen);
    // The frames are the test's.
    scene->shopCameras.clear();
    scene->kitchenCameras.clear();
}

}  // namespace
}  // namespace shop_test
