/*
 * Converts mesh sets between memory, where indices take 16 bits, and a stream, where each takes
 * 32. Reading goes through header, per-mesh records and indices, and each stage relies on the one
 * before: the chunk length bounds the allocation, and the records must add up to the total before
 * an index is stored. The geometry callbacks wrap the same functions and take the material list,
 * vertex count and native flag from the geometry. Size, write and read must be given the same
 * native flag, since it decides whether indices are in the stream.
 */
#include "engine/world/mesh_set_stream.h"

#include <algorithm>

#include "engine/core/fault.h"
#include "engine/core/stream.h"
#include "engine/world/geometry.h"
#include "engine/world/material_list.h"
#include "engine/world/mesh_set.h"

namespace {

constexpr uint32_t kMeshSetHeaderBytes = 12;
constexpr uint32_t kMeshBytes = 8;
constexpr uint32_t kRun = 1024;  // indices converted per read or write

// Computed in 64 bits because the counts may come straight from a stream: 0x40000000 indices times
// 4 would wrap to 0 in 32 bits. Two meshes with 30 indices take 12 + 16 + 120 = 148 bytes, or 28
// when native.
uint64_t streamBytes(uint64_t meshes, uint64_t indices, bool native) {
    return kMeshSetHeaderBytes + kMeshBytes * meshes + (native ? 0 : 4 * indices);
}

bool refuseMeshSet(uint32_t code, const char* message) {
    RwFault_Report(0, code, message);
    return false;
}

// Per-mesh records: index counts adding up to the total, materials in the list.
bool readMeshes(RwByteStream* stream, RpMeshSet* set, const RpSurfaceMatList* materials) {
    // At most 65535 counts of 32 bits are added, so this sum cannot wrap round to a matching
    // total.
    uint64_t sum = 0;
    for (uint32_t m = 0; m < set->numMeshes; ++m) {
        uint32_t count = 0;
        int32_t material = 0;
        if (!RwByteStream_ReadU32(stream, &count, 1) || !RwByteStream_ReadI32(stream, &material, 1))
            return false;
        if (!RpSurfaceMatList_HasIndex(materials, material))
            return refuseMeshSet(RW_ERR_BAD_VALUE, "Mesh material outside the material list");
        sum += count;
        set->meshes[m].numIndices = count;
        set->meshes[m].material = RpSurfaceMatList_Get(materials, material);
    }
    // Index room was allocated from the total, so this equality is what keeps readIndices inside
    // the allocation.
    return sum == set->totalIndices ||
           refuseMeshSet(RW_ERR_BAD_VALUE, "Mesh index counts disagree");
}

bool readIndices(RwByteStream* stream, RpMeshSet* set, int32_t vertexCount) {
    // The meshes' indices lie back to back after the last slice, so one cursor runs through them
    // all. An empty mesh gets the position where the next one starts.
    uint16_t* cursor = reinterpret_cast<uint16_t*>(set->meshes + set->numMeshes);
    uint32_t run[kRun];
    for (uint32_t m = 0; m < set->numMeshes; ++m) {
        RpMeshSlice& mesh = set->meshes[m];
        mesh.indices = cursor;
        // A mesh of 2500 indices is read in runs of 1024, 1024 and 452.
        for (uint32_t done = 0; done < mesh.numIndices;) {
            const uint32_t n = std::min(kRun, mesh.numIndices - done);
            if (!RwByteStream_ReadU32(stream, run, n)) return false;
            // Checked once per run, so the loop has no branch to take: no
            // index has bits above 16 and the largest low half is in range.
            uint32_t bits = 0;
            uint16_t largest = 0;
            for (uint32_t i = 0; i < n; ++i) {
                bits |= run[i];
                cursor[i] = uint16_t(run[i]);
                largest = std::max(largest, cursor[i]);
            }
            // The narrowed values alone would not do: 0x10002 is stored as 2 and could pass the
            // range test, but it shows in the upper bits. With 4 vertices the largest index
            // accepted is 3. Values are stored before this test, so on failure the caller has to
            // discard the set.
            if (bits > 0xFFFF || largest >= vertexCount)
                return refuseMeshSet(RW_ERR_BAD_VALUE, "Mesh index beyond the vertices");
            cursor += n;
            done += n;
        }
    }
    return true;
}

bool writeIndices(const RpMeshSlice& mesh, RwByteStream* stream) {
    uint32_t run[kRun];
    for (uint32_t done = 0; done < mesh.numIndices;) {
        const uint32_t n = std::min(kRun, mesh.numIndices - done);
        const uint16_t* indices = mesh.indices + done;
        for (uint32_t i = 0; i < n; ++i) run[i] = indices[i];
        if (!RwByteStream_WriteU32(stream, run, n)) return false;
        done += n;
    }
    return true;
}

bool isNativeGeometry(const RpGeomData* geometry) {
    return (geometry->format & RP_GEOM_NATIVE) != 0;
}

}  // namespace

// Uses the set's total, while the writer follows each mesh's own count; the size is right only
// while those counts add up to the total.
int32_t RpMeshSet_StreamSize(const RpMeshSet* set, bool native) {
    return int32_t(streamBytes(set->numMeshes, set->totalIndices, native));
}

const RpMeshSet* RpMeshSet_StreamWrite(const RpMeshSet* set, RwByteStream* stream,
                                       const RpSurfaceMatList* materials, bool native) {
    // The serial stays out of the stream, as a set gets a new one whenever it is allocated for
    // reading.
    const uint32_t header[3] = {set->flags, set->numMeshes, set->totalIndices};
    if (!RwByteStream_WriteU32(stream, header, 3)) return nullptr;
    for (uint32_t m = 0; m < set->numMeshes; ++m) {
        const RpMeshSlice& mesh = set->meshes[m];
        // A negative answer from the lookup is written as 0, which puts the mesh under the list's
        // first material when it is read back.
        const int32_t material = std::max(RpSurfaceMatList_IndexOf(materials, mesh.material), 0);
        if (!RwByteStream_WriteU32(stream, &mesh.numIndices, 1) ||
            !RwByteStream_WriteI32(stream, &material, 1))
            return nullptr;
    }
    if (native) return set;
    for (uint32_t m = 0; m < set->numMeshes; ++m)
        if (!writeIndices(set->meshes[m], stream)) return nullptr;
    return set;
}

RpMeshSet* RpMeshSet_StreamRead(RwByteStream* stream, int32_t length,
                                const RpSurfaceMatList* materials, int32_t vertexCount,
                                bool native) {
    uint32_t header[3] = {};
    // Negative lengths fail here too, so the conversion to unsigned below keeps its value.
    if (length < int32_t(kMeshSetHeaderBytes) || !RwByteStream_ReadU32(stream, header, 3)) {
        RwFault_Report(0, RW_ERR_SHORT_READ, "Mesh set header");
        return nullptr;
    }
    const uint32_t meshes = header[1];
    const uint32_t total = header[2];
    // Checked before allocating, so the counts cannot ask for more than the chunk could hold. The
    // mesh count must also fit the set's 16-bit field. A chunk longer than needed is accepted, and
    // its remaining bytes are not read here.
    if (meshes > 0xFFFF || streamBytes(meshes, total, native) > uint64_t(length)) {
        RwFault_Report(0, RW_ERR_SHORT_READ, "Mesh set longer than its chunk");
        return nullptr;
    }
    RpMeshSet* set = RpMeshSet_Allocate(meshes, native ? 0 : total);
    if (!set) return nullptr;
    set->flags = header[0];
    // Has to be set before readMeshes, which compares its sum with it. For native sets it is the
    // total from the stream, although no index room was requested.
    set->totalIndices = total;
    if (!readMeshes(stream, set, materials) ||
        (!native && !readIndices(stream, set, vertexCount))) {
        RpMeshSet_Destroy(set);
        return nullptr;
    }
    return set;
}

RwByteStream* RpGeomData_MeshSetStreamRead(RwByteStream* stream, int32_t length, void* object,
                                           int32_t, int32_t) {
    auto* geometry = static_cast<RpGeomData*>(object);
    RpMeshSet* set = RpMeshSet_StreamRead(stream, length, &geometry->matList, geometry->numVertices,
                                          isNativeGeometry(geometry));
    if (!set) return nullptr;
    // The old set goes only after the new one has been read in full, so a failed read leaves the
    // geometry with the set it had.
    if (geometry->meshSet) RpMeshSet_Destroy(geometry->meshSet);
    geometry->meshSet = set;
    return stream;
}

RwByteStream* RpGeomData_MeshSetStreamWrite(RwByteStream* stream, int32_t, void* object, int32_t,
                                            int32_t) {
    const auto* geometry = static_cast<const RpGeomData*>(object);
    // Nothing to write counts as success, matching the size of 0 that the size callback gives for
    // such a geometry.
    if (!geometry->meshSet) return stream;
    return RpMeshSet_StreamWrite(geometry->meshSet, stream, &geometry->matList,
                                 isNativeGeometry(geometry))
               ? stream
               : nullptr;
}

int32_t RpGeomData_MeshSetStreamSize(const void* object, int32_t, int32_t) {
    const auto* geometry = static_cast<const RpGeomData*>(object);
    return geometry->meshSet ? RpMeshSet_StreamSize(geometry->meshSet, isNativeGeometry(geometry))
                             : 0;
}
