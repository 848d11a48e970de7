#pragma once
// A piece of trash a customer dropped: it falls turning, settles upright
// and rests on the floor with a baked shadow. Keyed like the mess decals.

#include <cstdint>
#include <vector>

#include "engine/core/im3d.h"
#include "engine/core/vector.h"
#include "engine/plugins/rot_quat.h"

struct RpClump;
struct RwSurface;

struct TrashObject {
    enum class State : int32_t { Falling = 0, Settling = 1, AtRest = 2 };

    TrashObject() = default;
    // The clump (owned, already in the shop world) lying on the block at
    // that even cell, falling or at rest.
    TrashObject(RpClump* model, int32_t blockColumn, int32_t blockRow, State start)
        : clump(model), state(start), column(blockColumn), row(blockRow) {}

    RpClump* clump = nullptr;  // owned, in the shop world
    RwSurface* shadowRaster = nullptr;
    RwVec3 velocity{0.0f, 0.0f, 0.0f};
    float settle = 0.0f;  // 0..1 through the settling turn
    RtRotQuatArc settleArc{};
    RtRotQuat fromRotation{};
    RtRotQuat toRotation{0.0f, 0.0f, 0.0f, 1.0f};
    State state = State::Falling;
    int32_t column = 0;  // even
    int32_t row = 0;
    std::vector<RwInstantVertex> shadowVertices;

    // Takes the clump out of its world and destroys it with the shadow.
    void Release();
};
