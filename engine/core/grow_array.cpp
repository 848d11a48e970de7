/*
 * Keeps elements of one fixed size in a single heap block described by a small record. Create
 * allocates both; the append calls check for room, let reserve enlarge the block when needed, and
 * hand back slots that the caller must fill. Growing may move the block, so element pointers taken
 * earlier can go stale after an append. The record ends in Destroy, which drops the data too, or
 * in TakeData, which passes it on.
 */
#include "engine/core/grow_array.h"

#include "engine/core/fault.h"
#include "engine/core/kernel.h"

namespace {

constexpr uint32_t kInitialCapacity = 20;
constexpr uint32_t kRecordHint = RW_HINT_OBJECT;

char* bytes(const RwGrowArray* array) { return static_cast<char*>(array->data); }

// Reallocates the data to hold `capacity` elements; the array is untouched on failure.
bool reserve(RwGrowArray* array, uint64_t capacity, uint32_t hint) {
    const uint64_t size = capacity * array->elementSize;
    // A capacity beyond 32 bits is treated as out of memory, so the narrowing cast below loses
    // nothing.
    void* data = capacity <= UINT32_MAX
                     ? RwKernel_Realloc(array->data, size_t(size), hint | RW_HINT_RESIZABLE)
                     : nullptr;
    if (!data) {
        RwFault_Report(0, RW_ERR_NO_MEMORY, "Cannot grow the array");
        return false;
    }
    array->data = data;
    array->capacity = uint32_t(capacity);
    return true;
}

}  // namespace

RwGrowArray* RwGrowArray_Create(uint32_t elementSize, uint32_t hint) {
    auto* array = static_cast<RwGrowArray*>(RwKernel_Malloc(sizeof(RwGrowArray), kRecordHint));
    if (!array) {
        RwFault_Report(0, RW_ERR_NO_MEMORY, "Cannot allocate the array");
        return nullptr;
    }
    array->elementSize = elementSize;
    array->count = 0;
    array->data = RwKernel_Malloc(size_t(kInitialCapacity) * elementSize, hint | RW_HINT_RESIZABLE);
    if (!array->data) {
        RwKernel_Free(array);
        RwFault_Report(0, RW_ERR_NO_MEMORY, "Cannot allocate the array");
        return nullptr;
    }
    array->capacity = kInitialCapacity;
    return array;
}

void* RwGrowArray_Append(RwGrowArray* array, uint32_t hint) {
    // A full array grows by a quarter, rounded down: 20, 25, 31, 38 elements.
    if (array->count >= array->capacity &&
        !reserve(array, uint64_t(array->capacity) + array->capacity / 4, hint)) {
        return nullptr;
    }
    return bytes(array) + size_t(array->count++) * array->elementSize;
}

void* RwGrowArray_AppendMany(RwGrowArray* array, uint32_t n, uint32_t hint) {
    // Grows by a quarter plus n, so one step is enough however long the run is. An exact fit grows
    // too: count 18 and n 2 at capacity 20 gives 20 + 5 + 2 = 27.
    if (uint64_t(array->count) + n >= array->capacity &&
        !reserve(array, uint64_t(array->capacity) + array->capacity / 4 + n, hint)) {
        return nullptr;
    }
    void* first = bytes(array) + size_t(array->count) * array->elementSize;
    array->count += n;
    return first;
}

void RwGrowArray_Clear(RwGrowArray* array) { array->count = 0; }

void RwGrowArray_Shrink(RwGrowArray* array, uint32_t n) {
    array->count = n < array->count ? array->count - n : 0;
}

void* RwGrowArray_GetData(const RwGrowArray* array) { return array->count ? array->data : nullptr; }

uint32_t RwGrowArray_GetCount(const RwGrowArray* array) { return array->count; }

void* RwGrowArray_GetAt(const RwGrowArray* array, uint32_t index) {
    return bytes(array) + size_t(index) * array->elementSize;
}

void* RwGrowArray_GetEnd(const RwGrowArray* array) {
    return bytes(array) + size_t(array->count) * array->elementSize;
}

int RwGrowArray_Destroy(RwGrowArray* array) {
    if (array->data && array->capacity) RwKernel_Free(array->data);
    RwKernel_Free(array);
    return 1;
}

void* RwGrowArray_TakeData(RwGrowArray* array) {
    void* data = array->data;
    // An empty array still holds a block, so it is freed here and null can stand for no elements.
    if (array->count == 0 && data) {
        RwKernel_Free(data);
        data = nullptr;
    }
    RwKernel_Free(array);
    return data;
}
