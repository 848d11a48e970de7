// What moves on the beach: the girl's poses, the seagulls on their splines,
// the camera's sway and the listener riding with it.

#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "framework/scene/scene_model.h"
#include "tests/game/screens/title_scene/title_scene_fixture.h"

namespace title_scene_test {
namespace {

// Checks the girl's pose changes, the seagulls' flight and the camera's sway by stepping a title
// scene and comparing it with values worked out in the tests. The scene uses up the draws in
// Script() in order, so they are queued in the order that set-up and the later steps ask for them.
// Ready() then gives the scene, and Run() or Update() moves its time on. Places are read from
// world matrices, since a frame's own matrix is relative to its parent.
RwVec3 WorldPos(RwXform* frame) { return RwXform_GetWorldMatrix(frame)->pos; }

TEST_F(TitleSceneTest, TheGirlChangesPoseWhenHerTimerRunsOut) {
    struct Case {
        const char* what;
        uint32_t pick;
        const char* pose;
    };
    const Case cases[] = {
        {"another pose", 1, kMkdataTitleGirlPoses[1]},
        {"the pose she holds", 0, kMkdataTitleGirlPoses[0]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Script() = {1, DrawOf(0.0f)};
        // Zeros fill the rest of the set-up and the first car. The next car is due only after 6 s,
        // so the three draws that follow are left for the girl when her 5 s run out.
        Script().insert(Script().end(), kSetUpDraws - 1 + kCarDraws, 0u);
        for (uint32_t draw : {c.pick, DrawOf(0.5f), DrawOf(0.25f)}) Script().push_back(draw);
        TitleScene& s = Ready();
        EXPECT_FLOAT_EQ(s.GirlTimer(), 5.0f);
        Run(4.9f);
        EXPECT_EQ(s.Girl()->FindMainAnim()->name, kMkdataTitleGirlPoses[0]);
        // The steps now total 5.1 s, just past the timer of 5 s. The draw of 0.5 gives a new one
        // of 5 + 10 x 0.5 = 10 s, of which about 0.1 s is gone.
        Run(0.2f);
        EXPECT_EQ(s.Girl()->FindMainAnim()->name, c.pose);
        // 5 + 10 r, less the steps after the change.
        EXPECT_NEAR(s.GirlTimer(), 9.9f, 0.06f);
        scene.reset();
    }
}

TEST_F(TitleSceneTest, SixSeagullsGlideBackAlongTheirSplines) {
    Script() = {1, 0};
    struct Bird {
        float parameter, lateral;
    };
    const Bird birds[6] = {{0.5f, 1.5f},  {0.01f, -1.5f}, {0.9f, 0.0f},
                           {0.3f, 0.75f}, {0.7f, -0.75f}, {0.2f, 1.0f}};
    // Five draws a bird, with its spline second, then its place along it, its offset aside and its
    // speed. The offset is 3 (r - 0.5), turned round here: 1.5 needs r = 1 and -1.5 needs r = 0.
    for (uint32_t i = 0; i < 6; ++i)
        for (uint32_t draw : {0u, i, DrawOf(birds[i].parameter),
                              DrawOf(birds[i].lateral / 3.0f + 0.5f), DrawOf(1.0f)})
            Script().push_back(draw);
    TitleScene& s = Ready();
    ASSERT_EQ(s.Seagulls().size(), 6u);
    Run(1.0f);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const TitleSeagull& bird = s.Seagulls()[size_t(i)];
        EXPECT_EQ(bird.spline, i);
        EXPECT_NEAR(bird.speed, 0.06f, 1e-5f);
        // Backwards by 0.06 a second, wrapping below 0.
        const float expected = std::fmod(birds[i].parameter - 0.06f + 1.0f, 1.0f);
        EXPECT_NEAR(bird.parameter, expected, 1e-4f);
        RwXformMatrix frame;
        s.BirdSplines()[size_t(i)].GetFrame(bird.parameter, &frame);
        const RwXformMatrix* placed = RwXform_GetWorldMatrix(bird.model->clump->xform);
        const RwVec3 aside = Minus(placed->pos, frame.pos);
        // The length gives the size of the offset and the product with the right axis its sign.
        // Both matching means the bird is moved along that axis alone.
        EXPECT_NEAR(Length(aside), std::fabs(birds[i].lateral), 1e-3f);
        EXPECT_NEAR(aside.x * frame.right.x + aside.y * frame.right.y + aside.z * frame.right.z,
                    birds[i].lateral, 1e-3f);
        for (const RwVec3* axis : {&placed->right, &placed->up, &placed->at})
            EXPECT_NEAR(Length(*axis), 10.0f, 1e-2f);
    }
}

TEST_F(TitleSceneTest, TheCameraSwaysAboutItsAnchorAndTheListenerRidesWithIt) {
    TitleScene& s = Ready();
    const RwVec3 anchor = s.CameraAnchor();
    // It looks at a point 3 ahead of the anchor towards the scene's target.
    const RwVec3 eye{kMkdataTitleEye[0], kMkdataTitleEye[1], kMkdataTitleEye[2]};
    RwVec3 ahead{kMkdataTitleLook[0] - eye.x, kMkdataTitleLook[1] - eye.y,
                 kMkdataTitleLook[2] - eye.z};
    // Dividing by a third of the length leaves a vector 3 long: a length of 30 gives a reach of
    // 10.
    const float reach = Length(ahead) / 3.0f;
    const RwVec3 look{anchor.x + ahead.x / reach, anchor.y + ahead.y / reach,
                      anchor.z + ahead.z / reach};
    for (float t : {0.0f, 5.0f, 12.5f, 40.0f}) {
        SCOPED_TRACE(t);
        s.Update(0.05f, t);
        const RwXformMatrix* m = RwXform_GetWorldMatrix(s.Camera()->object.xform);
        EXPECT_NEAR(m->pos.x, anchor.x + 0.075f * std::cos(0.1f * t), 1e-4f);
        EXPECT_NEAR(m->pos.y, anchor.y + 0.0075f * std::sin(0.1618034f * t), 1e-4f);
        EXPECT_NEAR(m->pos.z, anchor.z, 1e-4f);
        RwVec3 toward = Minus(look, m->pos);
        const float length = Length(toward);
        toward = {toward.x / length, toward.y / length, toward.z / length};
        EXPECT_GT(toward.x * m->at.x + toward.y * m->at.y + toward.z * m->at.z, 0.999999f);
    }
    // The listener took the camera's place of the update before the last sway.
    s.Update(0.05f, 40.0f);
    // Both of the last updates are at t = 40, so the camera stands in the same place before and
    // after the final sway and can be compared with the listener.
    EXPECT_NEAR(sounds.listener.pos.x, WorldPos(s.Camera()->object.xform).x, 1e-4f);
    EXPECT_NEAR(sounds.listener.pos.y, WorldPos(s.Camera()->object.xform).y, 1e-4f);
    EXPECT_FLOAT_EQ(sounds.distanceFactor, 1.0f);
    EXPECT_FLOAT_EQ(Length(sounds.listenerVelocity), 0.0f);
}

}  // namespace
}  // namespace title_scene_test
