// Scene helpers over engine frames, cameras, clumps, materials and curves.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/angles.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/xform.h"
#include "engine/plugins/bone_tree.h"
#include "engine/plugins/curve.h"
#include "engine/plugins/particle_emitter.h"
#include "engine/plugins/user_tag.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/light.h"
#include "engine/world/material.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "framework/scene/scene_bounds.h"
#include "framework/scene/scene_clumps.h"
#include "framework/scene/scene_curves.h"
#include "framework/scene/scene_materials.h"
#include "framework/scene/scene_names.h"
#include "framework/scene/scene_particles.h"
#include "framework/scene/scene_projection.h"
#include "framework/scene/scene_xforms.h"
#include "tests/framework/scene/fw_test.h"
#include "tests/support/vector_expect.h"

namespace test {
namespace {

// A null name skips SetXformName, so the frame has no name of its own, and a null parent leaves it
// the root of a new tree. The tests free the root or the clump, not the frame returned here, since
// it goes with its parent's tree.
RwXform* Child(RwXform* parent, const char* name) {
    RwXform* frame = RwXform_Create();
    if (name) SetXformName(frame, name);
    if (parent) RwXform_AddChild(parent, frame);
    return frame;
}

// The atomic gets its frame before the clump takes it. That frame may be the clump's own or one
// below it, and several atomics may share it. From then on the clump owns the atomic, so callers
// free the clump alone.
RpDrawable* AddAtomic(RpClump* clump, RwXform* frame) {
    RpDrawable* atomic = RpDrawable_Create();
    RpDrawable_SetXform(atomic, frame);
    RpClump_AddDrawable(clump, atomic);
    return atomic;
}

using SceneHelperTest = FwTest;

TEST_F(SceneHelperTest, NamesAndSearches) {
    RpClump* clump = RpClump_Create();
    // The new clump has no frame yet. The plain getter answers null, while the OrEmpty form gives
    // a string that can be compared without a null check.
    EXPECT_EQ(GetClumpName(clump), nullptr);
    EXPECT_STREQ(GetClumpNameOrEmpty(clump), "");
    clump->xform = Child(nullptr, "Root");
    RwXform* arm = Child(clump->xform, "Arm");
    RwXform* hand = Child(arm, "Hand");
    RwXform* other = Child(clump->xform, nullptr);
    // AddOnXform gives an index, GetOnXform turns it into the tag, and SetString fills element 0.
    // A tag under the key "Name" does not count as the frame's name, so the search for "Other"
    // below finds nothing and GetXformName gives an empty string.
    RpUserTag_SetString(
        RpUserTag_GetOnXform(other, RpUserTag_AddOnXform(other, "Name", RP_USER_TAG_STRING, 1)), 0,
        "Other");

    EXPECT_STREQ(GetClumpName(clump), "Root");
    // The clump search leaves out the clump's own frame, so "root" finds nothing although that
    // frame is called Root. FindXformByName starts with the frame it is given and does find it.
    // Both ignore case, as "ROOT" and "hAnD" show.
    EXPECT_EQ(FindClumpXformByName(clump, "root"), nullptr);
    EXPECT_EQ(FindXformByName(clump->xform, "ROOT"), clump->xform);
    EXPECT_EQ(FindClumpXformByName(clump, "hAnD"), hand);
    EXPECT_EQ(FindXformByName(clump->xform, "Other"), nullptr);
    EXPECT_STREQ(GetXformName(other), "");

    SetXformName(hand, "Fist");
    // Renaming writes over the tag that held "Hand" instead of adding a second one, so the count
    // stays at 1.
    EXPECT_EQ(RpUserTag_CountOnXform(hand), 1);
    EXPECT_STREQ(GetXformName(hand), "Fist");
    RpClump_Destroy(clump);
}

// The view runs from the origin to y = -10, so at is {0, -1, 0}, parallel to the y axis. A y up
// axis would give a zero cross product and no right axis. The expected up is {0, 0, -1} instead,
// and right = up x at = {-1, 0, 0} keeps the three axes at right angles.
TEST_F(SceneHelperTest, LookAtStraightDownTurnsTheUpAxis) {
    RwXformMatrix m;
    const RwVec3 eye{0, 0, 0}, target{0, -10, 0};
    BuildLookAtMatrix(&m, &eye, &target, nullptr);
    ExpectNear(m.at, {0, -1, 0});
    ExpectNear(m.up, {0, 0, -1});
    ExpectNear(m.right, {-1, 0, 0});
}

TEST(MergeSphere, GrowsOrKeeps) {
    RwSphere q{{0, 0, 0}, 1};
    // Along x the spheres cover -1 to 1 and 3 to 5. The merged one spans -1 to 5, which gives
    // centre 2 and radius 3.
    MergeSphere(&q, RwSphere{{4, 0, 0}, 1});
    EXPECT_FLOAT_EQ(q.centre.x, 2.0f);
    EXPECT_FLOAT_EQ(q.radius, 3.0f);
    RwSphere big{{0, 0, 0}, 5};
    // The small sphere reaches x = 2 at most, well inside radius 5, so neither the centre nor the
    // radius of the big one may move.
    MergeSphere(&big, RwSphere{{1, 0, 0}, 1});
    EXPECT_FLOAT_EQ(big.radius, 5.0f);
    EXPECT_FLOAT_EQ(big.centre.x, 0.0f);
    // Radius 0 means no sphere yet: the other one is taken over whole. Merged as a point, {9, 9,
    // 9} would pull the centre away from y = 2.
    RwSphere empty{{9, 9, 9}, 0};
    MergeSphere(&empty, RwSphere{{1, 2, 3}, 4});
    EXPECT_FLOAT_EQ(empty.centre.y, 2.0f);
}

// Sends two points to raster space and back under both projections, with and without an extra
// matrix. No raster position is checked here, just that UnprojectFromRaster reverses
// ProjectToRaster when both get the same camera and matrix.
TEST_F(SceneHelperTest, ProjectionAndUnprojectionUndoEachOther) {
    RwCamera* camera = RwCamera_Create();
    RwSurface raster{};
    raster.width = 640;
    raster.height = 480;
    camera->frameBuffer = &raster;
    RwXformMatrix view = RwXformMatrix_Identity();
    // right and at are unit vectors at right angles (0.8 * 0.6 - 0.6 * 0.8 = 0), so the view is a
    // turn about y plus an offset. The z offset of 10 keeps the points in front of the camera:
    // with x * right + y * up + z * at + pos their depths are 11.8 and 14, so the perspective
    // division never meets zero.
    view.right = RwVec3{0.8f, 0.0f, -0.6f};
    view.at = RwVec3{0.6f, 0.0f, 0.8f};
    view.pos = RwVec3{1.0f, -2.0f, 10.0f};
    RwXformMatrix_MarkChanged(&view);
    camera->viewMatrix = view;
    RwXformMatrix extra = RwXformMatrix_Identity();
    // Doubling y makes this matrix more than a rotation, so the way back needs a true inverse. A
    // transpose would undo a pure turn but not this.
    extra.up = RwVec3{0.0f, 2.0f, 0.0f};
    RwXformMatrix_MarkChanged(&extra);

    const RwVec3 points[2] = {{1, 2, 3}, {-4, 0.5f, 2}};
    for (const uint32_t projection : {RW_PROJECTION_PERSPECTIVE, RW_PROJECTION_PARALLEL}) {
        camera->projection = projection;
        // The casts give both list entries one type. A bare nullptr beside a matrix pointer would
        // leave the range-for with no single element type to deduce.
        for (const RwXformMatrix* with : {static_cast<const RwXformMatrix*>(nullptr),
                                          static_cast<const RwXformMatrix*>(&extra)}) {
            RwVec3 raster2d[2], back[2];
            ProjectToRaster(raster2d, points, 2, camera, with);
            UnprojectFromRaster(back, raster2d, 2, camera, with);
            ExpectNear(back[0], points[0], 1e-3f);
            ExpectNear(back[1], points[1], 1e-3f);
        }
    }
    // The raster lives on the stack, so the camera must let go of it before it is destroyed.
    camera->frameBuffer = nullptr;
    RwCamera_Destroy(camera);
}

// The eye stands at {0, 5, 0} and looks straight down. Pixel (50, 50) is the middle of the 100 x
// 100 raster, so its ray runs down the y axis and meets the plane y = 0 at the origin.
TEST_F(SceneHelperTest, PickPointOnPlaneFromAbove) {
    RwCamera* camera = RwCamera_Create();
    RwSurface raster{};
    raster.width = 100;
    raster.height = 100;
    camera->frameBuffer = &raster;
    RwXform* frame = RwXform_Create();
    const RwVec3 eye{0, 5, 0}, target{0, 0, 0};
    XformLookAt(frame, &eye, &target, nullptr);
    // Here the camera takes its place from a frame, where the projection test writes viewMatrix by
    // hand.
    RwAttachable_SetXform(&camera->object, frame);

    RwVec3 hit{};
    const ScenePlane ground{0, 1, 0, 0};
    ASSERT_TRUE(PickPointOnPlane(&hit, 50, 50, camera, &ground, false));
    ExpectNear(hit, {0, 0, 0});
    // The same plane with its normal pointing down, away from the eye. It is refused unless the
    // last argument accepts planes seen from behind.
    const ScenePlane underside{0, -1, 0, 0};
    EXPECT_FALSE(PickPointOnPlane(&hit, 50, 50, camera, &underside, false));
    EXPECT_TRUE(PickPointOnPlane(&hit, 50, 50, camera, &underside, true));
    // The normal is at right angles to the ray, so the dot product is 0 and there is no single
    // crossing point. Accepting planes from behind does not help.
    const ScenePlane wall{1, 0, 0, 0};
    EXPECT_FALSE(PickPointOnPlane(&hit, 50, 50, camera, &wall, true));

    camera->frameBuffer = nullptr;
    // The camera does not own the frame. It is taken off first, and then the two are destroyed one
    // by one.
    RwAttachable_SetXform(&camera->object, nullptr);
    RwCamera_Destroy(camera);
    RwXform_Destroy(frame);
}

TEST_F(SceneHelperTest, BoneTreeFoundBelowTheClumpAndItsSphere) {
    RpClump* clump = RpClump_Create();
    clump->xform = RwXform_Create();
    // The tree goes on a child frame and not on the clump's own, so FindClumpBoneTree has to
    // search further down to find it.
    RwXform* hips = Child(clump->xform, "Hips");
    const uint32_t nodeFlags[] = {RP_BONE_PUSH, 0, RP_BONE_POP};
    RpBoneTree* tree = RpBoneTree_Create(3, nodeFlags, nullptr, 0, 36);
    ASSERT_NE(tree, nullptr);
    RpBoneTree_SetOfXform(hips, tree);
    EXPECT_EQ(FindClumpBoneTree(clump), tree);

    // The matrices are filled in by hand, with no animation run. The box round the three positions
    // goes from {0, 0, 0} to {2, 4, 0}: its centre is {1, 2, 0}, its diagonal is the root of 4 +
    // 16, and the radius is 0.55 of that, about 2.46.
    tree->matrices[0].pos = {0, 0, 0};
    tree->matrices[1].pos = {2, 0, 0};
    tree->matrices[2].pos = {0, 4, 0};
    RwSphere sphere{};
    EXPECT_EQ(GetBoneTreeSphere(tree, &sphere), 0);
    ExpectNear(sphere.centre, {1, 2, 0});
    EXPECT_NEAR(sphere.radius, 0.55f * std::sqrt(20.0f), 1e-5f);

    tree->nodeCount = 1;  // too few nodes: the sphere stays
    // Values no node could give, so that a sphere written in spite of the short count would show.
    RwSphere kept{{9, 9, 9}, 9};
    GetBoneTreeSphere(tree, &kept);
    EXPECT_EQ(kept.radius, 9.0f);
    // The count goes back to the number the tree was created with before the tree is destroyed
    // along with the clump.
    tree->nodeCount = 3;
    RpClump_Destroy(clump);  // the frame's tree goes with it
}

TEST_F(SceneHelperTest, RenderFlagsSkipExcludedAtomics) {
    RpClump* clump = RpClump_Create();
    clump->xform = RwXform_Create();
    RpDrawable* plain = AddAtomic(clump, clump->xform);
    RpDrawable* excluded = AddAtomic(clump, clump->xform);
    // The mark sits in the framework's own record on the atomic, not in object.flags. Those start
    // at 1, which is neither of the values written to the plain atomic, so any write to the
    // excluded one would show.
    FwAtomicData_Of(excluded)->flags = FW_ATOMIC_EXCLUDED;
    excluded->object.flags = 1;
    SetClumpRenderFlags(clump, true);
    // Switching on gives exactly 5 and switching off exactly 0, while the excluded atomic keeps
    // its 1 both times.
    EXPECT_EQ(plain->object.flags, 5);
    EXPECT_EQ(excluded->object.flags, 1);
    SetClumpRenderFlags(clump, false);
    EXPECT_EQ(plain->object.flags, 0);
    EXPECT_EQ(excluded->object.flags, 1);
    RpClump_Destroy(clump);
}

TEST_F(SceneHelperTest, ClumpSpheresAndTheWorldsClumpByName) {
    RpClump* clump = RpClump_Create();
    clump->xform = Child(nullptr, "Shop");
    // The clump's frame stands at x = 10 and the raised frame 4 above it, so their world positions
    // are {10, 0, 0} and {10, 4, 0}.
    const RwVec3 offset{10, 0, 0}, up{0, 4, 0};
    RwXform_Translate(clump->xform, &offset, RW_COMBINE_REPLACE);
    RwXform* raised = Child(clump->xform, nullptr);
    RwXform_Translate(raised, &up, RW_COMBINE_REPLACE);
    RpGeomData* geometry = RpGeomData_Create(3, 1, 0);
    geometry->shapeTargets[0].sphere = RwSphere{{0, 0, 0}, 1};
    RpDrawable_SetGeometry(AddAtomic(clump, clump->xform), geometry, 0);
    RpDrawable_SetGeometry(AddAtomic(clump, raised), geometry, 0);
    // Drops the creator's hold. The atomics keep the geometry alive, and its sphere is still read
    // through them below.
    RpGeomData_Destroy(geometry);

    // Local spheres merge untransformed; world spheres where they stand.
    RwSphere sphere{};
    GetClumpLocalSphere(clump, &sphere);
    // Both atomics share one geometry, so without their frames the two spheres coincide and the
    // merge stays at radius 1 round the origin.
    ExpectNear(sphere.centre, {0, 0, 0});
    EXPECT_NEAR(sphere.radius, 1.0f, 1e-5f);
    GetClumpWorldSphere(clump, &sphere);
    // In the world the unit spheres stand at y = 0 and y = 4. Together they span -1 to 5, giving
    // centre 2 and radius 3, at the clump's x of 10.
    ExpectNear(sphere.centre, {10, 2, 0});
    EXPECT_NEAR(sphere.radius, 3.0f, 1e-5f);

    // RwBounds3 takes the maximum corner first, then the minimum.
    const RwBounds3 box{{100, 100, 100}, {-100, -100, -100}};
    RpWorld* world = RpWorld_Create(&box);
    RpWorld_AddClump(world, clump);
    EXPECT_EQ(FindWorldClumpByName(world, "sHOP"), clump);
    EXPECT_EQ(FindWorldClumpByName(world, "Shed"), nullptr);
    // The world does not take the clump with it here: the clump is removed first and destroyed on
    // its own.
    RpWorld_RemoveClump(world, clump);
    RpWorld_Destroy(world);
    RpClump_Destroy(clump);
}

TEST_F(SceneHelperTest, ClumpBoxesFromLocalBoxes) {
    RpClump* clump = RpClump_Create();
    clump->xform = RwXform_Create();
    // Starts as a box of ones so that the zeros prove the call wrote something. A clump without
    // atomics gives a box collapsed at the origin, even though nothing was merged into it.
    RwBounds3 box{{1, 1, 1}, {1, 1, 1}};
    GetClumpWorldBox(clump, &box);
    ExpectNear(box.maximum, {0, 0, 0});
    ExpectNear(box.minimum, {0, 0, 0});

    const RwVec3 offset{10, 0, 0};
    RwXform_Translate(clump->xform, &offset, RW_COMBINE_REPLACE);
    RwXform* part = Child(clump->xform, nullptr);
    const RwVec3 up{0, 5, 0};
    RwXform_Translate(part, &up, RW_COMBINE_REPLACE);
    // The atomic has no geometry, so the box can come from nowhere but its framework record.
    FwAtomicData_Of(AddAtomic(clump, part))->localBox = RwBounds3{{1, 2, 3}, {-1, -2, -3}};
    GetClumpWorldBox(clump, &box);
    // Clump and part offsets add up to {10, 5, 0}. Adding {1, 2, 3} gives the maximum {11, 7, 3},
    // and subtracting it gives the minimum {9, 3, -3}.
    ExpectNear(box.maximum, {11, 7, 3});
    ExpectNear(box.minimum, {9, 3, -3});
    GetClumpLocalBox(clump, &box);
    // Unlike the local sphere, which ignores frames, the local box keeps the part's place within
    // the clump. The 10 in x drops out and the 5 in y stays.
    ExpectNear(box.maximum, {1, 7, 3});
    ExpectNear(box.minimum, {-1, 3, -3});
    RpClump_Destroy(clump);
}

TEST_F(SceneHelperTest, ScreenRectOfTheWorldBoxWithItsMargin) {
    RpClump* clump = RpClump_Create();
    clump->xform = RwXform_Create();
    FwAtomicData_Of(AddAtomic(clump, clump->xform))->localBox =
        RwBounds3{{0.5f, 0.25f, 3}, {-0.5f, 0, 2}};
    RwCamera* camera = RwCamera_Create();
    RwSurface raster{};
    raster.width = 200;
    raster.height = 100;
    camera->frameBuffer = &raster;
    // Without a division by depth, the z range of 2 to 3 has no effect on x and y.
    camera->projection = RW_PROJECTION_PARALLEL;
    camera->viewMatrix = RwXformMatrix_Identity();
    RwVec3 low{}, high{};
    GetClumpScreenRect(clump, camera, &low, &high);
    // With an identity view, x scales by the width of 200 and y by the height of 100. That gives
    // -100 to 100 and 0 to 25, and one pixel of margin on each side makes it -101 to 101 and -1 to
    // 26. Depth gets no margin, and the rectangle is not cut to the raster.
    ExpectNear(low, {-101, -1, 2});
    ExpectNear(high, {101, 26, 3});
    camera->frameBuffer = nullptr;
    RwCamera_Destroy(camera);
    RpClump_Destroy(clump);
}

TEST_F(SceneHelperTest, CompareMaterialsTolerancesAndOrder) {
    RpSurfaceMat* a = RpSurfaceMat_Create();
    RpSurfaceMat* b = RpSurfaceMat_Create();
    a->colour.red = 100;
    b->colour.red = 105;
    // A difference of 5 in red still counts as equal. From 6 on the result is the difference
    // itself, first minus second: 100 - 106 = -6, with the sign turned when the arguments are
    // swapped.
    EXPECT_EQ(CompareMaterials(a, b, false), 0);
    b->colour.red = 106;
    EXPECT_EQ(CompareMaterials(a, b, false), -6);
    EXPECT_EQ(CompareMaterials(b, a, false), 6);
    // Red is made equal again so that the diffuse value alone decides. A new material has diffuse
    // 1, so the difference is 0.5, scaled to 127.5 and cut to 127.
    b->colour.red = 100;
    b->diffuse = 0.5f;
    EXPECT_EQ(CompareMaterials(a, b, false), static_cast<int32_t>(0.5f * 255.0f));
    b->diffuse = a->diffuse;

    // Equal but for an unvalued difference: an order by record, never 0.
    FwMaterialStyle_Of(b)->word = FwMaterialStyle_Of(a)->word ^ 0x800000u;
    // The style words now differ in one bit, yet the loose comparison still answers 0, and it does
    // so again once both materials have the dual effect.
    EXPECT_EQ(CompareMaterials(a, b, false), 0);
    RpMatEffect_SetMaterialType(a, RP_MATFX_DUAL);
    RpMatEffect_SetMaterialType(b, RP_MATFX_DUAL);
    EXPECT_EQ(CompareMaterials(a, b, false), 0);
    const int32_t strict = CompareMaterials(a, b, true);
    // Which of the two comes first is left open. What matters for sorting is that swapping the
    // arguments turns the sign and that a material compared with itself gives 0.
    EXPECT_TRUE(strict == 1 || strict == -1);
    EXPECT_EQ(CompareMaterials(b, a, true), -strict);
    EXPECT_EQ(CompareMaterials(a, a, true), 0);
    RpSurfaceMat_Destroy(a);
    RpSurfaceMat_Destroy(b);
}

TEST_F(SceneHelperTest, DeepCloneHangsCamerasAndLightsOnMatchingFrames) {
    RpClump* clump = RpClump_Create();
    clump->xform = RwXform_Create();
    RwXform* a = Child(clump->xform, "A");
    RwXform* b = Child(a, "B");
    // A sibling outside the A-B branch, so the frame tree has more than one path to match.
    Child(clump->xform, "C");
    AddAtomic(clump, b);
    RwCamera* camera = RwCamera_Create();
    RwAttachable_SetXform(&camera->object, b);
    RpClump_AddCamera(clump, camera);
    RpLight* light = RpLight_Create(RP_LIGHT_SPOT);
    light->radius = 7;
    RwAttachable_SetXform(&light->object, a);
    RpClump_AddLight(clump, light);

    RpClump* clone = CloneClumpDeep(clump);
    ASSERT_NE(clone, nullptr);
    RwCamera* clonedCamera = nullptr;
    // The clone has one camera, so whatever the callback stored last is the one wanted. The lights
    // below are fetched in the same way.
    RpClump_ForAllCameras(
        clone,
        [](RwCamera* c, void* out) -> RwCamera* {
            *static_cast<RwCamera**>(out) = c;
            return c;
        },
        &clonedCamera);
    ASSERT_NE(clonedCamera, nullptr);
    EXPECT_NE(clonedCamera, camera);
    EXPECT_STREQ(GetXformName(clonedCamera->object.xform), "B");
    // A name match alone would also hold if the camera were still on the source's frame, so the
    // frames themselves must differ.
    EXPECT_NE(clonedCamera->object.xform, b);
    RpLight* clonedLight = nullptr;
    RpClump_ForAllLights(
        clone,
        [](RpLight* l, void* out) -> RpLight* {
            *static_cast<RpLight**>(out) = l;
            return l;
        },
        &clonedLight);
    ASSERT_NE(clonedLight, nullptr);
    EXPECT_EQ(clonedLight->radius, 7.0f);
    EXPECT_STREQ(GetXformName(clonedLight->object.xform), "A");
    // Climbing from the light's frame has to end at the clone's own root, which shows that it
    // hangs inside the new tree.
    EXPECT_EQ(RwXform_GetRoot(clonedLight->object.xform), clone->xform);
    RpClump_Destroy(clone);
    RpClump_Destroy(clump);
}

// An atomic carrying one emitter of the standard classes; its batch is built
// from the emitter's link on the first update.
RpDrawable* AddParticleAtomic(RpClump* clump, RwXform* frame, int32_t srcBlend, int32_t destBlend) {
    RpEmitterClass* emitterClass = RpEmitterClass_GetStandard(0x33);
    RpParticleClass* particleClass = RpParticleClass_GetStandard(0x55);
    RpDrawable* atomic = RpEmitter_Create(emitterClass, 0);
    // The reference from GetStandard is given back as soon as the atomic has been created from the
    // class. The particle class below is handled the same way.
    RpEmitterClass_Release(emitterClass);
    RpEmitter* emitter = RpParticleSys_GetOfDrawable(atomic);
    RpEmitter_SetParticleClass(emitter, particleClass, 16);
    RpParticleClass_Release(particleClass);
    RpEmitter_GetBatchLink(emitter)->srcBlend = srcBlend;
    RpEmitter_GetBatchLink(emitter)->destBlend = destBlend;
    RpDrawable_SetXform(atomic, frame);
    RpClump_AddDrawable(clump, atomic);
    return atomic;
}

TEST_F(SceneHelperTest, DeepCloneKeepsParticleBlendPairs) {
    RpClump* clump = RpClump_Create();
    clump->xform = RwXform_Create();
    RpDrawable* early = AddParticleAtomic(clump, Child(clump->xform, "Early"), 2, 2);
    // An atomic without an emitter stands between the other two, so the clone has to pair up
    // batches past one that has none.
    AddAtomic(clump, clump->xform);
    RpDrawable* late = AddParticleAtomic(clump, Child(clump->xform, "Late"), 3, 4);
    // Blending given to a built batch is what the clone would lose.
    RpParticleBatch* built = MakeParticleBatch(early);
    ASSERT_NE(built, nullptr);
    // The early batch now differs from its link, which still says 2 and 2. A clone rebuilt from
    // the link alone would show those instead of 5 and 6.
    built->data.srcBlend = 5;
    built->data.destBlend = 6;
    built->data.vertexAlpha = 0;
    // The late emitter must still lack a batch at this point, or the check after cloning that one
    // was made would prove nothing.
    ASSERT_EQ(RpEmitter_GetBatchDrawable(RpParticleSys_GetOfDrawable(late)), nullptr);

    RpClump* clone = CloneClumpDeep(clump);
    ASSERT_NE(clone, nullptr);
    // The source's missing batch was made without emitting, its bits restored.
    const RpEmitter* lateEmitter = RpParticleSys_GetOfDrawable(late);
    EXPECT_NE(RpEmitter_GetBatchDrawable(lateEmitter), nullptr);
    EXPECT_EQ(lateEmitter->flags & 0x18u, 0x18u);
    EXPECT_EQ(lateEmitter->particleCount, 0);

    // Plain copies of the batch values. The callback captures nothing and reaches the vector
    // through its void pointer.
    struct Seen {
        std::string frame;
        int32_t srcBlend, destBlend, vertexAlpha;
        bool blendChanged;
    };
    std::vector<Seen> seen;
    RpClump_ForAllDrawables(
        clone,
        [](RpDrawable* atomic, void* out) -> RpDrawable* {
            const RpEmitter* emitter = RpParticleSys_GetOfDrawable(atomic);
            const RpParticleBatch* batch =
                emitter ? RpParticleBatch_Get(RpEmitter_GetBatchDrawable(emitter)) : nullptr;
            // Atomics without an emitter or a batch are passed over, so the count of two below
            // also shows that both cloned emitters have a batch.
            if (batch) {
                static_cast<std::vector<Seen>*>(out)->push_back(
                    {GetXformName(atomic->object.xform), batch->data.srcBlend,
                     batch->data.destBlend, batch->data.vertexAlpha,
                     (batch->changedFlags & rpBATCHBLENDCHANGED) != 0});
            }
            return atomic;
        },
        &seen);
    ASSERT_EQ(seen.size(), 2u);
    // Entries are told apart by frame name, so the order of the walk does not matter. Early must
    // carry the values given to its batch, and Late those of its link.
    for (const Seen& s : seen) {
        const bool isEarly = s.frame == "Early";
        EXPECT_EQ(s.srcBlend, isEarly ? 5 : 3) << s.frame;
        EXPECT_EQ(s.destBlend, isEarly ? 6 : 4) << s.frame;
        // Vertex alpha is 1 on both clones, although the early source batch had it set to 0: that
        // field is not carried over.
        EXPECT_EQ(s.vertexAlpha, 1) << s.frame;
        EXPECT_TRUE(s.blendChanged) << s.frame;
    }
    // Without this, two entries from the same frame would pass the loop above.
    EXPECT_NE(seen[0].frame, seen[1].frame);
    RpClump_Destroy(clone);
    RpClump_Destroy(clump);
}

TEST_F(SceneHelperTest, SharedEnvironmentMaterialCountsOnce) {
    RpClump* clump = RpClump_Create();
    clump->xform = RwXform_Create();
    RpGeomData* geometry = RpGeomData_Create(3, 1, 0);
    RpSurfaceMat* material = RpSurfaceMat_Create();
    RpUserTag_SetString(
        RpUserTag_GetOnSurfaceMat(
            material, RpUserTag_AddOnSurfaceMat(material, "name", RP_USER_TAG_STRING, 1)),
        0, "body_mat_envmap_1");
    RwTex* old = RwTex_Create(nullptr);
    RwTex* fresh = RwTex_Create(nullptr);
    // The effect type is set before the map, which belongs to that effect.
    RpMatEffect_SetMaterialType(material, RP_MATFX_ENV);
    RpMatEffect_SetEnvMap(material, old, nullptr, 0, 1.0f);
    RpGeomData_SetTriangleMaterial(geometry, 0, material);
    // The geometry holds the material from here on. The pointer stays valid and is read again
    // after the change.
    RpSurfaceMat_Destroy(material);
    for (int i = 0; i < 2; ++i) RpDrawable_SetGeometry(AddAtomic(clump, clump->xform), geometry, 0);
    RpGeomData_Destroy(geometry);

    // The search text may stand anywhere in the name: "mat_envmap_" is found inside
    // "body_mat_envmap_1". Two atomics reach the same material through their shared geometry, but
    // it is changed and counted once.
    EXPECT_EQ(SetEnvMapByMaterialName(clump, "mat_envmap_", fresh), 1);
    EXPECT_EQ(RpMatEffect_GetEnvTexture(material), fresh);
    EXPECT_EQ(SetEnvMapByMaterialName(clump, "MAT_ENVMAP_", old), 0);  // case-sensitive
    RpClump_Destroy(clump);
    RwTex_Release(old);
    RwTex_Release(fresh);
}

TEST_F(SceneHelperTest, WorldMatrixUnderAMovedParent) {
    RwXform* parent = RwXform_Create();
    RwXform* child = Child(parent, nullptr);
    const RwVec3 offset{0, 0, 5};
    const RwVec3 twice{2, 2, 2};
    RwXform_Scale(parent, &twice, RW_COMBINE_REPLACE);
    // Applied after the scale, so the offset of 5 is not doubled.
    RwXform_Translate(parent, &offset, RW_COMBINE_POST);
    RwXformMatrix wanted = RwXformMatrix_Identity();
    wanted.pos = RwVec3{1, 2, 3};
    RwXformMatrix_MarkChanged(&wanted);
    // The child's own matrix has to cancel the parent: its position becomes ({1, 2, 3} - {0, 0,
    // 5}) / 2 = {0.5, 1, -1} and its axes shrink to a half. The check on right shows that the
    // parent's scale is gone from the result.
    SetXformWorldMatrix(child, &wanted, RW_COMBINE_REPLACE);
    ExpectNear(RwXform_GetWorldMatrix(child)->pos, {1, 2, 3});
    ExpectNear(RwXform_GetWorldMatrix(child)->right, {1, 0, 0});
    RwXform_DestroyTree(parent);
}

// The straight distance between points i and i + 1, not the length along the curve. Point i + 1
// must exist, so i may be at most the count less 2.
float Gap(const RpCurve* curve, int32_t i) {
    RwVec3 p, q;
    RpCurve_GetPoint(curve, i, &p);
    RpCurve_GetPoint(curve, i + 1, &q);
    const RwVec3 d = RwVec3_Sub(q, p);
    return std::sqrt(RwVec3_Dot(d, d));
}

// A closed curve through count points evenly round a circle.
RpCurve* Ring(int count, float radius) {
    std::vector<RwVec3> points;
    for (int i = 0; i < count; ++i) {
        // The last angle stops one step short of a full turn, as the closed type joins the ends
        // itself. With 8 points it is 315 degrees, and the first point is not repeated.
        const float angle = kTwoPi * static_cast<float>(i) / static_cast<float>(count);
        points.push_back(RwVec3{radius * std::cos(angle), 0, radius * std::sin(angle)});
    }
    return RpCurve_Create(count, RP_CURVE_CLOSED, points.data());
}

TEST_F(SceneHelperTest, ResampleCurveEndsAndSpacesItsPoints) {
    const RwVec3 line[4] = {{0, 0, 0}, {3, 0, 0}, {7, 0, 0}, {10, 0, 0}};
    RpCurve* open = RpCurve_Create(4, RP_CURVE_OPEN, line);
    ASSERT_NE(open, nullptr);
    RpCurve* even = ResampleCurve(open, 1.0f);
    ASSERT_NE(even, nullptr);
    const int32_t count = RpCurve_CountPoints(even);
    EXPECT_GE(count, 8);
    EXPECT_LE(count, 12);
    // Stops before the last gap, which takes whatever length is left over. The gaps of 3, 4 and 3
    // between the given points must not show in the spacing.
    for (int32_t i = 0; i + 2 < count; ++i) {
        EXPECT_LE(Gap(even, i), 1.05f) << i;
        EXPECT_GE(Gap(even, i), 0.98f) << i;
    }
    RpCurve_Destroy(even);
    RpCurve_Destroy(open);

    RpCurve* closed = Ring(8, 5.0f);
    ASSERT_NE(closed, nullptr);
    RpCurve* loop = ResampleCurve(closed, 2.0f);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->type, RP_CURVE_CLOSED);
    EXPECT_GE(RpCurve_CountPoints(loop), 10);
    RpCurve_Destroy(loop);
    RpCurve_Destroy(closed);

    // A curve with no length offers no distance to step along, so the result keeps the four points
    // as they were.
    const RwVec3 still[4] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
    RpCurve* point = RpCurve_Create(4, RP_CURVE_OPEN, still);
    ASSERT_NE(point, nullptr);
    RpCurve* copy = ResampleCurve(point, 1.0f);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(RpCurve_CountPoints(copy), 4);
    RpCurve_Destroy(copy);
    RpCurve_Destroy(point);
}

RwVec3 Eased(const RpCurve* curve, float t) {
    RwVec3 point{};
    RpCurve_Evaluate(curve, RP_CURVE_EASED, t, &point, nullptr);
    return point;
}

// The parameter where the curve passes nearest the point: a coarse scan,
// then a fine one around the best.
float ParameterOf(const RpCurve* curve, const RwVec3& point) {
    // The squared distance is smallest at the same place, so no root is needed.
    const auto distance = [&](float t) {
        const RwVec3 d = RwVec3_Sub(Eased(curve, t), point);
        return RwVec3_Dot(d, d);
    };
    float best = 0.0f;
    for (int i = 1; i <= 1000; ++i)
        if (distance(i / 1000.0f) < distance(best)) best = i / 1000.0f;
    // The middle of the fine scan is held apart, because best moves while the loop runs and would
    // shift the range with it. The scan covers 0.001 to either side in steps of 0.000001.
    const float centre = best;
    for (int i = -1000; i <= 1000; ++i) {
        const float t = centre + i * 0.000001f;
        if (distance(t) < distance(best)) best = t;
    }
    return best;
}

TEST_F(SceneHelperTest, ResampleCurveMergesAShortTailOfALoop) {
    // At this size the walk ends about half a spacing before the start.
    RpCurve* closed = Ring(12, 2.1f);
    ASSERT_NE(closed, nullptr);
    RpCurve* loop = ResampleCurve(closed, 1.0f);
    ASSERT_NE(loop, nullptr);
    const int32_t count = RpCurve_CountPoints(loop);
    ASSERT_GE(count, 3);
    // Takes in gaps 1 to count - 4, which for 15 points means 1 to 11. The gap before the last
    // point is judged on its own below.
    for (int32_t i = 1; i + 3 < count; ++i) {
        EXPECT_LE(Gap(loop, i), 1.01f) << i;
        EXPECT_GE(Gap(loop, i), 0.98f) << i;
    }
    // The last point is no regular step: it stands half way in parameter
    // between the last kept point and the end of the loop.
    EXPECT_GT(Gap(loop, count - 2), 1.05f);
    RwVec3 kept, last;
    RpCurve_GetPoint(loop, count - 2, &kept);
    RpCurve_GetPoint(loop, count - 1, &last);
    // The resampled curve stores points without parameters, so the kept point's parameter is
    // searched for on the source. If it were 0.9, the last point would stand at (0.9 + 1) / 2 =
    // 0.95.
    ExpectNear(last, Eased(closed, (ParameterOf(closed, kept) + 1.0f) / 2.0f), 1e-3f);
    RpCurve_Destroy(loop);
    RpCurve_Destroy(closed);
}

}  // namespace
}  // namespace test
