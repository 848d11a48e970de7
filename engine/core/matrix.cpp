/*
 * Builds, multiplies, inverts and combines 4x3 transforms, using the flags word to choose cheap
 * paths: identity matrices are copied instead of multiplied, and orthonormal ones are inverted by
 * transposing. The pool, the product function and the default tolerances live in a block of the
 * current engine instance, so functions that need them work once RwKernel_Start has opened the
 * modules. Operations that change a matrix also adjust its flags, because a bit wrongly left set
 * makes later products or inverses wrong.
 */
#include "engine/core/matrix.h"

#include <cmath>
#include <initializer_list>

#include "engine/core/angles.h"
#include "engine/core/fault.h"
#include "engine/core/kernel.h"

namespace {

constexpr uint32_t kFlagsKnown = RW_MATRIX_ORTHONORMAL | RW_MATRIX_IDENTITY;

struct MatrixModule {
    RwBlockPool poolStorage;
    RwBlockPool* pool;
    RwMatrixMultiplyFn multiply;
    RwXformMatrixTolerance tolerance;
};

int32_t gMatrixModuleOffset = -1;

MatrixModule* matrixModule() {
    return static_cast<MatrixModule*>(RwKernel_Block(gMatrixModuleOffset));
}

// v.x b.right + v.y b.up + v.z b.at
RwVec3 rowTimes(const RwVec3& v, const RwXformMatrix* b) {
    // Leaves out b->pos, so directions turn without moving. With b->right = (0, 1, 0), v = (2, 0,
    // 0) gives (0, 2, 0).
    return RwVec3{v.x * b->right.x + v.y * b->up.x + v.z * b->at.x,
                  v.x * b->right.y + v.y * b->up.y + v.z * b->at.y,
                  v.x * b->right.z + v.y * b->up.z + v.z * b->at.z};
}

// out must not be b: once out->right is written, the later rows would read the changed axis. Flags
// are left to the caller.
RwXformMatrix* multiplyDefault(RwXformMatrix* out, const RwXformMatrix* a, const RwXformMatrix* b) {
    out->right = rowTimes(a->right, b);
    out->up = rowTimes(a->up, b);
    out->at = rowTimes(a->at, b);
    // Position is the one row that also picks up b->pos: a->pos (1, 0, 0) through a scale of 2
    // with b->pos (0, 0, 5) gives (2, 0, 5).
    out->pos = RwVec3_Add(rowTimes(a->pos, b), b->pos);
    return out;
}

void* openMatrixModule(void* instance, int32_t, int32_t) {
    MatrixModule* state = matrixModule();
    state->pool =
        RwBlockPool_CreateIn(sizeof(RwXformMatrix), 256, 4, 1, &state->poolStorage, 0x4000D);
    if (!state->pool) return nullptr;
    state->multiply = multiplyDefault;
    state->tolerance = RwXformMatrixTolerance{0.01f, 0.01f, 0.01f};
    return instance;
}

void* closeMatrixModule(void* instance, int32_t, int32_t) {
    RwBlockPool_Destroy(matrixModule()->pool);
    return instance;
}

bool validCombine(int32_t combine) {
    if (combine >= RW_COMBINE_REPLACE && combine <= RW_COMBINE_POST) return true;
    RwFault_Report(0, RW_ERR_BAD_VALUE, "Invalid combination type");
    return false;
}

float square(float v) { return v * v; }

// Normalised through the reciprocal table; a zero vector stays zero.
RwVec3 unit(const RwVec3& v) {
    RwVec3 out;
    RwVec3_NormaliseQuick(&out, &v);
    return out;
}

}  // namespace

bool RwXformMatrix_AttachModule() {
    gMatrixModuleOffset = RwKernel_RegisterExtension(sizeof(MatrixModule), RW_OWNER_MATRIX,
                                                     openMatrixModule, closeMatrixModule);
    return gMatrixModuleOffset >= 0;
}

RwXformMatrix* RwXformMatrix_Create() {
    auto* matrix = static_cast<RwXformMatrix*>(RwKernel_PoolAlloc(matrixModule()->pool, 0x3000D));
    if (matrix) *matrix = RwXformMatrix_Identity();
    return matrix;
}

int RwXformMatrix_Destroy(RwXformMatrix* matrix) {
    RwKernel_PoolFree(matrixModule()->pool, matrix);
    return 1;
}

RwXformMatrix* RwXformMatrix_Multiply(RwXformMatrix* out, const RwXformMatrix* a,
                                      const RwXformMatrix* b) {
    if (a->flags & RW_MATRIX_IDENTITY) {
        *out = *b;
    } else if (b->flags & RW_MATRIX_IDENTITY) {
        *out = *a;
    } else {
        matrixModule()->multiply(out, a, b);
        // A bit is kept if both factors have it: 0x3 with 0 gives 0, and a later inverse takes the
        // general path. Identity cannot result, since neither factor has it here.
        out->flags = a->flags & b->flags;
    }
    return out;
}

int RwXformMatrix_SetMultiply(RwMatrixMultiplyFn multiply) {
    matrixModule()->multiply = multiply ? multiply : multiplyDefault;
    return 1;
}

// Squares the deviation of the squared length. One axis of length 1.04 gives (1.0816 - 1) squared,
// about 0.0067, and passes the default 0.01; length 1.05 gives about 0.0105 and fails.
float RwXformMatrix_NormalError(const RwXformMatrix* m) {
    return square(RwVec3_Dot(m->right, m->right) - 1.0f) + square(RwVec3_Dot(m->up, m->up) - 1.0f) +
           square(RwVec3_Dot(m->at, m->at) - 1.0f);
}

// For unit axes this sums squared cosines: a single pair at 85 degrees gives about 0.0076 and
// passes the default tolerance, while 84 degrees gives about 0.0109 and fails.
float RwXformMatrix_OrthogonalError(const RwXformMatrix* m) {
    return square(RwVec3_Dot(m->at, m->right)) + square(RwVec3_Dot(m->at, m->up)) +
           square(RwVec3_Dot(m->right, m->up));
}

// Position counts as well as the axes. An offset of 0.05 along x alone gives 0.0025, which the
// default tolerance accepts as identity, and products then ignore that offset.
float RwXformMatrix_IdentityError(const RwXformMatrix* m) {
    return square(m->right.x - 1.0f) + square(m->right.y) + square(m->right.z) + square(m->up.x) +
           square(m->up.y - 1.0f) + square(m->up.z) + square(m->at.x) + square(m->at.y) +
           square(m->at.z - 1.0f) + square(m->pos.x) + square(m->pos.y) + square(m->pos.z);
}

float RwXformMatrix_Determinant(const RwXformMatrix* m) {
    return RwVec3_Dot(m->right, RwVec3_Cross(m->up, m->at));
}

RwXformMatrix* RwXformMatrix_UpdateFlags(RwXformMatrix* matrix,
                                         const RwXformMatrixTolerance* tolerances) {
    const RwXformMatrixTolerance& tol = tolerances ? *tolerances : matrixModule()->tolerance;
    uint32_t known = 0;
    if (RwXformMatrix_NormalError(matrix) <= tol.normal) known |= RW_MATRIX_NORMAL;
    if (RwXformMatrix_OrthogonalError(matrix) <= tol.orthogonal) known |= RW_MATRIX_ORTHOGONAL;
    if (known == RW_MATRIX_ORTHONORMAL && RwXformMatrix_IdentityError(matrix) <= tol.identity) {
        known |= RW_MATRIX_IDENTITY;
    }
    matrix->flags = (matrix->flags & ~kFlagsKnown) | known;
    return matrix;
}

// Dropping the bits is correct whatever was written; it costs later calls the longer path until
// RwXformMatrix_UpdateFlags earns them back.
RwXformMatrix* RwXformMatrix_MarkChanged(RwXformMatrix* matrix) {
    matrix->flags &= ~kFlagsKnown;
    return matrix;
}

RwXformMatrix* RwXformMatrix_Orthonormalise(RwXformMatrix* out, const RwXformMatrix* in) {
    RwVec3 axes[3];  // right, up, at
    bool zero[3];
    const RwVec3* source[3] = {&in->right, &in->up, &in->at};
    for (int i = 0; i < 3; ++i) {
        // A reciprocal of 0 marks an axis without length, which the choice below must rebuild.
        // Working on local copies lets out equal in.
        const float recip = RwVecMath_InvSqrt(RwVec3_Dot(*source[i], *source[i]));
        axes[i] = RwVec3_Scale(*source[i], recip);
        zero[i] = recip == 0.0f;
    }

    // Rebuild one axis from the pair that is closest to perpendicular; the
    // pair (first, second) runs in cyclic order from the rebuilt axis.
    int rebuilt;
    if (zero[0]) {
        rebuilt = 0;
    } else if (zero[1]) {
        rebuilt = 1;
    } else if (zero[2]) {
        rebuilt = 2;
    } else {
        const float atUp = std::fabs(RwVec3_Dot(axes[2], axes[1]));
        const float atRight = std::fabs(RwVec3_Dot(axes[2], axes[0]));
        const float upRight = std::fabs(RwVec3_Dot(axes[1], axes[0]));
        // With atUp 0.1, atRight 0.3 and upRight 0.2, right is rebuilt from up and at. Ties fall
        // to the later cases, so axes that are already perpendicular rebuild at.
        if (atUp < atRight && atUp < upRight) {
            rebuilt = 0;
        } else if (atRight <= atUp && atRight < upRight) {
            rebuilt = 1;
        } else {
            rebuilt = 2;
        }
    }
    // For rebuilt = 1 these are 2 and 0: up = at x right, then right = up x at. The first axis
    // keeps its direction and the second is corrected. The cyclic order makes the result
    // right-handed, so a mirrored input loses its mirroring.
    const int first = (rebuilt + 1) % 3;
    const int second = (rebuilt + 2) % 3;
    axes[rebuilt] = unit(RwVec3_Cross(axes[first], axes[second]));
    axes[second] = unit(RwVec3_Cross(axes[rebuilt], axes[first]));

    out->right = axes[0];
    out->up = axes[1];
    out->at = axes[2];
    out->pos = in->pos;
    out->flags = (out->flags & ~RW_MATRIX_IDENTITY) | RW_MATRIX_ORTHONORMAL;
    return out;
}

RwXformMatrix* RwXformMatrix_InvertGeneral(RwXformMatrix* out, const RwXformMatrix* in) {
    const RwVec3& r = in->right;
    const RwVec3& u = in->up;
    const RwVec3& a = in->at;
    RwXformMatrix inv{};
    inv.right = RwVec3{u.y * a.z - a.y * u.z, -(r.y * a.z - a.y * r.z), r.y * u.z - u.y * r.z};
    const float det = r.x * inv.right.x + u.x * inv.right.y + a.x * inv.right.z;
    // A singular matrix gives the adjugate undivided.
    const float factor = det == 0.0f ? 1.0f : 1.0f / det;
    inv.right = RwVec3_Scale(inv.right, factor);
    inv.up = RwVec3_Scale(
        RwVec3{-(u.x * a.z - a.x * u.z), r.x * a.z - a.x * r.z, -(r.x * u.z - u.x * r.z)}, factor);
    inv.at = RwVec3_Scale(
        RwVec3{u.x * a.y - a.x * u.y, -(r.x * a.y - a.x * r.y), r.x * u.y - u.x * r.y}, factor);
    // Needs the finished axes of inv. For a scale of 2 at position (4, 0, 0) the axes become 0.5
    // long and the position (-2, 0, 0).
    inv.pos = RwVec3_Scale(rowTimes(in->pos, &inv), -1.0f);
    inv.flags = 0;
    *out = inv;
    return out;
}

RwXformMatrix* RwXformMatrix_Invert(RwXformMatrix* out, const RwXformMatrix* in) {
    if (in->flags & RW_MATRIX_IDENTITY) {
        *out = *in;
        return out;
    }
    // Both bits are needed: unit axes that are not perpendicular cannot be inverted by
    // transposing.
    if ((in->flags & RW_MATRIX_ORTHONORMAL) != RW_MATRIX_ORTHONORMAL) {
        return RwXformMatrix_InvertGeneral(out, in);
    }
    RwXformMatrix inv{};
    inv.right = RwVec3{in->right.x, in->up.x, in->at.x};
    inv.up = RwVec3{in->right.y, in->up.y, in->at.y};
    inv.at = RwVec3{in->right.z, in->up.z, in->at.z};
    // Projects the position onto the old axes: right (0, 1, 0), up (-1, 0, 0), at (0, 0, 1) and
    // position (3, 0, 0) give (0, 3, 0).
    inv.pos = RwVec3{-RwVec3_Dot(in->pos, in->right), -RwVec3_Dot(in->pos, in->up),
                     -RwVec3_Dot(in->pos, in->at)};
    inv.flags = RW_MATRIX_ORTHONORMAL;
    *out = inv;
    return out;
}

RwXformMatrix* RwXformMatrix_Rotate(RwXformMatrix* matrix, const RwVec3* axis, float degrees,
                                    int32_t combine) {
    if (!validCombine(combine)) return nullptr;
    const RwVec3 unitAxis = unit(*axis);
    const float radians = degrees * kDegreesToRadians;
    return RwXformMatrix_RotateSinCos(matrix, &unitAxis, 1.0f - std::cos(radians),
                                      std::sin(radians), combine);
}

// The formula expects an axis of unit length. For 90 degrees about z, k and s are 1, which gives
// right (0, 1, 0), up (-1, 0, 0) and at unchanged.
RwXformMatrix* RwXformMatrix_RotateSinCos(RwXformMatrix* matrix, const RwVec3* unitAxis,
                                          float oneMinusCos, float sine, int32_t combine) {
    if (!validCombine(combine)) return nullptr;
    const float k = oneMinusCos, s = sine;
    const float x = unitAxis->x, y = unitAxis->y, z = unitAxis->z;
    RwXformMatrix rotation{};
    rotation.right = RwVec3{1.0f - k * (1.0f - x * x), k * x * y + s * z, k * x * z - s * y};
    rotation.up = RwVec3{k * x * y - s * z, 1.0f - k * (1.0f - y * y), k * y * z + s * x};
    rotation.at = RwVec3{k * x * z + s * y, k * y * z - s * x, 1.0f - k * (1.0f - z * z)};
    rotation.flags = RW_MATRIX_ORTHONORMAL;

    if (combine == RW_COMBINE_REPLACE) {
        *matrix = rotation;
        return matrix;
    }
    // Already the answer when matrix is the identity. Otherwise a separate result is needed,
    // because the product must not write into its inputs.
    RwXformMatrix result = rotation;
    if (!(matrix->flags & RW_MATRIX_IDENTITY)) {
        if (combine == RW_COMBINE_PRE) {
            matrixModule()->multiply(&result, &rotation, matrix);
        } else {
            matrixModule()->multiply(&result, matrix, &rotation);
        }
    }
    result.flags = rotation.flags & matrix->flags;
    *matrix = result;
    return matrix;
}

RwXformMatrix* RwXformMatrix_Scale(RwXformMatrix* matrix, const RwVec3* scale, int32_t combine) {
    if (!validCombine(combine)) return nullptr;
    const RwVec3 s = *scale;
    switch (combine) {
        case RW_COMBINE_REPLACE:
            matrix->right = RwVec3{s.x, 0.0f, 0.0f};
            matrix->up = RwVec3{0.0f, s.y, 0.0f};
            matrix->at = RwVec3{0.0f, 0.0f, s.z};
            matrix->pos = RwVec3{0.0f, 0.0f, 0.0f};
            break;
        case RW_COMBINE_PRE:
            matrix->right = RwVec3_Scale(matrix->right, s.x);
            matrix->up = RwVec3_Scale(matrix->up, s.y);
            matrix->at = RwVec3_Scale(matrix->at, s.z);
            break;
        // Scaling last stretches the x, y and z columns, position included: position (1, 2, 3)
        // scaled by (2, 1, 1) becomes (2, 2, 3), where RW_COMBINE_PRE leaves it alone.
        default:
            for (RwVec3* row : {&matrix->right, &matrix->up, &matrix->at, &matrix->pos}) {
                *row = RwVec3{row->x * s.x, row->y * s.y, row->z * s.z};
            }
            break;
    }
    matrix->flags &= ~kFlagsKnown;
    return matrix;
}

RwXformMatrix* RwXformMatrix_Translate(RwXformMatrix* matrix, const RwVec3* offset,
                                       int32_t combine) {
    if (!validCombine(combine)) return nullptr;
    const RwVec3 t = *offset;
    switch (combine) {
        case RW_COMBINE_REPLACE: {
            const RwXformMatrix identity = RwXformMatrix_Identity();
            matrix->right = identity.right;
            matrix->up = identity.up;
            matrix->at = identity.at;
            matrix->pos = t;
            matrix->flags |= RW_MATRIX_ORTHONORMAL;
            break;
        }
        case RW_COMBINE_PRE:
            // The offset is measured along the matrix's own axes: with right = (0, 1, 0), t = (1,
            // 0, 0) moves the position by (0, 1, 0), where RW_COMBINE_POST moves it by (1, 0, 0).
            matrix->pos = RwVec3_Add(matrix->pos, rowTimes(t, matrix));
            break;
        default:
            matrix->pos = RwVec3_Add(matrix->pos, t);
            break;
    }
    matrix->flags &= ~RW_MATRIX_IDENTITY;
    return matrix;
}

RwXformMatrix* RwXformMatrix_Transform(RwXformMatrix* matrix, const RwXformMatrix* other,
                                       int32_t combine) {
    if (!validCombine(combine)) return nullptr;
    if (combine == RW_COMBINE_REPLACE) {
        *matrix = *other;
        return matrix;
    }
    // The product goes to a temporary because matrix is one of its inputs. Its flags come from
    // RwXformMatrix_Multiply, shortcuts included.
    RwXformMatrix result;
    if (combine == RW_COMBINE_PRE) {
        RwXformMatrix_Multiply(&result, other, matrix);
    } else {
        RwXformMatrix_Multiply(&result, matrix, other);
    }
    *matrix = result;
    return matrix;
}
