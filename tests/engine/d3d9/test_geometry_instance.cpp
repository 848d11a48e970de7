// Instancing: the index buffer and mesh records of the build step, the
// stream layouts of the drawable and sector callbacks, and re-instancing.

#include <gtest/gtest.h>

#include <vector>

#include "engine/d3d9/geom_flags.h"
#include "engine/d3d9/geometry_instance.h"
#include "engine/d3d9/instance_callbacks.h"
#include "engine/d3d9/resource_registry.h"
#include "engine/world/mesh_set.h"
#include "world_render_fixture.h"

namespace d3d9_driver_test {
namespace {

// Builds instances of small hand-made meshes and checks the index data, mesh records and stream
// layouts that come out. The stub callback here reports success without touching the instance, so
// the index tests need no vertex data; the layout tests pass the default pipeline callbacks
// instead. A fixture helper puts a mesh set on a geometry, another builds the instance from it,
// and a third reads the index buffer back. The resulting cache entry is held by the fixture, which
// frees it at teardown unless a test has cleared it or left ownership with a sector.
int AcceptStreams(void*, RwDxInstanceSet*, int32_t) { return 1; }

class InstanceTest : public WorldRenderTest {
protected:
    void TearDown() override {
        // The entry goes before the base teardown, while the world and device it was built on are
        // still up.
        if (entry) RwResCache_FreeEntry(entry);
        WorldRenderTest::TearDown();
    }

    // A geometry of numTriangles whose mesh set is one mesh of the indices.
    RpDrawable* WithMesh(uint32_t kind, const std::vector<uint16_t>& indices,
                         int32_t numTriangles) {
        // The triangle count is given separately from the indices because the build weighs it: the
        // same 100 strip indices turn into a list or stay a strip depending on this number alone.
        RpGeomData* g = RpGeomData_Create(64, numTriangles, 0);
        geometries.push_back(g);
        RpMeshSet* set = RpMeshSet_Allocate(1, uint32_t(indices.size()));
        set->flags = kind;
        set->meshes[0].numIndices = uint32_t(indices.size());
        std::copy(indices.begin(), indices.end(), set->meshes[0].indices);
        // The geometry holds one mesh set at a time, so one already there is destroyed before its
        // pointer is overwritten.
        if (g->meshSet) RpMeshSet_Destroy(g->meshSet);
        g->meshSet = set;
        return Place(g, {0, 0, 5});
    }

    // The geometry is the owner and the fixture's own field is the cache slot, so the drawable's
    // and geometry's slots are not used. A second call overwrites the field; free the previous
    // entry first.
    RwDxInstanceSet* Build(RpDrawable* drawable, RwDxInstanceFn callback = AcceptStreams) {
        entry = RwDxInstance_Create(drawable, drawable->geometry, RW_DX_OBJECT_DRAWABLE, &entry,
                                    drawable->geometry->meshSet, callback, 0);
        return entry ? RwDxInstanceSet_Of(entry) : nullptr;
    }

    static std::vector<uint16_t> Indices(RwDxInstanceSet* instance) {
        void* data = nullptr;
        // Offset and size 0 lock the whole buffer. The indices are copied out because the pointer
        // is good only until Unlock.
        instance->indexBuffer->Lock(0, 0, &data, D3DLOCK_READONLY);
        const auto* p = static_cast<const uint16_t*>(data);
        std::vector<uint16_t> out(p, p + instance->indexCount);
        instance->indexBuffer->Unlock();
        return out;
    }

    // Ten three-triangle strips joined by repeated corners, padded with
    // repeats to 100 indices: 30 triangles in all.
    static std::vector<uint16_t> JoinedStrips() {
        std::vector<uint16_t> strip;
        for (uint16_t piece = 0; piece < 10; ++piece) {
            // Repeating the last corner and the next first one gives 3, 4, 4, 5, 5, 6 at the first
            // join; every window across it has two equal corners and draws nothing.
            if (piece > 0) strip.insert(strip.end(), {strip.back(), uint16_t(5 * piece)});
            for (uint16_t v = 0; v < 5; ++v) strip.push_back(uint16_t(5 * piece + v));
        }
        // Ten pieces of 5 and nine joins of 2 make 68 indices. The 32 repeats added here bring
        // only empty windows, so the strip grows but the real triangles stay at 30.
        strip.resize(100, strip.back());
        return strip;
    }

    // Both the cache slot handed to the build and the handle that teardown frees.
    RwResEntry* entry = nullptr;
};

TEST_F(InstanceTest, StripsBecomeAListOnlyWhenTheListIsSmaller) {
    ASSERT_TRUE(StartWorld());
    // 30 triangles need 90 list indices, fewer than the strip's 100, so the list wins.
    RwDxInstanceSet* list = Build(WithMesh(RP_MESH_TRI_STRIP, JoinedStrips(), 30));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->primitiveType, D3DPT_TRIANGLELIST);
    EXPECT_EQ(list->indexCount, 90u);
    EXPECT_EQ(RwDxInstanceSet_Meshes(list)[0].primitiveCount, 30u);
    const std::vector<uint16_t> indices = Indices(list);
    EXPECT_EQ(std::vector<uint16_t>(indices.begin(), indices.begin() + 6),
              (std::vector<uint16_t>{0, 1, 2, 3, 2, 1}));  // the odd window reversed

    RwResCache_FreeEntry(entry);
    // The same indices with a count of 40 would need 120 list indices, so the strip is kept; its
    // 100 indices give 100 - 2 = 98 primitives, empty ones included.
    RwDxInstanceSet* strip = Build(WithMesh(RP_MESH_TRI_STRIP, JoinedStrips(), 40));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->primitiveType, D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(strip->indexCount, 100u);
    EXPECT_EQ(RwDxInstanceSet_Meshes(strip)[0].primitiveCount, 98u);
}

TEST_F(InstanceTest, IndicesAreRebasedOnTheirMinimumAndSorted) {
    ASSERT_TRUE(StartWorld());
    RwDxInstanceSet* instance =
        Build(WithMesh(RP_MESH_TRI_LIST, {13, 14, 15, 19, 10, 11, 10, 11, 12, 16, 17, 18}, 4));
    ASSERT_NE(instance, nullptr);
    const RwDxMeshInstance& mesh = RwDxInstanceSet_Meshes(instance)[0];
    EXPECT_EQ(mesh.minVertex, 10u);
    EXPECT_EQ(mesh.vertexCount, 10u);
    EXPECT_EQ(mesh.startIndex, 0u);
    EXPECT_EQ(Indices(instance), (std::vector<uint16_t>{0, 1, 2, 9, 0, 1, 3, 4, 5, 6, 7, 8}));
}

TEST_F(InstanceTest, UnindexedSetsRecordVertexRuns) {
    ASSERT_TRUE(StartWorld());
    RpDrawable* drawable = WithMesh(RP_MESH_TRI_LIST | RP_MESH_UNINDEXED, {}, 2);
    RpMeshSet* set = drawable->geometry->meshSet;
    // With no index array, this count stands for consecutive vertices: 6 of them make 2 list
    // triangles.
    set->meshes[0].numIndices = 6;
    RwDxInstanceSet* instance = Build(drawable);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->indexBuffer, nullptr);
    EXPECT_EQ(RwDxInstanceSet_Meshes(instance)[0].vertexCount, 6u);
    EXPECT_EQ(RwDxInstanceSet_Meshes(instance)[0].primitiveCount, 2u);
}

TEST_F(InstanceTest, AnIndexBufferThatCannotBeMadeFailsTheBuild) {
    ASSERT_TRUE(StartWorld());
    RpDrawable* drawable = WithMesh(RP_MESH_TRI_LIST, {0, 1, 2}, 1);
    // One failure is queued, so only the first build meets it. That build must leave the slot
    // null, and the second must succeed.
    Recording().script.Queue(ScriptedCall::CreateIndexBuffer, D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(Build(drawable), nullptr);
    EXPECT_EQ(entry, nullptr);
    EXPECT_NE(Build(drawable), nullptr);  // tried again later
}

TEST_F(InstanceTest, StaticGeometryTakesOnePooledStream) {
    ASSERT_TRUE(StartWorld());
    RpDrawable* drawable =
        Place(Quad(RP_GEOM_NORMALS | RP_GEOM_PRELIT | RP_GEOM_TEXCOORDS1), {0, 0, 5});
    RwDxInstanceSet* instance = Build(drawable, RwDxDefaultPipes_InstanceDrawable);
    ASSERT_NE(instance, nullptr);
    const RwDxStream& stream = instance->streams[0];
    EXPECT_EQ(stream.stride, 12u + 4 + 4 + 8);  // FLOAT3, DEC3N, D3DCOLOR, FLOAT2
    EXPECT_EQ(stream.pooled, 1);
    EXPECT_EQ(stream.elementMask, 0x02 | 0x04 | 0x08 | 0x10);
    EXPECT_EQ(instance->streams[1].buffer, nullptr);
    // The pooled stream may start part way into a shared buffer, so the mesh reaches its vertices
    // through a base counted in whole strides.
    EXPECT_EQ(RwDxInstanceSet_Meshes(instance)[0].baseVertex,
              int32_t(stream.offset / stream.stride));
    EXPECT_EQ(RwDxRegistry_Count(), 0);
}

TEST_F(InstanceTest, MorphingGeometryKeepsPositionsAndNormalsInItsOwnBuffer) {
    ASSERT_TRUE(StartWorld());
    RpDrawable* drawable = Place(Quad(RP_GEOM_NORMALS | RP_GEOM_TEXCOORDS1, nullptr, 2), {0, 0, 5});
    // Here the drawable itself is the owner and its own slot is used, unlike the static case,
    // where the geometry owns the instance.
    entry = RwDxInstance_Create(drawable, drawable, RW_DX_OBJECT_DRAWABLE, &drawable->cacheEntry,
                                drawable->geometry->meshSet, RwDxDefaultPipes_InstanceDrawable, 0);
    ASSERT_NE(entry, nullptr);
    const RwDxInstanceSet* instance = RwDxInstanceSet_Of(entry);
    EXPECT_EQ(instance->streams[0].elementMask, 0x06);
    EXPECT_EQ(instance->streams[0].pooled, 0);
    EXPECT_EQ(instance->streams[0].stride, 16u);
    EXPECT_EQ(instance->streams[1].elementMask, 0x10);
    EXPECT_EQ(instance->streams[1].pooled, 1);  // the device binds streams at offsets
    EXPECT_EQ(instance->useOffsets, 1u);
    EXPECT_EQ(RwDxRegistry_Count(), 1);
    RwResCache_FreeEntry(entry);
    // Already freed through the drawable's slot; clearing the field keeps teardown from freeing it
    // again.
    entry = nullptr;
    EXPECT_EQ(RwDxRegistry_Count(), 0);
}

TEST_F(InstanceTest, WithoutHardwareTransformEverythingSharesOneStream) {
    ASSERT_TRUE(StartWorld(CapsProfileId::no_tnl));
    RpGeomData* g = Quad(RP_GEOM_NORMALS, nullptr, 2);
    RpDrawable* drawable = Place(g, {0, 0, 5});
    entry = RwDxInstance_Create(drawable, drawable, RW_DX_OBJECT_DRAWABLE, &drawable->cacheEntry,
                                g->meshSet, RwDxDefaultPipes_InstanceDrawable, 0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(RwDxInstanceSet_Of(entry)->streams[1].buffer, nullptr);
    // 12 bytes of position and 12 of normal, against 12 + 4 with hardware transform.
    EXPECT_EQ(RwDxInstanceSet_Of(entry)->streams[0].stride, 24u);  // normals as FLOAT3 here
}

TEST_F(InstanceTest, ReinstancingRewritesOnlyTheStreamsOfTheChangedParts) {
    ASSERT_TRUE(StartWorld());
    RpGeomData* g = Quad(RP_GEOM_PRELIT | RP_GEOM_TEXCOORDS1);
    RwDxGeomFlags_Set(g, RW_DX_ELEMENT_COLOURS);  // colours rewritten, the rest static
    RpDrawable* drawable = Place(g, {0, 0, 5});
    RwDxInstanceSet* instance = Build(drawable, RwDxDefaultPipes_InstanceDrawable);
    ASSERT_NE(instance, nullptr);
    ASSERT_EQ(instance->streams[0].elementMask, RW_DX_ELEMENT_COLOURS);

    g->prelit[1].alpha = 100;
    g->lockFlags = RW_DX_ELEMENT_COLOURS;
    // Drops the locks of the first instancing, so that only those of the rewrite are counted
    // below.
    ClearLog();
    ASSERT_TRUE(
        RwDxDefaultPipes_ReinstanceDrawable(drawable, entry, RwDxDefaultPipes_InstanceDrawable));
    const std::vector<std::string> locks = LinesOf("Lock ");
    ASSERT_EQ(locks.size(), 1u);  // the dynamic colour stream, 4 vertices of 4 bytes
    EXPECT_TRUE(locks[0].ends_with(" 0 16 0x2800")) << locks[0];
    EXPECT_EQ(RwDxInstanceSet_Meshes(instance)[0].vertexAlpha, 1u);
}

TEST_F(InstanceTest, SectorsTakeOnePooledStreamOfTheWorldsElements) {
    ASSERT_TRUE(StartWorld());
    const RwBounds3 box = {{10, 10, 10}, {-10, -10, -10}};
    RpWorld* world = RpWorld_Create(&box);
    // The element mask follows these flags: normals and two texture coordinate sets but no
    // colours, hence no 0x08 in the mask and a stride of 32.
    world->format = RP_GEOM_NORMALS | RP_GEOM_TEXCOORDS2;
    RpWorldSector* sector = RpSectorNode_Sector(world->root);
    sector->positions = static_cast<RwVec3*>(RwKernel_Calloc(3, sizeof(RwVec3), 0));
    sector->normals = static_cast<RpPackedNormal*>(RwKernel_Calloc(3, sizeof(RpPackedNormal), 0));
    for (int n = 0; n < 2; ++n)
        sector->texCoords[n] = static_cast<RwVec2*>(RwKernel_Calloc(3, sizeof(RwVec2), 0));
    sector->normals[0] = {0, 0, 127, 0};
    sector->numVertices = 3;
    RpMeshSet* set = RpMeshSet_Allocate(1, 3);
    set->meshes[0].numIndices = 3;
    for (uint16_t i = 0; i < 3; ++i) set->meshes[0].indices[i] = i;
    if (sector->meshSet) RpMeshSet_Destroy(sector->meshSet);
    sector->meshSet = set;
    sector->numTriangles = 1;

    // The result stays in a local and the sector's slot, not in the fixture's field, because
    // destroying the world frees it and teardown must not do so again.
    RwResEntry* made = RwDxInstance_Create(sector, sector, RW_DX_OBJECT_SECTOR, &sector->cacheEntry,
                                           set, RwDxDefaultPipes_InstanceSector, 0);
    ASSERT_NE(made, nullptr);
    const RwDxStream& stream = RwDxInstanceSet_Of(made)->streams[0];
    EXPECT_EQ(stream.pooled, 1);
    EXPECT_EQ(stream.stride, 12u + 4 + 8 + 8);
    EXPECT_EQ(stream.elementMask, 0x02 | 0x04 | 0x10 | 0x20);
    RpWorld_Destroy(world);  // frees the instance with the sector
}

}  // namespace
}  // namespace d3d9_driver_test
