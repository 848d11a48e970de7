/*
 * Places frames by a world-space matrix or by a point to look at. The first path turns the wanted
 * world matrix into a local one for the frame's parent; the second builds an orthonormal basis and
 * writes it straight into the local matrix.
 */
#include "framework/scene/scene_xforms.h"

#include "engine/core/matrix.h"
#include "engine/core/xform.h"
#include "framework/scene/matrix_helpers.h"

namespace {

constexpr float kSteepLook = 0.95f;

RwVec3 Unit(const RwVec3& v) {
    RwVec3 out;
    RwVec3_Normalise(&out, &v);
    return out;
}

}  // namespace

RwXform* SetXformWorldMatrix(RwXform* frame, const RwXformMatrix* m, int32_t combine) {
    RwXform* parent = frame->parent;
    // Without a parent, or under an identity one, local and world space are the same and no
    // inverse is needed.
    if (!parent || (RwXform_GetWorldMatrix(parent)->flags & RW_MATRIX_IDENTITY)) {
        RwXform_Transform(frame, m, combine);
        return frame;
    }
    const RwXformMatrix parentWorld = *RwXform_GetWorldMatrix(parent);
    const RwXformMatrix current = *RwXform_GetWorldMatrix(frame);
    RwXformMatrix wanted = *m;
    if (combine == RW_COMBINE_PRE) RwXformMatrix_Multiply(&wanted, m, &current);
    if (combine == RW_COMBINE_POST) RwXformMatrix_Multiply(&wanted, &current, m);
    // A singular parent leaves the identity, which acts as no parent at all.
    RwXformMatrix inverse;
    MatrixInvert(&inverse, &parentWorld);
    RwXformMatrix local;
    // World is local x parent, so local is wanted x inverse parent: a wanted x of 5 under a parent
    // moved by 2 gives a local x of 3.
    RwXformMatrix_Multiply(&local, &wanted, &inverse);
    RwXform_Transform(frame, &local, RW_COMBINE_REPLACE);
    return frame;
}

RwXformMatrix* BuildLookAtMatrix(RwXformMatrix* out, const RwVec3* eye, const RwVec3* target,
                                 const RwVec3* up) {
    const RwVec3 at = Unit(RwVec3_Sub(*target, *eye));
    RwVec3 upHint{0.0f, 1.0f, 0.0f};
    if (up) {
        upHint = *up;
    } else if (at.y > kSteepLook) {
        // The world's y would be almost parallel to the view and its cross product close to zero.
        // Looking straight up, (0, 1, 0) gives the hint (0, 0, -1) and a right axis of (1, 0, 0).
        upHint = RwVec3{-at.z, -at.x, -at.y};
    } else if (at.y < -kSteepLook) {
        upHint = RwVec3{at.z, at.x, at.y};
    }
    const RwVec3 right = Unit(RwVec3_Cross(upHint, at));
    out->right = right;
    out->up = Unit(RwVec3_Cross(at, right));
    out->at = at;
    out->pos = *eye;
    return RwXformMatrix_Orthonormalise(out, out);
}

RwXform* XformLookAt(RwXform* frame, const RwVec3* eye, const RwVec3* target, const RwVec3* up) {
    // Eye and target count in the parent's space, since the local matrix is written; marking the
    // frame dirty makes its world matrix follow.
    BuildLookAtMatrix(&frame->modelling, eye, target, up);
    return RwXform_MarkDirty(frame);
}
