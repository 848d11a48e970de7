#pragma once
// Lights that own a frame of their own, made into and taken out of a world.

#include <cstdint>

struct RpLight;
struct RpWorld;

// A light of that kind on a new frame, added to the world; null when either
// cannot be made.
RpLight* MakeFramedLight(RpWorld* world, uint8_t kind);
// Out of its world, destroyed with its frame; the pointer becomes null.
void DestroyFramedLight(RpLight*& light);
