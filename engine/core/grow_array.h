#pragma once
// Growable array of fixed-size elements: starts with room for 20 and grows
// by a quarter, so appends rarely reallocate.

#include <cstdint>

struct RwGrowArray {
    void* data;
    uint32_t count;
    uint32_t capacity;     // in elements
    uint32_t elementSize;  // in bytes
};

// The data is allocated with hint | resizable; out of memory raises 0x80000013.
RwGrowArray* RwGrowArray_Create(uint32_t elementSize, uint32_t hint);
// The new last element, or null (0x80000013) with the array unchanged.
void* RwGrowArray_Append(RwGrowArray* array, uint32_t hint);
// The first of n new elements, or null (0x80000013) with the array unchanged.
void* RwGrowArray_AppendMany(RwGrowArray* array, uint32_t n, uint32_t hint);
void RwGrowArray_Clear(RwGrowArray* array);
// Drops the last n elements (all of them when n exceeds the count).
void RwGrowArray_Shrink(RwGrowArray* array, uint32_t n);
// Null when the array is empty.
void* RwGrowArray_GetData(const RwGrowArray* array);
uint32_t RwGrowArray_GetCount(const RwGrowArray* array);
void* RwGrowArray_GetAt(const RwGrowArray* array, uint32_t index);
void* RwGrowArray_GetEnd(const RwGrowArray* array);
int RwGrowArray_Destroy(RwGrowArray* array);
// Frees the record and hands the data to the caller (null, data freed, when empty).
void* RwGrowArray_TakeData(RwGrowArray* array);
