#pragma once
// The explicit stack every walk of a sector tree keeps. It holds 64 nodes:
// a push beyond that is dropped, so a walk never writes past it; a reader of
// streamed trees must refuse trees too deep to be walked whole.

#include <cstdint>

#include "engine/world/world_sector.h"

inline constexpr int32_t RP_SECTOR_STACK_DEPTH = 64;

struct RpSectorStack {
    RpSectorNode* nodes[RP_SECTOR_STACK_DEPTH];
    int32_t count;
};

inline void RpSectorStack_Push(RpSectorStack* stack, RpSectorNode* node) {
    if (stack->count < RP_SECTOR_STACK_DEPTH) stack->nodes[stack->count++] = node;
}

// Null when empty.
inline RpSectorNode* RpSectorStack_Pop(RpSectorStack* stack) {
    return stack->count > 0 ? stack->nodes[--stack->count] : nullptr;
}

// Visits the sectors depth first, left before right; false when a callback
// answered null.
bool RpSectorTree_ForAll(RpSectorNode* root, RpWorldSectorCallback callback, void* data);
