/*
 * Builds the engine's matrices for identity, rotation and translation, and inverts general ones.
 * The builders overwrite the matrix they are given and keep its flags word in step with its
 * contents, since the flags say what may be assumed about the axes. Inversion first measures the
 * axes: nearly orthonormal ones go to the engine's own routine, others are copied into plain 3x3
 * rows, eliminated there and written back. Vectors are rows here, so right, up and at are rows 0,
 * 1 and 2.
 */
#include "framework/scene/matrix_helpers.h"

#include <cmath>

namespace {

constexpr uint32_t kTypeAndIdentity = RW_MATRIX_ORTHONORMAL | RW_MATRIX_IDENTITY;
constexpr float kNearOrthonormal = 0.01f;
constexpr float kSmallestPivot = 0.000001f;

// Nothing of the old matrix survives, its flags included, so out need not be initialised.
RwXformMatrix* SetRotation(RwXformMatrix* out, const RwVec3& right, const RwVec3& up,
                           const RwVec3& at) {
    *out = RwXformMatrix{};
    out->right = right;
    out->up = up;
    out->at = at;
    out->flags = RW_MATRIX_ORTHONORMAL;
    return out;
}

float Squared(float x) { return x * x; }

// Sums the squared errors of the axis lengths and of their mutual dot products. A uniform scale of
// 1.02 gives 3 * 0.0404^2, about 0.005, and passes; 1.05 gives about 0.032 and takes the general
// path.
bool IsNearOrthonormal(const RwXformMatrix& m) {
    const float normality = Squared(RwVec3_Dot(m.right, m.right) - 1.0f) +
                            Squared(RwVec3_Dot(m.up, m.up) - 1.0f) +
                            Squared(RwVec3_Dot(m.at, m.at) - 1.0f);
    const float orthogonality = Squared(RwVec3_Dot(m.right, m.at)) +
                                Squared(RwVec3_Dot(m.up, m.at)) +
                                Squared(RwVec3_Dot(m.right, m.up));
    return normality <= kNearOrthonormal && orthogonality <= kNearOrthonormal;
}

using Rows = float[3][3];

void LoadRows(Rows rows, const RwXformMatrix& m) {
    const RwVec3* axes[3] = {&m.right, &m.up, &m.at};
    for (int r = 0; r < 3; ++r) {
        rows[r][0] = axes[r]->x;
        rows[r][1] = axes[r]->y;
        rows[r][2] = axes[r]->z;
    }
}

// Column 0 goes to the largest magnitude, ties to the later row; column 1 to
// the larger of the two rows left, ties to the higher-numbered one.
int PickPivot(const Rows a, int column, const bool used[3]) {
    // At most two rows are used when this is called, so a row is always found.
    int best = -1;
    for (int r = 0; r < 3; ++r) {
        if (used[r]) continue;
        if (best < 0 || std::fabs(a[r][column]) >= std::fabs(a[best][column])) best = r;
    }
    return best;
}

// Gauss-Jordan over the rows, applied alike to a and b; false on a pivot
// too close to zero. Afterwards row pivotRow[k] of b is row k of the inverse.
bool Eliminate(Rows a, Rows b, int pivotRow[3]) {
    bool used[3] = {false, false, false};
    for (int column = 0; column < 3; ++column) {
        const int p = PickPivot(a, column, used);
        const float pivot = a[p][column];
        // With rows (1,0,0), (2,0,0), (0,0,1), column 0 takes row 1 and clears row 0; column 1
        // then finds only zeros and the matrix is singular.
        if (pivot > -kSmallestPivot && pivot < kSmallestPivot) return false;
        used[p] = true;
        pivotRow[column] = p;
        const float scale = 1.0f / pivot;
        for (int c = 0; c < 3; ++c) {
            a[p][c] *= scale;
            b[p][c] *= scale;
        }
        // Stored exactly, so that rounding in the scaling does not carry into the other rows.
        a[p][column] = 1.0f;
        for (int r = 0; r < 3; ++r) {
            if (r == p) continue;
            // Copied first, because the loop below overwrites a[r][column].
            const float factor = a[r][column];
            for (int c = 0; c < 3; ++c) {
                a[r][c] -= factor * a[p][c];
                b[r][c] -= factor * b[p][c];
            }
            a[r][column] = 0.0f;
        }
    }
    return true;
}

}  // namespace

RwXformMatrix* MatrixSetIdentity(RwXformMatrix* m) {
    // Saved because the assignment below replaces the whole matrix; m must therefore hold valid
    // flags already.
    const uint32_t flags = m->flags;
    *m = RwXformMatrix_Identity();
    m->flags = flags | kTypeAndIdentity;
    return m;
}

// A quarter turn takes up to (0, 0, 1) and at to (0, -1, 0).
RwXformMatrix* MatrixRotationX(RwXformMatrix* out, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    return SetRotation(out, {1.0f, 0.0f, 0.0f}, {0.0f, c, s}, {0.0f, -s, c});
}

RwXformMatrix* MatrixRotationY(RwXformMatrix* out, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    return SetRotation(out, {c, 0.0f, -s}, {0.0f, 1.0f, 0.0f}, {s, 0.0f, c});
}

RwXformMatrix* MatrixRotationZ(RwXformMatrix* out, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    return SetRotation(out, {c, s, 0.0f}, {-s, c, 0.0f}, {0.0f, 0.0f, 1.0f});
}

RwXformMatrix* MatrixRotationAxis(RwXformMatrix* out, const RwVec3* axis, float radians) {
    const RwVec3 n = RwVec3_Scale(*axis, 1.0f / std::sqrt(RwVec3_Dot(*axis, *axis)));
    const float c = std::cos(radians), s = std::sin(radians), t = 1.0f - c;
    return SetRotation(out, {n.x * n.x * t + c, n.x * n.y * t - n.z * s, n.x * n.z * t + n.y * s},
                       {n.x * n.y * t + n.z * s, n.y * n.y * t + c, n.y * n.z * t - n.x * s},
                       {n.x * n.z * t - n.y * s, n.y * n.z * t + n.x * s, n.z * n.z * t + c});
}

RwXformMatrix* MatrixTranslation(RwXformMatrix* out, const RwVec3* position) {
    *out = RwXformMatrix_Identity();
    out->pos = *position;
    // The flags copied from the identity no longer hold once a position is set.
    return RwXformMatrix_MarkChanged(out);
}

RwXformMatrix* MatrixSetTranslation(RwXformMatrix* m, const RwVec3* position) {
    m->pos = *position;
    return RwXformMatrix_MarkChanged(m);
}

int32_t MatrixInvert(RwXformMatrix* out, const RwXformMatrix* in) {
    if (IsNearOrthonormal(*in)) {
        RwXformMatrix_Invert(out, in);
        return 1;
    }
    *out = RwXformMatrix_Identity();
    // A general inverse need not be orthonormal, so the identity's flags must not stay.
    out->flags = 0;
    Rows a, b = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    LoadRows(a, *in);
    int pivotRow[3];
    // Elimination touches only a and b, so on failure out is still the identity.
    if (!Eliminate(a, b, pivotRow)) return 0;

    RwVec3* axes[3] = {&out->right, &out->up, &out->at};
    for (int k = 0; k < 3; ++k)
        *axes[k] = RwVec3{b[pivotRow[k]][0], b[pivotRow[k]][1], b[pivotRow[k]][2]};
    // Undoes the translation in the inverse's own axes: with a scale of 2 and pos (4, 0, 0), right
    // is (0.5, 0, 0) and the new pos (-2, 0, 0).
    const RwVec3& pos = in->pos;
    out->pos = RwVec3_Scale(
        RwVec3_Add(RwVec3_Add(RwVec3_Scale(out->right, pos.x), RwVec3_Scale(out->up, pos.y)),
                   RwVec3_Scale(out->at, pos.z)),
        -1.0f);
    return 1;
}
