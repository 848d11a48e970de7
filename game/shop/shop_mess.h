#pragma once
// Mess on a shop's floor and thrown trash, keyed by the floor cell of their
// 2x2 block (negative keys for the UFO's scorch marks).

#include <cstdint>

#include "engine/core/vector.h"

struct RpClump;

struct MessDecal {
    float alpha = 0.0f;  // 0..255
    int32_t fade = 1;    // 1 fading in, 0 steady, -1 fading out
    int32_t column = 0;
    int32_t row = 0;
    int32_t kind = 0;  // dirt texture; 0 a scorch mark
};

struct TrashObject {
    RpClump* clump = nullptr;  // in the shop world
    RwVec3 velocity{0.0f, 0.0f, 0.0f};
    float settle = 0.0f;
    int32_t state = 0;  // 0 falling, 1 settling, 2 at rest
    int32_t column = 0;
    int32_t row = 0;
};
