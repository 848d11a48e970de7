/*
 * Writes and reads a world sector as a chunk: a struct holding a header and the arrays the world's
 * format asks for, then the extensions. The size query, the writer and the reader all rely on
 * dataBytes, so a change to the array layout has to be made there, in writeArrays and in
 * readArrays together. Reading takes the sector from the world's block, fills and checks it,
 * constructs its extensions and then reads them. The world's format, texture set count and
 * material list must be in place first, because the sector is sized and checked against them.
 */
#include "engine/world/sector_stream.h"

#include "engine/core/chunk.h"
#include "engine/core/fault.h"
#include "engine/core/link.h"
#include "engine/core/little_endian.h"
#include "engine/core/stream.h"
#include "engine/world/claim_reader.h"
#include "engine/world/geometry.h"
#include "engine/world/mesh_set.h"
#include "engine/world/vertex_stream.h"
#include "engine/world/world.h"
#include "engine/world/world_block.h"

namespace {

// Three counts take 12 bytes and the box 24; the last 8 are written as zero and ignored on
// reading.
constexpr uint32_t kSectorHeaderBytes = 44;
// The sector keeps its counts and material base in 16 bits.
constexpr int32_t kMaxCount = 0xFFFF;
// Older chunks store each triangle as material, vertex 1, vertex 2, vertex 3.
constexpr uint32_t kFirstVertexFirstVersion = 0x36002;

bool isNativeWorld(const RpWorld* world) { return (world->format & RP_GEOM_NATIVE) != 0; }

// With normals, prelit colours and one texture set a vertex takes 12 + 8 + 4 + 4 = 28 bytes, so 4
// vertices and 2 triangles take 112 + 16 = 128. The 64-bit result lets the reader compare it with
// the chunk length without wrapping.
uint64_t dataBytes(const RpWorld* world, uint32_t vertices, uint32_t triangles) {
    if (isNativeWorld(world)) return 0;
    uint64_t perVertex = sizeof(RwVec3) + 8 * uint64_t(world->numTexSets);
    if (world->format & RP_GEOM_NORMALS) perVertex += 4;
    if (world->format & RP_GEOM_PRELIT) perVertex += 4;
    return perVertex * vertices + 8 * uint64_t(triangles);
}

// The sector header stores its box minimum first.
void putBox(uint8_t* p, const RwBounds3& box) {
    RwVec3_Store(p, box.minimum);
    RwVec3_Store(p + 12, box.maximum);
}

// The bounds type holds its maximum first, the reverse of the stream, so bytes 12 to 23 are loaded
// before bytes 0 to 11.
RwBounds3 getBox(const uint8_t* p) { return RwBounds3{RwVec3_Load(p + 12), RwVec3_Load(p)}; }

bool refuseSector(uint32_t code, const char* message) {
    RwFault_Report(0, code, message);
    return false;
}

// The arrays the world's format asks for, given the sector's counts.
bool hasArrays(const RpWorldSector* sector, const RpWorld* world) {
    if (isNativeWorld(world)) return true;
    // An array may be null when its count is zero. The writer asks all this before its first byte,
    // so a missing array does not leave half a chunk in the stream.
    if (sector->numTriangles && !sector->triangles) return false;
    if (!sector->numVertices) return true;
    if (!sector->positions) return false;
    if ((world->format & RP_GEOM_NORMALS) && !sector->normals) return false;
    if ((world->format & RP_GEOM_PRELIT) && !sector->prelit) return false;
    for (int32_t i = 0; i < world->numTexSets; ++i)
        if (!sector->texCoords[i]) return false;
    return true;
}

// The order is positions, normals, prelit colours, texture coordinates, triangles. It is not
// marked in the stream, so readArrays must follow the same one.
bool writeArrays(const RpWorldSector* sector, const RpWorld* world, RwByteStream* stream) {
    if (isNativeWorld(world)) return true;
    const uint32_t vertices = sector->numVertices;
    if (vertices) {
        if (!RpVertexStream_Write(stream, sector->positions, vertices)) return false;
        if ((world->format & RP_GEOM_NORMALS) &&
            !RpVertexStream_Write(stream, sector->normals, vertices))
            return false;
        if ((world->format & RP_GEOM_PRELIT) &&
            !RpVertexStream_Write(stream, sector->prelit, vertices))
            return false;
        for (int32_t i = 0; i < world->numTexSets; ++i)
            if (!RpVertexStream_Write(stream, sector->texCoords[i], vertices)) return false;
    }
    return !sector->numTriangles ||
           RpVertexStream_Write(stream, sector->triangles, sector->numTriangles);
}

// Normals and prelit colours are read when the sector has the array, while the writer goes by the
// world's format. The block must therefore hand out just the arrays the format names, or the later
// arrays would be read from the wrong place. The extremes stay 0 when no triangles are read.
bool readArrays(RpWorldSector* sector, const RpWorld* world, RwByteStream* stream,
                RpTriFaceExtremes* most) {
    *most = RpTriFaceExtremes{0, 0};
    if (isNativeWorld(world)) return true;
    const uint32_t vertices = sector->numVertices;
    if (vertices) {
        if (!RpVertexStream_Read(stream, sector->positions, vertices)) return false;
        if (sector->normals && !RpVertexStream_Read(stream, sector->normals, vertices))
            return false;
        if (sector->prelit && !RpVertexStream_Read(stream, sector->prelit, vertices)) return false;
        for (int32_t i = 0; i < world->numTexSets; ++i)
            if (!RpVertexStream_Read(stream, sector->texCoords[i], vertices)) return false;
    }
    return !sector->numTriangles ||
           RpVertexStream_Read(stream, sector->triangles, sector->numTriangles, most);
}

// Native sectors keep no triangle array.
void rotateTriangles(RpWorldSector* sector) {
    for (uint32_t t = 0; sector->triangles && t < sector->numTriangles; ++t) {
        RpTriFace& tri = sector->triangles[t];
        // An older triangle stored as 7, 0, 1, 2 was read as vertices 7, 0, 1 with material 2;
        // this turns it into vertices 0, 1, 2 with material 7. The new value is built in full
        // before it is assigned, so the triangle can be changed in place.
        tri = RpTriFace{{tri.vertex[1], tri.vertex[2], tri.material}, tri.vertex[0]};
    }
}

bool extremesValid(const RpWorldSector* sector, const RpWorld* world, RpTriFaceExtremes most) {
    // Without triangles the extremes are 0, and a sector with no vertices would wrongly fail the
    // test below.
    if (!sector->triangles || sector->numTriangles == 0) return true;
    return most.vertex < sector->numVertices &&
           RpSurfaceMatList_HasIndex(&world->matList,
                                     int64_t(sector->materialBase) + most.material);
}

struct SectorCounts {
    int32_t base;
    int32_t triangles;
    int32_t vertices;
};

// Must come before the counts are narrowed to 16 bits, where 65536 would turn into 0.
bool countsValid(const SectorCounts& counts) {
    const int32_t values[] = {counts.base, counts.triangles, counts.vertices};
    for (int32_t value : values)
        if (value < 0 || value > kMaxCount)
            return refuseSector(RW_ERR_BAD_VALUE, "Sector count out of range");
    return true;
}

// The struct: header, arrays and triangles; the sector's space is taken
// once its counts are known to fit the struct and the world's totals.
RpWorldSector* readStruct(RwByteStream* stream, uint32_t version, const RpWorld* world,
                          RpWorldBlock* block) {
    uint32_t length;
    uint8_t header[kSectorHeaderBytes];
    if (!RwByteStream_FindChunk(stream, RW_CHUNK_STRUCT, &length, nullptr)) return nullptr;
    if (length < kSectorHeaderBytes ||
        !RwByteStream_ReadExact(stream, header, kSectorHeaderBytes)) {
        refuseSector(RW_ERR_SHORT_READ, "Sector header");
        return nullptr;
    }
    const SectorCounts counts{RwLE_GetI32(header), RwLE_GetI32(header + 4),
                              RwLE_GetI32(header + 8)};
    if (!countsValid(counts)) return nullptr;
    const uint64_t data = dataBytes(world, uint32_t(counts.vertices), uint32_t(counts.triangles));
    // Done before the block is asked for space, so a struct too short for its counts takes nothing
    // from it.
    if (kSectorHeaderBytes + data > length) {
        refuseSector(RW_ERR_SHORT_READ, "Sector struct shorter than its counts");
        return nullptr;
    }
    // The space belongs to the block, so the failures below return without freeing it.
    RpWorldSector* sector =
        RpWorldBlock_TakeSector(block, uint16_t(counts.vertices), uint16_t(counts.triangles));
    if (!sector) return nullptr;
    sector->node.type = RP_SECTOR_TYPE;
    sector->materialBase = uint16_t(counts.base);
    sector->geometryBox = getBox(header + 12);
    RwLink_Init(&sector->drawableTies);
    RwLink_Init(&sector->lightTies);
    RpTriFaceExtremes most;
    if (!readArrays(sector, world, stream, &most)) return nullptr;
    if (version < kFirstVertexFirstVersion) {
        rotateTriangles(sector);
        // The extremes gathered while reading took materials for vertices and third vertices for
        // materials, so they are found again from the rotated triangles.
        if (sector->triangles) most = RpTriFace_Extremes(sector->triangles, sector->numTriangles);
    }
    if (!extremesValid(sector, world, most)) {
        refuseSector(RW_ERR_BAD_VALUE,
                     "Sector triangle names a vertex or material beyond its owner");
        return nullptr;
    }
    // Passes over whatever the struct holds beyond the known data, so that the stream stands at
    // the extensions: with a length of 180 and 128 bytes of data, 8 are skipped. The earlier
    // length test keeps this from going below zero.
    return RwByteStream_Skip(stream, uint32_t(length - kSectorHeaderBytes - data)) ? sector
                                                                                   : nullptr;
}

}  // namespace

// The two chunk headers counted are those of the struct and the extensions; the sector's own
// header, which carries this size, is left out.
uint32_t RpWorldSector_GetStreamSize(const RpWorldSector* sector, const RpWorld* world) {
    return 2 * RW_CHUNK_HEADER_BYTES + kSectorHeaderBytes +
           uint32_t(dataBytes(world, sector->numVertices, sector->numTriangles)) +
           uint32_t(RwExtensionTable_GetStreamSize(RpWorldSector_ExtensionTable(), sector));
}

RpWorldSector* RpWorldSector_StreamWrite(RpWorldSector* sector, const RpWorld* world,
                                         RwByteStream* stream) {
    if (!hasArrays(sector, world)) {
        RwFault_Report(0, RW_ERR_NULL_ARG, "Sector lacks an array its world's format needs");
        return nullptr;
    }
    uint8_t header[kSectorHeaderBytes] = {};
    RwLE_PutI32(header, sector->materialBase);
    RwLE_PutI32(header + 4, sector->numTriangles);
    RwLE_PutI32(header + 8, sector->numVertices);
    putBox(header + 12, sector->geometryBox);
    const uint64_t data = dataBytes(world, sector->numVertices, sector->numTriangles);
    // Each chunk header states its size ahead of the data, so the sizes are worked out beforehand.
    // The calls run in stream order, and the first failure stops the rest.
    if (!RwChunkHead_Write(stream, RW_CHUNK_ATOMIC_SECTOR,
                           RpWorldSector_GetStreamSize(sector, world)) ||
        !RwChunkHead_Write(stream, RW_CHUNK_STRUCT, uint32_t(kSectorHeaderBytes + data)) ||
        !RwByteStream_Write(stream, header, kSectorHeaderBytes) ||
        !writeArrays(sector, world, stream) ||
        !RwExtensionTable_WriteChunk(RpWorldSector_ExtensionTable(), stream, sector))
        return nullptr;
    return sector;
}

RpWorldSector* RpWorldSector_StreamRead(RwByteStream* stream, uint32_t version, RpWorld* world,
                                        RpWorldBlock* block) {
    RpWorldSector* sector = readStruct(stream, version, world, block);
    if (!sector || !RwExtensionTable_ConstructAll(RpWorldSector_ExtensionTable(), sector))
        return nullptr;
    // The extension data may give the sector a mesh set before a later part fails, so the failure
    // path releases the sector and does not just return.
    if (!RpRenderClaim_ReadExtensions(RpWorldSector_ExtensionTable(), stream, sector)) {
        RpWorldSector_ReleaseRead(sector);
        return nullptr;
    }
    return sector;
}

// Needs a sector whose extensions have been constructed. The mesh set pointer is cleared first, so
// the extension destructors do not see a destroyed set. The sector and its arrays are not freed
// here, as their space came from the world's block.
void RpWorldSector_ReleaseRead(RpWorldSector* sector) {
    if (sector->meshSet) RpMeshSet_Destroy(sector->meshSet);
    sector->meshSet = nullptr;
    RwExtensionTable_DestructAll(RpWorldSector_ExtensionTable(), sector);
}
