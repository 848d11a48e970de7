/*
 * Writes worlds to a stream, checks the bytes at known offsets, reads them back and compares the
 * result; other tests damage the bytes and expect a particular fault. SampleWorld builds the usual
 * subject, a tree of three sectors with two materials. Tests locate chunks with WorldStruct and
 * SectorStruct, patch single words and hand the bytes to ReadWorld or ExpectRefused. The live
 * count taken before and after a read shows whether a destroyed or refused world left anything
 * allocated.
 */
#include <gtest/gtest.h>

#include "engine/core/chunk.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "engine/world/sector_walk.h"
#include "engine/world/world.h"
#include "engine/world/world_stream.h"
#include "tests/engine/world/stream_test.h"
#include "tests/engine/world/world_builder.h"

namespace test {
namespace {

// With these parts a stored vertex takes 28 bytes: 12 for the position, 4 for the normal, 4 for
// the colour and 8 for one pair of texture coordinates.
constexpr uint32_t kVertexData = RP_GEOM_NORMALS | RP_GEOM_PRELIT | RP_GEOM_TEXCOORDS1;

template <typename T>
T* Array(uint32_t count) {
    // Zeroed memory from the kernel's allocator, because the sector takes the array over and the
    // tests do not free it.
    return static_cast<T*>(RwKernel_Calloc(count, sizeof(T), RW_HINT_OBJECT | 9));
}

// Distinct positions, normals, colours and texture coordinates per sector.
void GiveVertexData(RpWorldSector* sector, float seed) {
    // The vertex count and the positions must already be there, so GiveTriangles has to run before
    // this; the other arrays are created here.
    for (uint16_t v = 0; v < sector->numVertices; ++v)
        sector->positions[v] = RwVec3{seed, float(v), -seed};
    sector->normals = Array<RpPackedNormal>(sector->numVertices);
    sector->prelit = Array<RwColour32>(sector->numVertices);
    sector->texCoords[0] = Array<RwVec2>(sector->numVertices);
    for (uint16_t v = 0; v < sector->numVertices; ++v) {
        // The seed differs by sector and v by vertex, so data read into the wrong place shows up.
        // The -127 checks that the sign survives.
        sector->normals[v] = RpPackedNormal{int8_t(-127), int8_t(v), 5, 0};
        sector->prelit[v] = RwColour32{uint8_t(v), 200, uint8_t(seed), 255};
        sector->texCoords[0][v] = RwVec2{seed, 0.5f * v};
    }
}

// Counts sectors in the order of RpWorld_ForAllSectors, starting from 0, and answers null if the
// world has fewer than n + 1.
RpWorldSector* Nth(RpWorld* world, int n) {
    struct Find {
        int n;
        RpWorldSector* found;
    } find{n, nullptr};
    RpWorld_ForAllSectors(
        world,
        [](RpWorldSector* sector, void* data) -> RpWorldSector* {
            auto* f = static_cast<Find*>(data);
            // For n = 2 the first two sectors pass while n falls to 0; the third is kept, and the
            // null answer ends the walk.
            if (f->n-- > 0) return sector;
            f->found = sector;
            return nullptr;
        },
        &find);
    return find.found;
}

class WorldStreamTest : public StreamTest {
protected:
    // A split on x at 0 (extents 1 and -1) whose right side is split on z at
    // 5; the first and last sectors have triangles, the last indexing the
    // second material through its base.
    static RpWorld* SampleWorld() {
        const RwBounds3 box = Cube(-10, 10);
        RpWorld* world = RpWorld_Create(&box);
        world->origin = RwVec3{1, 2, 3};
        world->format = kVertexData;
        world->numTexSets = 1;
        RpWorldSector* first = RpSectorNode_Sector(world->root);
        RpWorldSector* right = SplitSector(world, first, RP_SPLIT_X, 0, 1, -1);
        RpWorldSector* last = SplitSector(world, right, RP_SPLIT_Z, 5);
        GiveTriangles(world, first, 2);
        RpSurfaceMat* second = RpSurfaceMat_Create();
        second->colour.green = 9;
        RpSurfaceMatList_Append(&world->matList, second);
        // The list holds on to the material after the append, so the creator's own reference can
        // be given up here.
        RpSurfaceMat_Destroy(second);
        // Set before the triangles are given, so that the base is in place when their material
        // indices are used: base 1 plus index 0 picks the second material.
        last->materialBase = 1;
        GiveTriangles(world, last, 1);
        last->triangles[0] = RpTriFace{{2, 0, 1}, 0};
        GiveVertexData(first, 4);
        GiveVertexData(last, 7);
        // Six different values, so a swapped corner or axis cannot go unnoticed. The box also
        // differs from the tree box, which must not be stored in its place.
        first->geometryBox = Box(RwVec3{-10, -9, -8}, RwVec3{1, 2, 3});
        return world;
    }

    static Bytes WriteWorld(RpWorld* world) {
        return Write([&](RwByteStream* s) { return RpWorld_StreamWrite(world, s) != nullptr; });
    }

    static RpWorld* ReadWorld(const Bytes& bytes) {
        return Read(bytes, RW_CHUNK_WORLD, RpWorld_StreamRead);
    }

    // Offset of the world's struct body.
    static size_t WorldStruct(const Bytes& bytes) { return BodyOf(bytes, RW_CHUNK_STRUCT); }
    // Offset of the n-th sector's struct body (its 44-byte header).
    static size_t SectorStruct(const Bytes& bytes, size_t n) {
        // The sector's struct is the first chunk inside the sector chunk; 12 skips that inner
        // chunk's header.
        return BodyOf(bytes, RW_CHUNK_ATOMIC_SECTOR, n) + 12;
    }

    // The damaged stream fails with the code and leaves nothing behind.
    static void ExpectRefused(const Bytes& bytes, uint32_t code, const char* what) {
        const int64_t before = live;
        EXPECT_EQ(ReadWorld(bytes), nullptr) << what;
        // Taking the fault also clears it for the next damaged stream.
        EXPECT_EQ(TakeFault().code, code) << what;
        EXPECT_EQ(live, before) << what;
    }
};

void ExpectSameBox(const RwBounds3& a, const RwBounds3& b) {
    EXPECT_EQ(a.minimum.x, b.minimum.x);
    EXPECT_EQ(a.minimum.y, b.minimum.y);
    EXPECT_EQ(a.minimum.z, b.minimum.z);
    EXPECT_EQ(a.maximum.x, b.maximum.x);
    EXPECT_EQ(a.maximum.y, b.maximum.y);
    EXPECT_EQ(a.maximum.z, b.maximum.z);
}

TEST_F(WorldStreamTest, RoundTripKeepsTreeSectorsAndMaterials) {
    RpWorld* world = SampleWorld();
    // Tree boxes are not stored: spoil one to see them derived again.
    Nth(world, 0)->treeBox = Cube(50, 60);
    const Bytes bytes = WriteWorld(world);
    ExpectWellFormed(bytes);
    const size_t body = WorldStruct(bytes);
    // The offsets are checked one by one because a round trip alone would also pass if the writer
    // and the reader shared the same mistake.
    EXPECT_EQ(U32At(bytes, body), 0u);         // the root is a split
    EXPECT_EQ(F32At(bytes, body + 4), -1.0f);  // origin negated
    // Totals run over the whole tree: 2 triangles in the first sector, none in the middle one and
    // 1 in the last.
    EXPECT_EQ(U32At(bytes, body + 16), 3u);    // triangles
    EXPECT_EQ(U32At(bytes, body + 20), 6u);    // vertices
    EXPECT_EQ(U32At(bytes, body + 24), 2u);    // splits
    EXPECT_EQ(U32At(bytes, body + 28), 3u);    // sectors
    // The number of texture sets sits above bit 16, and 0x40000000 says that the splits carry
    // extents of their own.
    EXPECT_EQ(U32At(bytes, body + 36), kVertexData | 1u << 16 | 0x40000000u);
    EXPECT_EQ(F32At(bytes, body + 40), 10.0f);  // maximum first
    EXPECT_EQ(F32At(bytes, body + 52), -10.0f);
    EXPECT_EQ(F32At(bytes, SectorStruct(bytes, 0) + 12), -10.0f);  // minimum first
    EXPECT_EQ(F32At(bytes, SectorStruct(bytes, 0) + 24), 1.0f);

    const int64_t before = live;
    RpWorld* read = ReadWorld(bytes);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->privateFlags, RP_WORLD_ONE_BLOCK);
    EXPECT_EQ(read->numTexSets, 1);
    EXPECT_EQ(read->origin.z, 3.0f);
    ExpectSameBox(read->box, world->box);
    ASSERT_EQ(read->matList.count, 2);
    EXPECT_EQ(read->matList.materials[1]->colour.green, 9);

    ASSERT_FALSE(RpSectorNode_IsSector(read->root));
    const RpSectorSplit* split = RpSectorNode_Split(read->root);
    EXPECT_EQ(split->node.type, RP_SPLIT_X);
    EXPECT_EQ(split->leftExtent, 1.0f);
    EXPECT_EQ(split->rightExtent, -1.0f);
    EXPECT_EQ(RpSectorNode_Split(split->right)->node.type, RP_SPLIT_Z);

    for (int n = 0; n < 3; ++n) {
        RpWorldSector* original = Nth(world, n);
        RpWorldSector* sector = Nth(read, n);
        ASSERT_NE(sector, nullptr);
        EXPECT_EQ(RpWorldSector_GetWorld(sector), read);
        EXPECT_EQ(sector->numVertices, original->numVertices);
        EXPECT_EQ(sector->numTriangles, original->numTriangles);
        EXPECT_EQ(sector->materialBase, original->materialBase);
        ExpectSameBox(sector->geometryBox, original->geometryBox);
        ASSERT_NE(sector->meshSet, nullptr);
        EXPECT_EQ(sector->meshSet->totalIndices, original->meshSet->totalIndices);
        // The middle sector has no vertices, so the loop does not touch the arrays it was never
        // given.
        for (uint16_t v = 0; v < sector->numVertices; ++v) {
            EXPECT_EQ(sector->positions[v].x, original->positions[v].x);
            EXPECT_EQ(sector->normals[v].x, original->normals[v].x);
            EXPECT_EQ(sector->prelit[v].blue, original->prelit[v].blue);
            EXPECT_EQ(sector->texCoords[0][v].y, original->texCoords[0][v].y);
        }
        for (uint16_t t = 0; t < sector->numTriangles; ++t) {
            EXPECT_EQ(sector->triangles[t].vertex[0], original->triangles[t].vertex[0]);
            EXPECT_EQ(sector->triangles[t].material, original->triangles[t].material);
        }
    }
    // Tree boxes come from the world box and the extents.
    RwBounds3 left = world->box;
    // The left side ends at its extent of 1, not at the split plane at 0.
    left.maximum.x = 1;
    ExpectSameBox(Nth(read, 0)->treeBox, left);
    RwBounds3 last = world->box;
    // Two cuts shape this box: the right extent of -1 on x, then the second split at z = 5, which
    // has no separate extents.
    last.minimum.x = -1;
    last.minimum.z = 5;
    ExpectSameBox(Nth(read, 2)->treeBox, last);

    RpWorld_Destroy(read);
    // Destroying the world must give back what the reader allocated, the materials included.
    EXPECT_EQ(live, before);
    RpWorld_Destroy(world);
}

TEST_F(WorldStreamTest, WriteReadWriteIsByteIdentical) {
    RpWorld* world = SampleWorld();
    const Bytes bytes = WriteWorld(world);
    RpWorld* read = ReadWorld(bytes);
    ASSERT_NE(read, nullptr);
    // Comparing all the bytes also covers stored fields that the round trip test does not look at
    // one by one.
    EXPECT_EQ(WriteWorld(read), bytes);
    RpWorld_Destroy(read);
    RpWorld_Destroy(world);
}

TEST_F(WorldStreamTest, SingleSectorWorldHasNoSplits) {
    const RwBounds3 box = Cube(0, 4);
    RpWorld* world = RpWorld_Create(&box);
    const Bytes bytes = WriteWorld(world);
    ExpectWellFormed(bytes);
    const size_t body = WorldStruct(bytes);
    // The word is 1 when the root is a sector and 0 when it is a split.
    EXPECT_EQ(U32At(bytes, body), 1u);
    EXPECT_EQ(U32At(bytes, body + 24), 0u);
    EXPECT_EQ(U32At(bytes, body + 28), 1u);
    RpWorld* read = ReadWorld(bytes);
    ASSERT_NE(read, nullptr);
    ASSERT_TRUE(RpSectorNode_IsSector(read->root));
    ExpectSameBox(RpSectorNode_Sector(read->root)->treeBox, box);
    RpWorld_Destroy(read);
    RpWorld_Destroy(world);
}

TEST_F(WorldStreamTest, OlderSectorsHaveTheirTrianglesRotated) {
    const RwBounds3 box = Cube(0, 4);
    RpWorld* world = RpWorld_Create(&box);
    GiveTriangles(world, RpSectorNode_Sector(world->root), 1);
    const Bytes good = WriteWorld(world);
    const size_t sector = BodyOf(good, RW_CHUNK_ATOMIC_SECTOR);
    // Inside the sector chunk come 12 bytes of struct header, 44 of sector header and three
    // positions of 12 bytes, as this world has no other vertex data. The triangle therefore starts
    // 92 bytes in.
    const size_t triangle = sector + 12 + 44 + 3 * 12;
    struct Case {
        uint32_t version;
        uint16_t stored[4];
    };
    // Both store the triangle (2, 0, 1) of material 0.
    for (const Case& c : {Case{0x36001, {0, 2, 0, 1}}, Case{0x36002, {2, 0, 1, 0}}}) {
        // Version 0x36001 stores the material before the three vertices, 0x36002 stores it after
        // them. Both rows must read back as the same triangle.
        Bytes bytes = good;
        // The stamp is the last word of a chunk's header, so it lies 4 bytes before the body. Just
        // the sector's stamp is changed; the world around it keeps the current one.
        PutU32(&bytes, sector - 4, RwChunkHead_PackStamp(c.version, 32));
        for (int i = 0; i < 4; ++i) {
            // The words are 16 bits with the low byte first, and these small values leave the high
            // byte at zero.
            bytes[triangle + 2 * i] = uint8_t(c.stored[i]);
            bytes[triangle + 2 * i + 1] = 0;
        }
        RpWorld* read = ReadWorld(bytes);
        ASSERT_NE(read, nullptr) << std::hex << c.version;
        const RpTriFace& tri = RpSectorNode_Sector(read->root)->triangles[0];
        EXPECT_EQ(tri.vertex[0], 2);
        EXPECT_EQ(tri.vertex[1], 0);
        EXPECT_EQ(tri.vertex[2], 1);
        EXPECT_EQ(tri.material, 0);
        RpWorld_Destroy(read);
    }
    RpWorld_Destroy(world);
}

TEST_F(WorldStreamTest, MissingExtentFlagUsesTheSplitValue) {
    RpWorld* world = SampleWorld();
    Bytes bytes = WriteWorld(world);
    const size_t flags = WorldStruct(bytes) + 36;
    // The extents of 1 and -1 are still in the stream. With the flag gone the reader must ignore
    // them and use the split plane at 0 for both sides.
    PutU32(&bytes, flags, U32At(bytes, flags) & ~0x40000000u);
    RpWorld* read = ReadWorld(bytes);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(RpSectorNode_Split(read->root)->leftExtent, 0.0f);
    EXPECT_EQ(RpSectorNode_Split(read->root)->rightExtent, 0.0f);
    RpWorld_Destroy(read);
    RpWorld_Destroy(world);
}

TEST_F(WorldStreamTest, TreesDeeperThanTheWalksReachAreRefused) {
    const RwBounds3 box = Cube(0, 100);
    RpWorld* world = RpWorld_Create(&box);
    // A chain of splits down the right side: 63 splits put the last sectors
    // at level 64, the deepest the walks reach.
    RpWorldSector* sector = RpSectorNode_Sector(world->root);
    for (int depth = 0; depth < 63; ++depth)
        sector = SplitSector(world, sector, RP_SPLIT_Y, float(depth + 1));
    RpWorld* read = ReadWorld(WriteWorld(world));
    ASSERT_NE(read, nullptr);
    RpWorld_Destroy(read);

    // The 64th split puts a sector on level 65. Writing such a tree still works; it is the reader
    // that refuses it, with the version code and not the one for a bad value.
    SplitSector(world, sector, RP_SPLIT_Y, 99);
    ExpectRefused(WriteWorld(world), RW_ERR_BAD_VERSION, "65 levels");
    RpWorld_Destroy(world);
}

TEST_F(WorldStreamTest, VersionsOutsideTheWindowAreRefused) {
    RpWorld* world = SampleWorld();
    const Bytes good = WriteWorld(world);
    // One stamp is below the accepted range and one above it. Damaging the second sector means
    // that part of the tree has been read by the time of the refusal, and that part has to be
    // released too.
    for (uint32_t stamp : {0x340u, RwChunkHead_PackStamp(0x38000, 32)}) {
        Bytes bytes = good;
        PutU32(&bytes, BodyOf(bytes, RW_CHUNK_ATOMIC_SECTOR, 1) - 4, stamp);
        ExpectRefused(bytes, RW_ERR_BAD_VERSION, "sector");
        bytes = good;
        PutU32(&bytes, WorldStruct(bytes) - 4, stamp);
        ExpectRefused(bytes, RW_ERR_BAD_VERSION, "world struct");
    }
    Bytes bytes = good;
    PutU32(&bytes, WorldStruct(bytes) + 32, 1);  // the reserved word of an unknown writer
    ExpectRefused(bytes, RW_ERR_BAD_VERSION, "reserved");
    RpWorld_Destroy(world);
}

TEST_F(WorldStreamTest, DamagedTotalsCountsAndIndicesAreRefused) {
    RpWorld* world = SampleWorld();
    const Bytes good = WriteWorld(world);
    const size_t body = WorldStruct(good);
    const size_t last = SectorStruct(good, 2);
    // The last sector has a 44-byte header and three vertices of 28 bytes, so its triangle starts
    // 128 bytes into the struct.
    const size_t lastTriangle = last + 44 + 3 * (12 + 4 + 4 + 8);
    // The split's own struct follows a 12-byte chunk header and begins with the axis.
    const size_t firstSplit = BodyOf(good, RW_CHUNK_PLANE_SECTOR) + 12;
    struct Damage {
        const char* what;
        size_t offset;
        uint32_t value;
        uint32_t code;
    };
    // The four wrong totals are one less than the tree holds. A vertex count of 0x10003 would
    // become the correct 3 if it were cut to 16 bits, so it has to be checked before narrowing. At
    // lastTriangle + 4 lie the third vertex and the material: the value keeps vertex 1 and sets
    // material 1, which with the base of 1 is one past the two materials.
    const Damage damages[] = {
        {"triangle total", body + 16, 2, RW_ERR_BAD_VALUE},
        {"vertex total", body + 20, 5, RW_ERR_BAD_VALUE},
        {"split total", body + 24, 1, RW_ERR_BAD_VALUE},
        {"sector total", body + 28, 2, RW_ERR_BAD_VALUE},
        {"negative total", body + 20, uint32_t(-6), RW_ERR_BAD_VALUE},
        {"nine texture sets", body + 36, kVertexData | 9u << 16, RW_ERR_BAD_VALUE},
        {"split axis", firstSplit, 12, RW_ERR_BAD_VALUE},
        {"sector vertices beyond 16 bits", last + 8, 0x10003, RW_ERR_BAD_VALUE},
        {"sector base beyond 16 bits", last, uint32_t(-1), RW_ERR_BAD_VALUE},
        {"sector vertices beyond its struct", last + 8, 300, RW_ERR_SHORT_READ},
        {"triangle vertex", lastTriangle, 3, RW_ERR_BAD_VALUE},
        {"triangle material with the base", lastTriangle + 4, 1u << 16 | 1, RW_ERR_BAD_VALUE},
        {"material base", last, 2, RW_ERR_BAD_VALUE},
    };
    for (const Damage& damage : damages) {
        // A fresh copy for each case, so that one word is wrong at a time.
        Bytes bytes = good;
        PutU32(&bytes, damage.offset, damage.value);
        ExpectRefused(bytes, damage.code, damage.what);
    }
    RpWorld_Destroy(world);
}

TEST_F(WorldStreamTest, EveryTruncationFailsWithoutLeaks) {
    RpWorld* world = SampleWorld();
    // The full sample is used so that cuts can fall inside materials, splits and sectors as well
    // as in the world's header.
    ExpectTruncationsFail(WriteWorld(world), RW_CHUNK_WORLD, RpWorld_StreamRead);
    RpWorld_Destroy(world);
}

}  // namespace
}  // namespace test
