// Native geometry and sector data: size, write, read, and refusal of bad data.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/chunk.h"
#include "engine/core/little_endian.h"
#include "engine/core/stream.h"
#include "engine/d3d9/geometry_instance.h"
#include "engine/d3d9/native_geometry.h"
#include "engine/d3d9/vertex_buffers.h"
#include "engine/world/geometry_stream.h"
#include "engine/world/mesh_set.h"
#include "world_render_fixture.h"

namespace d3d9_driver_test {
namespace {

// Builds one native geometry by hand, writes it to a memory stream, and checks its size, its
// layout, its reading back and the refusal of damaged bytes. NativeGeometry makes the material and
// instances two meshes through PatternStream. Write turns the result into a byte vector, and Read
// or ReadFrom feeds such bytes, intact or altered, to a geometry from Receiver or to a world
// sector. The body stores a mesh's material as an index into the list, so NativeGeometry has to
// run before Receiver. Offsets into the bytes count from the start of the 12-byte chunk header.
constexpr uint32_t kVertices = 100;
constexpr uint32_t kStride = 24;

// One pooled stream of four elements (24 bytes) filled with a byte pattern.
int PatternStream(void*, RwDxInstanceSet* instance, int32_t) {
    // The offsets 0, 12, 16 and 20 plus a last element of 4 bytes give the stride of 24. The end
    // marker counts as an element in the written body, which makes 5 * 8 = 40 bytes.
    D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                    {0, 12, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                    {0, 16, D3DDECLTYPE_USHORT2N, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                    {0, 20, D3DDECLTYPE_DEC3N, 0, D3DDECLUSAGE_NORMAL, 0},
                                    D3DDECL_END};
    if (!RwDxDevice_GetVertexDecl(elements, &instance->declaration)) return 0;
    RwDxStream& stream = instance->streams[0];
    instance->vertexCount = kVertices;
    stream = {nullptr, 0, kStride, 0x0E, 1, 0};
    // The block may start anywhere in a shared buffer, so the lock below has to use the offset
    // handed back here and not 0.
    if (!RwDxBuffers_AllocStatic(kStride, kStride * kVertices, &stream.buffer, &stream.offset))
        return 0;
    void* data = nullptr;
    stream.buffer->Lock(stream.offset, kStride * kVertices, &data, 0);
    // 7 is odd, so the pattern runs through all 256 byte values before it repeats; a copy shifted
    // by a few bytes compares unequal.
    for (uint32_t i = 0; i < kStride * kVertices; ++i)
        static_cast<uint8_t*>(data)[i] = uint8_t(i * 7);
    stream.buffer->Unlock();
    return 1;
}

class NativeTest : public WorldRenderTest {
protected:
    // The world's material list refers to the material, so the world goes first, and both go
    // before the base class tears down. Tests that create neither leave the pointers null.
    void TearDown() override {
        if (world) RpWorld_Destroy(world);
        if (material) RpSurfaceMat_Destroy(material);
        WorldRenderTest::TearDown();
    }

    // A native geometry of two meshes of 150 list indices each.
    RpGeomData* NativeGeometry() {
        material = RpSurfaceMat_Create();
        RpGeomData* g = RpGeomData_Create(int32_t(kVertices), 100, RP_GEOM_NATIVE);
        geometries.push_back(g);
        RpSurfaceMatList_Append(&g->matList, material);
        RpMeshSet* set = RpMeshSet_Allocate(2, 300);
        for (uint16_t m = 0; m < 2; ++m) {
            // Mesh 0 already points at the start of the shared index storage. Its own assignment
            // adds 0 and keeps that pointer, so mesh 1 can still be placed 150 indices after it.
            set->meshes[m] = {set->meshes[0].indices + 150 * m, 150, material};
            // Mesh 0 uses vertices 0 to 49 and mesh 1 uses 50 to 99, so the two have different
            // lowest vertices and a mix-up of the meshes shows.
            for (uint16_t i = 0; i < 150; ++i)
                set->meshes[m].indices[i] = uint16_t(50 * m + i % 50);
        }
        // The geometry may already own a mesh set, which would leak if the pointer were just
        // overwritten.
        if (g->meshSet) RpMeshSet_Destroy(g->meshSet);
        g->meshSet = set;
        EXPECT_NE(RwDxInstance_Create(g, g, 0, &g->cacheEntry, set, PatternStream, 1), nullptr);
        return g;
    }

    // A geometry waiting for native data, with the same material list.
    RpGeomData* Receiver(int32_t targets = 1) {
        RpGeomData* g = RpGeomData_Create(0, 0, RP_GEOM_NATIVE);
        geometries.push_back(g);
        // A new geometry already has one target, so only the remainder is added: 2 asks for 1
        // more.
        if (targets > 1) RpGeomData_AddShapeTargets(g, targets - 1);
        RpSurfaceMatList_Append(&g->matList, material);
        return g;
    }

    // Closing the write stream hands its buffer to the caller, so the bytes are copied out before
    // RwKernel_Free releases it. The result includes the chunk header.
    static std::vector<uint8_t> Write(RpGeomData* g) {
        RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_WRITE, nullptr);
        EXPECT_EQ(RwDxNative_WriteGeometry(stream, g), stream);
        RwStreamMemory memory{};
        RwByteStream_Close(stream, &memory);
        std::vector<uint8_t> bytes(memory.buffer, memory.buffer + memory.size);
        RwKernel_Free(memory.buffer);
        return bytes;
    }

    template <typename Read>
    static bool ReadFrom(std::vector<uint8_t> bytes, Read read) {
        // The stream reads from the by-value copy of the bytes, which lives until after the close.
        // The length passed to the callback covers the 12-byte header as well, and success means
        // getting the same stream back.
        RwStreamMemory memory{bytes.data(), uint32_t(bytes.size())};
        RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, &memory);
        const bool ok = read(stream, int32_t(bytes.size())) == stream;
        RwByteStream_Close(stream, nullptr);
        return ok;
    }

    static bool Read(const std::vector<uint8_t>& bytes, RpGeomData* g) {
        return ReadFrom(
            bytes, [g](RwByteStream* s, int32_t n) { return RwDxNative_ReadGeometry(s, n, g); });
    }

    static std::vector<uint8_t> Bytes(IDirect3DVertexBuffer9* buffer, uint32_t offset,
                                      uint32_t size) {
        void* data = nullptr;
        buffer->Lock(offset, size, &data, D3DLOCK_READONLY);
        std::vector<uint8_t> out(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        buffer->Unlock();
        return out;
    }

    RpSurfaceMat* material = nullptr;
    RpWorld* world = nullptr;
};

// For geometry that is not native, writing still succeeds by returning the stream, but adds no
// bytes, in agreement with the size of 0.
TEST_F(NativeTest, OnlyNativeGeometryHasNativeData) {
    ASSERT_TRUE(StartWorld());
    RpGeomData* g = Quad(RP_GEOM_NORMALS);
    EXPECT_EQ(RwDxNative_GeometrySize(g), 0);
    RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_WRITE, nullptr);
    EXPECT_EQ(RwDxNative_WriteGeometry(stream, g), stream);
    RwStreamMemory memory{};
    RwByteStream_Close(stream, &memory);
    EXPECT_EQ(memory.size, 0u);
    RwKernel_Free(memory.buffer);
}

TEST_F(NativeTest, TheBodyOfTwoMeshesAndOneStream) {
    ASSERT_TRUE(StartWorld());
    RpGeomData* g = NativeGeometry();
    // 12 + 136 record + 40 elements + 600 indices + 16 + 2400 + 16.
    EXPECT_EQ(RwDxNative_GeometrySize(g), 12 + 3220);
    const std::vector<uint8_t> bytes = Write(g);
    ASSERT_EQ(bytes.size(), 12u + 3220);
    EXPECT_EQ(RwLE_GetU32(bytes.data()), 1u);  // struct chunk
    EXPECT_EQ(RwLE_GetU32(bytes.data() + 4), 3220u);
    // After the header come the platform word at 12, the record size at 16 and the record itself
    // at 20. The record is 64 bytes and then 36 for each mesh, so two meshes give 136.
    EXPECT_EQ(RwLE_GetU32(bytes.data() + 12), 9u);
    EXPECT_EQ(RwLE_GetU32(bytes.data() + 16), 64u + 2 * 36);
    EXPECT_EQ(RwLE_GetU32(bytes.data() + 20 + 8), 1u);  // index buffer slot: a word, present
    EXPECT_EQ(RwLE_GetU32(bytes.data() + 20 + 64 + 36 + 8), 0u);  // second mesh's material index
}

TEST_F(NativeTest, NativeDataRoundTrips) {
    ASSERT_TRUE(StartWorld());
    RpGeomData* source = NativeGeometry();
    const std::vector<uint8_t> bytes = Write(source);
    RpGeomData* copy = Receiver();
    ASSERT_TRUE(Read(bytes, copy));
    ASSERT_NE(copy->cacheEntry, nullptr);
    RwDxInstanceSet* a = RwDxInstanceSet_Of(source->cacheEntry);
    RwDxInstanceSet* b = RwDxInstanceSet_Of(copy->cacheEntry);
    EXPECT_EQ(b->serial, a->serial);
    EXPECT_EQ(b->primitiveType, D3DPT_TRIANGLELIST);
    EXPECT_EQ(b->indexCount, 300u);
    EXPECT_EQ(b->vertexCount, kVertices);
    EXPECT_EQ(b->declaration, a->declaration);  // the cache's declaration, shared
    EXPECT_EQ(b->streams[0].pooled, 1);
    EXPECT_EQ(b->streams[0].stride, kStride);
    EXPECT_EQ(b->streams[1].buffer, nullptr);
    for (uint32_t m = 0; m < 2; ++m) {
        const RwDxMeshInstance& x = RwDxInstanceSet_Meshes(a)[m];
        const RwDxMeshInstance& y = RwDxInstanceSet_Meshes(b)[m];
        EXPECT_EQ(y.material, material);
        EXPECT_EQ(y.minVertex, x.minVertex);
        EXPECT_EQ(y.startIndex, x.startIndex);
        EXPECT_EQ(y.primitiveCount, 50u);
        // The base vertex depends on where the copy's vertices landed, so it is compared with the
        // new offset and not with the source. A block at byte 2400 would give 2400 / 24 + 50 = 150
        // for the second mesh.
        EXPECT_EQ(y.baseVertex, int32_t(b->streams[0].offset / kStride + y.minVertex));
    }
    EXPECT_EQ(Bytes(b->streams[0].buffer, b->streams[0].offset, kStride * kVertices),
              Bytes(a->streams[0].buffer, a->streams[0].offset, kStride * kVertices));
    // Written again: the same size and indices (the stream offsets differ).
    const std::vector<uint8_t> again = Write(copy);
    ASSERT_EQ(again.size(), bytes.size());
    // Header 12, two words 8, record 136, element count 4 and five elements 40 put the indices at
    // byte 200; 300 indices of 2 bytes take the next 600.
    const size_t indices = 12 + 8 + 136 + 4 + 5 * 8;
    EXPECT_TRUE(std::equal(again.begin() + indices, again.begin() + indices + 600,
                           bytes.begin() + indices));
}

// Through the geometry chunk: the extension finds the native data again and
// the drawable node draws the instance as it was read.
TEST_F(NativeTest, NativeGeometryChunksReadBackReadyToDraw) {
    ASSERT_TRUE(StartWorld());
    RpGeomData* source = NativeGeometry();
    RwByteStream* out = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_WRITE, nullptr);
    ASSERT_EQ(RpGeomData_StreamWrite(source, out), source);
    RwStreamMemory memory{};
    RwByteStream_Close(out, &memory);

    RwByteStream* in = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, &memory);
    uint32_t length = 0, version = 0;
    ASSERT_TRUE(RwByteStream_FindChunk(in, RW_CHUNK_GEOMETRY, &length, &version));
    RpGeomData* copy = RpGeomData_StreamRead(in);
    RwByteStream_Close(in, nullptr);
    // The input stream reads straight from this buffer, so it is freed after the close.
    RwKernel_Free(memory.buffer);
    ASSERT_NE(copy, nullptr);
    geometries.push_back(copy);
    ASSERT_NE(copy->cacheEntry, nullptr);
    EXPECT_EQ(RwDxInstanceSet_Of(copy->cacheEntry)->indexCount, 300u);

    ASSERT_EQ(RwCamera_BeginUpdate(camera), camera);
    // Clearing after the camera update has begun leaves just the calls made by placing and drawing
    // the geometry.
    ClearLog();
    RpDrawable* drawable = Place(copy, {0, 0, 5});
    EXPECT_EQ(RpDrawable_Render(drawable), drawable);
    RwCamera_EndUpdate(camera);
    EXPECT_EQ(LinesOf("DrawIndexedPrimitive").size(), 2u);
    EXPECT_EQ(Count("CreateIndexBuffer"), 0u);  // nothing instanced again
}

TEST_F(NativeTest, AnotherPlatformsDataFailsWithoutAFault) {
    ASSERT_TRUE(StartWorld());
    std::vector<uint8_t> bytes = Write(NativeGeometry());
    // The low byte of the platform word, turning 9 into 8.
    bytes[12] = 8;
    RpGeomData* copy = Receiver();
    EXPECT_FALSE(Read(bytes, copy));
    EXPECT_EQ(copy->cacheEntry, nullptr);
    EXPECT_EQ(TakeFault().code, RW_FAULT_EMPTY);
}

TEST_F(NativeTest, CountsBeyondTheChunkAreRefused) {
    ASSERT_TRUE(StartWorld());
    const std::vector<uint8_t> good = Write(NativeGeometry());
    struct Corruption {
        uint32_t offset;
        uint32_t value;
    };
    // Each case breaks one word of a good body. A record of 65 leaves 1 byte after the fixed 64,
    // not a multiple of 36; three meshes would need 64 + 3 * 36 = 172 bytes, not 136. The vertex
    // count times 24 is 0x180000000, which no longer fits 32 bits, so a wrapped product must not
    // pass the check.
    const Corruption cases[] = {
        {4, 100},                // body length shorter than its contents
        {16, 0xFFFFFFF0u},       // record size
        {16, 65},                // not a whole number of meshes
        {20 + 4, 3},             // mesh count against the record size
        {20 + 60, 0x10000000u},  // vertex count: stream data beyond the chunk
        {20 + 56, 0x7FFFFFFFu},  // index count
        {20 + 136, 0xFFFFu},     // element count
        {20 + 64 + 8, 5},        // material index outside the list
        {20 + 64 + 28, 290},     // a mesh's indices past the index count
    };
    for (const Corruption& c : cases) {
        std::vector<uint8_t> bytes = good;
        RwLE_PutU32(bytes.data() + c.offset, c.value);
        // A fresh receiver for each case, so that a null cache entry speaks for this read alone.
        // The fault is drained whether or not one was raised.
        RpGeomData* copy = Receiver();
        EXPECT_FALSE(Read(bytes, copy)) << "offset " << c.offset;
        EXPECT_EQ(copy->cacheEntry, nullptr);
        TakeFault();
    }
    RpGeomData* copy = Receiver();
    // The header still promises 3220 bytes; the data stops inside the vertices, which begin at 200
    // + 600 + 16 = 816.
    EXPECT_FALSE(Read(std::vector<uint8_t>(good.begin(), good.begin() + 1000), copy));
    EXPECT_EQ(copy->cacheEntry, nullptr);
}

TEST_F(NativeTest, MorphingGeometryReadsIntoItsOwnBufferAndSectorsIntoThePool) {
    ASSERT_TRUE(StartWorld());
    const std::vector<uint8_t> bytes = Write(NativeGeometry());
    // With two shape targets the vertices go into a buffer of the geometry's own, starting at
    // offset 0, where a single target shares the pool.
    RpGeomData* morphing = Receiver(2);
    ASSERT_TRUE(Read(bytes, morphing));
    const RwDxStream& own = RwDxInstanceSet_Of(morphing->cacheEntry)->streams[0];
    EXPECT_EQ(own.pooled, 0);
    EXPECT_EQ(own.offset, 0u);
    EXPECT_NE(own.buffer, nullptr);

    const RwBounds3 box = {{1, 1, 1}, {-1, -1, -1}};
    world = RpWorld_Create(&box);
    // The format and the material list are set before the read, since the meshes' material index 0
    // is looked up in the world's list.
    world->format = RP_GEOM_NATIVE;
    RpSurfaceMatList_Append(&world->matList, material);
    RpWorldSector* sector = RpSectorNode_Sector(world->root);
    ASSERT_TRUE(ReadFrom(bytes, [sector](RwByteStream* s, int32_t n) {
        return RwDxNative_ReadSector(s, n, sector);
    }));
    EXPECT_EQ(RwDxInstanceSet_Of(sector->cacheEntry)->streams[0].pooled, 1);
    // A sector uses the same body layout as a geometry, so bytes written from a geometry load here
    // and measure the same again.
    EXPECT_EQ(RwDxNative_SectorSize(sector), int32_t(bytes.size()));
}

}  // namespace
}  // namespace d3d9_driver_test
