// The helper camera: finding its target, the approach, and the orbiting
// search for a free view against walls of the collision scenes.

#include "framework/scene/helper_camera.h"
#include "framework/scene/rotation_blend.h"

#include <cmath>

#include "effects_fixture.h"
#include "engine/core/angles.h"
#include "engine/world/material.h"
#include "framework/scene/inches.h"
#include "framework/scene/scene_names.h"
#include "framework/scene/scene_xforms.h"

namespace effects_test {
namespace {

using test::collision::Triangle;

class HelperCameraTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        if (HasFatalFailure()) return;
        helper = std::make_unique<HelperCamera>(nullptr, nullptr);
        ASSERT_NE(helper->camera, nullptr);
        RpWorld_AddCamera(world, helper->camera);
    }
    void TearDown() override {
        if (helper) RpWorld_RemoveCamera(world, helper->camera);
        helper.reset();
        EffectsTest::TearDown();
    }

    // A clump in the world whose root frame has the name, at the position.
    RpClump* NamedClump(const char* name, const RwVec3& at) {
        RpClump* clump = RpClump_Create();
        clump->xform = RwXform_Create();
        SetXformName(clump->xform, name);
        RwXform_Translate(clump->xform, &at, RW_COMBINE_REPLACE);
        RpWorld_AddClump(world, clump);
        return clump;
    }

    static RwXform* Child(RwXform* parent, const char* name) {
        RwXform* frame = RwXform_Create();
        SetXformName(frame, name);
        RwXform_AddChild(parent, frame);
        return frame;
    }

    void PlaceCamera(const RwVec3& eye, const RwVec3& target) {
        XformLookAt(helper->camera->object.xform, &eye, &target, nullptr);
    }

    const RwXformMatrix& CameraMatrix() const {
        return *RwXform_GetWorldMatrix(helper->camera->object.xform);
    }

    std::unique_ptr<HelperCamera> helper;
};

TEST_F(HelperCameraTest, TargetsAreFoundByExactNameClumpFrameFirstThenDepthFirst) {
    // Children are listed newest first: "branch" comes before the sibling,
    // so depth first reaches the frame below it first.
    RpClump* lower = NamedClump("group", {0, 0, 0});
    Child(lower->xform, "Mimi");
    RwXform* deep = Child(Child(lower->xform, "branch"), "Mimi");
    NamedClump("mimi", {9, 0, 0});
    RpClump* clump = nullptr;
    RwXform* frame = nullptr;
    helper->SetName("Mimi");
    ASSERT_TRUE(helper->FindTarget(&clump, &frame));
    EXPECT_EQ(clump, lower);
    EXPECT_EQ(frame, deep);

    RpWorld_RemoveClump(world, lower);
    RpClump_Destroy(lower);
    RpClump* named = NamedClump("Mimi", {5, 0, 0});
    Child(named->xform, "Mimi");
    ASSERT_TRUE(helper->FindTarget(&clump, &frame));
    EXPECT_EQ(clump, named);
    EXPECT_EQ(frame, named->xform);

    helper->SetName("MIMI");
    EXPECT_FALSE(helper->FindTarget(&clump, &frame));
    EXPECT_FALSE(helper->Update(0.1f));
    helper->SetName("");
    EXPECT_TRUE(helper->Update(0.1f));  // idle
}

// With the blend set to 1.0 the update starts a new approach from where the
// camera is and how it looks; one 10 units from T keeps its offset.
TEST_F(HelperCameraTest, ANewApproachStartsFromTheCurrentView) {
    NamedClump("Mimi", {0, 0, 0});
    const RwVec3 target{0, HelperCamera::kFollowHeight, 0};
    const RwVec3 eye{0, HelperCamera::kFollowHeight, 10};
    PlaceCamera(eye, {3, 30, 0});
    const RwXformMatrix before = CameraMatrix();
    helper->SetName("Mimi");
    EXPECT_EQ(helper->blend, 0.0f);
    helper->blend = 1.0f;
    ASSERT_TRUE(helper->Update(0.0f));
    EXPECT_NEAR(helper->blend, 0.000001f, 1e-9f);
    ExpectNear(helper->offset, {0, 0, -HelperCamera::kFollowDistance});  // kept
    ExpectNear(CameraMatrix().pos, eye, 1e-3f);
    ExpectNear(CameraMatrix().at, before.at, 1e-3f);
    ExpectNear(CameraMatrix().up, before.up, 1e-3f);

    // Almost two seconds later the eye has nearly reached T + offset,
    // looking at T.
    ASSERT_TRUE(helper->Update(1.9998f));
    const RwVec3 desired = RwVec3_Add(target, helper->offset);
    ExpectNear(CameraMatrix().pos, desired, 0.05f);
    RwVec3 toTarget = RwVec3_Sub(target, CameraMatrix().pos);
    RwVec3_Normalise(&toTarget, &toTarget);
    ExpectNear(CameraMatrix().at, toTarget, 1e-2f);
}

TEST_F(HelperCameraTest, AFarCameraTakesTheFollowDistanceOnItsLineToTheTarget) {
    NamedClump("Mimi", {1, 2, 3});
    const RwVec3 target{1, 2 + HelperCamera::kFollowHeight, 3};
    PlaceCamera(RwVec3_Add(target, {30, 0, 40}), target);
    helper->SetName("Mimi");
    helper->blend = 1.0f;
    ASSERT_TRUE(helper->Update(0.0f));
    ExpectNear(helper->offset, {0.6f * Inches(10), 0, 0.8f * Inches(10)});
}

TEST_F(HelperCameraTest, TheSineIsTheSeventhOrderPolynomial) {
    for (float x : {0.0f, 0.3f, 1.0f, kHalfPi}) {
        const double d = x;
        EXPECT_FLOAT_EQ(PolySine(x),
                        float(d - d * d * d / 6 + std::pow(d, 5) / 120 - std::pow(d, 7) / 5040));
    }
}

// Target at the origin, the eye 20 units out on +z; turning 90 degrees
// about +y takes it to -x, then -z. Walls facing the eye block the view
// from +z and from both sides of x; the view from -z is free.
class OrbitTest : public HelperCameraTest {
protected:
    void SetUp() override {
        HelperCameraTest::SetUp();
        if (HasFatalFailure()) return;
        helper->radius = 1.0f;
        eye = RwXformMatrix_Identity();
        eye.pos = {0, 0, 20};
    }

    // A square wall through the point facing along the normal's axis.
    RpDrawable* Wall(const RwVec3& centre, int axis, float sign) {
        RwVec3 a{}, b{};
        (axis == 0 ? a.y : a.x) = 5.0f;
        (axis == 2 ? b.y : b.z) = 5.0f;
        Triangle first{RwVec3_Sub(RwVec3_Sub(centre, a), b), RwVec3_Add(RwVec3_Sub(centre, b), a),
                       RwVec3_Add(RwVec3_Add(centre, a), b)};
        Triangle second{first[0], first[2], RwVec3_Add(RwVec3_Sub(centre, a), b)};
        RwVec3 normal =
            RwVec3_Cross(RwVec3_Sub(first[1], first[0]), RwVec3_Sub(first[2], first[0]));
        const float facing = axis == 0 ? normal.x : axis == 1 ? normal.y : normal.z;
        if ((facing > 0) != (sign > 0)) {
            std::swap(first[1], first[2]);
            std::swap(second[1], second[2]);
        }
        return test::collision::AddAtomic(world, test::collision::MakeGeometry({first, second}));
    }

    // The atomic's one material, with the destination blend of its style.
    static void GiveMaterial(RpDrawable* atomic, uint32_t destBlend) {
        if (atomic->geometry->matList.count == 0) {
            RpSurfaceMat* material = RpSurfaceMat_Create();
            for (int32_t t = 0; t < atomic->geometry->numTriangles; ++t)
                RpGeomData_SetTriangleMaterial(atomic->geometry, t, material);
            RpSurfaceMat_Destroy(material);
        }
        uint32_t& word = FwMaterialStyle_Of(atomic->geometry->matList.materials[0])->word;
        word = (word & ~(0xFu << 7)) | destBlend << 7;
    }

    bool Orbit(float total, float step) {
        const RwVec3 up{0, 1, 0}, origin{0, 0, 0};
        return helper->OrbitAround(eye, &up, &origin, targetClump, total, step, &found, &angle);
    }

    RwXformMatrix eye;
    RpClump* targetClump = nullptr;
    RwVec3 found{};
    float angle = -1.0f;
};

TEST_F(OrbitTest, StepsAndTheirSweeps) {
    EXPECT_FALSE(Orbit(90, 0));
    EXPECT_EQ(angle, 0.0f);
    EXPECT_FALSE(Orbit(90, -10));
    EXPECT_FALSE(Orbit(45, 90));  // no whole step
    EXPECT_EQ(angle, 0.0f);

    ASSERT_TRUE(Orbit(90, 90));  // free view at once
    ExpectNear(found, {0, 0, 20});
    EXPECT_EQ(angle, 0.0f);

    Wall({0, 0, 10}, 2, 1);
    Wall({10, 0, 0}, 0, 1);
    Wall({-10, 0, 0}, 0, -1);
    // Two steps leave the eye at -z untested.
    EXPECT_FALSE(Orbit(180, 90));
    EXPECT_EQ(angle, 180.0f);
    ASSERT_TRUE(Orbit(270, 90));
    ExpectNear(found, {0, 0, -20}, 1e-3f);
    EXPECT_EQ(angle, 180.0f);
}

TEST_F(OrbitTest, TheTargetsOwnSurfaceIsAFreeViewAndOpaqueWallsStopTheTurn) {
    RpDrawable* front = Wall({0, 0, 10}, 2, 1);
    GiveMaterial(front, 1);
    targetClump = front->clump;
    ASSERT_TRUE(Orbit(360, 90));
    ExpectNear(found, {0, 0, 20});

    targetClump = nullptr;
    GiveMaterial(front, 6);
    // The turn from +z to -x crosses a wall: blended, it is passed.
    RpDrawable* across = Wall({-10, 0, 10}, 0, 1);
    GiveMaterial(across, 6);
    ASSERT_TRUE(Orbit(360, 90));
    ExpectNear(found, {-20, 0, 0}, 1e-3f);
    EXPECT_EQ(angle, 90.0f);
    GiveMaterial(across, 1);
    EXPECT_FALSE(Orbit(360, 90));
    EXPECT_EQ(angle, 0.0f);
}

}  // namespace
}  // namespace effects_test
