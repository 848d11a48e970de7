#pragma once
// Dirt, vomit or a scorch mark projected onto a shop's floor, keyed by the
// floor cell of its 2x2 block (negative keys for the UFO's scorch marks).

#include <cstdint>
#include <vector>

#include "engine/core/im3d.h"

struct MessDecal {
    static constexpr float kOpaque = 255.0f;

    // The projected triangles, in world space, one vector per patch.
    std::vector<std::vector<RwInstantVertex>> pieces;
    float alpha = 0.0f;  // 0..255, the top byte of every vertex colour
    int32_t fade = 1;    // 1 fading in, 0 steady, -1 fading out
    int32_t column = 0;
    int32_t row = 0;
    int32_t kind = 0;  // dirt texture; 0 a scorch mark

    // Advances the fade by the simulation step and writes the alpha into
    // the vertices; false once faded out (the owner erases it).
    bool Fade(float step);
};
