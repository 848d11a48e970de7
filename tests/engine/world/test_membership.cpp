/*
 * Puts drawables, lights, cameras and clumps into a world and checks that the links between them
 * and its sectors stay right. Adding an object makes it a member; ties to the sectors it touches
 * are made later, when frames are synchronised or a camera update begins, which is why the tests
 * do one of these before counting ties. A camera update also gathers the visible sectors and makes
 * the camera's world current. Removal or destruction has to undo membership and ties together. The
 * last test sends a drawable's pipeline owner through a stream.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/camera.h"
#include "engine/core/fault.h"
#include "engine/core/link.h"
#include "engine/core/render_pipe.h"
#include "engine/core/stream.h"
#include "engine/core/xform.h"
#include "engine/world/camera_visibility.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/light.h"
#include "engine/world/render_claim.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "tests/engine/world/render_recorder.h"
#include "tests/engine/world/world_builder.h"
#include "tests/engine/world/world_test.h"
#include "tests/support/scripted_driver.h"

namespace {

// A world cut at x = 0 into a left and a right sector.
class MembershipTest : public test::WorldTest {
protected:
    void SetUp() override {
        test::WorldTest::SetUp();
        // The log is global, so drawings recorded by an earlier test would otherwise be counted
        // here.
        test::gRenderLog = test::RenderLog{};
        const RwBounds3 box = test::Cube(-10, 10);
        world = RpWorld_Create(&box);
        left = RpSectorNode_Sector(world->root);
        // The existing sector keeps the side below the plane and the split returns the new one
        // above it.
        right = test::SplitSector(world, left, RP_SPLIT_X, 0.0f);
    }
    void TearDown() override {
        // The world goes before the base teardown. Tests take their own objects out or destroy
        // them first, so it has no members left at this point.
        RpWorld_Destroy(world);
        test::WorldTest::TearDown();
    }

    // Lists the sectors found by the camera's latest update, in the order they were stored. It
    // gathers nothing itself, so a change to the camera shows only after another update.
    static std::vector<RpWorldSector*> Visible(RwCamera* camera) {
        std::vector<RpWorldSector*> list;
        RwCamera_ForAllVisibleSectors(
            camera,
            [](RpWorldSector* sector, void* data) {
                static_cast<std::vector<RpWorldSector*>*>(data)->push_back(sector);
                return sector;
            },
            &list);
        return list;
    }

    void Update(RwCamera* camera) {
        // A failed assertion leaves this helper only, not the calling test, and skips the end of
        // the update.
        ASSERT_EQ(RwCamera_BeginUpdate(camera), camera);
        RwCamera_EndUpdate(camera);
    }

    // A clump with a drawable, a point light and a camera, each on a child
    // frame of the clump's root.
    static RpClump* MakeClump() {
        RpClump* clump = RpClump_Create();
        clump->xform = RwXform_Create();
        // Centred on the cut with radius 1, so it reaches from x = -1 to 1 and touches both
        // sectors, as does the light below.
        RpDrawable* drawable = test::MakeDrawable({0, 0, 0}, 1.0f);
        RwXform_AddChild(clump->xform, drawable->object.xform);
        RpClump_AddDrawable(clump, drawable);
        RpLight* light = RpLight_Create(RP_LIGHT_POINT);
        RpLight_SetRadius(light, 1.0f);
        RwXform* lightFrame = RwXform_Create();
        RwXform_AddChild(clump->xform, lightFrame);
        RwAttachable_SetXform(&light->object, lightFrame);
        RpClump_AddLight(clump, light);
        RwCamera* camera = RwCamera_Create();
        RwAttachable_SetXform(&camera->object, clump->xform);
        RpClump_AddCamera(clump, camera);
        return clump;
    }

    // T comes first so that callers name just the member type; the walk function and its object
    // are deduced. The result keeps the order of the walk.
    template <typename T, typename ForAll, typename Object>
    static std::vector<T*> Members(Object* object, ForAll forAll) {
        std::vector<T*> list;
        // The lambda captures nothing, since it has to convert to a plain function pointer; the
        // list travels through the data argument instead.
        forAll(
            object,
            [](T* member, void* data) {
                static_cast<std::vector<T*>*>(data)->push_back(member);
                return member;
            },
            &list);
        return list;
    }

    RpWorld* world = nullptr;
    RpWorldSector* left = nullptr;
    RpWorldSector* right = nullptr;
};

TEST_F(MembershipTest, StraddlingDrawableIsTiedToBothSidesAndRenderedOncePerUpdate) {
    // Spans x = -1 to 1, so it belongs to both sectors and could be drawn once from each.
    RpDrawable* straddling = test::MakeDrawable({0, 0, 2}, 1.0f);
    RpDrawable* behind = test::MakeDrawable({-3, 0, -8}, 0.5f);  // tied, but behind the camera
    for (RpDrawable* drawable : {straddling, behind}) {
        drawable->render = test::RecordDrawable;
        RpWorld_AddDrawable(world, drawable);
    }
    RwCamera* camera = test::MakeCamera({0, 0, -5});
    RpWorld_AddCamera(world, camera);

    // Two renders over two sectors give the drawable four chances per update, yet the log may gain
    // one entry. The second update shows that the guard is per update and not for good.
    for (int update = 0; update < 2; ++update) {
        ASSERT_EQ(RwCamera_BeginUpdate(camera), camera);
        RpWorld_Render(world);
        RpWorld_Render(world);
        RwCamera_EndUpdate(camera);
    }
    EXPECT_EQ(test::CountLinks(&straddling->sectorTies), 2);
    // The left sector holds both drawables; the one at x = -3 with radius 0.5 ends at -2.5 and
    // never reaches the right one.
    EXPECT_EQ(test::CountLinks(&left->drawableTies), 2);
    EXPECT_EQ(test::CountLinks(&right->drawableTies), 1);
    EXPECT_EQ(test::gRenderLog.drawables, (std::vector<const void*>{straddling, straddling}));

    for (RpDrawable* drawable : {straddling, behind}) {
        RpWorld_RemoveDrawable(world, drawable);
        // Removal drops the ties at once, without waiting for the next synchronisation.
        EXPECT_TRUE(RwLink_IsEmpty(&drawable->sectorTies));
        test::DestroyDrawable(drawable);
    }
    EXPECT_TRUE(RwLink_IsEmpty(&left->drawableTies));
    RpWorld_RemoveCamera(world, camera);
    test::DestroyCamera(camera);
}

TEST_F(MembershipTest, VisibleSectorsFollowTheRenderOrderAndLeaveOutWhatTheFrustumMisses) {
    // Replaces the fixture's world with one cut along z. It stays in the same member so that
    // TearDown destroys it; left and right point into the old world and must not be used in this
    // test.
    RpWorld_Destroy(world);
    const RwBounds3 box = test::Cube(-10, 10);
    world = RpWorld_Create(&box);
    RpWorldSector* nearSide = RpSectorNode_Sector(world->root);
    // The camera at z = -5 stands in the half below z = 0 and looks towards the other one.
    RpWorldSector* farSide = test::SplitSector(world, nearSide, RP_SPLIT_Z, 0.0f);
    RwCamera* camera = test::MakeCamera({0, 0, -5});
    RpWorld_AddCamera(world, camera);
    auto& driver = test::ScriptedDriver::Get();

    struct Case {
        int32_t order;
        std::vector<RpWorldSector*> visible;
        int32_t frontToBack;
    };
    const Case cases[] = {{RP_RENDER_BACK_TO_FRONT, {farSide, nearSide}, 0},
                          {RP_RENDER_FRONT_TO_BACK, {nearSide, farSide}, 1}};
    for (const Case& c : cases) {
        world->renderOrder = c.order;
        // Setting the order on the world does not touch the camera, so its frame is marked dirty
        // to have the sectors gathered afresh.
        RwXform_MarkDirty(camera->object.xform);
        // Leaves just the driver calls of this one update to be counted.
        driver.calls.clear();
        Update(camera);
        EXPECT_EQ(Visible(camera), c.visible) << c.order;
        int hints = 0;
        for (const test::DriverCall& call : driver.calls) {
            // The update must make exactly one such call that is not a request, carrying 1 for
            // front to back and 0 for back to front.
            if (call.request || call.code != 22) continue;
            ++hints;
            EXPECT_EQ(call.c, c.frontToBack);
        }
        EXPECT_EQ(hints, 1);
    }

    // Two units from z = -5 stop short of z = 0, where the far sector begins, so only the near one
    // remains.
    RwCamera_SetFarClip(camera, 2.0f);  // ends at z = -3
    Update(camera);
    EXPECT_EQ(Visible(camera), std::vector<RpWorldSector*>{nearSide});
    RpWorld_RemoveCamera(world, camera);
    // Leaving the world also empties the list of visible sectors, so the camera keeps no pointers
    // to sectors it no longer belongs to.
    EXPECT_TRUE(Visible(camera).empty());
    test::DestroyCamera(camera);
}

TEST_F(MembershipTest, RemovingWhatIsInNoWorld) {
    RpClump* clump = RpClump_Create();
    // Clears any fault still pending, so that the one checked next comes from the removal.
    TakeFault();
    EXPECT_EQ(RpWorld_RemoveClump(world, clump), nullptr);
    RwFault fault = TakeFault();
    EXPECT_EQ(fault.owner, 2u);
    EXPECT_EQ(fault.code, 4u);
    RpClump_Destroy(clump);

    RwCamera* camera = RwCamera_Create();
    EXPECT_EQ(RpWorld_RemoveCamera(world, camera), nullptr);
    // For a camera in no world the null answer comes without a fault, unlike the clump above.
    EXPECT_EQ(TakeFault().code, RW_FAULT_EMPTY);
    RwCamera_Destroy(camera);
}

TEST_F(MembershipTest, CloneJoinsTheWorldAndRemovalTakesEveryMemberOut) {
    RpClump* clump = MakeClump();
    // One call brings in the members as well: the drawable, light and camera all answer this world
    // afterwards.
    RpWorld_AddClump(world, clump);
    RpDrawable* drawable = Members<RpDrawable>(clump, RpClump_ForAllDrawables)[0];
    RpLight* light = Members<RpLight>(clump, RpClump_ForAllLights)[0];
    RwCamera* camera = Members<RwCamera>(clump, RpClump_ForAllCameras)[0];
    EXPECT_EQ(RpDrawable_GetWorld(drawable), world);
    EXPECT_EQ(RpLight_GetWorld(light), world);
    EXPECT_EQ(RwCamera_GetWorld(camera), world);
    // Ties and visible sectors come into being during the update, so they cannot be checked before
    // it.
    Update(camera);
    EXPECT_EQ(test::CountLinks(&drawable->sectorTies), 2);
    EXPECT_EQ(test::CountLinks(&light->sectorTies), 2);
    EXPECT_GT(RpCameraWorld_Ext(camera)->count, 0);

    RpClump* copy = RpClump_Clone(clump);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(RpClump_GetWorld(copy), world);
    EXPECT_EQ(world->numClumps, 2);
    // The copied drawable has joined too, and not just the clump around it.
    EXPECT_EQ(RpDrawable_GetWorld(Members<RpDrawable>(copy, RpClump_ForAllDrawables)[0]), world);
    // The walk gives the clump added last first.
    EXPECT_EQ((Members<RpClump>(world, RpWorld_ForAllClumps)),
              (std::vector<RpClump*>{copy, clump}));

    EXPECT_EQ(RpWorld_RemoveClump(world, clump), world);
    EXPECT_EQ(world->numClumps, 1);
    EXPECT_EQ(RpClump_GetWorld(clump), nullptr);
    // The clump still owns its members after leaving the world, so these pointers stay valid until
    // it is destroyed.
    EXPECT_EQ(RpDrawable_GetWorld(drawable), nullptr);
    EXPECT_TRUE(RwLink_IsEmpty(&drawable->sectorTies));
    EXPECT_EQ(RpLight_GetWorld(light), nullptr);
    EXPECT_TRUE(RwLink_IsEmpty(&light->sectorTies));
    // The copy is still in the world at this point, so the empty list also shows that cloning
    // brought in no light.
    EXPECT_TRUE(Members<RpLight>(world, RpWorld_ForAllLights).empty());
    EXPECT_EQ(RwCamera_GetWorld(camera), nullptr);
    EXPECT_EQ(RpCameraWorld_Ext(camera)->count, 0);
    RpWorld_RemoveClump(world, copy);
    RpClump_Destroy(copy);
    RpClump_Destroy(clump);
}

// A clone already joined its source's world, so adding it there again (as a
// caller placing a copy does) must not link it twice; another world takes
// the clump and all its members from the first.
TEST_F(MembershipTest, AClumpIsInOneWorldAtMost) {
    RpClump* clump = MakeClump();
    RpWorld_AddClump(world, clump);
    RpClump* copy = RpClump_Clone(clump);
    ASSERT_NE(copy, nullptr);
    // Adding a clump to the world it is already in reports success but changes neither the count
    // nor the order.
    EXPECT_EQ(RpWorld_AddClump(world, copy), world);
    EXPECT_EQ(RpWorld_AddClump(world, clump), world);
    ASSERT_EQ(world->numClumps, 2);
    EXPECT_EQ((Members<RpClump>(world, RpWorld_ForAllClumps)),
              (std::vector<RpClump*>{copy, clump}));
    RpLight* light = Members<RpLight>(clump, RpClump_ForAllLights)[0];
    EXPECT_EQ((Members<RpLight>(world, RpWorld_ForAllLights)), (std::vector<RpLight*>{light}));

    const RwBounds3 box = test::Cube(-10, 10);
    RpWorld* other = RpWorld_Create(&box);
    // No removal comes first: adding to another world has to take the clump out of the old one.
    EXPECT_EQ(RpWorld_AddClump(other, clump), other);
    ASSERT_EQ(world->numClumps, 1);
    // The copy stays behind, since moving a clump does not move its clones.
    EXPECT_EQ((Members<RpClump>(world, RpWorld_ForAllClumps)), (std::vector<RpClump*>{copy}));
    EXPECT_TRUE(Members<RpLight>(world, RpWorld_ForAllLights).empty());
    ASSERT_EQ(other->numClumps, 1);
    EXPECT_EQ(RpClump_GetWorld(clump), other);
    EXPECT_EQ(RpLight_GetWorld(light), other);
    EXPECT_EQ(RpDrawable_GetWorld(Members<RpDrawable>(clump, RpClump_ForAllDrawables)[0]), other);
    EXPECT_EQ(RwCamera_GetWorld(Members<RwCamera>(clump, RpClump_ForAllCameras)[0]), other);

    // Both clumps are destroyed while still members, each in a different world, and each world has
    // to count down to 0.
    RpClump_Destroy(copy);
    RpClump_Destroy(clump);
    EXPECT_EQ(world->numClumps, 0);
    EXPECT_EQ(other->numClumps, 0);
    RpWorld_Destroy(other);
}

TEST_F(MembershipTest, ClumpsAndLightsDestroyedInAWorldLeaveIt) {
    RpClump* clump = MakeClump();
    RpWorld_AddClump(world, clump);
    // Brings ties up to date first, so that destruction has to deal with settled members and not
    // just with fresh ones.
    RwXform_SyncDirty();
    RpClump_Destroy(clump);
    EXPECT_EQ(world->numClumps, 0);
    EXPECT_TRUE(Members<RpClump>(world, RpWorld_ForAllClumps).empty());
    EXPECT_TRUE(Members<RpLight>(world, RpWorld_ForAllLights).empty());
    EXPECT_TRUE(RwLink_IsEmpty(&left->drawableTies));

    RpLight* light = RpLight_Create(RP_LIGHT_POINT);
    // Radius 3 around the origin reaches across the cut, which puts one tie on the left sector.
    RpLight_SetRadius(light, 3.0f);
    RwXform* frame = RwXform_Create();
    RwAttachable_SetXform(&light->object, frame);
    RpWorld_AddLight(world, light);
    RwXform_SyncDirty();
    EXPECT_EQ(test::CountLinks(&left->lightTies), 1);
    // Destroyed without being removed first; the destruction has to unlink it from the world and
    // from its sectors.
    RpLight_Destroy(light);
    // The light does not own its frame, so the test destroys it separately.
    RwXform_Destroy(frame);
    EXPECT_TRUE(Members<RpLight>(world, RpWorld_ForAllLights).empty());
    EXPECT_TRUE(RwLink_IsEmpty(&left->lightTies));
}

TEST_F(MembershipTest, MovedPositionalLightIsRetiedAndGlobalLightsHaveNoTies) {
    RpLight* point = RpLight_Create(RP_LIGHT_POINT);
    RpLight* ambient = RpLight_Create(RP_LIGHT_AMBIENT);
    RwXform* pointFrame = RwXform_Create();
    RwXform* ambientFrame = RwXform_Create();
    RwAttachable_SetXform(&point->object, pointFrame);
    RwAttachable_SetXform(&ambient->object, ambientFrame);
    RpLight_SetRadius(point, 1.0f);
    const RwVec3 west{-5, 0, 0};
    RwXform_Translate(pointFrame, &west, RW_COMBINE_REPLACE);
    RpWorld_AddLight(world, point);
    RpWorld_AddLight(world, ambient);

    struct Step {
        RwVec3 position;
        float radius;
        int leftTies, rightTies;
    };
    // At x = -5 with radius 1 the light spans -6 to -4, left only; at x = 5 it spans 4 to 6, right
    // only. With radius 6 it spans -1 to 11 and crosses the cut.
    const Step steps[] = {
        {{-5, 0, 0}, 1.0f, 1, 0}, {{5, 0, 0}, 1.0f, 0, 1}, {{5, 0, 0}, 6.0f, 1, 1}};
    for (const Step& step : steps) {
        // Replacing makes each position absolute; otherwise the moves would add up.
        RwXform_Translate(pointFrame, &step.position, RW_COMBINE_REPLACE);
        // In the last step the position is unchanged and just the radius grows, so the new left
        // tie has to come from the larger reach.
        RpLight_SetRadius(point, step.radius);
        RwXform_SyncDirty();
        EXPECT_EQ(test::CountLinks(&left->lightTies), step.leftTies)
            << step.position.x << " " << step.radius;
        EXPECT_EQ(test::CountLinks(&right->lightTies), step.rightTies);
    }
    // An ambient light has no position that matters, so it is tied to no sector even though it has
    // a frame and has been synchronised.
    EXPECT_TRUE(RwLink_IsEmpty(&ambient->sectorTies));

    for (RpLight* light : {point, ambient}) {
        RpWorld_RemoveLight(world, light);
        // Read before the light is destroyed, because the pointer lives in the light.
        RwXform* frame = light->object.xform;
        RpLight_Destroy(light);
        RwXform_Destroy(frame);
    }
    EXPECT_TRUE(RwLink_IsEmpty(&right->lightTies));
}

// The world's extension replaces a light's sync function and remembers the previous one, which it
// calls in turn. This test swaps the remembered function for one that fails and expects the hook
// to pass the failure on.
TEST_F(MembershipTest, LightSyncHookAnswersNullWhenTheSavedSyncFails) {
    RpLight* light = RpLight_Create(RP_LIGHT_POINT);
    RpWorld_AddLight(world, light);
    const int32_t offset = RwExtensionTable_GetOffset(RpLight_ExtensionTable(), 0x509);
    // Extension data lies inside the light's own memory, at the offset found through its
    // identifier.
    auto* ext = reinterpret_cast<RpLightWorldExt*>(reinterpret_cast<char*>(light) + offset);
    const RwSyncFn saved = ext->savedSync;
    // The written return type is needed: a bare nullptr would give the lambda a type that does not
    // convert to the function pointer.
    ext->savedSync = [](RwAttachable*) -> RwAttachable* { return nullptr; };
    TakeFault();
    EXPECT_EQ(light->object.sync(&light->object), nullptr);
    EXPECT_EQ(TakeFault().code, RW_ERR_NULL_ARG);
    ext->savedSync = saved;
    EXPECT_EQ(light->object.sync(&light->object), &light->object);
    RpWorld_RemoveLight(world, light);
    RpLight_Destroy(light);
}

TEST_F(MembershipTest, CameraUpdateMakesItsWorldCurrentAndAdvancesTheRenderCounter) {
    EXPECT_EQ(RwEngine->renderFrameCounter, 1);
    RwCamera* camera = test::MakeCamera({0, 0, -5});
    RpWorld_AddCamera(world, camera);
    ASSERT_EQ(RwCamera_BeginUpdate(camera), camera);
    EXPECT_EQ(RwEngine->currentWorld, world);
    // Beginning an update raises the counter from 1 to 2; ending it does not change it, as the 3
    // after the next begin shows.
    EXPECT_EQ(RwEngine->renderFrameCounter, 2);
    RwCamera_EndUpdate(camera);
    EXPECT_EQ(RwEngine->currentWorld, nullptr);

    RpWorld_RemoveCamera(world, camera);
    ASSERT_EQ(RwCamera_BeginUpdate(camera), camera);
    // A camera in no world can still begin an update: the current world stays null while the
    // counter advances all the same.
    EXPECT_EQ(RwEngine->currentWorld, nullptr);
    EXPECT_EQ(RwEngine->renderFrameCounter, 3);
    RwCamera_EndUpdate(camera);
    test::DestroyCamera(camera);
}

TEST_F(MembershipTest, VisibleArrayGrowsAndKeepsWhatItFoundWhenMemoryRunsOut) {
    RpWorldSector* last = right;
    // Each pass cuts the rightmost sector again, at x = 0.15, 0.30 and so on up to 8.70, inside
    // the world's edge at 10. With the two sectors of the fixture that makes 60.
    for (int i = 0; i < 58; ++i)
        last = test::SplitSector(world, last, RP_SPLIT_X, 0.15f * float(i + 1));
    RwCamera* wide = test::MakeCamera({0, 0, -30}, 60.0f);
    RpWorld_AddCamera(world, wide);
    Update(wide);
    EXPECT_EQ(RpCameraWorld_Ext(wide)->count, 60);

    RwCamera* narrow = test::MakeCamera({0, 0, -30}, 60.0f);
    // Through this narrow window the first update finds fewer than 50 sectors, so its array is
    // allocated but does not have to grow.
    const RwVec2 slit{0.005f, 0.005f};
    RwCamera_SetViewWindow(narrow, &slit);
    RpWorld_AddCamera(world, narrow);
    Update(narrow);
    ASSERT_LT(RpCameraWorld_Ext(narrow)->count, 50);
    const RwVec2 full{1, 1};
    // The full window now sees all 60 sectors, as the wide camera did, while the array has room
    // for 50.
    RwCamera_SetViewWindow(narrow, &full);
    TakeFault();
    test::TestMemory::RefuseAll();
    Update(narrow);
    test::TestMemory::RefuseNothing();
    // The sectors that fitted are kept when growth fails, so the camera still has a usable list,
    // and the shortage is reported as a fault.
    EXPECT_EQ(RpCameraWorld_Ext(narrow)->count, 50);
    EXPECT_EQ(TakeFault().code, RW_ERR_NO_MEMORY);

    for (RwCamera* camera : {wide, narrow}) {
        RpWorld_RemoveCamera(world, camera);
        test::DestroyCamera(camera);
    }
}

// The pipeline owner a drawable is written with comes back as the claim for
// its reader; a drawable without a claiming pipeline writes no claim.
TEST_F(MembershipTest, RenderClaimCarriesThePipelineOwnerThroughAStream) {
    RpDrawable* drawable = RpDrawable_Create();
    RwExtensionTable* table = RpDrawable_ExtensionTable();
    // Closing the stream hands its buffer over to the caller, who has to free it through the
    // kernel.
    const auto write = [&] {
        RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_WRITE, nullptr);
        EXPECT_TRUE(RwExtensionTable_WriteChunk(table, stream, drawable));
        RwStreamMemory memory{};
        RwByteStream_Close(stream, &memory);
        return memory;
    };
    RwStreamMemory unclaimed = write();
    EXPECT_EQ(unclaimed.size, 12u);  // an empty extension chunk
    RwKernel_Free(unclaimed.buffer);

    RwRenderPipe* pipe = test::MakeRecordingPipe();
    // The tag and the reserved value are what the claim has to carry; they come back below as
    // ownerId and extra.
    pipe->tag = 0x116;
    pipe->reserved = 3;
    drawable->pipeline = pipe;
    RwStreamMemory claimed = write();
    // The extension chunk's header, the header of the claim inside it and two 4-byte words, 32
    // bytes in all.
    ASSERT_EQ(claimed.size, 12u + 12u + 8u);
    RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, &claimed);
    RpDrawable* reader = RpDrawable_Create();
    EXPECT_TRUE(RwExtensionTable_ReadChunk(table, stream, reader));
    RwByteStream_Close(stream, nullptr);
    RpRenderClaim claim{};
    // Taking needs no drawable: reading leaves the claim pending in one shared place until someone
    // collects it.
    ASSERT_TRUE(RpRenderClaim_Take(&claim));
    EXPECT_EQ(claim.ownerId, 0x116u);
    EXPECT_EQ(claim.extra, 3u);
    // A claim can be taken once, so it cannot be picked up again for another object.
    EXPECT_FALSE(RpRenderClaim_Take(&claim));

    // Freed only after the read stream over this buffer has been closed.
    RwKernel_Free(claimed.buffer);
    RpDrawable_Destroy(reader);
    RpDrawable_Destroy(drawable);
    // Destroyed last, since the drawable pointed to it until now.
    RwRenderPipe_Destroy(pipe);
}

}  // namespace
