/*
 * Checks that a geometry written to a byte stream reads back the same, and that damaged or
 * shortened streams are refused. Quad builds a geometry whose values differ by vertex, target and
 * material, WriteGeometry turns it into bytes, and the tests read those bytes back, some after
 * overwriting a word at a computed offset. The offsets rest on one layout: a 16-byte header, the
 * vertex arrays, 8 bytes for each triangle, then one record for each shape target. A change to
 * that layout has to be followed in the offset sums here.
 */
#include <gtest/gtest.h>

#include "engine/world/geometry.h"
#include "engine/world/geometry_stream.h"
#include "engine/world/material.h"
#include "engine/world/world_module.h"
#include "tests/engine/world/stream_test.h"

namespace test {
namespace {

constexpr int32_t kVertices = 4;
constexpr uint32_t kFormat =
    RP_GEOM_TRISTRIP | RP_GEOM_PRELIT | RP_GEOM_NORMALS | RP_GEOM_LIGHT | RP_GEOM_TEXCOORDS2;

class GeometryStreamTest : public StreamTest {
protected:
    // An ASSERT can leave a test early, so geometries are destroyed here and not in the test
    // bodies. They go before the base fixture cleans up.
    void TearDown() override {
        for (RpGeomData* geometry : made_) RpGeomData_Destroy(geometry);
        StreamTest::TearDown();
    }

    // Four vertices, two triangles of two materials, two morph targets.
    RpGeomData* Quad() {
        RpGeomData* geometry = RpGeomData_Create(kVertices, 2, kFormat);
        // A new geometry already has one shape target, so adding one gives the two that are filled
        // below.
        RpGeomData_AddShapeTargets(geometry, 1);
        for (int32_t v = 0; v < kVertices; ++v) {
            const float f = float(v);
            // Red carries the vertex number, as do x in the first texture set and y in the second,
            // so a swapped vertex or swapped set shows up when the arrays are compared.
            geometry->prelit[v] = RwColour32{uint8_t(v), 2, 3, 4};
            geometry->texCoords[0][v] = RwVec2{f, 0.5f};
            geometry->texCoords[1][v] = RwVec2{0.25f, f};
            for (int32_t t = 0; t < 2; ++t) {
                geometry->shapeTargets[t].positions[v] = RwVec3{f, f * 2, float(t)};
                geometry->shapeTargets[t].normals[v] = RwVec3{0, 1, float(t)};
            }
        }
        // The spheres depend on the positions, so they are computed only after the loop above has
        // filled both targets.
        for (int32_t t = 0; t < 2; ++t)
            RpShapeTarget_CalcBoundingSphere(&geometry->shapeTargets[t],
                                             &geometry->shapeTargets[t].sphere);
        RpSurfaceMat* materials[2] = {RpSurfaceMat_Create(), RpSurfaceMat_Create()};
        materials[1]->colour.red = 7;
        RpGeomData_SetTriangleVertices(geometry, 0, 0, 1, 2);
        RpGeomData_SetTriangleVertices(geometry, 1, 2, 1, 3);
        // Destroy gives up the reference that Create returned. The materials are still needed when
        // the geometry is written, so the geometry must hold its own reference by then.
        for (int32_t t = 0; t < 2; ++t) {
            RpGeomData_SetTriangleMaterial(geometry, t, materials[t]);
            RpSurfaceMat_Destroy(materials[t]);
        }
        // Comes after the triangles have their vertices and materials, since the meshes are built
        // from both.
        RpGeomData_BuildMeshSet(geometry);
        made_.push_back(geometry);
        return geometry;
    }

    RpGeomData* Keep(RpGeomData* geometry) {
        made_.push_back(geometry);
        return geometry;
    }

    static Bytes WriteGeometry(RpGeomData* geometry) {
        return Write(
            [&](RwByteStream* s) { return RpGeomData_StreamWrite(geometry, s) != nullptr; });
    }

    // Offset of the struct body of the only geometry in the bytes.
    static size_t StructOf(const Bytes& bytes) { return BodyOf(bytes, RW_CHUNK_STRUCT); }

private:
    std::vector<RpGeomData*> made_;
};

TEST_F(GeometryStreamTest, RoundTripKeepsEveryArrayTargetAndMaterial) {
    RpGeomData* geometry = Quad();
    const Bytes bytes = WriteGeometry(geometry);
    // The stream size leaves out the geometry's own chunk header, which adds the 12 bytes.
    EXPECT_EQ(bytes.size(), 12 + RpGeomData_GetStreamSize(geometry));
    ExpectWellFormed(bytes);
    const size_t body = StructOf(bytes);
    // Bits 16 to 23 of the stored format word hold the number of texture sets, here 2, whatever
    // the flags say.
    EXPECT_EQ(U32At(bytes, body), (kFormat & ~uint32_t(0xFF0000)) | 2u << 16);
    // Each triangle is stored as two words: vertex 0 over vertex 1, vertex 2
    // over the material.
    const size_t triangles = body + 16 + kVertices * (4 + 2 * 8);
    // Triangle 0 is (0, 1, 2) with material 0 and triangle 1 is (2, 1, 3) with material 1, which
    // gives two words for each.
    const uint32_t words[] = {0u << 16 | 1, 2u << 16 | 0, 2u << 16 | 1, 3u << 16 | 1};
    for (size_t i = 0; i < std::size(words); ++i)
        EXPECT_EQ(U32At(bytes, triangles + 4 * i), words[i]) << i;

    RpGeomData* read = Keep(Read(bytes, RW_CHUNK_GEOMETRY, RpGeomData_StreamRead));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->format, geometry->format);
    EXPECT_EQ(read->numTexSets, 2);
    EXPECT_EQ(read->numVertices, kVertices);
    EXPECT_EQ(read->numTriangles, 2);
    ASSERT_EQ(read->numShapeTargets, 2);
    for (int32_t v = 0; v < kVertices; ++v) {
        EXPECT_EQ(read->prelit[v].red, geometry->prelit[v].red);
        EXPECT_EQ(read->texCoords[0][v].x, geometry->texCoords[0][v].x);
        EXPECT_EQ(read->texCoords[1][v].y, geometry->texCoords[1][v].y);
        for (int32_t t = 0; t < 2; ++t) {
            EXPECT_EQ(read->shapeTargets[t].positions[v].y,
                      geometry->shapeTargets[t].positions[v].y);
            EXPECT_EQ(read->shapeTargets[t].normals[v].z, geometry->shapeTargets[t].normals[v].z);
        }
    }
    for (int32_t t = 0; t < 2; ++t) {
        EXPECT_EQ(read->shapeTargets[t].sphere.radius, geometry->shapeTargets[t].sphere.radius);
        EXPECT_EQ(read->shapeTargets[t].sphere.centre.x, geometry->shapeTargets[t].sphere.centre.x);
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(read->triangles[t].vertex[i], geometry->triangles[t].vertex[i]);
        EXPECT_EQ(read->triangles[t].material, geometry->triangles[t].material);
    }
    ASSERT_EQ(read->matList.count, 2);
    EXPECT_EQ(read->matList.materials[1]->colour.red, 7);
    // The mesh set came with the stream.
    ASSERT_NE(read->meshSet, nullptr);
    EXPECT_EQ(read->meshSet->numMeshes, geometry->meshSet->numMeshes);
    EXPECT_EQ(read->meshSet->totalIndices, geometry->meshSet->totalIndices);
    // The reader hands over a geometry with a single reference, the one that TearDown gives up.
    EXPECT_EQ(read->refCount, 1);
}

TEST_F(GeometryStreamTest, GeometryWithoutVertexDataWritesOnlyHeaderAndTargetRecord) {
    struct Case {
        int32_t vertices;
        int32_t triangles;
        uint32_t format;
    };
    // The first case has no vertices, so its arrays are empty. The second has three vertices and a
    // triangle, but as a native geometry it stores none of them in the struct.
    for (const Case& c : {Case{0, 0, RP_GEOM_PRELIT | RP_GEOM_TEXCOORDS1},
                          Case{3, 1, RP_GEOM_NATIVE | RP_GEOM_NORMALS}}) {
        RpGeomData* geometry = Keep(RpGeomData_Create(c.vertices, c.triangles, c.format));
        const Bytes bytes = WriteGeometry(geometry);
        const size_t body = StructOf(bytes);
        // The word 8 bytes before the body is the chunk's size. It covers the 16-byte header and
        // one target record of 24 bytes: a sphere of 16 and two flag words.
        EXPECT_EQ(U32At(bytes, body - 8), 16u + 24u) << c.format;
        EXPECT_EQ(U32At(bytes, body + 16 + 16), 0u);  // no positions
        EXPECT_EQ(U32At(bytes, body + 16 + 20), 0u);  // no normals
        RpGeomData* read = Keep(Read(bytes, RW_CHUNK_GEOMETRY, RpGeomData_StreamRead));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->numVertices, c.vertices);
        EXPECT_EQ(read->numTriangles, c.triangles);
        EXPECT_EQ(read->numShapeTargets, 1);
        EXPECT_EQ(read->format, geometry->format);
    }
}

TEST_F(GeometryStreamTest, ANativeGeometrysTriangleCountReservesNothing) {
    Bytes bytes = WriteGeometry(Keep(RpGeomData_Create(3, 1, RP_GEOM_NATIVE)));
    // The triangle count is the second header word. At 8 bytes a triangle, reserving for this
    // count would take about 16 GiB, so the read can succeed only if the count is kept as a plain
    // number.
    PutU32(&bytes, StructOf(bytes) + 4, INT32_MAX);  // stored nowhere, so no bytes bound it
    RpGeomData* read = Keep(Read(bytes, RW_CHUNK_GEOMETRY, RpGeomData_StreamRead));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->numTriangles, INT32_MAX);
    ASSERT_NE(read->meshSet, nullptr);
    EXPECT_EQ(read->meshSet->totalIndices, 0u);
}

TEST_F(GeometryStreamTest, DamagedCountsAndIndicesAreRefused) {
    const Bytes good = WriteGeometry(Quad());
    const size_t body = StructOf(good);
    const size_t triangles = body + 16 + kVertices * (4 + 2 * 8);
    struct Damage {
        const char* what;
        size_t offset;
        uint32_t value;
        uint32_t code;
    };
    // A value that contradicts the geometry gives RW_ERR_BAD_VALUE, such as vertex 9 of 4 or
    // material 2 of 2. A count that asks for more bytes than are stored gives RW_ERR_SHORT_READ:
    // 1000 triangles would need 8000 bytes, and nine texture sets would need 4 * (4 + 9 * 8) = 304
    // bytes of vertex data where 80 are stored.
    const Damage damages[] = {
        {"vertex index", triangles, 9u << 16 | 1, RW_ERR_BAD_VALUE},
        {"material index", triangles + 4, 2u << 16 | 2, RW_ERR_BAD_VALUE},
        {"negative triangles", body + 4, uint32_t(-1), RW_ERR_BAD_VALUE},
        {"no targets", body + 12, 0, RW_ERR_BAD_VALUE},
        {"more triangles than stored", body + 4, 1000, RW_ERR_SHORT_READ},
        {"more targets than stored", body + 12, 100, RW_ERR_SHORT_READ},
        {"more vertices than a geometry has", body + 8, 70000, RW_ERR_SHORT_READ},
        {"nine texture sets", body, kFormat | 9u << 16, RW_ERR_SHORT_READ},
    };
    // Taken after Quad, whose geometry lives until TearDown. A refused read has to bring the count
    // back to this value, so a half-built geometry may not stay behind.
    const int64_t before = live;
    for (const Damage& damage : damages) {
        Bytes bytes = good;
        PutU32(&bytes, damage.offset, damage.value);
        EXPECT_EQ(Read(bytes, RW_CHUNK_GEOMETRY, RpGeomData_StreamRead), nullptr) << damage.what;
        EXPECT_EQ(TakeFault().code, damage.code) << damage.what;
        EXPECT_EQ(live, before) << damage.what;
    }
}

TEST_F(GeometryStreamTest, TargetDataTheGeometryHasNoRoomForIsRefused) {
    // Normals without the normals flag; positions of a native geometry.
    const uint32_t formats[] = {0, RP_GEOM_NATIVE};
    // Offsets inside the target record: the positions flag follows the 16-byte sphere and the
    // normals flag follows that. With no triangles and no vertex arrays stored, the record starts
    // right after the 16-byte header.
    const size_t flags[] = {20, 16};
    for (int i = 0; i < 2; ++i) {
        Bytes bytes = WriteGeometry(Keep(RpGeomData_Create(3, 0, formats[i])));
        PutU32(&bytes, StructOf(bytes) + 16 + flags[i], 1);
        EXPECT_EQ(Read(bytes, RW_CHUNK_GEOMETRY, RpGeomData_StreamRead), nullptr) << i;
        EXPECT_EQ(TakeFault().code, RW_ERR_BAD_VALUE) << i;
    }
}

TEST_F(GeometryStreamTest, EveryTruncationFailsWithoutLeaks) {
    ExpectTruncationsFail(WriteGeometry(Quad()), RW_CHUNK_GEOMETRY, RpGeomData_StreamRead);
}

}  // namespace
}  // namespace test
