// The framework records through the engine's own object writers and readers.

#include <gtest/gtest.h>

#include "engine/core/extension.h"
#include "engine/core/resource_arena.h"
#include "engine/core/xform.h"
#include "engine/d3d9/instance_set.h"
#include "engine/world/clump.h"
#include "engine/world/clump_stream.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/geometry_stream.h"
#include "engine/world/material.h"
#include "engine/world/material_list_stream.h"
#include "engine/world/material_stream.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "engine/world/world_stream.h"
#include "framework/scene/layer_manager.h"
#include "tests/framework/scene/fw_test.h"
#include "tests/support/allocation_sweep.h"
#include "tests/support/fault_log.h"
#include "tests/support/test_memory.h"

namespace test {
namespace {

// Two triangles over a unit quad (sharing the edge 1-2), one material.
RpGeomData* Quad(uint8_t red) {
    // The corners span x 0 to 1, y 0 to 2 and z -3 to 0. The fourth corner dips to z -3, so the
    // box has depth and its six values can be checked against known numbers.
    RpGeomData* geometry = RpGeomData_Create(4, 2, 0);
    RwVec3* p = geometry->shapeTargets[0].positions;
    p[0] = RwVec3{0, 0, 0};
    p[1] = RwVec3{1, 0, 0};
    p[2] = RwVec3{0, 2, 0};
    p[3] = RwVec3{1, 2, -3};
    RpShapeTarget_CalcBoundingSphere(&geometry->shapeTargets[0], &geometry->shapeTargets[0].sphere);
    // The two triangles run the shared edge in opposite directions, 1-2 here and 2-1 in the next.
    // With three edges per triangle these are edges 1 and 3, the numbers the neighbour test asks
    // for.
    RpGeomData_SetTriangleVertices(geometry, 0, 0, 1, 2);
    RpGeomData_SetTriangleVertices(geometry, 1, 2, 1, 3);
    RpSurfaceMat* material = RpSurfaceMat_Create();
    material->colour.red = red;
    RpGeomData_SetTriangleMaterial(geometry, 0, material);
    RpGeomData_SetTriangleMaterial(geometry, 1, material);
    // Gives up only the reference from creation. The geometry still holds the material through its
    // triangles, and tests read its colour long after this.
    RpSurfaceMat_Destroy(material);
    // Follows the material assignments because each mesh carries a material pointer, which the
    // shared material test compares after a read.
    RpGeomData_BuildMeshSet(geometry);
    return geometry;
}

// Returns a borrowed pointer, which must not be destroyed by the caller. It is null for a clump
// with no atomics, since the callback then never runs.
RpDrawable* FirstDrawable(RpClump* clump) {
    RpDrawable* found = nullptr;
    RpClump_ForAllDrawables(
        clump,
        [](RpDrawable* drawable, void* out) -> RpDrawable* {
            *static_cast<RpDrawable**>(out) = drawable;
            // Null ends the walk, so the first atomic visited is the one kept. A non-null return
            // would go on and overwrite it with later ones.
            return nullptr;
        },
        &found);
    return found;
}

// A clump of one atomic on a frame, its geometry a quad of the given red.
RpClump* OneAtomicClump(uint8_t red) {
    // The caller owns the clump and releases everything built here with one RpClump_Destroy.
    RpClump* clump = RpClump_Create();
    clump->xform = RwXform_Create();
    RpDrawable* drawable = RpDrawable_Create();
    RpDrawable_SetXform(drawable, clump->xform);
    RpGeomData* geometry = Quad(red);
    RpDrawable_SetGeometry(drawable, geometry, 0);
    // The atomic took its own reference when the geometry was set, so dropping this one leaves the
    // atomic as the holder.
    RpGeomData_Destroy(geometry);
    RpClump_AddDrawable(clump, drawable);
    return clump;
}

// Shared material list [red 99], geometry index 0, a billboard atomic, a
// second geometry and neighbour arrays: every record has data to store.
RpClump* FullClump() {
    // Three reds tell the materials apart: 10 for the atomic's own geometry, 99 for the shared
    // list and 20 for the second geometry. A test can then see which material a read ended up
    // with.
    RpClump* clump = OneAtomicClump(10);
    RpSurfaceMat* shared = RpSurfaceMat_Create();
    shared->colour.red = 99;
    FwMaterialStyle_Of(shared)->word = 0x12345678;
    RpSurfaceMatList_Append(&FwClumpData_Of(clump)->sharedMaterials, shared);
    // The list keeps the material alive after this, as appending took a reference.
    RpSurfaceMat_Destroy(shared);
    FwClumpData_Of(clump)->envMapFlag = 1;
    RpDrawable* atomic = FirstDrawable(clump);
    FwAtomicData* record = FwAtomicData_Of(atomic);
    // The billboard flag matters for the stored size: it is what makes the spin part of the
    // atomic's record.
    record->flags = FW_ATOMIC_BILLBOARD | FW_ATOMIC_EXCLUDED;
    record->spin = -45.0f;
    record->cullRadius = 7.0f;
    record->layerIndex = 4;
    FwGeometryData* geometry = FwGeometryData_Of(atomic->geometry);
    // Selects entry 0 of the clump's shared list, the only valid index while that list holds one
    // material.
    geometry->sharedMaterialIndex = 0;
    // The pointer is stored directly, with no call that would add a reference, so the one from
    // creation passes to the record and is not released here.
    geometry->secondGeometry = Quad(20);
    EXPECT_TRUE(BuildEdgeAdjacency(atomic->geometry));
    return clump;
}

// Adapts the engine's clump and world streaming to the byte buffers of the base fixture. Writers
// turn the engine's null result into a plain failure. Readers name the chunk type to look for and
// hand back a new object the test must destroy, or null when the read fails.
class FwRecordTest : public FwTest {
protected:
    static Bytes WriteClump(RpClump* clump) {
        return Write([&](RwByteStream* s) { return RpClump_StreamWrite(clump, s) != nullptr; });
    }
    static RpClump* ReadClump(const Bytes& bytes) {
        return Read(bytes, RW_CHUNK_CLUMP, RpClump_StreamRead);
    }
    static Bytes WriteWorld(RpWorld* world) {
        return Write([&](RwByteStream* s) { return RpWorld_StreamWrite(world, s) != nullptr; });
    }
    static RpWorld* ReadWorld(const Bytes& bytes) {
        return Read(bytes, RW_CHUNK_WORLD, RpWorld_StreamRead);
    }
    static RpWorld* NewWorld() {
        // The upper corner comes first and the lower second, the same order in which the atomic's
        // box is stored.
        const RwBounds3 box{{10, 10, 10}, {-10, -10, -10}};
        return RpWorld_Create(&box);
    }
};

TEST_F(FwRecordTest, RegistrationFailsOnceTheEngineIsOpen) {
    // The ID list ends at a 0, and the fixture has already opened the engine, so even a single
    // valid ID is turned down.
    EXPECT_EQ(RegisterFrameworkPlugins({FW_ID_WORLD, 0}), 0);
    EXPECT_EQ(RegisterFrameworkPlugins({0, FW_ID_WORLD}), 1);  // nothing after the 0
    TakeFault();
    RpWorld* world = NewWorld();
    // 200 is the default given to a new world's record. Finding it shows that the refused call did
    // not disturb where the record lies.
    EXPECT_EQ(FwWorldData_Of(world)->alpha, 200);  // the first offset still holds
    RpWorld_Destroy(world);
}

// The engine as started for stream tests, before anything of ours is registered.
using FwRegistrationTest = StreamTest;

TEST_F(FwRegistrationTest, StopsAtTheFirstFailureKeepingWhatCameBefore) {
    // Extensions can only be registered while the engine is closed, so it is taken down in order,
    // stopped first and then closed.
    ASSERT_TRUE(RwKernel_Stop());
    ASSERT_TRUE(RwKernel_Close());
    ASSERT_EQ(RegisterFrameworkPlugins({FW_ID_WORLD, 0}), 1);
    // The world is already there; the clump's registration is refused memory
    // and the atomic's, which would succeed, is never tried.
    TestMemory::RefuseNth(1);
    EXPECT_EQ(RegisterFrameworkPlugins({FW_ID_WORLD, FW_ID_CLUMP, FW_ID_ATOMIC, 0}), 0);
    // Confirms that the 0 above came from the refused allocation and not from some other failure.
    EXPECT_TRUE(TestMemory::Refused());
    TestMemory::RefuseNothing();
    // An offset of zero or more means the extension is in the table, and a negative one means it
    // is absent. The three lookups show how far down the list registration got.
    EXPECT_GE(RwExtensionTable_GetOffset(RpWorld_ExtensionTable(), FW_ID_WORLD), 0);
    EXPECT_LT(RwExtensionTable_GetOffset(RpClump_ExtensionTable(), FW_ID_CLUMP), 0);
    EXPECT_LT(RwExtensionTable_GetOffset(RpDrawable_ExtensionTable(), FW_ID_ATOMIC), 0);
    TakeFault();
}

TEST_F(FwRecordTest, MaterialWordIsTakenWhateverTheVersion) {
    RpSurfaceMat* material = RpSurfaceMat_Create();
    EXPECT_EQ(FwMaterialStyle_Of(material)->word, FW_DEFAULT_MATERIAL_STYLE);
    FwMaterialStyle_Of(material)->word = 0xCAFEF00D;
    const Bytes bytes =
        Write([&](RwByteStream* s) { return RpSurfaceMat_StreamWrite(material, s) != nullptr; });
    RpSurfaceMat_Destroy(material);
    const auto chunks = ChunksOf(bytes, FW_ID_MATERIAL);
    ASSERT_EQ(chunks.size(), 1u);
    // Four bytes of version followed by four bytes of style word.
    ASSERT_EQ(chunks[0].length, 8u);
    Bytes body = BodyBytes(bytes, chunks[0]);
    EXPECT_EQ(U32At(body, 0), 1u);
    // Overwrites the version, written as 1, with a number the writer does not produce. The word
    // after it must still be read.
    PutU32(&body, 0, 77);
    RpSurfaceMat* read =
        Read(ReplaceBody(bytes, chunks[0], body), RW_CHUNK_MATERIAL, RpSurfaceMat_StreamRead);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(FwMaterialStyle_Of(read)->word, 0xCAFEF00Du);
    RpSurfaceMat_Destroy(read);
}

TEST_F(FwRecordTest, AtomicDataWithAndWithoutSpin) {
    RpClump* clump = OneAtomicClump(10);
    FwAtomicData* record = FwAtomicData_Of(FirstDrawable(clump));
    EXPECT_EQ(record->layerIndex, 255);
    EXPECT_EQ(record->frameStamp, -1);
    record->cullRadius = 3.5f;
    record->secondWord = 0x0102;

    // An unset box is computed on writing; the flag it sets stays in memory.
    Bytes bytes = WriteClump(clump);
    auto chunks = ChunksOf(bytes, FW_ID_ATOMIC);
    ASSERT_EQ(chunks.size(), 1u);
    // Without spin the cull radius sits at offset 9 and the box at 13. Six floats from there end
    // at 13 + 24 = 37.
    EXPECT_EQ(chunks[0].length, 37u);
    Bytes body = BodyBytes(bytes, chunks[0]);
    // Joins two little-endian bytes into the stored flags. They are 0 although the record in
    // memory now carries the computed flag.
    EXPECT_EQ(body[5] | body[6] << 8, 0);
    EXPECT_EQ(record->flags, FW_ATOMIC_BOX_COMPUTED);
    // The quad's largest x, y and z, then its smallest.
    const float expectedBox[6] = {1, 2, 0, 0, 0, -3};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(F32At(body, 13 + 4 * i), expectedBox[i]) << i;

    // Assigning rather than adding the flag also clears the computed mark left by the first write,
    // so the flags compared after reading are the billboard flag alone.
    record->flags = FW_ATOMIC_BILLBOARD;
    record->spin = -90.0f;
    bytes = WriteClump(clump);
    chunks = ChunksOf(bytes, FW_ID_ATOMIC);
    // The spin adds four bytes at offset 9 and pushes the cull radius from 9 to 13, which the next
    // checks follow.
    EXPECT_EQ(chunks[0].length, 41u);
    body = BodyBytes(bytes, chunks[0]);
    EXPECT_EQ(F32At(body, 9), -90.0f);
    EXPECT_EQ(F32At(body, 13), 3.5f);

    RpClump* read = ReadClump(bytes);
    ASSERT_NE(read, nullptr);
    const FwAtomicData* back = FwAtomicData_Of(FirstDrawable(read));
    EXPECT_EQ(back->flags, FW_ATOMIC_BILLBOARD);
    EXPECT_EQ(back->secondWord, 0x0102);
    EXPECT_EQ(back->spin, -90.0f);
    EXPECT_EQ(back->cullRadius, 3.5f);
    EXPECT_EQ(back->localBox.minimum.z, -3.0f);
    RpClump_Destroy(read);
    RpClump_Destroy(clump);
}

TEST_F(FwRecordTest, WorldGlowAndClump) {
    RpWorld* world = NewWorld();
    FwWorldData* record = FwWorldData_Of(world);
    EXPECT_EQ(record->glow, 2);
    EXPECT_EQ(record->burnin, 4);
    *record = FwWorldData{nullptr, -7, 9, 1, 2, 33};
    Bytes bytes = WriteWorld(world);
    auto chunks = ChunksOf(bytes, FW_ID_WORLD);
    ASSERT_EQ(chunks.size(), 1u);
    // With no clump the record is only its fixed part. A stored clump is placed inside it, after
    // the first five bytes.
    EXPECT_EQ(chunks[0].length, 12u);

    RpWorld* read = ReadWorld(bytes);
    ASSERT_NE(read, nullptr);
    const FwWorldData* back = FwWorldData_Of(read);
    EXPECT_EQ(back->clump, nullptr);
    EXPECT_EQ(back->glow, -7);
    EXPECT_EQ(back->burnin, 9);
    EXPECT_EQ(back->alpha, 33);
    RpWorld_Destroy(read);

    // Version 1 stores no glow values: the defaults stay.
    Bytes body = BodyBytes(bytes, chunks[0]);
    // Only the version changes. The bytes holding -7, 9 and 33 are still in the chunk, so getting
    // defaults back proves they were ignored.
    PutU32(&body, 0, 1);
    read = ReadWorld(ReplaceBody(bytes, chunks[0], body));
    ASSERT_NE(read, nullptr);
    back = FwWorldData_Of(read);
    EXPECT_EQ(back->glow, 2);
    EXPECT_EQ(back->burnin, 4);
    EXPECT_EQ(back->enable, 0);
    EXPECT_EQ(back->hotspots, 0);
    EXPECT_EQ(back->alpha, 200);
    RpWorld_Destroy(read);

    // The world's record owns this clump from here on, and destroying the world at the end
    // releases it too.
    record->clump = OneAtomicClump(30);
    bytes = WriteWorld(world);
    chunks = ChunksOf(bytes, FW_ID_WORLD);
    // The 12 bytes of the record without a clump, 12 more for the embedded chunk's header, then
    // the clump's own stream size.
    EXPECT_EQ(chunks[0].length, 24u + RpClump_GetStreamSize(record->clump));
    read = ReadWorld(bytes);
    ASSERT_NE(read, nullptr);
    RpClump* clump = FwWorldData_Of(read)->clump;
    ASSERT_NE(clump, nullptr);
    // The clump read is also added to the new world, not merely pointed at by the record.
    EXPECT_EQ(RpClump_GetWorld(clump), read);
    RpWorld_Destroy(read);
    RpWorld_Destroy(world);
}

TEST_F(FwRecordTest, SharedMaterialsReplaceFirstMaterials) {
    RpClump* clump = FullClump();
    const Bytes bytes = WriteClump(clump);
    auto chunks = ChunksOf(bytes, FW_ID_CLUMP);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].length,
              17u + RpSurfaceMatList_GetStreamSize(&FwClumpData_Of(clump)->sharedMaterials));

    RpClump* read = ReadClump(bytes);
    ASSERT_NE(read, nullptr);
    const RpSurfaceMatList& shared = FwClumpData_Of(read)->sharedMaterials;
    ASSERT_EQ(shared.count, 1);
    EXPECT_EQ(FwClumpData_Of(read)->envMapFlag, 1);
    EXPECT_EQ(FwMaterialStyle_Of(shared.materials[0])->word, 0x12345678u);
    RpGeomData* geometry = FirstDrawable(read)->geometry;
    // Compares pointers, not colours: the geometry must use the very object in the shared list, so
    // that a change to it reaches every user.
    EXPECT_EQ(geometry->matList.materials[0], shared.materials[0]);
    // Each mesh holds its own material pointer, so replacing only the entry in the material list
    // would leave the meshes drawing with the old one.
    for (uint16_t i = 0; i < geometry->meshSet->numMeshes; ++i) {
        EXPECT_EQ(geometry->meshSet->meshes[i].material, shared.materials[0]);
    }
    RpClump_Destroy(read);

    // An index outside the list leaves the geometry's own material.
    FwGeometryData_Of(FirstDrawable(clump)->geometry)->sharedMaterialIndex = 5;
    read = ReadClump(WriteClump(clump));
    ASSERT_NE(read, nullptr);
    // Red 10 is the geometry's own material; 99 would mean the shared one had been taken after
    // all.
    EXPECT_EQ(FirstDrawable(read)->geometry->matList.materials[0]->colour.red, 10);
    RpClump_Destroy(read);
    RpClump_Destroy(clump);
}

// Stands in for the driver's native read: a native geometry read with a
// material gets device data of two meshes drawn with that material.
int InstanceNativeGeometry(void* object, int32_t, int32_t) {
    auto* geometry = static_cast<RpGeomData*>(object);
    // Leaves alone ordinary geometry, geometry with no material to draw with, and geometry that
    // already has device data. Returning 1 lets the read go on, while 0 reports failure.
    if (!(geometry->format & RP_GEOM_NATIVE) || geometry->matList.count < 1 || geometry->cacheEntry)
        return 1;
    if (!RwResCache_Alloc(geometry, &geometry->cacheEntry, RwDxInstanceSet_Bytes(2), nullptr))
        return 0;
    RwDxInstanceSet* set = RwDxInstanceSet_Of(geometry->cacheEntry);
    *set = RwDxInstanceSet{};
    set->meshCount = 2;
    RwDxMeshInstance mesh{};
    // Copies the pointer the list holds at this moment. If the list's entry is replaced later,
    // these meshes keep the old material unless they are updated as well.
    mesh.material = geometry->matList.materials[0];
    for (uint32_t i = 0; i < set->meshCount; ++i) RwDxInstanceSet_Meshes(set)[i] = mesh;
    return 1;
}

TEST_F(FwRecordTest, SharedMaterialsReachInstancedMeshes) {
    // Must be in place before the clump is read, since it runs as part of reading each geometry. A
    // result below zero would mean it was not accepted.
    ASSERT_GE(RwExtensionTable_SetAfterRead(RpGeomData_ExtensionTable(), FW_ID_GEOMETRY,
                                            InstanceNativeGeometry),
              0);
    RpClump* clump = RpClump_Create();
    clump->xform = RwXform_Create();
    RpDrawable* atomic = RpDrawable_Create();
    RpDrawable_SetXform(atomic, clump->xform);
    RpGeomData* native = RpGeomData_Create(4, 2, RP_GEOM_NATIVE);
    RpSurfaceMat* own = RpSurfaceMat_Create();
    // Quad builds ordinary geometry, so the native one gets its material by a direct append to the
    // list instead of through triangles.
    RpSurfaceMatList_Append(&native->matList, own);
    RpSurfaceMat_Destroy(own);
    FwGeometryData_Of(native)->sharedMaterialIndex = 0;
    RpDrawable_SetGeometry(atomic, native, 0);
    RpGeomData_Destroy(native);
    RpClump_AddDrawable(clump, atomic);
    RpSurfaceMat* shared = RpSurfaceMat_Create();
    shared->colour.red = 99;
    RpSurfaceMatList_Append(&FwClumpData_Of(clump)->sharedMaterials, shared);
    RpSurfaceMat_Destroy(shared);

    RpClump* read = ReadClump(WriteClump(clump));
    ASSERT_NE(read, nullptr);
    RpGeomData* geometry = FirstDrawable(read)->geometry;
    // Proves the callback made device data; without it the mesh checks below would have nothing to
    // look at.
    ASSERT_NE(geometry->cacheEntry, nullptr);
    const RpSurfaceMat* expected = FwClumpData_Of(read)->sharedMaterials.materials[0];
    EXPECT_EQ(expected->colour.red, 99);
    EXPECT_EQ(geometry->matList.materials[0], expected);
    RwDxInstanceSet* set = RwDxInstanceSet_Of(geometry->cacheEntry);
    for (uint32_t i = 0; i < set->meshCount; ++i)
        EXPECT_EQ(RwDxInstanceSet_Meshes(set)[i].material, expected) << i;
    RpClump_Destroy(read);
    RpClump_Destroy(clump);
}

TEST_F(FwRecordTest, GeometryNeighboursAndSecondGeometry) {
    RpClump* clump = FullClump();
    RpGeomData* geometry = FirstDrawable(clump)->geometry;
    uint16_t triangle = 0, edge = 0;
    // Edges are numbered three to a triangle, so 1 is triangle 0's second edge. The answer is the
    // triangle across it and that triangle's own edge number, here triangle 1 and its first edge.
    GetEdgeNeighbour(geometry, 1, &triangle, &edge);  // triangle 0, edge 1-2
    EXPECT_EQ(triangle, 1);
    EXPECT_EQ(edge, 0);
    // Edge 0-1 lies on the outside of the quad. The triangle is then the no-neighbour mark, and
    // the edge number is not checked.
    GetEdgeNeighbour(geometry, 0, &triangle, &edge);
    EXPECT_EQ(triangle, FW_NO_NEIGHBOUR);
    GetEdgeNeighbour(geometry, 3, &triangle, &edge);  // triangle 1, edge 2-1
    EXPECT_EQ(triangle, 0);
    EXPECT_EQ(edge, 1);

    const Bytes bytes = WriteClump(clump);
    const auto chunks = ChunksOf(bytes, FW_ID_GEOMETRY);
    ASSERT_EQ(chunks.size(), 1u);
    const RpGeomData* second = FwGeometryData_Of(geometry)->secondGeometry;
    // Nine fixed bytes, a 12-byte header and the second geometry's stream, then two arrays. Each
    // array is a four-byte count and six 16-bit entries, two triangles times three edges, making
    // 16 bytes.
    EXPECT_EQ(chunks[0].length, 9u + 12u + RpGeomData_GetStreamSize(second) + 2 * (4 + 6 * 2));

    RpClump* read = ReadClump(bytes);
    ASSERT_NE(read, nullptr);
    RpGeomData* back = FirstDrawable(read)->geometry;
    const FwGeometryData* record = FwGeometryData_Of(back);
    EXPECT_EQ(record->sharedMaterialIndex, 0);
    ASSERT_NE(record->secondGeometry, nullptr);
    EXPECT_EQ(record->secondGeometry->numVertices, 4);
    EXPECT_EQ(record->borrowed, 0);  // not native
    GetEdgeNeighbour(back, 3, &triangle, &edge);
    EXPECT_EQ(triangle, 0);
    EXPECT_EQ(edge, 1);
    RpClump_Destroy(read);

    // Arrays whose counts are not three per triangle are read past, not kept.
    Bytes body = BodyBytes(bytes, chunks[0]);
    // The arrays are the last 32 bytes of the body, so this is the offset of the first one's
    // count.
    const size_t countAt = body.size() - 2 * (4 + 12);
    PutU32(&body, countAt, 3);
    // Removes the last three of the six entries so that the data matches the new count of 3. The
    // second array's count then follows directly and the chunk can still be parsed to its end.
    body.erase(body.begin() + static_cast<ptrdiff_t>(countAt + 4 + 6),
               body.begin() + static_cast<ptrdiff_t>(countAt + 4 + 12));
    read = ReadClump(ReplaceBody(bytes, chunks[0], body));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(FwGeometryData_Of(FirstDrawable(read)->geometry)->neighbourTriangles, nullptr);
    RpClump_Destroy(read);
    RpClump_Destroy(clump);
}

// The neighbour arrays with each allocation refused in turn: a read fails
// whole and a build leaves neither array, each saying why.
TEST_F(FwRecordTest, NeighbourArraysThatCannotBeHeldFailTheReadOrTheBuild) {
    RpClump* clump = FullClump();
    const Bytes bytes = WriteClump(clump);
    RpClump_Destroy(clump);
    TestMemory::PlanNothrowNew(true);
    RpClump* read = nullptr;
    // Runs the read again and again with a different allocation refused each time. The second
    // function releases the clump from a run that succeeded.
    const SweepResult reads = SweepAllocations([&] { return (read = ReadClump(bytes)) != nullptr; },
                                               [&] { RpClump_Destroy(read); });
    // Guards against a sweep that passes because nothing was ever refused.
    EXPECT_GT(reads.refusedRuns, 2);

    for (const uint64_t nth : {1u, 2u}) {  // the triangles', the edges'
        SCOPED_TRACE(nth);
        RpGeomData* quad = Quad(1);
        FaultLog faults;
        // Set only after the quad is built, so the count starts with the allocations of the
        // adjacency build itself.
        TestMemory::RefuseNth(nth);
        EXPECT_FALSE(BuildEdgeAdjacency(quad));
        TestMemory::RefuseNothing();
        EXPECT_TRUE(faults.Heard(RW_ERR_NO_MEMORY));
        // When the second allocation is the one refused, the first array already exists, so the
        // build has to undo it for both fields to be null.
        EXPECT_EQ(FwGeometryData_Of(quad)->neighbourTriangles, nullptr);
        EXPECT_EQ(FwGeometryData_Of(quad)->neighbourEdges, nullptr);
        RpGeomData_Destroy(quad);
    }
    TestMemory::PlanNothrowNew(false);
}

TEST_F(FwRecordTest, NativeGeometryBorrowsFromAnEqualSecondGeometry) {
    // Both second geometries have two triangles like the native one, so the vertex count alone
    // decides: 4 matches and lends its arrays, 5 does not.
    for (const int32_t secondVertices : {4, 5}) {
        RpClump* clump = RpClump_Create();
        clump->xform = RwXform_Create();
        RpDrawable* atomic = RpDrawable_Create();
        RpDrawable_SetXform(atomic, clump->xform);
        RpGeomData* native = RpGeomData_Create(4, 2, RP_GEOM_NATIVE);
        ASSERT_NE(native, nullptr);
        RpGeomData* second = Quad(20);
        // Quad has four vertices by construction, so the unequal case swaps it for a bare geometry
        // of the wanted size.
        if (secondVertices != 4) {
            RpGeomData_Destroy(second);
            second = RpGeomData_Create(secondVertices, 2, 0);
        }
        FwGeometryData_Of(native)->secondGeometry = second;
        RpDrawable_SetGeometry(atomic, native, 0);
        RpGeomData_Destroy(native);
        RpClump_AddDrawable(clump, atomic);

        RpClump* read = ReadClump(WriteClump(clump));
        ASSERT_NE(read, nullptr) << secondVertices;
        RpGeomData* geometry = FirstDrawable(read)->geometry;
        const FwGeometryData* record = FwGeometryData_Of(geometry);
        ASSERT_NE(record->secondGeometry, nullptr);
        if (secondVertices == 4) {
            EXPECT_EQ(record->borrowed, 1);
            // Equal pointers mean the arrays are shared and not copied, so the native geometry
            // must not free them as its own.
            EXPECT_EQ(geometry->triangles, record->secondGeometry->triangles);
            EXPECT_EQ(geometry->shapeTargets[0].positions,
                      record->secondGeometry->shapeTargets[0].positions);
        } else {
            EXPECT_EQ(record->borrowed, 0);
            // Native geometry has no triangle array of its own, so with nothing borrowed the
            // pointer stays null.
            EXPECT_EQ(geometry->triangles, nullptr);
        }
        // Destroying clears what was borrowed before the lender goes.
        RpClump_Destroy(read);
        RpClump_Destroy(clump);
    }
}

TEST_F(FwRecordTest, EveryCutSubChunkFailsAndLeaksNothing) {
    RpWorld* world = NewWorld();
    // The world's record holds the clump, which in turn holds the atomic, geometry and material
    // records, so one buffer nests them all.
    FwWorldData_Of(world)->clump = FullClump();
    const Bytes bytes = WriteWorld(world);
    RpWorld_Destroy(world);
    const int64_t before = live;
    // Reads the uncut buffer first. This shows that the data is valid and that a read followed by
    // a destroy brings the live count back, which the comparisons below depend on.
    RpWorld* whole = ReadWorld(bytes);
    ASSERT_NE(whole, nullptr);
    RpWorld_Destroy(whole);
    ASSERT_EQ(live, before);

    int cuts = 0;
    for (const ChunkAt& chunk : Chunks(bytes)) {
        // Dropping the low byte lets one comparison take in a whole range of chunk types; chunks
        // outside it are not cut.
        if ((chunk.type >> 8) != 0xFE33) continue;
        const Bytes body = BodyBytes(bytes, chunk);
        // Tries each shorter length from empty up to one byte less than whole. An 8-byte material
        // record, for instance, is cut eight times, keeping 0 to 7 bytes.
        for (uint32_t keep = 0; keep < chunk.length; ++keep) {
            const Bytes cut = ReplaceBody(bytes, chunk, Bytes(body.begin(), body.begin() + keep));
            EXPECT_EQ(ReadWorld(cut), nullptr)
                << std::hex << chunk.type << std::dec << " cut at " << keep;
            EXPECT_EQ(live, before) << std::hex << chunk.type << std::dec << " cut at " << keep;
            EXPECT_NE(TakeFault().code, 0u);
            ++cuts;
        }
    }
    // Keeps the test from passing if the loop finds few or no chunks to cut.
    EXPECT_GT(cuts, 100);
}

TEST_F(FwRecordTest, EmbeddedChunksMustHaveTheirType) {
    RpWorld* world = NewWorld();
    FwWorldData_Of(world)->clump = OneAtomicClump(1);
    const Bytes bytes = WriteWorld(world);
    RpWorld_Destroy(world);
    const auto chunks = ChunksOf(bytes, FW_ID_WORLD);
    ASSERT_EQ(chunks.size(), 1u);
    Bytes body = BodyBytes(bytes, chunks[0]);
    // Offset 5 is where the embedded clump's header begins, and its first word is the type.
    // Everything else stays intact, so only the wrong type can make the read fail.
    PutU32(&body, 5, RW_CHUNK_GEOMETRY);
    const int64_t before = live;
    EXPECT_EQ(ReadWorld(ReplaceBody(bytes, chunks[0], body)), nullptr);
    EXPECT_EQ(live, before);
    EXPECT_EQ(TakeFault().code, RW_ERR_BAD_FORMAT);
}

TEST_F(FwRecordTest, CameraKeepsItsCallbacksAndFramesCaptureMatrices) {
    // Static because a lambda that captures nothing, as a plain function pointer requires, can
    // still reach it. It is cleared on the next line since its value outlives a run of the test.
    static RwCamera* destroyed;
    destroyed = nullptr;
    SetCameraDestroyCallback([](RwCamera* camera) { destroyed = camera; });
    RwCamera* camera = RwCamera_Create();
    const FwCameraData* record = FwCameraData_Of(camera);
    EXPECT_NE(record->beginUpdate, nullptr);
    EXPECT_NE(record->endUpdate, nullptr);
    // The camera itself calls the layer manager's functions, while its record holds a non-null
    // pair of callbacks of its own.
    EXPECT_EQ(camera->beginUpdate, LayerManager::OnCameraBeginUpdate);
    EXPECT_EQ(camera->endUpdate, LayerManager::OnCameraEndUpdate);
    EXPECT_EQ(record->word, 0);
    RwCamera_Destroy(camera);
    // Only the pointer value is compared, as the camera no longer exists here.
    EXPECT_EQ(destroyed, camera);
    // Removes the callback so that cameras destroyed later do not reach this test's function.
    SetCameraDestroyCallback(nullptr);

    RwXform* frame = RwXform_Create();
    EXPECT_EQ(FwXformData_Of(frame)->matrix.flags, 0x20003u);
    const RwVec3 offset{1, 2, 3};
    RwXform_Translate(frame, &offset, RW_COMBINE_REPLACE);
    // The record's matrix is a copy taken on request, so the capture has to come after the move
    // for y to be 2.
    CaptureXformMatrix(frame);
    EXPECT_EQ(FwXformData_Of(frame)->matrix.pos.y, 2.0f);
    RwXform_Destroy(frame);
}

TEST(CompareMaterialStyles, FieldsInOrderAndIgnoredBits) {
    const uint32_t base = FW_DEFAULT_MATERIAL_STYLE;
    // Flipping a bit makes the two words differ whatever the default holds there, so a 0 shows
    // that the bit is left out of the comparison.
    EXPECT_EQ(CompareMaterialStyles(base, base ^ 0x800000u), 0);     // depth test
    EXPECT_EQ(CompareMaterialStyles(base, base ^ 0x1000000u), 0);    // depth write
    EXPECT_EQ(CompareMaterialStyles(base, base | 0xF0000000u), 0);   // bits 28-31
    EXPECT_EQ(CompareMaterialStyles(base, (base & ~0x7u) | 3), -1);  // cull 2 against 3
    // The result is more than a sign: it can be larger than 1, as with 5 placed in the second
    // field here.
    EXPECT_EQ(CompareMaterialStyles((base & ~0x78u) | (5u << 3), base), 3);
    EXPECT_EQ(CompareMaterialStyles(base | 0x8000000u, base), 1);
    // An earlier field decides before a later one.
    EXPECT_EQ(CompareMaterialStyles((base & ~0x7u) | 1, base | 0x8000000u), -1);
}

}  // namespace
}  // namespace test
