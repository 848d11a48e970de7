#pragma once
// Turning between two orientations: a prepared arc evaluated with the
// short sine polynomial, and the rotation put back into a matrix.

#include "engine/core/matrix.h"
#include "engine/plugins/rot_quat.h"

// x - x^3/3! + x^5/5! - x^7/7!.
float PolySine(float x);
// The rotation of q at the position, q's length not mattering.
RwXformMatrix QuatMatrix(const RtRotQuat& q, const RwVec3& position);
// start at s <= 0, end at s >= 1, else the arc at s.
RtRotQuat Slerp(const RtRotQuatArc& arc, const RtRotQuat& start, const RtRotQuat& end, float s);
