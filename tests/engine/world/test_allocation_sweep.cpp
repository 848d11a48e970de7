// Every builder and stream reader of world objects, run with each of its
// allocations refused in turn: each refused run fails cleanly.

#include <gtest/gtest.h>

#include "engine/core/camera.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/clump_stream.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/geometry_stream.h"
#include "engine/world/light.h"
#include "engine/world/light_stream.h"
#include "engine/world/material.h"
#include "engine/world/material_stream.h"
#include "engine/world/world.h"
#include "engine/world/world_stream.h"
#include "tests/engine/world/stream_test.h"
#include "tests/engine/world/world_builder.h"
#include "tests/support/allocation_sweep.h"

namespace test {
namespace {

// With normals, prelight colours and a texture set all requested, the geometry has every optional
// array the sweep should see refused.
constexpr uint32_t kAllVertexData = RP_GEOM_NORMALS | RP_GEOM_PRELIT | RP_GEOM_TEXCOORDS1;

// A textureless triangle with every kind of vertex data and its mesh set;
// null when an allocation fails.
RpGeomData* BuildTriangle() {
    // The creation reference belongs to this function until it returns, so each later failure has
    // to destroy the geometry before answering null.
    RpGeomData* geometry = RpGeomData_Create(3, 1, kAllVertexData);
    if (!geometry) return nullptr;
    RpSurfaceMat* material = RpSurfaceMat_Create();
    // The chain stops at the first step that fails, and the material is tested first so the
    // setters never get a null one. The mesh set comes last because it is built from the
    // triangle's vertices and material.
    const bool built = material && RpGeomData_SetTriangleVertices(geometry, 0, 0, 1, 2) &&
                       RpGeomData_SetTriangleMaterial(geometry, 0, material) &&
                       RpGeomData_BuildMeshSet(geometry);
    // The geometry's material list holds its own reference by now, so this one is dropped whether
    // or not the build succeeded.
    if (material) RpSurfaceMat_Destroy(material);
    if (built) return geometry;
    RpGeomData_Destroy(geometry);
    return nullptr;
}

// Frames, two drawables sharing a geometry, a light and a camera.
RpClump* SampleClump() {
    // Nothing is checked here because the sample is built before the sweeps begin, while
    // allocations are still expected to succeed.
    RpClump* clump = RpClump_Create();
    RwXform* root = RwXform_Create();
    RwXform* child = RwXform_Create();
    RwXform_AddChild(root, child);
    clump->xform = root;
    RpGeomData* geometry = BuildTriangle();
    for (RwXform* frame : {root, child}) {
        RpDrawable* drawable = RpDrawable_Create();
        RpDrawable_SetXform(drawable, frame);
        RpDrawable_SetGeometry(drawable, geometry, 0);
        RpClump_AddDrawable(clump, drawable);
    }
    // Each drawable took a reference, so after this the two drawables alone keep the geometry
    // alive.
    RpGeomData_Destroy(geometry);
    RpLight* light = RpLight_Create(RP_LIGHT_POINT);
    // The light hangs on the child and the camera on the root, so the reader has to resolve two
    // different frames.
    RwAttachable_SetXform(&light->object, child);
    RpClump_AddLight(clump, light);
    RwCamera* camera = RwCamera_Create();
    RwAttachable_SetXform(&camera->object, root);
    RpClump_AddCamera(clump, camera);
    return clump;
}

// A split world with triangles in both sectors and two materials.
RpWorld* SampleWorld() {
    const RwBounds3 box = Cube(-10, 10);
    RpWorld* world = RpWorld_Create(&box);
    RpWorldSector* left = RpSectorNode_Sector(world->root);
    // The box runs from -10 to 10, so a plane at x = 0 halves it, leaving one sector on each side.
    RpWorldSector* right = SplitSector(world, left, RP_SPLIT_X, 0);
    GiveTriangles(world, left, 2);
    RpSurfaceMat* second = RpSurfaceMat_Create();
    RpSurfaceMatList_Append(&world->matList, second);
    // The list keeps its own reference, so the material outlives this call.
    RpSurfaceMat_Destroy(second);
    GiveTriangles(world, right, 1);
    // Meshes are built only once both sectors have their triangles and the material list is
    // complete.
    RpWorld_BuildSectorMeshes(world);
    return world;
}

class AllocationSweepTest : public StreamTest {
protected:
    // Sweeps the reader over the bytes; the object read is destroyed.
    template <typename T>
    static void SweepReader(const Bytes& bytes, uint32_t chunkType, T* (*reader)(RwByteStream*),
                            int (*destroy)(T*)) {
        // Both lambdas capture this pointer by reference: the attempt stores the object it read,
        // and the cleanup destroys that same object.
        T* read = nullptr;
        const SweepResult result =
            SweepAllocations([&] { return (read = Read(bytes, chunkType, reader)) != nullptr; },
                             [&] { destroy(read); });
        // A count of zero would mean that no allocation was ever refused, and the sweep would have
        // proved nothing.
        EXPECT_GT(result.refusedRuns, 0);
    }
};

TEST_F(AllocationSweepTest, GeometryBuilder) {
    RpGeomData* geometry = nullptr;
    const SweepResult result =
        SweepAllocations([&] { return (geometry = BuildTriangle()) != nullptr; },
                         [&] { RpGeomData_Destroy(geometry); });
    EXPECT_GT(result.refusedRuns, 2);
}

TEST_F(AllocationSweepTest, WorldBuilder) {
    const RwBounds3 box = Cube(-1, 1);
    RpWorld* world = nullptr;
    const SweepResult result = SweepAllocations(
        [&] {
            // The attempt has two steps that can fail. When the world exists but its meshes can't
            // be built, the attempt destroys the world itself and answers false; the second lambda
            // is for the world of a successful attempt.
            world = RpWorld_Create(&box);
            if (!world) return false;
            if (RpWorld_BuildSectorMeshes(world)) return true;
            RpWorld_Destroy(world);
            return false;
        },
        [&] { RpWorld_Destroy(world); });
    EXPECT_GT(result.refusedRuns, 1);
}

TEST_F(AllocationSweepTest, StreamReaders) {
    RpClump* clump = SampleClump();
    // All five objects are turned into bytes before any sweep starts, so refused allocations hit
    // only the readers and not the building or writing of the samples.
    const Bytes clumpBytes =
        Write([&](RwByteStream* s) { return RpClump_StreamWrite(clump, s) != nullptr; });
    RpGeomData* geometry = BuildTriangle();
    const Bytes geometryBytes =
        Write([&](RwByteStream* s) { return RpGeomData_StreamWrite(geometry, s) != nullptr; });
    RpLight* light = RpLight_Create(RP_LIGHT_SPOT);
    const Bytes lightBytes =
        Write([&](RwByteStream* s) { return RpLight_StreamWrite(light, s) != nullptr; });
    RpSurfaceMat* material = RpSurfaceMat_Create();
    const Bytes materialBytes =
        Write([&](RwByteStream* s) { return RpSurfaceMat_StreamWrite(material, s) != nullptr; });
    RpWorld* world = SampleWorld();
    const Bytes worldBytes =
        Write([&](RwByteStream* s) { return RpWorld_StreamWrite(world, s) != nullptr; });
    // The sources go before the sweeps, so the readers have nothing but the bytes to work from.
    RpClump_Destroy(clump);
    RpGeomData_Destroy(geometry);
    RpLight_Destroy(light);
    RpSurfaceMat_Destroy(material);
    RpWorld_Destroy(world);

    {
        // All five sweeps share the expectations inside SweepReader, so the trace is what tells
        // which reader failed.
        SCOPED_TRACE("clump");
        SweepReader(clumpBytes, RW_CHUNK_CLUMP, RpClump_StreamRead, RpClump_Destroy);
    }
    {
        SCOPED_TRACE("geometry");
        SweepReader(geometryBytes, RW_CHUNK_GEOMETRY, RpGeomData_StreamRead, RpGeomData_Destroy);
    }
    {
        SCOPED_TRACE("light");
        SweepReader(lightBytes, RW_CHUNK_LIGHT, RpLight_StreamRead, RpLight_Destroy);
    }
    {
        SCOPED_TRACE("material");
        SweepReader(materialBytes, RW_CHUNK_MATERIAL, RpSurfaceMat_StreamRead,
                    RpSurfaceMat_Destroy);
    }
    {
        SCOPED_TRACE("world");
        SweepReader(worldBytes, RW_CHUNK_WORLD, RpWorld_StreamRead, RpWorld_Destroy);
    }
}

}  // namespace
}  // namespace test
