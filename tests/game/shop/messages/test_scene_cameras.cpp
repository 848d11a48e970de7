// The generated shops' cameras once loaded: their clipping, the follow
// camera taking over the current view and giving it back, the kitchen
// toggle and the shadow settings the characters' shadows leave.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/camera.h"
#include "engine/core/xform.h"
#include "engine/world/world.h"
#include "framework/scene/helper_camera.h"
#include "framework/scene/inches.h"
#include "framework/scene/shadows.h"
#include "game/shop/camera_frame.h"
#include "tests/game/shop/shop_tick_fixture.h"

namespace shop_test {
namespace {

using SceneCameraTest = ShopTickTest;

TEST_F(SceneCameraTest, EveryViewSeesTheWholeWorldFromNearTheEye) {
    const RwVec3 size = RwVec3_Sub(scene->World()->box.maximum, scene->World()->box.minimum);
    ASSERT_EQ(scene->Cameras().ShopViews().size(), 3u);
    for (const auto& frame : scene->Cameras().ShopViews()) {
        EXPECT_NEAR(frame->camera->farClip, RwVec3_Length(&size), 1e-3f);
        EXPECT_FLOAT_EQ(frame->camera->nearClip, Inches(1));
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
        RwCamera* view = scene->Cameras().Current();
        RwXform_SyncDirty();
        const RwXformMatrix pose = *RwXform_GetWorldMatrix(view->object.xform);
        scene->Cameras().FollowCamera()->blend = 0.0f;
        scene->FollowActor(customer);
        RwCamera* follow = scene->Cameras().FollowCamera()->camera;
        EXPECT_EQ(scene->Cameras().Current(), follow);
        EXPECT_EQ(scene->Cameras().FollowCamera()->targetName, c.name);
        EXPECT_EQ(scene->Cameras().FollowCamera()->blend, 1.0f);
        EXPECT_TRUE(scene->Cameras().Following());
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
        EXPECT_EQ(scene->Cameras().Current(), view);
        EXPECT_EQ(scene->Cameras().ShopViewIndex(), 0);
        EXPECT_FALSE(scene->Cameras().Following());
    }
}

TEST_F(SceneCameraTest, TheKitchenToggleSwitchesListsAndNeedsKitchenViews) {
    RwCamera* shopView = scene->Cameras().Current();
    scene->ToggleKitchenCamera();  // level 1: no kitchen
    EXPECT_FALSE(scene->Cameras().KitchenShown());
    EXPECT_EQ(scene->Cameras().Current(), shopView);

    scene.reset();
    scene = LoadedScene(3);
    ASSERT_NE(scene, nullptr);
    ASSERT_FALSE(scene->Cameras().KitchenViews().empty());
    scene->NextCamera();
    RwCamera* secondView = scene->Cameras().ShopViews()[1]->camera;
    ASSERT_EQ(scene->Cameras().Current(), secondView);
    scene->ToggleKitchenCamera();
    EXPECT_TRUE(scene->Cameras().KitchenShown());
    EXPECT_EQ(scene->Cameras().Current(), scene->Cameras().KitchenViews()[0]->camera);
    EXPECT_EQ(scene->GetCurrentCameraFrame(), scene->Cameras().KitchenViews()[0].get());
    scene->ToggleKitchenCamera();
    EXPECT_FALSE(scene->Cameras().KitchenShown());
    EXPECT_EQ(scene->Cameras().Current(), secondView);
}

// Whatever they were, the settings end as the characters' three and the
// renderer's usual strength, stretch and lift.
TEST_F(SceneCameraTest, CharacterShadowsLeaveTheirSettingsAndPutBackTheUsualOnes) {
    AddCustomer(2);
    GetShadowSettings() = ShadowSettings{0.1f, 5.0f, 7, 0, 0, 9.0f};
    scene->RenderCharacterShadows(scene->Cameras().Current());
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
