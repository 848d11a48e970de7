/*
 * Checks geometries from creation to their last reference: limits, format bits, shape targets,
 * bounding spheres, materials, index checks and mesh sets. The fixture collects what Make and
 * Material return and destroys it after each test, so tests count one fixture reference on top of
 * those the code under test takes. Triangles refer to materials by index into the geometry's list,
 * and the mesh set is derived from those triangles and that list. Hence the order in the tests:
 * set vertices and materials, build the mesh set, and lock the triangles to discard it before a
 * rebuild.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "engine/world/mesh_set.h"
#include "tests/engine/world/world_test.h"

namespace {

class GeometryTest : public test::WorldTest {
protected:
    // Geometries go first and give up their references, then the fixture drops its own to the
    // materials. Both need the engine, so the base tear-down comes last.
    void TearDown() override {
        for (RpGeomData* geometry : geometries) RpGeomData_Destroy(geometry);
        for (RpSurfaceMat* material : materials) RpSurfaceMat_Destroy(material);
        test::WorldTest::TearDown();
    }

    RpGeomData* Make(int32_t vertices, int32_t triangles, uint32_t format) {
        RpGeomData* geometry = RpGeomData_Create(vertices, triangles, format);
        // A refused creation is handed back as null without being recorded, so tests can use Make
        // for failing cases too.
        if (geometry) geometries.push_back(geometry);
        return geometry;
    }

    RpSurfaceMat* Material() {
        RpSurfaceMat* material = RpSurfaceMat_Create();
        EXPECT_NE(material, nullptr);
        materials.push_back(material);
        return material;
    }

    std::vector<RpGeomData*> geometries;
    std::vector<RpSurfaceMat*> materials;
};

// At the limit of 65535 vertices the highest index is 65534, which still fits the 16-bit indices
// of a triangle.
TEST_F(GeometryTest, VertexCountIsLimitedTo65535) {
    RpGeomData* largest = Make(65535, 1, 0);
    ASSERT_NE(largest, nullptr);
    EXPECT_EQ(largest->numVertices, 65535);
    // A creation that succeeds must leave no fault behind.
    EXPECT_EQ(TakeFault().code, RW_FAULT_EMPTY);

    EXPECT_EQ(Make(65536, 1, 0), nullptr);
    const RwFault fault = TakeFault();
    EXPECT_EQ(fault.owner, 2u);
    EXPECT_EQ(fault.code, 6u);

    EXPECT_EQ(Make(-1, 0, 0), nullptr);
    EXPECT_EQ(Make(0, -1, 0), nullptr);
}

TEST_F(GeometryTest, SetCountComesFromTheFormat) {
    struct Case {
        uint32_t format;
        int32_t sets;
        uint32_t setBits;  // 0x04 and 0x80 after creation
    };
    // Bits 16-23 give the number of sets when they aren't zero, and otherwise the two texture
    // flags decide. 0x10000 with the two-set flag gives one set and has its flag corrected to
    // match; 0x30000 with the one-set flag gives three sets and the flag for two or more.
    const Case cases[] = {
        {0, 0, 0},
        {RP_GEOM_TEXCOORDS1, 1, RP_GEOM_TEXCOORDS1},
        {RP_GEOM_TEXCOORDS2, 2, RP_GEOM_TEXCOORDS2},
        {RP_GEOM_TEXCOORDS1 | RP_GEOM_TEXCOORDS2, 2, RP_GEOM_TEXCOORDS2},
        {0x10000 | RP_GEOM_TEXCOORDS2, 1, RP_GEOM_TEXCOORDS1},
        {0x30000 | RP_GEOM_TEXCOORDS1, 3, RP_GEOM_TEXCOORDS2},
        {0x80000, 8, RP_GEOM_TEXCOORDS2},
    };
    for (const Case& c : cases) {
        // The extra 0x1200 sets bits 9 and 12, which must be gone from the stored format.
        RpGeomData* g = Make(3, 1, c.format | RP_GEOM_PRELIT | RP_GEOM_NORMALS | 0x1200);
        ASSERT_NE(g, nullptr) << std::hex << c.format;
        EXPECT_EQ(g->numTexSets, c.sets) << std::hex << c.format;
        // Bits 8-23 are dropped, the rest kept.
        EXPECT_EQ(g->format, c.setBits | RP_GEOM_PRELIT | RP_GEOM_NORMALS) << std::hex << c.format;
        // Slots below the set count have an array and those above it are null, so the pointers
        // themselves tell which sets exist.
        for (int32_t i = 0; i < RP_GEOM_MAX_TEX_SETS; ++i)
            EXPECT_EQ(g->texCoords[i] != nullptr, i < c.sets)
                << std::hex << c.format << " set " << i;
    }
    // More sets than a geometry holds are refused.
    EXPECT_EQ(Make(3, 1, 0x90000), nullptr);
    // 0x90000 asks for nine sets, one more than the eight accepted above.
    EXPECT_EQ(TakeFault().code, RW_ERR_BAD_VALUE);
}

TEST_F(GeometryTest, NewGeometryHasOneTargetAndTrianglesWithoutMaterial) {
    RpGeomData* g = Make(4, 2, RP_GEOM_PRELIT);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->type, RP_OBJECT_GEOMETRY);
    EXPECT_EQ(g->refCount, 1);
    EXPECT_NE(g->prelit, nullptr);
    ASSERT_EQ(g->numShapeTargets, 1);
    // Each target points back to its geometry, which has to hold again whenever the target array
    // moves.
    EXPECT_EQ(g->shapeTargets[0].geometry, g);
    EXPECT_EQ(g->shapeTargets[0].sphere.radius, 0.0f);
    EXPECT_NE(g->shapeTargets[0].positions, nullptr);
    // The format asked for prelight colours but not for normals, so only the former get an array.
    EXPECT_EQ(g->shapeTargets[0].normals, nullptr);
    for (int t = 0; t < 2; ++t) EXPECT_EQ(g->triangles[t].material, RP_NO_MATERIAL);

    // Native geometry has no arrays at all.
    RpGeomData* native = Make(4, 2, RP_GEOM_NATIVE | RP_GEOM_PRELIT | RP_GEOM_TEXCOORDS1);
    // Creation succeeds even though prelight colours and a texture set were asked for: the native
    // flag outweighs them, and code that reads the arrays must expect null.
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->triangles, nullptr);
    EXPECT_EQ(native->prelit, nullptr);
    EXPECT_EQ(native->texCoords[0], nullptr);
    EXPECT_EQ(native->shapeTargets[0].positions, nullptr);
}

TEST_F(GeometryTest, EmptyGeometryGetsTheEmptyMeshSet) {
    RpGeomData* g = Make(0, 0, RP_GEOM_TRISTRIP);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->numShapeTargets, 1);
    EXPECT_EQ(RpGeomData_ForAllMeshes(
                  g, [](RpMeshSlice* m, RpMeshSet*, void*) { return m; }, nullptr),
              nullptr);  // nothing built yet
    // A geometry without triangles still gets a mesh set, with no meshes in it, so a null mesh set
    // means "not built" and not "empty".
    ASSERT_EQ(RpGeomData_BuildMeshSet(g), g);
    EXPECT_EQ(g->meshSet->numMeshes, 0);

    RpGeomData* particles = RpGeomData_CreateForRadius(2.5f);
    ASSERT_NE(particles, nullptr);
    geometries.push_back(particles);
    // The same pointer: empty geometries share one mesh set, and destroying one of them must leave
    // it intact for the other.
    EXPECT_EQ(particles->meshSet, g->meshSet);
    EXPECT_EQ(particles->shapeTargets[0].sphere.radius, 2.5f);
}

TEST_F(GeometryTest, AddedTargetsKeepEarlierPositionsAndNormals) {
    RpGeomData* g = Make(3, 1, RP_GEOM_NORMALS);
    ASSERT_NE(g, nullptr);
    for (int v = 0; v < 3; ++v) {
        g->shapeTargets[0].positions[v] = RwVec3{float(v), 1.0f, 2.0f};
        g->shapeTargets[0].normals[v] = RwVec3{0.0f, 0.0f, float(v + 1)};
    }
    g->shapeTargets[0].sphere.radius = 7.0f;
    // The return value is the index of the first target added: 1 here, with target 0 already
    // present, and 3 for the next call, giving four in all.
    ASSERT_EQ(RpGeomData_AddShapeTargets(g, 2), 1);
    // Written between the two calls, so the second one has to carry over an added target as well
    // as the original.
    g->shapeTargets[2].positions[1] = RwVec3{9.0f, 9.0f, 9.0f};
    ASSERT_EQ(RpGeomData_AddShapeTargets(g, 1), 3);
    ASSERT_EQ(g->numShapeTargets, 4);

    for (int v = 0; v < 3; ++v) {
        EXPECT_EQ(g->shapeTargets[0].positions[v].x, float(v));
        EXPECT_EQ(g->shapeTargets[0].normals[v].z, float(v + 1));
        EXPECT_EQ(g->shapeTargets[1].positions[v].x, 0.0f);  // new targets start zeroed
        EXPECT_EQ(g->shapeTargets[3].normals[v].z, 0.0f);
    }
    EXPECT_EQ(g->shapeTargets[0].sphere.radius, 7.0f);
    EXPECT_EQ(g->shapeTargets[2].positions[1].y, 9.0f);
    // Every target has its 3 positions followed directly by its 3 normals, and the targets lie
    // back to back, so the step from one to the next is 6 vectors. The back pointers and array
    // pointers must be set again after growing.
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(g->shapeTargets[t].geometry, g);
        EXPECT_EQ(g->shapeTargets[t].normals, g->shapeTargets[t].positions + 3);
        if (t > 0) {
            EXPECT_EQ(g->shapeTargets[t].positions, g->shapeTargets[t - 1].positions + 6);
        }
    }
    // A negative count is refused with -1, which can't be mistaken for the index of a target.
    EXPECT_EQ(RpGeomData_AddShapeTargets(g, -1), -1);
}

TEST_F(GeometryTest, BoundingSphereIsCentredOnTheBoxAndWidenedByOneThousandth) {
    RpGeomData* g = Make(4, 0, 0);
    ASSERT_NE(g, nullptr);
    const RwVec3 points[] = {
        {-1.0f, 0.0f, 0.0f}, {3.0f, 2.0f, 0.0f}, {0.0f, 0.0f, 4.0f}, {1.0f, 1.0f, 1.0f}};
    for (int v = 0; v < 4; ++v) g->shapeTargets[0].positions[v] = points[v];
    RwSphere sphere{};
    RpShapeTarget_CalcBoundingSphere(&g->shapeTargets[0], &sphere);
    // The box runs from -1 to 3 in x, 0 to 2 in y and 0 to 4 in z, so its middle is (1,1,2). An
    // average of the vertices would give other values.
    EXPECT_EQ(sphere.centre.x, 1.0f);
    EXPECT_EQ(sphere.centre.y, 1.0f);
    EXPECT_EQ(sphere.centre.z, 2.0f);
    // Farthest vertices (-1,0,0) and (3,2,0): sqrt(4 + 1 + 4) = 3 from the centre.
    EXPECT_FLOAT_EQ(sphere.radius, 3.0f * 1.001f);

    // The sphere still holds the previous result, so a radius of 0 shows that it is written even
    // when there are no vertices.
    RpGeomData* empty = Make(0, 0, 0);
    RpShapeTarget_CalcBoundingSphere(&empty->shapeTargets[0], &sphere);
    EXPECT_EQ(sphere.radius, 0.0f);
}

TEST_F(GeometryTest, TriangleMaterialsIndexTheList) {
    RpGeomData* g = Make(3, 4, 0);
    ASSERT_NE(g, nullptr);
    RpSurfaceMat* a = Material();
    RpSurfaceMat* b = Material();
    // The list becomes a, b: the third call finds a already there and reuses index 0 instead of
    // appending it again.
    RpGeomData_SetTriangleMaterial(g, 0, a);
    RpGeomData_SetTriangleMaterial(g, 1, b);
    RpGeomData_SetTriangleMaterial(g, 2, a);
    EXPECT_EQ(g->matList.count, 2);
    EXPECT_EQ(g->triangles[2].material, 0);
    // One reference is the fixture's and one the list's. Triangles store an index only, so two
    // triangles with the same material add no more.
    EXPECT_EQ(a->refCount, 2);

    // Appending doesn't look for duplicates, so the list is now a, b, a. The next lookup gives 2
    // and not 0: the last match wins.
    RpSurfaceMatList_Append(&g->matList, a);  // a is now listed twice
    RpGeomData_SetTriangleMaterial(g, 3, a);
    EXPECT_EQ(g->triangles[3].material, 2);
    RpGeomData_SetTriangleMaterial(g, 3, nullptr);
    EXPECT_EQ(g->triangles[3].material, RP_NO_MATERIAL);

    int visited = 0;
    // The list has three entries, but the callback answers null on its second visit.
    RpGeomData_ForAllSurfaceMats(
        g, [](RpSurfaceMat* m, void* data) { return ++*static_cast<int*>(data) < 2 ? m : nullptr; },
        &visited);
    EXPECT_EQ(visited, 2);  // stopped by the null answer

    uint16_t v2 = 0;
    // The corners are now 2, 1, 0, so the middle one is 1. Outputs passed as null are skipped.
    RpGeomData_SetTriangleVertices(g, 1, 2, 1, 0);
    RpGeomData_GetTriangleVertices(g, 1, nullptr, &v2, nullptr);
    EXPECT_EQ(v2, 1);
}

TEST_F(GeometryTest, LastReferenceReleasesTheMaterials) {
    RpSurfaceMat* m = Material();
    // Created directly and not through Make, because this test gives up the references itself and
    // the fixture would destroy the geometry again.
    RpGeomData* g = RpGeomData_Create(3, 1, 0);
    ASSERT_NE(g, nullptr);
    RpGeomData_SetTriangleMaterial(g, 0, m);
    RpGeomData_AddRef(g);
    // The first of two references goes: the geometry lives on and its list still holds the
    // material. Only the second call releases both, leaving the fixture's reference to the
    // material.
    RpGeomData_Destroy(g);
    EXPECT_EQ(g->refCount, 1);
    EXPECT_EQ(m->refCount, 2);
    RpGeomData_Destroy(g);
    EXPECT_EQ(m->refCount, 1);
}

// Indices a reader took from a file are checked before any mesh is built.
TEST_F(GeometryTest, OutOfRangeTriangleIndicesAreRefused) {
    struct Case {
        const char* name;
        RpTriFace face;
        bool ok;
    };
    // With three vertices and two materials the valid indices are 0 to 2 and 0 to 1, so 3 and 2
    // are the first ones out of range. A triangle without a material is refused too once the list
    // has entries.
    const Case cases[] = {
        {"in range", {{0, 1, 2}, 1}, true},
        {"vertex at the count", {{0, 3, 2}, 0}, false},
        {"vertex far out", {{0xFFFF, 1, 2}, 0}, false},
        {"material at the count", {{0, 1, 2}, 2}, false},
        {"no material beside listed ones", {{0, 1, 2}, RP_NO_MATERIAL}, false},
    };
    for (const Case& c : cases) {
        RpGeomData* g = Make(3, 1, 0);
        ASSERT_NE(g, nullptr);
        RpSurfaceMatList_Append(&g->matList, Material());
        RpSurfaceMatList_Append(&g->matList, Material());
        // The face is stored directly, past the setters, just as a reader fills the array.
        g->triangles[0] = c.face;
        EXPECT_EQ(RpGeomData_CheckTriangles(g), c.ok) << c.name;
        // Building runs the same check, so a bad index gives null and a fault instead of a mesh.
        EXPECT_EQ(RpGeomData_BuildMeshSet(g) != nullptr, c.ok) << c.name;
        if (!c.ok) {
            // Taking the fault also clears it for the next case.
            EXPECT_EQ(TakeFault().code, RW_ERR_BAD_VALUE) << c.name;
        }
    }
    // Without materials, triangles are not drawn per material and pass.
    RpGeomData* bare = Make(3, 1, 0);
    EXPECT_TRUE(RpGeomData_CheckTriangles(bare));
}

// The extremes read the triangles in blocks, pairs and a last single one:
// a largest field at any place of any of those parts is found.
TEST(TriFaceExtremesTest, EachFieldsLargestIsFoundWhereverItLies) {
    for (uint32_t count : {1u, 2u, 3u, 8u, 9u, 11u, 17u}) {
        // Each of the four fields is tried at each place: 17 faces alone give 17 * 4 = 68
        // arrangements.
        for (uint32_t at = 0; at < count; ++at) {
            for (uint32_t field = 0; field < 4; ++field) {
                // With every face at corners 1, 2, 3 and material 4, the largest values are 3 and
                // 4 until one field is raised. Raising a corner must leave the material's result
                // at 4, and raising the material must leave the vertex result at 3.
                std::vector<RpTriFace> faces(count, RpTriFace{{1, 2, 3}, 4});
                uint16_t* words = field < 3 ? &faces[at].vertex[field] : &faces[at].material;
                *words = 0xFFF0;
                const RpTriFaceExtremes most = RpTriFace_Extremes(faces.data(), count);
                EXPECT_EQ(most.vertex, field < 3 ? 0xFFF0 : 3)
                    << count << " " << at << " " << field;
                EXPECT_EQ(most.material, field < 3 ? 4 : 0xFFF0)
                    << count << " " << at << " " << field;
            }
        }
    }
    // With a count of zero the null pointer must not be read, and both results are 0.
    const RpTriFaceExtremes none = RpTriFace_Extremes(nullptr, 0);
    EXPECT_EQ(none.vertex, 0);
    EXPECT_EQ(none.material, 0);
}

TEST_F(GeometryTest, MeshSetGroupsTrianglesAndIsRebuiltAfterLockingTriangles) {
    RpGeomData* g = Make(6, 3, 0);
    ASSERT_NE(g, nullptr);
    RpSurfaceMat* a = Material();
    RpSurfaceMat* b = Material();
    RpGeomData_SetTriangleVertices(g, 0, 0, 1, 2);
    RpGeomData_SetTriangleVertices(g, 1, 3, 4, 5);
    RpGeomData_SetTriangleVertices(g, 2, 2, 1, 3);
    // Triangles 0 and 2 share a material, so they end up in one mesh of 2 * 3 = 6 indices, and
    // triangle 1 gets a mesh of its own. The meshes follow the order of the material list.
    RpGeomData_SetTriangleMaterial(g, 0, a);
    RpGeomData_SetTriangleMaterial(g, 1, b);
    RpGeomData_SetTriangleMaterial(g, 2, a);
    ASSERT_EQ(RpGeomData_BuildMeshSet(g), g);
    const RpMeshSet* first = g->meshSet;
    ASSERT_EQ(first->numMeshes, 2);
    EXPECT_EQ(first->meshes[0].material, a);
    EXPECT_EQ(first->meshes[0].numIndices, 6u);
    EXPECT_EQ(first->meshes[1].material, b);
    // Copied out now, because locking the triangles below discards this set and leaves the pointer
    // to it dangling.
    const uint16_t serial = first->serial;

    int meshes = 0;
    RpGeomData_ForAllMeshes(
        g,
        [](RpMeshSlice* m, RpMeshSet*, void* data) {
            ++*static_cast<int*>(data);
            return m;
        },
        &meshes);
    EXPECT_EQ(meshes, 2);

    // Meshes built from the old triangles would be wrong after an edit, so the lock drops them at
    // once, and the geometry has no mesh set until it is built again.
    RpGeomData_Lock(g, RP_GEOM_LOCK_TRIANGLES);
    EXPECT_EQ(g->meshSet, nullptr);
    EXPECT_EQ(g->lockFlags, RP_GEOM_LOCK_TRIANGLES);
    g->format |= RP_GEOM_TRISTRIP;
    ASSERT_EQ(RpGeomData_BuildMeshSet(g), g);
    // The serials are compared and not the addresses, as a new set may be placed where the old one
    // was.
    EXPECT_NE(g->meshSet->serial, serial);
    EXPECT_EQ(g->meshSet->flags, RP_MESH_TRI_STRIP);
}

}  // namespace
