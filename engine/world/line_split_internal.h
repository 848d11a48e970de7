#pragma once
// How a line walk divides at an axis-aligned split: the same rule serves
// the collision-tree walker and the world's line query. Coordinates are
// along the split's axis; the children's extents are fattened by the
// tolerance, and the part of the line nearer its start is visited first.

#include <algorithm>
#include <cmath>

#include "engine/core/vector.h"

// Per axis, 1e-6 times the larger magnitude of the start and end coordinates.
inline RwVec3 RpLine_DefaultTolerance(const RwVec3& start, const RwVec3& end) {
    auto of = [](float a, float b) { return 1e-6f * std::max(std::fabs(a), std::fabs(b)); };
    return RwVec3{of(start.x, end.x), of(start.y, end.y), of(start.z, end.z)};
}

struct RpLinePart {
    bool visit;
    float entry;
    float exit;
};

struct RpLineDivision {
    RpLinePart near;
    RpLinePart far;
    bool nearIsLeft;
};

// start, delta and recip along the axis; [entry, exit] the parameter range
// reaching the split.
inline RpLineDivision RpLine_DivideAtSplit(float start, float delta, float recip, float tolerance,
                                           float entry, float exit, float leftExtent,
                                           float rightExtent) {
    const float c0 = start + entry * delta;
    const float c1 = start + exit * delta;
    const float leftTop = leftExtent + tolerance;
    const float rightBottom = rightExtent - tolerance;
    const RpLinePart whole{true, entry, exit};
    const RpLinePart none{false, entry, exit};
    if (delta >= 0.0f) {
        if (c1 < rightBottom) return RpLineDivision{whole, none, true};
        if (leftTop < c0) return RpLineDivision{whole, none, false};
        const float leftExit = leftTop < c1 ? (leftTop - start) * recip : exit;
        const float rightEntry = rightBottom > c0 ? (rightBottom - start) * recip : entry;
        return RpLineDivision{{true, entry, leftExit}, {true, rightEntry, exit}, true};
    }
    if (c1 > leftTop) return RpLineDivision{whole, none, false};
    if (c0 < rightBottom) return RpLineDivision{whole, none, true};
    const float rightExit = rightBottom > c1 ? (rightBottom - start) * recip : exit;
    const float leftEntry = leftTop < c0 ? (leftTop - start) * recip : entry;
    return RpLineDivision{{true, entry, rightExit}, {true, leftEntry, exit}, false};
}
