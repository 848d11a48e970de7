/*
 * Checks clumps and drawables in memory: world spheres, geometry references, pipelines, cloning,
 * iteration, rendering and engine stop. Most tests build a clump with MakeClump, take its
 * drawables in list order through Drawables, act on it and then look at reference counts, frames
 * and faults. The render tests replace pipes or callbacks with recording ones that write to the
 * global test::gRenderLog, which is reset before each test. A geometry's creation reference is
 * dropped once a drawable holds its own, so the expected counts are those of the drawables plus
 * any reference the test still keeps.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/camera.h"
#include "engine/core/render_pipe.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/light.h"
#include "tests/engine/world/render_recorder.h"
#include "tests/engine/world/world_builder.h"
#include "tests/engine/world/world_test.h"

namespace {

class ClumpTest : public test::WorldTest {
protected:
    // The base set-up runs first. The log is global, so without the reset, entries and a false
    // pipeResult from an earlier test would carry over.
    void SetUp() override {
        test::WorldTest::SetUp();
        test::gRenderLog = test::RenderLog{};
    }

    // A clump whose root frame has one child frame per drawable.
    RpClump* MakeClump(int drawables) {
        RpClump* clump = RpClump_Create();
        clump->xform = RwXform_Create();
        for (int i = 0; i < drawables; ++i) {
            RpDrawable* drawable = RpDrawable_Create();
            // Radii run 1, 2, 3 and so on, giving each drawable a geometry of its own with a
            // different size.
            RpGeomData* geometry = RpGeomData_CreateForRadius(float(i + 1));
            RpDrawable_SetGeometry(drawable, geometry, 0);
            // The drawable now has the only reference, which is why a clone later raises the count
            // to exactly 2.
            RpGeomData_Destroy(geometry);
            RwXform* frame = RwXform_Create();
            RwXform_AddChild(clump->xform, frame);
            RpDrawable_SetXform(drawable, frame);
            RpClump_AddDrawable(clump, drawable);
        }
        return clump;
    }

    // Takes a snapshot in iteration order, so tests can address drawables by index and go on using
    // the list while they change the clump.
    static std::vector<RpDrawable*> Drawables(RpClump* clump) {
        std::vector<RpDrawable*> list;
        RpClump_ForAllDrawables(
            clump,
            [](RpDrawable* drawable, void* data) {
                static_cast<std::vector<RpDrawable*>*>(data)->push_back(drawable);
                // A null answer would end the iteration, so the callback hands back the drawable
                // to reach the rest.
                return drawable;
            },
            &list);
        return list;
    }
};

// EXPECT_FLOAT_EQ allows a few units in the last place, which leaves room for rounding in
// transformed centres.
void ExpectSphere(const RwSphere& sphere, RwVec3 centre, float radius) {
    EXPECT_FLOAT_EQ(sphere.centre.x, centre.x);
    EXPECT_FLOAT_EQ(sphere.centre.y, centre.y);
    EXPECT_FLOAT_EQ(sphere.centre.z, centre.z);
    EXPECT_FLOAT_EQ(sphere.radius, radius);
}

TEST_F(ClumpTest, MorphSphereInterpolatesBetweenTargetsOrFallsBackToTargetZero) {
    // No vertices are needed, since the spheres are written by hand. A new geometry already has
    // target 0, so adding two returns 1, the index of the first new one, and leaves targets 0 to
    // 2.
    RpGeomData* geometry = RpGeomData_Create(0, 0, 0);
    ASSERT_EQ(RpGeomData_AddShapeTargets(geometry, 2), 1);
    geometry->shapeTargets[0].sphere = RwSphere{{0, 0, 0}, 1};
    geometry->shapeTargets[1].sphere = RwSphere{{2, 0, 0}, 3};
    geometry->shapeTargets[2].sphere = RwSphere{{4, 4, 0}, 5};
    RpDrawable* drawable = RpDrawable_Create();
    RpDrawable_SetGeometry(drawable, geometry, 0);
    RpGeomData_Destroy(geometry);

    struct Case {
        int16_t start, end;
        float position, duration;
        RwSphere expected;
    };
    // Halfway from target 1 to target 2 the centre is (2,0,0) + 0.5 * (2,4,0) = (3,2,0) and the
    // radius 3 + 0.5 * 2 = 4. The second case gets the same 0.5 from 1.0 / 2.0. An index outside 0
    // to 2 at either end gives target 0's sphere, with no blending.
    const Case cases[] = {
        {1, 2, 0.5f, 1.0f, {{3, 2, 0}, 4}},  // halfway
        {1, 2, 1.0f, 2.0f, {{3, 2, 0}, 4}},  // position over duration
        {2, 2, 0.5f, 1.0f, {{4, 4, 0}, 5}},  // one target: the start
        {1, 3, 0.5f, 1.0f, {{0, 0, 0}, 1}},  // end beyond the targets
        {5, 5, 0.0f, 1.0f, {{0, 0, 0}, 1}},  // both beyond
        {-1, 2, 0.5f, 1.0f, {{0, 0, 0}, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " -> " << c.end);
        drawable->interp.startTarget = c.start;
        drawable->interp.endTarget = c.end;
        drawable->interp.position = c.position;
        drawable->interp.duration = c.duration;
        // The fields are written directly, so the reciprocal must be kept in step with the
        // duration by hand.
        drawable->interp.recipDuration = 1.0f / c.duration;
        // Without the stale flag the sphere left by the previous case could be returned. The
        // getter recomputes it and clears the flag, which is checked below.
        drawable->interp.flags |= RP_MORPH_SPHERE_STALE;
        ExpectSphere(*RpDrawable_GetWorldSphere(drawable), c.expected.centre, c.expected.radius);
        EXPECT_EQ(drawable->interp.flags & RP_MORPH_SPHERE_STALE, 0);
    }
    RpDrawable_Destroy(drawable);
}

TEST_F(ClumpTest, WorldRadiusGrowsByTheLongestAxisOfAScaledFrame) {
    RpDrawable* drawable = test::MakeDrawable({5, 0, 0}, 2.0f, {1, 0, 0});
    RwXform* frame = drawable->object.xform;
    const RwVec3 yAxis{0, 1, 0};
    RwXform_Rotate(frame, &yAxis, 90.0f, RW_COMBINE_PRE);
    const RwSphere* sphere = RpDrawable_GetWorldSphere(drawable);
    // The expected centre comes from the local centre and the frame's world matrix, after the
    // rotation has been applied.
    RwVec3 centre;
    RwVec3_TransformPoint(&centre, &drawable->localSphere.centre, RwXform_GetWorldMatrix(frame));
    ExpectSphere(*sphere, centre, 2.0f);
    // The comparison is exact here: a radius multiplied by a computed axis length could be off in
    // the last bit.
    EXPECT_EQ(sphere->radius, 2.0f);  // orthonormal: the local radius as it is

    // The longest axis has scale 3, so the radius becomes 2 * 3 = 6 even though the other axes
    // grow less. The sphere is fetched again because the frame has changed since the last call.
    const RwVec3 scale{1, 3, 2};
    RwXform_Scale(frame, &scale, RW_COMBINE_PRE);
    RwVec3_TransformPoint(&centre, &drawable->localSphere.centre, RwXform_GetWorldMatrix(frame));
    ExpectSphere(*RpDrawable_GetWorldSphere(drawable), centre, 6.0f);
    test::DestroyDrawable(drawable);
}

TEST_F(ClumpTest, SetGeometryCountsReferencesAndTakesTheFirstTargetSphere) {
    RpGeomData* first = RpGeomData_CreateForRadius(1.0f);
    RpGeomData* second = RpGeomData_CreateForRadius(7.0f);
    RpDrawable* drawable = RpDrawable_Create();
    RpDrawable_SetGeometry(drawable, first, 0);
    // Setting the same geometry twice must not count twice: the count stays at one for the test
    // and one for the drawable.
    RpDrawable_SetGeometry(drawable, first, 0);
    EXPECT_EQ(first->refCount, 2);
    // With the keep flag the geometry is swapped and the references move, but the local sphere
    // still has the radius 1 of the first geometry.
    RpDrawable_SetGeometry(drawable, second, RP_DRAWABLE_KEEP_SPHERE);
    EXPECT_EQ(first->refCount, 1);
    EXPECT_EQ(second->refCount, 2);
    EXPECT_EQ(drawable->localSphere.radius, 1.0f);
    // Going back to the first geometry makes the next call a real change, and without the flag
    // that call takes over the radius of 7.
    RpDrawable_SetGeometry(drawable, first, 0);
    RpDrawable_SetGeometry(drawable, second, 0);
    EXPECT_EQ(RpDrawable_GetWorldSphere(drawable)->radius, 7.0f);
    RpDrawable_Destroy(drawable);
    EXPECT_EQ(second->refCount, 1);
    RpGeomData_Destroy(first);
    RpGeomData_Destroy(second);
}

TEST_F(ClumpTest, DrawableRendersThroughItsOwnPipelineElseTheDefaultOne) {
    RpDrawable* drawable = RpDrawable_Create();
    EXPECT_EQ(RpDrawable_Render(drawable), nullptr);  // no driver: no default pipeline

    RwRenderPipe* own = test::MakeRecordingPipe();
    RwRenderPipe* fallback = test::MakeRecordingPipe();
    // The default pipe is a field of the module, shared by every drawable that has no pipeline of
    // its own.
    RwRenderPipe_GetModule()->drawablePipe = fallback;
    EXPECT_EQ(RpDrawable_Render(drawable), drawable);
    drawable->pipeline = own;
    EXPECT_EQ(RpDrawable_Render(drawable), drawable);
    // The recording pipe now reports failure, and the drawable passes that on as null. The failed
    // run is still logged, so three runs are counted; the first call had no pipe and logged
    // nothing.
    test::gRenderLog.pipeResult = false;
    EXPECT_EQ(RpDrawable_Render(drawable), nullptr);
    EXPECT_EQ(test::gRenderLog.piped.size(), 3u);

    // The module must let go of the pipe before it is destroyed, or it would keep a dangling
    // pointer.
    RwRenderPipe_GetModule()->drawablePipe = nullptr;
    RpDrawable_Destroy(drawable);
    RwRenderPipe_Destroy(own);
    RwRenderPipe_Destroy(fallback);
}

TEST_F(ClumpTest, CloneReversesTheDrawablesSharesGeometryAndLeavesLightsAndCameras) {
    RpClump* clump = MakeClump(2);
    RpLight* light = RpLight_Create(RP_LIGHT_AMBIENT);
    RpClump_AddLight(clump, light);
    RwCamera* camera = RwCamera_Create();
    RpClump_AddCamera(clump, camera);
    const std::vector<RpDrawable*> source = Drawables(clump);

    RpClump* copy = RpClump_Clone(clump);
    ASSERT_NE(copy, nullptr);
    const std::vector<RpDrawable*> copies = Drawables(copy);
    ASSERT_EQ(copies.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        // Two drawables in reverse order: copy 0 matches source 1, and copy 1 matches source 0.
        const RpDrawable* original = source[1 - i];
        EXPECT_EQ(copies[i]->geometry, original->geometry);
        // One reference from the original drawable and one from its copy, as the geometry itself
        // isn't duplicated.
        EXPECT_EQ(copies[i]->geometry->refCount, 2);
        EXPECT_EQ(copies[i]->clump, copy);
        EXPECT_NE(copies[i]->object.xform, original->object.xform);
        EXPECT_EQ(RwXform_GetRoot(copies[i]->object.xform), copy->xform);
        EXPECT_EQ(RwXform_GetRoot(original->object.xform), clump->xform);  // roots restored
    }
    EXPECT_NE(copies[0]->object.xform, copies[1]->object.xform);
    EXPECT_EQ(RpClump_CountLights(copy), 0);
    int cameras = 0;
    // The comma expression counts the camera and then returns it, so the iteration would go on
    // past the first.
    RpClump_ForAllCameras(
        copy, [](RwCamera* c, void* n) { return ++*static_cast<int*>(n), c; }, &cameras);
    EXPECT_EQ(cameras, 0);
    EXPECT_EQ(RpLight_GetClump(light), clump);

    RpClump_Destroy(copy);
    // Destroying the copy gives back its references and leaves the source's geometry alive.
    EXPECT_EQ(source[0]->geometry->refCount, 1);
    RpClump_Destroy(clump);
}

TEST_F(ClumpTest, CloneFailsWithTwoFiveWhenADrawableHasNoFrame) {
    RpClump* clump = MakeClump(2);
    RpDrawable* frameless = RpDrawable_Create();
    RpClump_AddDrawable(clump, frameless);
    // Empties any fault already pending, so the one taken after the clone is the clone's own.
    TakeFault();
    EXPECT_EQ(RpClump_Clone(clump), nullptr);
    const RwFault fault = TakeFault();
    EXPECT_EQ(fault.owner, 2u);
    EXPECT_EQ(fault.code, 5u);
    // Index 1 is the middle of three drawables, which has a frame whichever way the list runs. Its
    // root shows that the failed clone left the source hierarchy intact.
    EXPECT_EQ(RwXform_GetRoot(Drawables(clump)[1]->object.xform), clump->xform);
    RpClump_Destroy(clump);
}

TEST_F(ClumpTest, ForAllDrawablesStopsAtNullAndLetsTheCallbackRemoveItsDrawable) {
    RpClump* clump = MakeClump(3);
    struct Visit {
        RpClump* clump;
        int calls;
    } visit{clump, 0};
    RpClump_ForAllDrawables(
        clump,
        [](RpDrawable* drawable, void* data) -> RpDrawable* {
            auto* v = static_cast<Visit*>(data);
            // The callback unlinks and frees the drawable it was given, so the iteration must have
            // fetched the next link before calling it.
            RpClump_RemoveDrawable(v->clump, drawable);
            RpDrawable_Destroy(drawable);
            // The second call answers null, so two of the three drawables are gone and one
            // remains.
            return ++v->calls == 2 ? nullptr : drawable;
        },
        &visit);
    EXPECT_EQ(visit.calls, 2);
    EXPECT_EQ(RpClump_CountDrawables(clump), 1);
    RpClump_Destroy(clump);

    RpClump* empty = RpClump_Create();
    EXPECT_EQ(RpClump_CountDrawables(empty), 0);
    RpClump_Destroy(empty);
}

TEST_F(ClumpTest, RenderRendersFlaggedDrawablesAndReportsAnyFailure) {
    RpClump* clump = MakeClump(3);
    const std::vector<RpDrawable*> drawables = Drawables(clump);
    for (RpDrawable* drawable : drawables) drawable->render = test::RecordDrawable;
    // Only the render bit of the middle drawable is cleared. The cast brings the complement, which
    // is computed as an int, back to the width of the flags.
    drawables[1]->object.flags &= uint8_t(~RP_DRAWABLE_RENDER);
    EXPECT_EQ(RpClump_Render(clump), clump);
    EXPECT_EQ(test::gRenderLog.drawables, (std::vector<const void*>{drawables[0], drawables[2]}));

    test::gRenderLog.drawables.clear();
    // Drawable 0 now fails, yet drawable 2 must still be rendered: both are logged, and only the
    // final result turns null.
    drawables[0]->render = test::FailDrawable;
    EXPECT_EQ(RpClump_Render(clump), nullptr);
    EXPECT_EQ(test::gRenderLog.drawables.size(), 2u);  // the failure stops nothing

    test::gRenderLog.drawables.clear();
    // With nothing flagged there is nothing to fail, so the result is still the clump and not
    // null.
    for (RpDrawable* drawable : drawables) drawable->object.flags = 0;
    EXPECT_EQ(RpClump_Render(clump), clump);
    EXPECT_TRUE(test::gRenderLog.drawables.empty());
    RpClump_Destroy(clump);
}

// The modules close in reverse order, lights before clumps: a clump still
// alive at stop must not reach its lights after they were swept.
TEST_F(ClumpTest, EngineStopsCleanlyWithAClumpHoldingLightsAndCameras) {
    RpClump* clump = MakeClump(2);
    RpClump_AddLight(clump, RpLight_Create(RP_LIGHT_POINT));
    RpClump_AddLight(clump, RpLight_Create(RP_LIGHT_AMBIENT));
    RpClump_AddCamera(clump, RwCamera_Create());
    // The clump is not destroyed first, so it, its drawables, both lights and the camera are all
    // still alive when the modules close.
    test::StopEngine();
}

}  // namespace
