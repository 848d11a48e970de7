#pragma once
// RpSurfaceMatList: the growable array of material references that every
// geometry and world owns and that its triangles index. Each entry holds one
// reference; a material may appear more than once.

#include <cstdint>

struct RpSurfaceMat;

struct RpSurfaceMatList {
    RpSurfaceMat** materials;
    int32_t count;
    int32_t capacity;
};

RpSurfaceMatList* RpSurfaceMatList_Init(RpSurfaceMatList* list);
// Releases every entry's material and frees the array.
RpSurfaceMatList* RpSurfaceMatList_Release(RpSurfaceMatList* list);
// Same count and capacity, one more reference on each material; null
// (0x80000013) leaves the destination untouched.
RpSurfaceMatList* RpSurfaceMatList_Copy(RpSurfaceMatList* destination,
                                        const RpSurfaceMatList* source);
// Grows the array to at least the capacity; never shrinks.
RpSurfaceMatList* RpSurfaceMatList_Reserve(RpSurfaceMatList* list, int32_t capacity);
// Index of the new entry (the list takes a reference), or -1 (0x80000013).
int32_t RpSurfaceMatList_Append(RpSurfaceMatList* list, RpSurfaceMat* material);
// Index of the last entry holding the material, or -1.
int32_t RpSurfaceMatList_IndexOf(const RpSurfaceMatList* list, const RpSurfaceMat* material);

// Whether an index read from a file names an entry; such indices are checked
// with this before they reach the unchecked accessor below.
inline bool RpSurfaceMatList_HasIndex(const RpSurfaceMatList* list, int64_t index) {
    return index >= 0 && index < list->count;
}

// No range check: the index must be below the count.
inline RpSurfaceMat* RpSurfaceMatList_Get(const RpSurfaceMatList* list, int32_t index) {
    return list->materials[index];
}
