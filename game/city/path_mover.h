#pragma once
// One airliner or train car: a clone of its model driven round a spline at
// a fixed share of the spline per speed-scaled second.

#include "engine/core/vector.h"

struct RpClump;
struct RpCurve;

struct PathMover {
    float speed = 0.0f;        // spline parameter per scaled second
    RpClump* clump = nullptr;  // owned clone in the city world; null when its model was missing
    float t = 0.0f;            // 0 <= t < 1
    RpCurve* path = nullptr;
    RwVec3 position{};
    RwVec3 motion{};  // change of position in the last step
};

// The parameter moved on by dt x speed and wrapped back into [0, 1).
float PathMover_Advance(float t, float speed, float scaledDt);
// One step: the parameter, the path's frame there (at along the path, up
// as near the world's as it allows), position and motion, and the model's
// frame replaced by that matrix.
void PathMover_Step(PathMover& mover, float scaledDt);
