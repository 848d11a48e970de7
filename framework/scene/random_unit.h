#pragma once
// A random fraction in [0, 1], both ends included, from the engine's one
// generator (so it shares its sequence with every other draw).

#include <cstdint>

// The low 16 bits over 65535, so that 1.0 can come out.
inline float RandomUnitFromBits(uint32_t bits) {
    return static_cast<float>(bits & 0xFFFFu) * (1.0f / 65535.0f);
}

float RandomUnit();
