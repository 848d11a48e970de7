/*
 * Turns a frame into a matrix that yields picture coordinates, and rejects a triangle when its
 * three projected corners lie past one and the same bound.
 */
#include "framework/scene/texture_projection.h"

#include <initializer_list>

#include "framework/scene/matrix_helpers.h"

namespace {

bool AllBelow(const RwVec3 (&p)[3], float RwVec3::*axis, float limit) {
    return p[0].*axis < limit && p[1].*axis < limit && p[2].*axis < limit;
}

bool AllAbove(const RwVec3 (&p)[3], float RwVec3::*axis, float limit) {
    return p[0].*axis > limit && p[1].*axis > limit && p[2].*axis > limit;
}

}  // namespace

void TextureProjection_Build(RwXformMatrix* out, const RwXformMatrix* frame, float width,
                             float depth) {
    MatrixInvert(out, frame);
    const RwVec3 scale{-0.5f / width, -0.5f / width, 1.0f / depth};
    for (RwVec3* row : {&out->right, &out->up, &out->at, &out->pos}) {
        row->x *= scale.x;
        row->y *= scale.y;
        row->z *= scale.z;
    }
    // The shift follows the scaling, so it is in picture units: with width 2, x = 2 gives -0.25 *
    // 2 + 0.5 = 0 and x = -2 gives 1.
    out->pos = RwVec3_Add(out->pos, RwVec3{0.5f, 0.5f, 0.0f});
    out->flags = 0;
}

bool TextureProjection_Misses(const RwVec3 (&uvw)[3]) {
    return AllBelow(uvw, &RwVec3::z, 0.0f) || AllBelow(uvw, &RwVec3::x, 0.0f) ||
           AllAbove(uvw, &RwVec3::x, 1.0f) || AllBelow(uvw, &RwVec3::y, 0.0f) ||
           AllAbove(uvw, &RwVec3::y, 1.0f);
}
