/*
 * Turns one draw from the engine's generator into a fraction.
 */
#include "framework/scene/random_unit.h"

#include "engine/world/random.h"

float RandomUnit() { return RandomUnitFromBits(RpRandGen_Next()); }
