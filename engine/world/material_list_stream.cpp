/*
 * Reads and writes a material list so that a material shared by several entries is stored once.
 * The writer sends one word per entry, then the materials of the entries that are first
 * appearances. The reader loads all the words, then walks them in order, either pulling a material
 * from the stream or sharing one already in the list. Sizing and writing use the same test for a
 * first appearance, so both count the same materials.
 */
#include "engine/world/material_list_stream.h"

#include "engine/core/chunk.h"
#include "engine/core/fault.h"
#include "engine/core/kernel.h"
#include "engine/core/stream.h"
#include "engine/world/material.h"
#include "engine/world/material_list.h"
#include "engine/world/material_stream.h"

namespace {

constexpr int32_t kNewMaterial = -1;

// The nearest earlier entry holding the entry's material, or -1.
int32_t earlierEntry(const RpSurfaceMatList* list, int32_t entry) {
    // For the materials A, B, A, A the answers are -1, -1, 0 and 2: the nearest match, not the
    // first.
    for (int32_t i = entry - 1; i >= 0; --i)
        if (list->materials[i] == list->materials[entry]) return i;
    return kNewMaterial;
}

bool readNewMaterial(RwByteStream* stream, RpSurfaceMatList* list) {
    if (!RwByteStream_FindChunk(stream, RW_CHUNK_MATERIAL, nullptr, nullptr)) return false;
    RpSurfaceMat* material = RpSurfaceMat_StreamRead(stream);
    if (!material) return false;
    // The new material carries one reference and the append adds a second. Dropping the first
    // leaves the list as owner, or frees the material when the append failed.
    const bool appended = RpSurfaceMatList_Append(list, material) >= 0;
    RpSurfaceMat_Destroy(material);  // the list holds its own reference
    return appended;
}

bool readEntries(RwByteStream* stream, RpSurfaceMatList* list, const int32_t* entries,
                 int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        // The list started empty, so it holds exactly i entries here and only the indices 0 to i -
        // 1 can be shared.
        const int32_t entry = entries[i];
        if (entry == kNewMaterial) {
            if (!readNewMaterial(stream, list)) return false;
        } else if (entry < 0 || entry >= i) {
            RwFault_Report(0, RW_ERR_BAD_VALUE, "Material list entry names no earlier entry");
            return false;
        } else if (RpSurfaceMatList_Append(list, RpSurfaceMatList_Get(list, entry)) < 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

uint32_t RpSurfaceMatList_GetStreamSize(const RpSurfaceMatList* list) {
    uint32_t size = RW_CHUNK_HEADER_BYTES + 4 + 4 * uint32_t(list->count);
    for (int32_t i = 0; i < list->count; ++i)
        if (earlierEntry(list, i) == kNewMaterial)
            size += RW_CHUNK_HEADER_BYTES + RpSurfaceMat_GetStreamSize(list->materials[i]);
    return size;
}

const RpSurfaceMatList* RpSurfaceMatList_StreamWrite(const RpSurfaceMatList* list,
                                                     RwByteStream* stream) {
    const uint32_t count = uint32_t(list->count);
    if (!RwChunkHead_Write(stream, RW_CHUNK_MATERIAL_LIST, RpSurfaceMatList_GetStreamSize(list)) ||
        !RwChunkHead_Write(stream, RW_CHUNK_STRUCT, 4 + 4 * count) ||
        !RwByteStream_WriteU32(stream, &count, 1))
        return nullptr;
    for (int32_t i = 0; i < list->count; ++i) {
        const int32_t entry = earlierEntry(list, i);
        if (!RwByteStream_WriteI32(stream, &entry, 1)) return nullptr;
    }
    for (int32_t i = 0; i < list->count; ++i)
        if (earlierEntry(list, i) == kNewMaterial &&
            !RpSurfaceMat_StreamWrite(list->materials[i], stream))
            return nullptr;
    return list;
}

RpSurfaceMatList* RpSurfaceMatList_StreamRead(RwByteStream* stream, RpSurfaceMatList* list) {
    uint32_t length;
    int32_t count = 0;
    if (!RwByteStream_FindChunk(stream, RW_CHUNK_STRUCT, &length, nullptr)) return nullptr;
    // The count word needs 4 bytes, and the length test also keeps the later length - 4 from
    // wrapping around.
    if (length < 4 || !RwByteStream_ReadI32(stream, &count, 1)) {
        RwFault_Report(0, RW_ERR_SHORT_READ, "Material list struct");
        return nullptr;
    }
    // The entries must lie within the struct before anything is reserved.
    if (count < 0 || uint64_t(count) * 4 > length - 4) {
        RwFault_Report(0, RW_ERR_SHORT_READ, "Material list count exceeds its struct");
        return nullptr;
    }
    if (!RwByteStream_Holds(stream, uint64_t(count), 4, "Material list count exceeds the stream"))
        return nullptr;
    if (count == 0) return RwByteStream_Skip(stream, length - 4) ? list : nullptr;
    auto* entries = static_cast<int32_t*>(RwKernel_Malloc(
        size_t(count) * sizeof(int32_t), RW_HINT_TEMPORARY | uint32_t(RW_CHUNK_MATERIAL_LIST)));
    if (!entries) {
        RwFault_Report(0, RW_ERR_NO_MEMORY, "Material list entries");
        return nullptr;
    }
    // The order matters: surplus struct bytes are skipped so that the stream stands at the first
    // material before any is read. A struct of 20 bytes with a count of 3 uses 16 and skips 4.
    // Reserving up front spares the appends from growing the array.
    const bool read = RwByteStream_ReadI32(stream, entries, uint32_t(count)) &&
                      RwByteStream_Skip(stream, length - 4 - 4 * uint32_t(count)) &&
                      RpSurfaceMatList_Reserve(list, count) &&
                      readEntries(stream, list, entries, count);
    RwKernel_Free(entries);
    if (!read) {
        // Entries appended before the failure hold references, which this gives back.
        RpSurfaceMatList_Release(list);
        return nullptr;
    }
    return list;
}
