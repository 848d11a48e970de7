#pragma once
// The layers' storage: engine memory (so the engine's accounting sees it),
// and the per-frame arrays {data, count, capacity}, grown only when a
// request passes the capacity, to the request rounded up to 16 elements, and
// never shrunk, so a steady frame allocates nothing.

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "engine/core/fault.h"
#include "engine/core/kernel.h"

inline constexpr uint32_t kLayerMemoryHint = RW_HINT_GLOBAL | RW_HINT_RESIZABLE;

inline void* LayerMemory_Calloc(size_t count, size_t size) {
    return RwEngine->memory.calloc(count, size, kLayerMemoryHint);
}
inline void* LayerMemory_Realloc(void* block, size_t size) {
    return RwEngine->memory.realloc(block, size, kLayerMemoryHint);
}
inline void LayerMemory_Free(void* block) {
    if (block) RwEngine->memory.free(block);
}

template <typename T>
struct LayerArray {
    static_assert(std::is_trivially_copyable_v<T>);

    LayerArray() = default;
    ~LayerArray() { Release(); }
    LayerArray(const LayerArray&) = delete;
    LayerArray& operator=(const LayerArray&) = delete;

    void Release() {
        LayerMemory_Free(data);
        data = nullptr;
        count = capacity = 0;
    }

    // Room for `wanted` elements in all; new room is zeroed and slots past
    // the count keep what they held. False when memory runs out (unchanged).
    bool Reserve(int32_t wanted) {
        if (wanted <= capacity) return true;
        const int32_t grown = (wanted + 15) / 16 * 16;
        T* block = static_cast<T*>(LayerMemory_Calloc(static_cast<size_t>(grown), sizeof(T)));
        if (!block) {
            RwFault_Report(0, RW_ERR_NO_MEMORY, "Cannot grow a layer array");
            return false;
        }
        if (capacity > 0) std::memcpy(block, data, static_cast<size_t>(capacity) * sizeof(T));
        LayerMemory_Free(data);
        data = block;
        capacity = grown;
        return true;
    }

    // n new elements at the end; null when memory runs out.
    T* Append(int32_t n) {
        if (n < 0 || !Reserve(count + n)) return nullptr;
        T* first = data + count;
        count += n;
        return first;
    }

    T* data = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
};
