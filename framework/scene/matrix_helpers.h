#pragma once
// Builders and a general inverse for the engine's 4x3 matrices. The flags
// word is written in exactly four ways: ORed with 0x20003 (identity), set to
// 3 (rotations), cleared of 0x20003 (translations, edits) or set to 0 (the
// general inverse).

#include <cstdint>

#include "engine/core/matrix.h"

RwXformMatrix* MatrixSetIdentity(RwXformMatrix* m);
RwXformMatrix* MatrixRotationX(RwXformMatrix* out, float radians);
RwXformMatrix* MatrixRotationY(RwXformMatrix* out, float radians);
RwXformMatrix* MatrixRotationZ(RwXformMatrix* out, float radians);
// About the axis (made unit) through the origin. Its rows are the axis-angle
// form's rows as the right, up and at vectors, so about +z it turns the
// other way from MatrixRotationZ.
RwXformMatrix* MatrixRotationAxis(RwXformMatrix* out, const RwVec3* axis, float radians);
RwXformMatrix* MatrixTranslation(RwXformMatrix* out, const RwVec3* position);
RwXformMatrix* MatrixSetTranslation(RwXformMatrix* m, const RwVec3* position);

// 1 with out the inverse of in; 0 when in is singular, out then the identity
// with a flags word of 0. out and in are distinct.
int32_t MatrixInvert(RwXformMatrix* out, const RwXformMatrix* in);
