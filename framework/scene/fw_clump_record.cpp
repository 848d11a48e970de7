// The clump record: shared materials that replace the geometries' first
// materials on reading, stored in 17 bytes plus the material list's body.

#include "engine/core/chunk.h"
#include "engine/core/stream.h"
#include "engine/world/clump.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "engine/world/material_list_stream.h"
#include "framework/scene/fw_chunk_reader.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/fw_registration.h"
#include "framework/scene/layer_manager.h"
#include "framework/scene/material_registry.h"

namespace {

constexpr int32_t kClumpStoredVersion = 2;
// Four bytes of version, one of flag, and twelve for the header of the embedded material list.
constexpr int32_t kClumpStoredSize = 17;

FwClumpData* ClumpRecordOf(const void* clump, int32_t offset) {
    return FwRecordAt<FwClumpData>(clump, offset);
}

void* ConstructClump(void* clump, int32_t offset, int32_t) {
    FwClumpData* data = ClumpRecordOf(clump, offset);
    *data = FwClumpData{};
    // The list is made a valid empty one, so it can be released even when nothing was ever read
    // into it.
    RpSurfaceMatList_Init(&data->sharedMaterials);
    return clump;
}

// A link to a registry already shut down is left alone.
void* DestructClump(void* clump, int32_t offset, int32_t) {
    FwClumpData* data = ClumpRecordOf(clump, offset);
    if (data->registryLink && data->registryLink == LayerManager::GetMaterialRegistry()) {
        data->registryLink->UnregisterClump(static_cast<RpClump*>(clump));
    }
    RpSurfaceMatList_Release(&data->sharedMaterials);
    return clump;
}

// The copy gets its own list and is registered under its own pointer, because DestructClump later
// unregisters each clump by that pointer.
void* CopyClump(void* dst, const void* src, int32_t offset, int32_t) {
    const FwClumpData* source = ClumpRecordOf(src, offset);
    FwClumpData* data = ClumpRecordOf(dst, offset);
    RpSurfaceMatList_Copy(&data->sharedMaterials, &source->sharedMaterials);
    data->registryLink = source->registryLink;
    if (data->registryLink) data->registryLink->RegisterClump(static_cast<RpClump*>(dst), true);
    data->boundingSphere = source->boundingSphere;
    data->envMapFlag = source->envMapFlag;
    return dst;
}

// A geometry whose shared-material index is outside the list keeps its own.
RpDrawable* ShareFirstMaterial(RpDrawable* atomic, void* list) {
    RpGeomData* geometry = atomic->geometry;
    // Every path answers the atomic, since a null would end the walk over the clump and leave the
    // remaining atomics with their own materials.
    if (!geometry || geometry->matList.count < 1) return atomic;
    const auto* shared = static_cast<const RpSurfaceMatList*>(list);
    // The index comes from the geometry's own record, which therefore has to be read before the
    // clump's.
    const int32_t index = FwGeometryData_Of(geometry)->sharedMaterialIndex;
    if (!RpSurfaceMatList_HasIndex(shared, index)) return atomic;
    ShareGeometryMaterial(geometry, RpSurfaceMatList_Get(shared, index));
    return atomic;
}

// Expects a version, a material list chunk and one flag byte, then puts the shared materials into
// the geometries. The version is only read past. When the flag byte is missing, the new list stays
// in the record, where the destructor releases it, but no geometry has been changed.
RwByteStream* ReadClump(RwByteStream* stream, int32_t length, void* clump, int32_t offset,
                        int32_t) {
    FwChunkReader in(stream, length);
    FwClumpData* data = ClumpRecordOf(clump, offset);
    int32_t version = 0;
    uint8_t envMapFlag = 0;
    if (!in.I32(&version) || !in.BeginChunk(RW_CHUNK_MATERIAL_LIST)) return nullptr;
    // The old materials are given up only after the chunk header has proved right, and the reader
    // then starts on an empty list.
    RpSurfaceMatList_Release(&data->sharedMaterials);
    RpSurfaceMatList_Init(&data->sharedMaterials);
    if (!RpSurfaceMatList_StreamRead(stream, &data->sharedMaterials)) {
        // Set empty again, so that the destructor does not release whatever a failed read left in
        // the list.
        RpSurfaceMatList_Init(&data->sharedMaterials);
        return nullptr;
    }
    // The list was read past this reader's count, so EndChunk must come first: it moves the stream
    // to the end of the chunk, where the flag byte lies.
    if (!in.EndChunk() || !in.U8(&envMapFlag)) return nullptr;
    data->envMapFlag = envMapFlag;
    if (data->sharedMaterials.count > 0) {
        RpClump_ForAllDrawables(static_cast<RpClump*>(clump), ShareFirstMaterial,
                                &data->sharedMaterials);
    }
    // Comes last, so that the layer manager meets the clump with its shared materials already in
    // place.
    LayerManager::SetupClump(static_cast<RpClump*>(clump));
    return stream;
}

// Follows the order ReadClump expects and stops at the first refusal. The list writer has to
// supply its own chunk header, since BeginChunk looks for one.
RwByteStream* WriteClump(RwByteStream* stream, int32_t, void* clump, int32_t offset, int32_t) {
    const FwClumpData* data = ClumpRecordOf(clump, offset);
    return FwWriteI32(stream, kClumpStoredVersion) &&
                   RpSurfaceMatList_StreamWrite(&data->sharedMaterials, stream) &&
                   FwWriteU8(stream, data->envMapFlag)
               ? stream
               : nullptr;
}

// The list's size is taken without its chunk header, which the fixed part already counts: a body
// of 100 bytes gives 117.
int32_t ClumpStreamSize(const void* clump, int32_t offset, int32_t) {
    return kClumpStoredSize + static_cast<int32_t>(RpSurfaceMatList_GetStreamSize(
                                  &ClumpRecordOf(clump, offset)->sharedMaterials));
}

}  // namespace

// The offset is stored only when the engine granted the space; a refusal is passed on as its
// negative value, and no stream callbacks are set.
int32_t FwClumpData_Register() {
    const int32_t offset = RpClump_RegisterExtension(sizeof(FwClumpData), FW_ID_CLUMP,
                                                     ConstructClump, DestructClump, CopyClump);
    if (offset < 0) return offset;
    gFwOffsets.clump = offset;
    return RpClump_SetStreamCallbacks(FW_ID_CLUMP, ReadClump, WriteClump, ClumpStreamSize);
}
