// The generated shops' cameras once loaded: their clipping, the follow
// camera taking over the current view and giving it back, the kitchen
// toggle and the shadow settings the characters' shadows leave.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/camera.h"
#include "engine/core/xform.h"
#include "engine/world/world.h"
#include "framework/scene/helper_camera.h"
#include "framework/scene/shadows.h"
#include "game/shop/camera_frame.h"
#include "tests/game/shop/shop_tick_fixture.h"

namespace shop_test {
namespace {

using SceneCameraTest = ShopTickTest;

TEST_F(SceneCameraTest, EveryViewSeesTheWholeWorldFromNearTheEye) {
    const RwVec3 size = RwVec3_Sub(scene->World()->box.maximum, scene->World()->box.minimum);
    ASSERT_EQ(scene->shopCameras.size(), 3u);
    for (const CameraFrame* frame : scene->shopCameras) {
        EXPECT_NEAR(frame->camera->farClip, RwVec3_Length(&size), 1e-3f);
        EXPECT_FLOAT_EQ(frame->camera->nearClip, 2.54f);
    }
}

// The follow camera starts from the view that was current, targets the
// character's roster number and glides afresh; stepping gives the view back
// without advancing.
TEST_F(SceneCameraTest, TheFollowCameraTakesOverTheViewAndStepsBackToIt) {
    struct Case {
        int roster;
        const char* name;
    };
    for (const Case& c : {Case{17, "17"}, Case{-256, "-256"}}) {
        SCOPED_TRACE(c.name);
        FakePatron* customer = AddCustomer(2);
        customer->rosterNumber = c.roster;
        RwCamera* view = scene->currentCamera;
        RwXform_SyncDirty();
        const RwXformMatrix pose = *RwXform_GetWorldMatrix(view->object.xform);
        scene->followCamera->blend = 0.0f;
        scene->FollowActor(customer);
        RwCamera* follow = scene->followCamera->camera;
        EXPECT_EQ(scene->currentCamera, follow);
        EXPECT_EQ(scene->followCamera->targetName, c.name);
        EXPECT_EQ(scene->followCamera->blend, 1.0f);
        EXPECT_EQ(scene->followActive, 1);
        EXPECT_EQ(follow->nearClip, view->nearClip);
        EXPECT_EQ(follow->farClip, view->farClip);
        EXPECT_EQ(follow->viewWindow.x, view->viewWindow.x);
        EXPECT_EQ(follow->viewWindow.y, view->viewWindow.y);
        RwXform_SyncDirty();
        const RwXformMatrix followPose = *RwXform_GetWorldMatrix(follow->object.xform);
        EXPECT_FLOAT_EQ(followPose.pos.x, pose.pos.x);
        EXPECT_FLOAT_EQ(followPose.pos.z, pose.pos.z);
        EXPECT_FLOAT_EQ(followPose.at.y, pose.at.y);
        scene->NextCamera();
        EXPECT_EQ(scene->currentCamera, view);
        EXPECT_EQ(scene->currentShopView, 0);
        EXPECT_EQ(scene->followActive, 0);
    }
}

TEST_F(SceneCameraTest, TheKitchenToggleSwitchesListsAndNeedsKitchenViews) {
    RwCamera* shopView = scene->currentCamera;
    scene->ToggleKitchenCamera();  // level 1: no kitchen
    EXPECT_EQ(scene->kitchenView, 0);
    EXPECT_EQ(scene->currentCamera, shopView);

    scene.reset();
    scene = LoadedScene(3);
    ASSERT_NE(scene, nullptr);
    ASSERT_FALSE(scene->kitchenCameras.empty());
    scene->NextCamera();
    RwCamera* secondView = scene->shopCameras[1]->camera;
    ASSERT_EQ(scene->currentCamera, secondView);
    scene->ToggleKitchenCamera();
    EXPECT_EQ(scene->kitchenView, 1);
    EXPECT_EQ(scene->currentCamera, scene->kitchenCameras[0]->camera);
    EXPECT_EQ(scene->GetCurrentCameraFrame(), scene->kitchenCameras[0]);
    scene->ToggleKitchenCamera();
    EXPECT_EQ(scene->kitchenView, 0);
    EXPECT_EQ(scene->currentCamera, secondView);
}

// Whatever they were, the settings end as the characters' three and the
// renderer's usual strength, stretch and lift.
TEST_F(SceneCameraTest, CharacterShadowsLeaveTheirSettingsAndPutBackTheUsualOnes) {
    AddCustomer(2);
    GetShadowSettings() = ShadowSettings{0.1f, 5.0f, 7, 0, 0, 9.0f};
    scene->RenderCharacterShadows(scene->currentCamera);
    const ShadowSettings& after = GetShadowSettings();
    EXPECT_EQ(after.downsample, 1);
    EXPECT_EQ(after.blurPasses, 3);
    EXPECT_EQ(after.fade, 1);
    EXPECT_EQ(after.strength, 0.8f);
    EXPECT_EQ(after.offsetFactor, 1.0f);
    EXPECT_EQ(after.groundShift, 0.0f);
    GetShadowSettings() = ShadowSettings{};
}

}  // namespace
}  // namespace shop_test
