/*
 * Keeps a growable array of shared materials in which each filled slot owns one reference.
 * Appending and copying raise the counts, and releasing gives them back through
 * RpSurfaceMat_Destroy, so a material outlives the list while someone else holds it. A list has to
 * be initialised before anything is appended to it.
 */
#include "engine/world/material_list.h"

#include "engine/core/fault.h"
#include "engine/core/kernel.h"
#include "engine/world/material.h"
#include "engine/world/world_module.h"

namespace {

constexpr uint32_t kArrayHint = RW_HINT_RESIZABLE | RW_HINT_OBJECT | 0x8;
constexpr int32_t kGrowBy = 20;

// Resizes the array to exactly `capacity` entries; the list is unchanged on failure.
bool resize(RpSurfaceMatList* list, int32_t capacity) {
    const size_t bytes = size_t(capacity) * sizeof(RpSurfaceMat*);
    void* array = list->materials ? RwKernel_Realloc(list->materials, bytes, kArrayHint)
                                  : RwKernel_Malloc(bytes, kArrayHint);
    if (!array) {
        RwFault_Report(RP_OWNER_WORLD, RW_ERR_NO_MEMORY, "Material list");
        return false;
    }
    list->materials = static_cast<RpSurfaceMat**>(array);
    list->capacity = capacity;
    return true;
}

}  // namespace

RpSurfaceMatList* RpSurfaceMatList_Init(RpSurfaceMatList* list) {
    list->materials = nullptr;
    list->count = 0;
    list->capacity = 0;
    return list;
}

RpSurfaceMatList* RpSurfaceMatList_Release(RpSurfaceMatList* list) {
    for (int32_t i = 0; i < list->count; ++i) RpSurfaceMat_Destroy(list->materials[i]);
    if (list->materials) RwKernel_Free(list->materials);
    // Resetting the fields leaves a valid empty list that can be filled or released again.
    return RpSurfaceMatList_Init(list);
}

// The destination's old fields are overwritten, not released, so it must not own an array on
// entry.
RpSurfaceMatList* RpSurfaceMatList_Copy(RpSurfaceMatList* destination,
                                        const RpSurfaceMatList* source) {
    if (!source->materials) return RpSurfaceMatList_Init(destination);
    auto* array = static_cast<RpSurfaceMat**>(
        RwKernel_Malloc(size_t(source->capacity) * sizeof(RpSurfaceMat*), kArrayHint));
    if (!array) {
        RwFault_Report(RP_OWNER_WORLD, RW_ERR_NO_MEMORY, "Material list copy");
        return nullptr;
    }
    for (int32_t i = 0; i < source->capacity; ++i) {
        // Slots past the count are nulled: a source with count 3 and capacity 20 gives 3 shared
        // entries and 17 nulls.
        array[i] = i < source->count ? source->materials[i] : nullptr;
        if (array[i]) ++array[i]->refCount;
    }
    destination->materials = array;
    destination->count = source->count;
    destination->capacity = source->capacity;
    return destination;
}

RpSurfaceMatList* RpSurfaceMatList_Reserve(RpSurfaceMatList* list, int32_t capacity) {
    if (capacity <= list->capacity) return list;
    return resize(list, capacity) ? list : nullptr;
}

int32_t RpSurfaceMatList_Append(RpSurfaceMatList* list, RpSurfaceMat* material) {
    // An empty list grows to 20 slots on the first append and to 40 on the twenty-first. A failed
    // growth returns before the material's count is touched.
    if (list->count >= list->capacity && !resize(list, list->capacity + kGrowBy)) return -1;
    list->materials[list->count] = material;
    ++material->refCount;
    return list->count++;
}

int32_t RpSurfaceMatList_IndexOf(const RpSurfaceMatList* list, const RpSurfaceMat* material) {
    for (int32_t i = list->count - 1; i >= 0; --i)
        if (list->materials[i] == material) return i;
    return -1;
}
