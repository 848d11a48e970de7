/*
 * Builds small worlds in memory and checks creation, sector and light walks, rendering, sector
 * meshes, tree boxes and the lookup of a sector's world. The fixture gives each test a one-sector
 * world from -10 to 10 on each axis and a cleared global render log, which recording callbacks and
 * pipelines fill for the test to compare. Larger trees come from test::SplitSector, which keeps
 * the given sector as the left side and returns the new right one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/render_pipe.h"
#include "engine/core/stream.h"
#include "engine/world/light.h"
#include "engine/world/mesh_set.h"
#include "engine/world/sector_walk.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "tests/engine/world/render_recorder.h"
#include "tests/engine/world/world_builder.h"
#include "tests/engine/world/world_test.h"

namespace {

class RpWorldTest : public test::WorldTest {
protected:
    void SetUp() override {
        test::WorldTest::SetUp();
        test::gRenderLog = test::RenderLog{};
        const RwBounds3 box = test::Cube(-10, 10);
        world = RpWorld_Create(&box);
        ASSERT_NE(world, nullptr);
    }
    void TearDown() override {
        // The pointer is null when creation failed in SetUp, since TearDown still runs then, or
        // when a test has destroyed the world itself.
        if (world) RpWorld_Destroy(world);
        test::WorldTest::TearDown();
    }

    RpWorldSector* Root() { return RpSectorNode_Sector(world->root); }

    static std::vector<RpWorldSector*> Sectors(RpWorld* w) {
        std::vector<RpWorldSector*> list;
        // The lambda captures nothing, so it can be passed as a plain function pointer, and the
        // list travels through the data argument. Returning the sector keeps the walk going.
        RpWorld_ForAllSectors(
            w,
            [](RpWorldSector* sector, void* data) {
                static_cast<std::vector<RpWorldSector*>*>(data)->push_back(sector);
                return sector;
            },
            &list);
        return list;
    }

    // Renders the world once through a camera at (0, 0, -5) looking along +z.
    void RenderOnce() {
        RwCamera* camera = test::MakeCamera({0, 0, -5});
        // The camera belongs to the world for this one frame and is taken out before it is
        // destroyed, so the world keeps no pointer to it.
        RpWorld_AddCamera(world, camera);
        ASSERT_EQ(RwCamera_BeginUpdate(camera), camera);
        RpWorld_Render(world);
        RwCamera_EndUpdate(camera);
        RpWorld_RemoveCamera(world, camera);
        test::DestroyCamera(camera);
    }

    // Drawing is replaced by the recorder, so a rendered drawable shows up in the log. The caller
    // has to pair this with RemoveDrawable, as TearDown does not know about drawables.
    RpDrawable* AddDrawable(RwVec3 position, float radius) {
        RpDrawable* drawable = test::MakeDrawable(position, radius);
        drawable->render = test::RecordDrawable;
        RpWorld_AddDrawable(world, drawable);
        return drawable;
    }

    void RemoveDrawable(RpDrawable* drawable) {
        RpWorld_RemoveDrawable(world, drawable);
        test::DestroyDrawable(drawable);
    }

    RpWorld* world = nullptr;
};

TEST_F(RpWorldTest, CreatedWorldHasOneEmptySectorAndStillRendersItsTiedDrawables) {
    ASSERT_TRUE(RpSectorNode_IsSector(world->root));
    RpWorldSector* sector = Root();
    const RwBounds3 box = test::Cube(-10, 10);
    for (const RwBounds3* b : {&sector->treeBox, &sector->geometryBox, &world->box}) {
        EXPECT_EQ(b->minimum.x, box.minimum.x);
        EXPECT_EQ(b->maximum.z, box.maximum.z);
    }
    EXPECT_EQ(sector->numTriangles, 0);
    // Even a sector without triangles has a mesh set.
    EXPECT_NE(sector->meshSet, nullptr);
    EXPECT_EQ(world->renderOrder, RP_RENDER_BACK_TO_FRONT);
    EXPECT_EQ(RpWorldSector_GetWorld(sector), world);
    EXPECT_EQ(Sectors(world).size(), 1u);

    // At z = 2 the drawable lies 7 units in front of the camera. It must be drawn although its
    // sector has no triangles of its own.
    RpDrawable* drawable = AddDrawable({0, 0, 2}, 1.0f);
    RenderOnce();
    EXPECT_EQ(test::gRenderLog.drawables, std::vector<const void*>{drawable});
    RemoveDrawable(drawable);
}

TEST_F(RpWorldTest, ForAllSectorsGoesLeftFirstAndStopsAtNull) {
    RpWorldSector* a = Root();
    // The first split puts b to the right of a; the second splits a's side again and puts c there.
    // Going left first therefore meets a, then c, then b.
    RpWorldSector* b = test::SplitSector(world, a, RP_SPLIT_X, 0.0f);
    RpWorldSector* c = test::SplitSector(world, a, RP_SPLIT_Y, 0.0f);
    EXPECT_EQ(Sectors(world), (std::vector<RpWorldSector*>{a, c, b}));

    int visits = 0;
    RpWorld_ForAllSectors(
        world,
        [](RpWorldSector* sector, void* data) -> RpWorldSector* {
            // The counter is raised before the comparison, so the second call answers null and the
            // third sector is not reached.
            return ++*static_cast<int*>(data) == 2 ? nullptr : sector;
        },
        &visits);
    EXPECT_EQ(visits, 2);
    for (RpWorldSector* sector : {a, b, c}) EXPECT_EQ(RpWorldSector_GetWorld(sector), world);
}

TEST_F(RpWorldTest, ForAllLightsVisitsGlobalLightsBeforeLocalOnes) {
    // Local and global kinds alternate here. Ambient and directional lights must still come back
    // together ahead of point and spot, whatever the order in which they were added.
    const uint8_t kinds[] = {RP_LIGHT_POINT, RP_LIGHT_AMBIENT, RP_LIGHT_SPOT, RP_LIGHT_DIRECTIONAL};
    std::vector<RpLight*> lights;
    for (uint8_t kind : kinds) {
        lights.push_back(RpLight_Create(kind));
        RpWorld_AddLight(world, lights.back());
    }
    std::vector<uint8_t> visited;
    RpWorld_ForAllLights(
        world,
        [](RpLight* light, void* data) {
            static_cast<std::vector<uint8_t>*>(data)->push_back(light->object.subtype);
            return light;
        },
        &visited);
    // Each list runs newest first.
    EXPECT_EQ(visited, (std::vector<uint8_t>{RP_LIGHT_DIRECTIONAL, RP_LIGHT_AMBIENT, RP_LIGHT_SPOT,
                                             RP_LIGHT_POINT}));
    for (RpLight* light : lights) {
        RpWorld_RemoveLight(world, light);
        RpLight_Destroy(light);
    }
}

TEST_F(RpWorldTest, NullSectorCallbackSuppressesOnlyThatSectorsDrawables) {
    RpWorldSector* left = Root();
    RpWorldSector* right = test::SplitSector(world, left, RP_SPLIT_X, 0.0f);
    // With a radius of 0.5 the drawables span -3.5 to -2.5 and 2.5 to 3.5 on x. Neither touches
    // the plane at 0, so it is clear which sector each one is drawn from.
    RpDrawable* inLeft = AddDrawable({-3, 0, 2}, 0.5f);
    RpDrawable* inRight = AddDrawable({3, 0, 2}, 0.5f);
    // Static, because a lambda that is passed as a function pointer cannot capture a local
    // variable but may name a static one.
    static RpWorldSector* suppressed;
    suppressed = left;
    RpWorld_SetSectorRenderCallback(world, [](RpWorldSector* sector) -> RpWorldSector* {
        test::RecordSector(sector);
        return sector == suppressed ? nullptr : sector;
    });
    RenderOnce();
    // Both sectors reach the callback; the null answer takes effect afterwards, on the drawables
    // of the left one.
    EXPECT_EQ(test::gRenderLog.sectors.size(), 2u);
    EXPECT_EQ(test::gRenderLog.drawables, std::vector<const void*>{inRight});

    // Passing null brings back the default callback instead of leaving the world without one.
    RpWorld_SetSectorRenderCallback(world, nullptr);
    EXPECT_EQ(world->sectorRender, RpWorldSector_DefaultRender);
    (void)right;
    RemoveDrawable(inLeft);
    RemoveDrawable(inRight);
}

TEST_F(RpWorldTest, DefaultSectorRenderRunsTheSectorsThenTheWorldsThenTheDefaultPipeline) {
    RpWorldSector* empty = Root();
    RpWorldSector* sector = test::SplitSector(world, empty, RP_SPLIT_X, 0.0f);
    test::GiveTriangles(world, sector, 2);
    // Sectors are rendered here without a camera update, so the test sets the current world by
    // hand and clears it at the end.
    RwEngine->currentWorld = world;
    EXPECT_EQ(RpWorldSector_DefaultRender(empty), empty);     // no triangles: nothing to run
    EXPECT_EQ(RpWorldSector_DefaultRender(sector), nullptr);  // no pipeline at all

    RwRenderPipe* pipes[] = {test::MakeRecordingPipe(0), test::MakeRecordingPipe(1),
                             test::MakeRecordingPipe(2)};
    // Pipelines are set from the most general to the most specific: the module's, the world's,
    // then the sector's. Each new one must take over although the earlier ones are still set.
    RwRenderPipe_GetModule()->sectorPipe = pipes[0];
    EXPECT_EQ(RpWorldSector_DefaultRender(sector), sector);
    world->pipeline = pipes[1];
    EXPECT_EQ(RpWorldSector_Render(sector), sector);
    sector->pipeline = pipes[2];
    EXPECT_EQ(RpWorldSector_DefaultRender(sector), sector);
    // The recorder logs the run before it reports failure, which is why "third" appears twice
    // below. A failed pipeline turns the render's answer into null.
    test::gRenderLog.pipeResult = false;
    EXPECT_EQ(RpWorldSector_DefaultRender(sector), nullptr);
    EXPECT_EQ(test::gRenderLog.pipes,
              (std::vector<std::string>{"first", "second", "third", "third"}));
    EXPECT_EQ(test::gRenderLog.piped, std::vector<const void*>(4, sector));

    // Both are engine-wide settings that would outlast this test; the module's would also still
    // point at a pipeline destroyed below.
    RwEngine->currentWorld = nullptr;
    RwRenderPipe_GetModule()->sectorPipe = nullptr;
    for (RwRenderPipe* pipe : pipes) RwRenderPipe_Destroy(pipe);
}

TEST_F(RpWorldTest, SectorMeshesIndexTheWorldListAndRefuseBadTriangles) {
    RpWorldSector* sector = Root();
    test::GiveTriangles(world, sector, 2);
    ASSERT_NE(sector->meshSet, nullptr);
    EXPECT_EQ(sector->meshSet->numMeshes, 1);
    // Two triangles with three indices each.
    EXPECT_EQ(sector->meshSet->totalIndices, 6u);
    EXPECT_EQ(sector->meshSet->meshes[0].material, world->matList.materials[0]);

    sector->triangles[1].material = 1;  // past the one material
    // The old set is dropped first, so that the null check at the end shows that the refused build
    // left nothing behind.
    RpMeshSet_Destroy(sector->meshSet);
    sector->meshSet = nullptr;
    TakeFault();
    EXPECT_EQ(RpWorld_BuildSectorMeshes(world), nullptr);
    EXPECT_EQ(TakeFault().code, RW_ERR_BAD_VALUE);
    EXPECT_EQ(sector->meshSet, nullptr);
}

TEST_F(RpWorldTest, SectorMeshSetTravelsInTheSectorsExtensionChunk) {
    RpWorldSector* sector = Root();
    test::GiveTriangles(world, sector, 2);
    RwExtensionTable* table = RpWorldSector_ExtensionTable();
    RwByteStream* out = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_WRITE, nullptr);
    ASSERT_TRUE(RwExtensionTable_WriteChunk(table, out, sector));
    RwStreamMemory bytes{};
    RwByteStream_Close(out, &bytes);
    // Without this, the set found after the read could simply be the one that was there before.
    RpMeshSet_Destroy(sector->meshSet);
    sector->meshSet = nullptr;

    RwByteStream* in = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, &bytes);
    EXPECT_TRUE(RwExtensionTable_ReadChunk(table, in, sector));
    RwByteStream_Close(in, nullptr);
    // The reading stream works on the buffer handed over by the writing one, so it is freed after
    // that stream is closed.
    RwKernel_Free(bytes.buffer);
    ASSERT_NE(sector->meshSet, nullptr);
    EXPECT_EQ(sector->meshSet->numMeshes, 1);
    EXPECT_EQ(sector->meshSet->totalIndices, 6u);
    // The pointers are equal, so the reader found the world's own material again and did not
    // create a second one.
    EXPECT_EQ(sector->meshSet->meshes[0].material, world->matList.materials[0]);
}

TEST_F(RpWorldTest, TreeBoxesFollowTheSplitExtents) {
    RpWorldSector* left = Root();
    // The extents overlap around the plane at 0: the left side reaches up to x = 1 and the right
    // side begins at x = -2. The next split is given no extents, so its two sides meet exactly at
    // y = 4.
    RpWorldSector* right = test::SplitSector(world, left, RP_SPLIT_X, 0.0f, 1.0f, -2.0f);
    RpWorldSector* top = test::SplitSector(world, right, RP_SPLIT_Y, 4.0f);
    EXPECT_EQ(left->treeBox.maximum.x, 1.0f);
    EXPECT_EQ(left->treeBox.minimum.x, -10.0f);
    EXPECT_EQ(right->treeBox.minimum.x, -2.0f);
    EXPECT_EQ(right->treeBox.maximum.y, 4.0f);
    EXPECT_EQ(top->treeBox.minimum.x, -2.0f);
    EXPECT_EQ(top->treeBox.minimum.y, 4.0f);
    EXPECT_EQ(top->treeBox.maximum.y, 10.0f);
    EXPECT_EQ(left->geometryBox.maximum.x, 10.0f);  // the geometry box is left alone
}

// One allocation holding the world and its sector, as the stream reader
// lays them out; the sector's world is found by its address.
TEST_F(RpWorldTest, SectorWorldIsFoundInOneBlockAndInSeparateRecords) {
    // The sector starts right behind the world's total size, which its extension table supplies.
    const uint32_t worldBytes = RpWorld_ExtensionTable()->totalSize;
    const uint32_t bytes = worldBytes + RpWorldSector_ExtensionTable()->totalSize;
    auto* block = static_cast<char*>(RwKernel_Calloc(1, bytes, RW_HINT_OBJECT | 0x0B));
    auto* oneBlock = reinterpret_cast<RpWorld*>(block);
    auto* inPlace = reinterpret_cast<RpWorldSector*>(block + worldBytes);
    *inPlace = RpWorldSector{};
    inPlace->node.type = RP_SECTOR_TYPE;
    // An empty tie list is a link that points at itself, so it can be set only once the sector is
    // at its final address.
    inPlace->drawableTies = RwLink{&inPlace->drawableTies, &inPlace->drawableTies};
    inPlace->lightTies = RwLink{&inPlace->lightTies, &inPlace->lightTies};
    ASSERT_TRUE(RwExtensionTable_ConstructAll(RpWorldSector_ExtensionTable(), inPlace));
    *oneBlock = *world;
    // The copy above also brought over the fixture world's root and material list. Both are
    // replaced, or destroying this world would take apart what the fixture's world still uses.
    oneBlock->privateFlags = RP_WORLD_ONE_BLOCK;
    oneBlock->root = &inPlace->node;
    RpSurfaceMatList_Init(&oneBlock->matList);
    ASSERT_TRUE(RwExtensionTable_ConstructAll(RpWorld_ExtensionTable(), oneBlock));
    // The size covers the sector as well as the world. The lookup goes by address, so a range
    // ending at the world would miss inPlace.
    ASSERT_EQ(RpWorld_Enlist(oneBlock, bytes), oneBlock);
    ASSERT_EQ(RpWorld_BuildSectorMeshes(oneBlock), oneBlock);

    EXPECT_EQ(RpWorldSector_GetWorld(inPlace), oneBlock);
    EXPECT_EQ(RpWorldSector_GetWorld(Root()), world);
    // This sector lies in no world's block and hangs in no tree, so the lookup has to answer null.
    RpWorldSector* stray = test::NewSector();
    EXPECT_EQ(RpWorldSector_GetWorld(stray), nullptr);
    RwExtensionTable_DestructAll(RpWorldSector_ExtensionTable(), stray);
    RwKernel_Free(stray);

    RpWorld_Destroy(oneBlock);  // frees the one block, not the sector inside it
    EXPECT_EQ(RpWorldSector_GetWorld(inPlace), nullptr);
}

TEST_F(RpWorldTest, CreationOutOfMemoryAnswersNullWithTheGenericFault) {
    TakeFault();
    // The fixture's world already exists, so the refusal meets just the creation below. It is
    // lifted before TearDown has work to do.
    test::TestMemory::RefuseAll();
    const RwBounds3 box = test::Cube(0, 1);
    EXPECT_EQ(RpWorld_Create(&box), nullptr);
    test::TestMemory::RefuseNothing();
    EXPECT_EQ(TakeFault().code, RW_ERR_NO_MEMORY);
}

// A tree deeper than the walkers' stack loses the branches it cannot hold
// instead of writing past the stack.
TEST_F(RpWorldTest, WalkersNeverPushPastTheirStack) {
    RpWorldSector* deepest = Root();
    std::vector<RpWorldSector*> rights;
    const int splits = RP_SECTOR_STACK_DEPTH + 2;
    // The left side is split again in each round, so the right branches hang one below the other.
    // The planes run 9, 8.75, 8.5 and so on, each inside what is left of the one before.
    for (int i = 0; i < splits; ++i)
        rights.push_back(test::SplitSector(world, deepest, RP_SPLIT_X, 9.0f - 0.25f * float(i)));
    const std::vector<RpWorldSector*> visited = Sectors(world);
    // Going down the left side, the walk sets one right branch aside per split. The stack is full
    // two splits before the bottom, so the visit covers the stored branches and the leaf itself.
    // The leaf comes first, and the branch stored first comes out last.
    ASSERT_EQ(visited.size(), size_t(RP_SECTOR_STACK_DEPTH + 1));
    EXPECT_EQ(visited.front(), deepest);
    EXPECT_EQ(visited.back(), rights.front());

    // Destroying the world walks the tree in the same way and misses the same two sectors, which
    // are then released by hand. The null pointer keeps TearDown from destroying the world a
    // second time.
    RpWorld_Destroy(world);
    world = nullptr;
    // The two deepest right branches were out of reach of every walk.
    for (size_t i = rights.size() - 2; i < rights.size(); ++i) {
        RpMeshSet_Destroy(rights[i]->meshSet);
        RwExtensionTable_DestructAll(RpWorldSector_ExtensionTable(), rights[i]);
        RwKernel_Free(rights[i]);
    }
}

}  // namespace
