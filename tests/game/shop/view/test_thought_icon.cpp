// The picture above a character, drawn through the layers on the recording
// device with the immediate 3D batches caught.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/render_state.h"
#include "engine/core/xform.h"
#include "framework/scene/inches.h"
#include "framework/scene/layer_manager.h"
#include "game/shop/thought_icon.h"
#include "tests/game/shop/actor_fixture.h"
#include "tests/support/engine_call_log.h"
#include "tests/support/im3d_capture.h"
#include "tests/support/shop/actor_test_seam.h"
#include "tests/support/shop_scene_test_seam.h"

namespace shop_test {
namespace {

using test::Im3dBatch;
using test::Im3dCapture;

float Length(const RwVec3& v) { return std::sqrt(RwVec3_Dot(v, v)); }

// Each test gets a loaded scene with a current camera, an actor placed in it and one shared
// picture for the icons. The base fixture is set up first and torn down last, since everything
// here is built on top of it.
class ThoughtIconTest : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        ASSERT_TRUE(LayerManager::Init());
        scene = LoadedScene(1);
        ASSERT_NE(scene, nullptr);
        ASSERT_NE(scene->Cameras().Current(), nullptr);
        // The fixture keeps its own pointer to this texture and releases it in TearDown.
        picture = mkdata::BuildTexture("bubble", 4, 4, 0xFFFFFF80u, false);
        for (int i = 0; i < ShopScene::kThoughtIcons; ++i)
            ShopSceneTestSeam::ShowThoughtIconAs(*scene, i, picture);
        ShopSceneTestSeam::ShowProductIconAs(*scene, 3, picture);
        Place(&actor, scene.get(), 20, 10);
        // The actor is posed before a test body runs, because the expected position of the picture
        // is worked out from the matrix of bone 0.
        actor.UpdateIdle(kFrame, nullptr);
        ActorTestSeam::Settle(actor);
        actor.Update(kFrame);
    }
    void TearDown() override {
        // The check covers a SetUp that stopped at one of its assertions before the texture was
        // built; gtest still calls TearDown then.
        if (picture) RwTex_Release(picture);
        // The actor was placed with a plain pointer to the scene, so it is stopped while the scene
        // still exists.
        actor.Stop();
        scene.reset();
        LayerManager::Shutdown();
        ActorTest::TearDown();
    }
    // One frame through the scene's camera; what the overlay layer drew.
    bool Frame(int icon, int kind, bool locked) {
        // The list of batches is shared by all captures, so it is emptied to make the counts those
        // of this frame alone.
        Im3dCapture::batches.clear();
        EXPECT_TRUE(LayerManager::BeginFrame(scene->Cameras().Current()));
        // The answer is held back until the layers have been rendered, so the batches are complete
        // when the caller looks at them.
        const bool drawn =
            DrawThoughtIcon(*scene, icon, kind, &actor, scene->Cameras().Current(), locked);
        LayerManager::RenderLayers();
        return drawn;
    }

    std::unique_ptr<TestShopScene> scene;
    FakePatron actor;
    RwTex* picture = nullptr;
};

TEST_F(ThoughtIconTest, ABubbleOrAProductFacesTheCameraAboveTheHead) {
    const RwXformMatrix eye = *RwXform_GetWorldMatrix(scene->Cameras().Current()->object.xform);
    // This lift follows the world's vertical axis, while the offsets in the cases below follow the
    // camera's own axes.
    const RwVec3 top = RwVec3_Add(actor.GetBoneMatrix(0)->pos, RwVec3{0.0f, Inches(2), 0.0f});
    struct Case {
        int icon;
        int kind;
        float side;
        RwVec3 centre;
    };
    // The bubble is 3 inches wide and raised by 1.5, half its side, so its lower edge rests on
    // `top`. The product is 1.8 inches wide and raised by a full side, which leaves 0.9 inch free
    // below it, and it sits 0.1 inch back along the camera's `at` axis.
    const Case cases[] = {
        {0, kThoughtBubble, Inches(3), RwVec3_Add(top, RwVec3_Scale(eye.up, Inches(1.5)))},
        {3, kProductIcon, Inches(1.8),
         RwVec3_Add(RwVec3_Sub(top, RwVec3_Scale(eye.at, Inches(0.1))),
                    RwVec3_Scale(eye.up, Inches(1.8)))},
    };
    Im3dCapture capture;
    test::EngineCallLog log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        log.Clear();
        ASSERT_TRUE(Frame(c.icon, c.kind, false));
        ASSERT_EQ(Im3dCapture::batches.size(), 1u);
        const Im3dBatch& batch = Im3dCapture::batches[0];
        EXPECT_EQ(batch.type, RW_PRIM_TRIANGLE_LIST);
        ASSERT_EQ(batch.vertices.size(), 4u);
        RwVec3 centre{0, 0, 0};
        for (const RwInstantVertex& v : batch.vertices) {
            // Four corners at a quarter each give the middle of the square.
            centre = RwVec3_Add(centre, RwVec3_Scale(v.position, 0.25f));
            EXPECT_EQ(v.colour, 0xFFFFFFFFu);
        }
        EXPECT_LT(Length(RwVec3_Sub(centre, c.centre)), 1e-3f);
        // Corner 0 is shared by both edges: corner 1 lies along the top and corner 3 straight
        // below.
        const RwVec3 across = RwVec3_Sub(batch.vertices[1].position, batch.vertices[0].position);
        const RwVec3 down = RwVec3_Sub(batch.vertices[3].position, batch.vertices[0].position);
        EXPECT_NEAR(Length(across), c.side, 1e-3f);
        EXPECT_NEAR(Length(down), c.side, 1e-3f);
        // The projection on the camera's axis equals the side only when the edge is parallel to
        // it; turned by 60 degrees it would give half. The downward edge runs against `up`, hence
        // the minus sign below.
        EXPECT_NEAR(RwVec3_Dot(across, eye.right), c.side, 1e-3f) << "square to the camera";
        EXPECT_NEAR(RwVec3_Dot(down, eye.up), -c.side, 1e-3f);
        const auto states = log.States();
        // Each state has to appear somewhere in the log for this frame; order and additional
        // states do not matter.
        for (const RwRenderStateValue& state : {RwRenderStateValue{RW_STATE_DEPTH_TEST, 1},
                                                {RW_STATE_DEPTH_WRITE, 0},
                                                {RW_STATE_SRC_BLEND, RW_BLEND_SRC_ALPHA},
                                                {RW_STATE_DEST_BLEND, RW_BLEND_INV_SRC_ALPHA}})
            EXPECT_NE(std::find(states.begin(), states.end(), state), states.end()) << state.first;
    }
}

TEST_F(ThoughtIconTest, TheTutorialsLockHidesOnlyItsIcon) {
    Im3dCapture capture;
    struct Case {
        int icon;
        bool locked;
        bool drawn;
    };
    // Icon 5 changes with the lock and icon 4 ignores it, while icon 14 is refused even when
    // nothing is locked.
    for (const Case c : {Case{5, true, false}, Case{5, false, true}, Case{4, true, true},
                         Case{14, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.icon << (c.locked ? " locked" : ""));
        EXPECT_EQ(Frame(c.icon, kThoughtBubble, c.locked), c.drawn);
        // The batch count is checked beside the answer, so a refused icon must also leave nothing
        // drawn.
        EXPECT_EQ(Im3dCapture::batches.size(), c.drawn ? 1u : 0u);
    }
}

}  // namespace
}  // namespace shop_test
