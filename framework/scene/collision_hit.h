#pragma once
// The answer of a collision query, the caller's list of every hit, and the
// flags that choose which atomics and surfaces a query considers.

#include <cstdint>
#include <list>

#include "engine/core/vector.h"

struct RpDrawable;

struct CollisionHit {
    RpDrawable* object;  // null when nothing was found
    float t;             // on entry 0 asks for any hit, else only hits below it count
    RwVec3 point;        // world space
    RwVec3 normal;       // unit, world space
    uint16_t triangle;
};

// Ascending t; among equal t the newest first. Queries never clear it.
using CollisionHitList = std::list<CollisionHit>;
void CollisionHitList_Insert(CollisionHitList* list, const CollisionHit& hit);

// Query flags.
enum : int32_t {
    COLLIDE_SKIP_EXCLUDED = 0x01,  // skip atomics with the framework's exclusion flag
    COLLIDE_ONLY_EXCLUDED = 0x02,  // skip atomics without it
    COLLIDE_SKIP_SKINNED = 0x04,
    COLLIDE_SKIP_START = 0x08,  // moving spheres: no contact within the first radius of travel
    COLLIDE_ALPHA_TEST = 0x10,  // lines pass where the texel fails the material's alpha test
};

// The mode a query starts in: 0 asks for any hit.
inline constexpr float COLLIDE_ANY = 0.0f;
inline constexpr float COLLIDE_FAR = 1e38f;
