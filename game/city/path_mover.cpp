/*
 * Moves a model along a spline: the parameter advances and wraps, the path's matrix there gives
 * position and motion, and the clump's frame takes that matrix over.
 */
#include "game/city/path_mover.h"

#include <cmath>

#include "engine/core/matrix.h"
#include "engine/core/xform.h"
#include "engine/plugins/curve.h"
#include "engine/world/clump.h"

float PathMover_Advance(float t, float speed, float scaledDt) {
    t += scaledDt * speed;
    // 0.98 moved on by 0.05 gives 1.03 and wraps to 0.03.
    if (t >= 1.0f) t = std::fmod(t, 1.0f);
    return t;
}

void PathMover_Step(PathMover& mover, float scaledDt) {
    mover.t = PathMover_Advance(mover.t, mover.speed, scaledDt);
    if (!mover.path) return;
    const RwVec3 up{0.0f, 1.0f, 0.0f};
    RwXformMatrix m{};
    RpCurve_GetPathMatrix(mover.path, RP_CURVE_LINEAR, mover.t, &up, &m);
    // Needs the old position, so it comes before the overwrite.
    mover.motion = RwVec3_Sub(m.pos, mover.position);
    mover.position = m.pos;
    if (mover.clump && mover.clump->xform)
        RwXform_Transform(mover.clump->xform, &m, RW_COMBINE_REPLACE);
}
