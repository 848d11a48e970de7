#pragma once
// A thrown object's step through a world: it falls under a gravity that
// grows with its age, stops at the first surface its sphere touches and
// bounces off it losing most of its speed.

#include "engine/core/vector.h"
#include "framework/scene/collision_hit.h"

struct RpWorld;
struct RwXform;

// Moves the frame (a root frame) by one step of dt. On a touch the step ends
// at the contact, the age is halved unless the touch came at once, and the
// velocity turns off the surface. True on a touch, its hit in `hit` when
// given.
bool SweptMoveWithBounce(RpWorld* world, RwXform* frame, float dt, float* age, float radius,
                         float gravity, RwVec3* velocity, CollisionHit* hit);
