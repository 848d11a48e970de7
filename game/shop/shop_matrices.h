#pragma once
// The shop's matrix builders: the framework's rotation about an axis and a
// translation from three coordinates.

#include "engine/core/matrix.h"
#include "framework/scene/matrix_helpers.h"

inline RwXformMatrix* MatrixTranslation(RwXformMatrix* out, float x, float y, float z) {
    const RwVec3 position{x, y, z};
    return MatrixTranslation(out, &position);
}
