/*
 * Saves geometry as a struct chunk (header, vertex arrays, morph targets) followed by its material
 * list and extension chunks, and loads it back in the same order. Loading tests the counts before
 * it allocates, then creates unfilled geometry and reads straight into its arrays. The largest
 * triangle indices are gathered while decoding and tested once the material list is known, and the
 * mesh set is built last. A failure on the way destroys the partly read geometry. The size, write
 * and read functions describe one layout, so a change to one must be made in all.
 */
#include "engine/world/geometry_stream.h"

#include <cstring>

#include "engine/core/chunk.h"
#include "engine/core/fault.h"
#include "engine/core/little_endian.h"
#include "engine/core/stream.h"
#include "engine/world/geometry.h"
#include "engine/world/material_list_stream.h"
#include "engine/world/vertex_stream.h"

namespace {

// Four 4-byte values: format, triangles, vertices and targets.
constexpr uint32_t kGeometryHeaderBytes = 16;
// A centre of 12 bytes, a radius of 4, and two 4-byte flags telling whether positions and normals
// follow.
constexpr uint32_t kTargetRecordBytes = 24;
// The same bits, 16-23, that RpGeomData_TexSetCount reads as the stated count.
constexpr uint32_t kGeometryTexSetShift = 16;
constexpr uint32_t kGeometryTexSetBits = 0xFF0000;

// When loaded, these are raw stream values and stay unproven until countsFit accepts them.
struct GeomCounts {
    uint32_t format;
    int32_t triangles;
    int32_t vertices;
    int32_t targets;
};

bool isNativeFormat(uint32_t format) { return (format & RP_GEOM_NATIVE) != 0; }

// Prelit colours, texture coordinates and triangles: present only for
// geometry with vertices that is not native.
uint64_t vertexDataBytes(const GeomCounts& counts, int32_t texSets) {
    // writeVertexData and readVertexData leave the arrays out under this same condition.
    if (isNativeFormat(counts.format) || counts.vertices == 0) return 0;
    // Worked out in 64 bits because the counts may come straight from a stream. For 100 prelit
    // vertices, two sets and 50 triangles: 20 * 100 + 8 * 50 = 2400.
    uint64_t perVertex = 8 * uint64_t(texSets);
    if (counts.format & RP_GEOM_PRELIT) perVertex += 4;
    return perVertex * uint64_t(counts.vertices) + 8 * uint64_t(counts.triangles);
}

uint32_t targetBytes(const RpShapeTarget& target, int32_t vertices) {
    // The pointers decide what is counted, just as they decide what writeTarget stores. With 100
    // vertices, positions and normals this is 24 + 1200 + 1200 = 2424.
    uint32_t bytes = kTargetRecordBytes;
    if (target.positions) bytes += 12 * uint32_t(vertices);
    if (target.normals) bytes += 12 * uint32_t(vertices);
    return bytes;
}

GeomCounts countsOf(const RpGeomData* geometry) {
    // Creation removed the set count from the format, so it is put back for the stream. Format
    // 0x88 with three sets is written as 0x00030088; without this a reader would take it for two
    // sets.
    const uint32_t format = (geometry->format & ~kGeometryTexSetBits) |
                            uint32_t(geometry->numTexSets) << kGeometryTexSetShift;
    return GeomCounts{format, geometry->numTriangles, geometry->numVertices,
                      geometry->numShapeTargets};
}

// Becomes the length of the struct chunk, so it has to match what writeHeader, writeVertexData and
// writeTarget put out together.
uint32_t structBytes(const RpGeomData* geometry) {
    uint64_t bytes =
        kGeometryHeaderBytes + vertexDataBytes(countsOf(geometry), geometry->numTexSets);
    for (int32_t i = 0; i < geometry->numShapeTargets; ++i)
        bytes += targetBytes(geometry->shapeTargets[i], geometry->numVertices);
    return uint32_t(bytes);
}

bool writeHeader(const GeomCounts& counts, RwByteStream* stream) {
    uint8_t header[kGeometryHeaderBytes];
    // RpGeomData_StreamRead takes the values from these same offsets.
    RwLE_PutU32(header, counts.format);
    RwLE_PutI32(header + 4, counts.triangles);
    RwLE_PutI32(header + 8, counts.vertices);
    RwLE_PutI32(header + 12, counts.targets);
    return RwByteStream_Write(stream, header, kGeometryHeaderBytes) != nullptr;
}

bool writeVertexData(const RpGeomData* geometry, RwByteStream* stream) {
    const uint32_t vertices = uint32_t(geometry->numVertices);
    if (isNativeFormat(geometry->format) || vertices == 0) return true;
    // Colours, then whole texture-coordinate sets, then triangles: the order in which
    // readVertexData expects them.
    if (geometry->prelit && !RpVertexStream_Write(stream, geometry->prelit, vertices)) return false;
    for (int32_t i = 0; i < geometry->numTexSets; ++i)
        if (!RpVertexStream_Write(stream, geometry->texCoords[i], vertices)) return false;
    return geometry->numTriangles == 0 ||
           RpVertexStream_WriteWordTriangles(stream, geometry->triangles,
                                             uint32_t(geometry->numTriangles));
}

bool writeTarget(const RpShapeTarget& target, uint32_t vertices, RwByteStream* stream) {
    uint8_t record[kTargetRecordBytes];
    RwVec3_Store(record, target.sphere.centre);
    RwLE_PutF32(record + 12, target.sphere.radius);
    // The flags tell the reader which runs follow, positions before normals.
    RwLE_PutU32(record + 16, target.positions ? 1 : 0);
    RwLE_PutU32(record + 20, target.normals ? 1 : 0);
    return RwByteStream_Write(stream, record, kTargetRecordBytes) &&
           (!target.positions || RpVertexStream_Write(stream, target.positions, vertices)) &&
           (!target.normals || RpVertexStream_Write(stream, target.normals, vertices));
}

// Answers false so that a check can report and fail in one statement.
bool refuseGeometry(uint32_t code, const char* message) {
    RwFault_Report(0, code, message);
    return false;
}

// Counts that no geometry has, or that the struct or the stream is too short
// to hold. Each target of a geometry with vertex arrays stores its positions.
bool countsFit(const GeomCounts& counts, uint32_t length, const RwByteStream* stream) {
    // At least one target is required because created geometry already has one.
    if (counts.triangles < 0 || counts.vertices < 0 || counts.targets < 1)
        return refuseGeometry(RW_ERR_BAD_VALUE, "Geometry counts out of range");
    if (!isNativeFormat(counts.format) && counts.vertices == 0 && counts.triangles > 0)
        return refuseGeometry(RW_ERR_BAD_VALUE, "Geometry triangles without vertices");
    const uint64_t positions = isNativeFormat(counts.format) ? 0 : 12 * uint64_t(counts.vertices);
    // A lower bound: normals are not counted, since only the target records tell whether they are
    // there; readTarget tests for them. With 100 vertices, 50 triangles, one set and one target it
    // is 16 + 1200 + 1224 = 2440.
    const uint64_t least = kGeometryHeaderBytes +
                           vertexDataBytes(counts, RpGeomData_TexSetCount(counts.format)) +
                           (kTargetRecordBytes + positions) * uint64_t(counts.targets);
    // A longer struct is accepted; readStructBody skips what is left over.
    if (least > length)
        return refuseGeometry(RW_ERR_SHORT_READ, "Geometry struct shorter than its counts");
    // The header has already been read, so the stream need only hold the rest.
    return RwByteStream_Holds(stream, least - kGeometryHeaderBytes, 1,
                              "Geometry struct beyond the stream");
}

bool readVertexData(RpGeomData* geometry, RwByteStream* stream, RpTriFaceExtremes* most) {
    *most = RpTriFaceExtremes{0, 0};
    const uint32_t vertices = uint32_t(geometry->numVertices);
    // The extremes stay zero here. There are no triangles to test in this case, or no triangle
    // array, and RpGeomData_TrianglesFit passes both.
    if (isNativeFormat(geometry->format) || vertices == 0) return true;
    if (geometry->prelit && !RpVertexStream_Read(stream, geometry->prelit, vertices)) return false;
    for (int32_t i = 0; i < geometry->numTexSets; ++i)
        if (!RpVertexStream_Read(stream, geometry->texCoords[i], vertices)) return false;
    // Decoding also fills in the extremes, which saves a second pass over the triangles.
    return geometry->numTriangles == 0 ||
           RpVertexStream_ReadWordTriangles(stream, geometry->triangles,
                                            uint32_t(geometry->numTriangles), most);
}

// One target's record, positions and normals, within the struct's `left` bytes.
bool readTarget(RpShapeTarget* target, uint32_t vertices, RwByteStream* stream, uint64_t* left) {
    uint8_t record[kTargetRecordBytes];
    // The remaining length is tested first so that a record is not read from beyond the struct.
    if (*left < kTargetRecordBytes || !RwByteStream_ReadExact(stream, record, kTargetRecordBytes))
        return refuseGeometry(RW_ERR_SHORT_READ, "Morph target record");
    *left -= kTargetRecordBytes;
    target->sphere = RwSphere{RwVec3_Load(record), RwLE_GetF32(record + 12)};
    // With no vertices there is no data to read, so the flags are ignored.
    const bool hasPositions = RwLE_GetU32(record + 16) != 0 && vertices > 0;
    const bool hasNormals = RwLE_GetU32(record + 20) != 0 && vertices > 0;
    // This happens, for instance, when a record announces normals but the format lacks
    // RP_GEOM_NORMALS, which leaves the normals pointer null.
    if ((hasPositions && !target->positions) || (hasNormals && !target->normals))
        return refuseGeometry(RW_ERR_BAD_VALUE, "Morph target data the geometry has no room for");
    // What the record leaves out stays zero, as in created geometry.
    if (!hasPositions && target->positions)
        std::memset(target->positions, 0, vertices * sizeof(RwVec3));
    // The first target comes from unfilled creation, so its memory holds no defined values until
    // written.
    if (!hasNormals && target->normals) std::memset(target->normals, 0, vertices * sizeof(RwVec3));
    const uint32_t runs = (hasPositions ? 1 : 0) + (hasNormals ? 1 : 0);
    // For 100 vertices with both positions and normals, 2400 bytes must remain.
    if (*left < 12 * uint64_t(vertices) * runs)
        return refuseGeometry(RW_ERR_SHORT_READ, "Morph target data beyond the struct");
    *left -= 12 * uint64_t(vertices) * runs;
    // Normals follow the positions in memory: both are one run.
    if (hasPositions) return RpVertexStream_Read(stream, target->positions, vertices * runs);
    // Reached without positions: normals alone go to their own place, after the positions zeroed
    // above.
    return !hasNormals || RpVertexStream_Read(stream, target->normals, vertices);
}

// The struct body after its header: vertex data, then every target.
bool readStructBody(RpGeomData* geometry, const GeomCounts& counts, RwByteStream* stream,
                    uint32_t length, RpTriFaceExtremes* most) {
    // Creation made one target, so only the others are added. Adding them may move the block, so
    // it happens before any target is read.
    if (counts.targets > 1 && RpGeomData_AddShapeTargets(geometry, counts.targets - 1) < 0)
        return false;
    if (!readVertexData(geometry, stream, most)) return false;
    // Cannot drop below zero, because countsFit required the struct to hold at least these bytes.
    uint64_t left = length - kGeometryHeaderBytes - vertexDataBytes(counts, geometry->numTexSets);
    for (int32_t i = 0; i < geometry->numShapeTargets; ++i)
        if (!readTarget(&geometry->shapeTargets[i], uint32_t(counts.vertices), stream, &left))
            return false;
    // Skips to the end of the struct, where the search for the material list begins.
    return RwByteStream_Skip(stream, uint32_t(left)) != nullptr;
}

bool readParts(RpGeomData* geometry, const GeomCounts& counts, RwByteStream* stream,
               uint32_t length) {
    RpTriFaceExtremes most;
    if (!readStructBody(geometry, counts, stream, length, &most) ||
        !RwByteStream_FindChunk(stream, RW_CHUNK_MATERIAL_LIST, nullptr, nullptr) ||
        !RpSurfaceMatList_StreamRead(stream, &geometry->matList))
        return false;
    // This has to wait for the material list, whose count bounds the material indices.
    if (!RpGeomData_TrianglesFit(geometry, most))
        return refuseGeometry(RW_ERR_BAD_VALUE,
                              "Triangle names a vertex or material beyond the geometry");
    // The mesh set comes last and uses the variant without a check, since the triangles have just
    // passed it.
    return RwExtensionTable_ReadChunk(RpGeomData_ExtensionTable(), stream, geometry) &&
           RpGeomData_BuildCheckedMeshSet(geometry);
}

}  // namespace

uint32_t RpGeomData_GetStreamSize(const RpGeomData* geometry) {
    // The three headers belong to the struct, material list and extension chunks. The geometry
    // chunk's own header is not included, as this value is stored in it as the length.
    return 3 * RW_CHUNK_HEADER_BYTES + structBytes(geometry) +
           RpSurfaceMatList_GetStreamSize(&geometry->matList) +
           uint32_t(RwExtensionTable_GetStreamSize(RpGeomData_ExtensionTable(), geometry));
}

RpGeomData* RpGeomData_StreamWrite(RpGeomData* geometry, RwByteStream* stream) {
    const uint32_t vertices = uint32_t(geometry->numVertices);
    // Lengths go out ahead of the data, so they are computed beforehand. A failed write answers
    // null and leaves what was already written in the stream.
    if (!RwChunkHead_Write(stream, RW_CHUNK_GEOMETRY, RpGeomData_GetStreamSize(geometry)) ||
        !RwChunkHead_Write(stream, RW_CHUNK_STRUCT, structBytes(geometry)) ||
        !writeHeader(countsOf(geometry), stream) || !writeVertexData(geometry, stream))
        return nullptr;
    for (int32_t i = 0; i < geometry->numShapeTargets; ++i)
        if (!writeTarget(geometry->shapeTargets[i], vertices, stream)) return nullptr;
    if (!RpSurfaceMatList_StreamWrite(&geometry->matList, stream) ||
        !RwExtensionTable_WriteChunk(RpGeomData_ExtensionTable(), stream, geometry))
        return nullptr;
    return geometry;
}

RpGeomData* RpGeomData_StreamRead(RwByteStream* stream) {
    uint32_t length;
    uint8_t header[kGeometryHeaderBytes];
    // Begins at the struct chunk: the geometry chunk's header, which RpGeomData_StreamWrite puts
    // first, is the caller's to consume.
    if (!RwByteStream_FindChunk(stream, RW_CHUNK_STRUCT, &length, nullptr)) return nullptr;
    if (length < kGeometryHeaderBytes ||
        !RwByteStream_ReadExact(stream, header, kGeometryHeaderBytes)) {
        RwFault_Report(0, RW_ERR_SHORT_READ, "Geometry struct header");
        return nullptr;
    }
    const GeomCounts counts{RwLE_GetU32(header), RwLE_GetI32(header + 4), RwLE_GetI32(header + 8),
                            RwLE_GetI32(header + 12)};
    // Comes before creation, so that counts the struct or stream cannot hold are refused without
    // allocating arrays. The fault is reported inside.
    if (!countsFit(counts, length, stream)) return nullptr;
    RpGeomData* geometry =
        RpGeomData_CreateUnfilled(counts.vertices, counts.triangles, counts.format);
    if (!geometry) return nullptr;
    // The new geometry has a single reference, so Destroy frees it along with whatever was read so
    // far.
    if (!readParts(geometry, counts, stream, length)) {
        RpGeomData_Destroy(geometry);
        return nullptr;
    }
    return geometry;
}
