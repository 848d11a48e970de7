// The geometry record: shared-material index, a second (non-native) geometry
// that native geometry borrows its vertex data from, and the neighbour arrays.

#include <cstring>
#include <new>
#include <vector>

#include "engine/core/chunk.h"
#include "engine/core/fault.h"
#include "engine/core/stream.h"
#include "engine/world/geometry.h"
#include "engine/world/geometry_stream.h"
#include "framework/scene/fw_chunk_reader.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/fw_registration.h"

namespace {

// Keeps the framework's block inside each engine geometry and carries it through construction,
// copying, destruction and streaming. The stream holds a version, the shared index, a flag byte,
// an optional nested geometry, then two counted arrays. A native geometry can point at the vertex
// arrays of its second geometry, so that one has to outlive the pointers; the borrowed flag tells
// ReleaseSecond to clear them first. The neighbour arrays, by contrast, belong to the block itself
// and are duplicated for a copy.
constexpr int32_t kGeometryStoredVersion = 2;
// Version 4, shared index 4 and flag 1 make 9 bytes.
constexpr int32_t kHeadSize = 9;
// Each neighbour array is preceded by its count, which is written even when the array is absent.
constexpr int32_t kCountSize = 4;

// The callbacks use the offset they are passed, because gFwOffsets.geometry is filled in after
// registration has returned.
FwGeometryData* GeometryRecordOf(const void* geometry, int32_t offset) {
    return FwRecordAt<FwGeometryData>(geometry, offset);
}

bool IsNative(const RpGeomData* geometry) {
    return geometry->format & (RP_GEOM_NATIVE | RP_GEOM_INSTANCE_ONLY);
}

uint32_t NeighbourEntries(const RpGeomData* geometry) {
    return 3u * static_cast<uint32_t>(geometry->numTriangles);
}

// A geometry may name itself as its second. That case counts as having none, so it is not
// destroyed, referenced or written as a nested geometry.
bool HasSecond(const RpGeomData* geometry, const FwGeometryData* data) {
    return data->secondGeometry && data->secondGeometry != geometry;
}

// Null for no entries; failed is set when the copy cannot be allocated.
uint16_t* CopyArray(const uint16_t* source, uint32_t count, bool& failed) {
    // failed stays untouched here, which lets CopyNeighbours tell an absent array from one that
    // could not be allocated.
    if (!source || count == 0) return nullptr;
    uint16_t* copy = new (std::nothrow) uint16_t[count];
    if (!copy) {
        failed = true;
        return nullptr;
    }
    std::memcpy(copy, source, count * sizeof(uint16_t));
    return copy;
}

void FreeNeighbours(FwGeometryData* data) {
    delete[] data->neighbourTriangles;
    delete[] data->neighbourEdges;
    data->neighbourTriangles = nullptr;
    data->neighbourEdges = nullptr;
}

// Copies of both arrays, or neither and the out-of-memory code: a geometry
// without them is whole, as one read from a file that has none.
bool CopyNeighbours(FwGeometryData* data, const uint16_t* triangles, const uint16_t* edges,
                    uint32_t count) {
    bool failed = false;
    data->neighbourTriangles = CopyArray(triangles, count, failed);
    data->neighbourEdges = CopyArray(edges, count, failed);
    if (!failed) return true;
    // One copy may have succeeded, so both are dropped to keep the pair together.
    FreeNeighbours(data);
    RwFault_Report(0, RW_ERR_NO_MEMORY, "Cannot hold the neighbour arrays");
    return false;
}

// The borrowed arrays belong to the second geometry: they are cleared here
// before it goes, so nothing is freed twice.
void ReleaseSecond(RpGeomData* geometry, FwGeometryData* data) {
    if (HasSecond(geometry, data)) {
        // Without the flag the arrays are not on loan from the second geometry, and the pointers
        // must stay.
        if (data->borrowed) {
            geometry->prelit = nullptr;
            geometry->triangles = nullptr;
            for (RwVec2*& set : geometry->texCoords) set = nullptr;
            if (geometry->numShapeTargets > 0) {
                geometry->shapeTargets[0].positions = nullptr;
                geometry->shapeTargets[0].normals = nullptr;
            }
        }
        RpGeomData_Destroy(data->secondGeometry);
    }
    // Reached for a self-reference too, which is forgotten without destroying anything.
    data->secondGeometry = nullptr;
    data->borrowed = 0;
}

// Both indices start at -1 and all pointers at null, so destroying a geometry straight after
// construction frees nothing.
void* ConstructGeometry(void* geometry, int32_t offset, int32_t) {
    *GeometryRecordOf(geometry, offset) = FwGeometryData{-1, -1, nullptr, nullptr, nullptr, 0};
    return geometry;
}

void* DestructGeometry(void* geometry, int32_t offset, int32_t) {
    FwGeometryData* data = GeometryRecordOf(geometry, offset);
    ReleaseSecond(static_cast<RpGeomData*>(geometry), data);
    FreeNeighbours(data);
    return geometry;
}

// Expects a destination block that holds nothing, as ConstructGeometry leaves it, since its
// pointers are overwritten and not released.
void* CopyGeometry(void* dst, const void* src, int32_t offset, int32_t) {
    const FwGeometryData* source = GeometryRecordOf(src, offset);
    FwGeometryData* data = GeometryRecordOf(dst, offset);
    data->sharedMaterialIndex = source->sharedMaterialIndex;
    data->registryIndex = source->registryIndex;
    data->secondGeometry = source->secondGeometry;
    // A source that names itself must become a copy that names itself; otherwise the copy would
    // refer back to the source.
    if (data->secondGeometry == src) data->secondGeometry = static_cast<RpGeomData*>(dst);
    // Tested after the redirection above, so a self-reference takes no count, just as
    // ReleaseSecond gives none back.
    if (HasSecond(static_cast<RpGeomData*>(dst), data)) RpGeomData_AddRef(data->secondGeometry);
    const uint32_t entries = NeighbourEntries(static_cast<const RpGeomData*>(src));
    // The copy goes on without the arrays when they cannot be held.
    CopyNeighbours(data, source->neighbourTriangles, source->neighbourEdges, entries);
    data->borrowed = 0;
    return dst;
}

// Only a second geometry of the owner's size lends its arrays.
void Borrow(RpGeomData* geometry, FwGeometryData* data) {
    const RpGeomData* second = data->secondGeometry;
    // The borrowed arrays are used with the owner's own counts, so these have to agree. The shape
    // target tests also guard the indexing of element 0 on both sides below.
    if (!IsNative(geometry) || second->numVertices != geometry->numVertices ||
        second->numTriangles != geometry->numTriangles || second->numShapeTargets < 1 ||
        geometry->numShapeTargets < 1) {
        return;
    }
    geometry->triangles = second->triangles;
    geometry->shapeTargets[0].positions = second->shapeTargets[0].positions;
    geometry->shapeTargets[0].normals = second->shapeTargets[0].normals;
    geometry->prelit = second->prelit;
    for (int32_t i = 0; i < RP_GEOM_MAX_TEX_SETS; ++i)
        geometry->texCoords[i] = second->texCoords[i];
    // Without this mark ReleaseSecond would leave the owner pointing into a destroyed geometry.
    data->borrowed = 1;
}

// The new geometry is read and its chunk closed before the block changes, so a failure here leaves
// the earlier second geometry in place.
bool ReadSecond(FwChunkReader& in, RpGeomData* geometry, FwGeometryData* data) {
    if (!in.BeginChunk(RW_CHUNK_GEOMETRY)) return false;
    RpGeomData* second = RpGeomData_StreamRead(in.Stream());
    if (!second) return false;
    if (!in.EndChunk()) {
        // Nothing refers to the new geometry yet, so it has to be destroyed here.
        RpGeomData_Destroy(second);
        return false;
    }
    // Has to come before the assignment, because it destroys whatever secondGeometry names, and
    // before Borrow, whose pointers it would otherwise clear.
    ReleaseSecond(geometry, data);
    data->secondGeometry = second;
    Borrow(geometry, data);
    return true;
}

bool ReadEntries(FwChunkReader& in, std::vector<uint16_t>* entries) {
    int32_t count = 0;
    if (!in.I32(&count)) return false;
    // Checked before the resize, so a huge count in the stream cannot drive a huge allocation.
    // Negative counts go first because the cast would turn -1 into an enormous positive number.
    if (count < 0 || !in.Holds(static_cast<uint64_t>(count), 2)) {
        return FwChunkReader::Refuse("Neighbour count beyond the sub-chunk");
    }
    entries->resize(static_cast<size_t>(count));
    return count == 0 || in.U16Array(entries->data(), static_cast<uint32_t>(count));
}

// The arrays are kept only when both hold three entries per triangle.
bool ReadNeighbours(FwChunkReader& in, RpGeomData* geometry, FwGeometryData* data) {
    std::vector<uint16_t> triangles, edges;
    // Both arrays are read before their lengths are judged, so the reader has moved past them even
    // when they are then dropped.
    if (!ReadEntries(in, &triangles) || !ReadEntries(in, &edges)) return false;
    const uint32_t entries = NeighbourEntries(geometry);
    // A mismatch is not an error. Four triangles need 12 entries in each array; lengths of 12 and
    // 11 leave the block's present arrays untouched and reading goes on.
    if (entries == 0 || triangles.size() != entries || edges.size() != entries) return true;
    FreeNeighbours(data);
    // Running out of memory here fails the whole read, whereas CopyGeometry carries on without the
    // arrays.
    return CopyNeighbours(data, triangles.data(), edges.data(), entries);
}

RwByteStream* ReadGeometry(RwByteStream* stream, int32_t length, void* object, int32_t offset,
                           int32_t) {
    FwChunkReader in(stream, length);
    RpGeomData* geometry = static_cast<RpGeomData*>(object);
    FwGeometryData* data = GeometryRecordOf(geometry, offset);
    int32_t version = 0, sharedIndex = 0;
    uint8_t hasSecond = 0;
    if (!in.I32(&version) || !in.I32(&sharedIndex) || !in.U8(&hasSecond)) return nullptr;
    // Stored at once, so the index stays changed even if a later part of the data fails to read.
    data->sharedMaterialIndex = sharedIndex;
    if (hasSecond && !ReadSecond(in, geometry, data)) return nullptr;
    // Data of version 1 or lower is finished after the second geometry; no counts are looked for.
    if (version >= 2 && !ReadNeighbours(in, geometry, data)) return nullptr;
    return stream;
}

bool WriteEntries(RwByteStream* stream, const uint16_t* entries, uint32_t count) {
    // ReadNeighbours accepts a count of 0 and then keeps no arrays, so an absent pair survives a
    // write and read.
    if (!entries) return FwWriteI32(stream, 0);
    return FwWriteI32(stream, static_cast<int32_t>(count)) &&
           RwByteStream_WriteU16(stream, entries, count);
}

RwByteStream* WriteGeometry(RwByteStream* stream, int32_t, void* object, int32_t offset, int32_t) {
    RpGeomData* geometry = static_cast<RpGeomData*>(object);
    const FwGeometryData* data = GeometryRecordOf(geometry, offset);
    const bool second = HasSecond(geometry, data);
    if (!FwWriteI32(stream, kGeometryStoredVersion) ||
        !FwWriteI32(stream, data->sharedMaterialIndex) || !FwWriteU8(stream, second ? 1 : 0)) {
        return nullptr;
    }
    if (second && !RpGeomData_StreamWrite(data->secondGeometry, stream)) return nullptr;
    const uint32_t entries = NeighbourEntries(geometry);
    return WriteEntries(stream, data->neighbourTriangles, entries) &&
                   WriteEntries(stream, data->neighbourEdges, entries)
               ? stream
               : nullptr;
}

// Has to agree with what WriteGeometry puts out. Four triangles with both arrays and no second
// geometry take 9 + 8 bytes of head and counts plus 2 * 24 bytes of entries, 65 in all.
int32_t GeometryStreamSize(const void* object, int32_t offset, int32_t) {
    const RpGeomData* geometry = static_cast<const RpGeomData*>(object);
    const FwGeometryData* data = GeometryRecordOf(geometry, offset);
    int32_t size = kHeadSize + 2 * kCountSize;
    if (HasSecond(geometry, data)) {
        size += RW_CHUNK_HEADER_BYTES +
                static_cast<int32_t>(RpGeomData_GetStreamSize(data->secondGeometry));
    }
    const int32_t arrayBytes = static_cast<int32_t>(NeighbourEntries(geometry) * sizeof(uint16_t));
    if (data->neighbourTriangles) size += arrayBytes;
    if (data->neighbourEdges) size += arrayBytes;
    return size;
}

}  // namespace

// On success the result is that of the stream callback registration, not the offset, which callers
// find in gFwOffsets.
int32_t FwGeometryData_Register() {
    const int32_t offset = RpGeomData_RegisterExtension(
        sizeof(FwGeometryData), FW_ID_GEOMETRY, ConstructGeometry, DestructGeometry, CopyGeometry);
    if (offset < 0) return offset;
    gFwOffsets.geometry = offset;
    return RpGeomData_SetStreamCallbacks(FW_ID_GEOMETRY, ReadGeometry, WriteGeometry,
                                         GeometryStreamSize);
}
