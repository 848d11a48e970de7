// The current object's world matrix and the matrices derived from it, each
// built on first use; and the view-projection product of the current camera.

#include "engine/core/matrix.h"
#include "engine/core/vector.h"
#include "engine/d3d9/device_cache.h"
#include "engine/d3d9/vertex_shader_constants.h"
#include "platform/d3dx/d3dx_math.h"

using namespace d3d9;

namespace {

// One direction of unit length along the diagonal.
constexpr float kDiagonal = 0.57735026f;

// The matrices have two lifetimes. Those derived from the world are dropped by
// RwDxShaderConst_SetWorld, while viewProj stays until RwDxShaderConst_ForgetViewProj. While
// hasWorld is false, source, world and orthonormal may still belong to an earlier object and must
// not be read.
struct ShaderSpace {
    bool hasWorld;
    bool orthonormal;
    RwXformMatrix source;
    D3DMATRIX world;
    bool inverseKnown;
    RwXformMatrix inverseSource;
    D3DMATRIX inverse;
    bool rotationKnown;
    D3DMATRIX rotationInverse;  // for directions
    bool orthonormalKnown;
    D3DMATRIX orthonormalWorld;
    bool viewProjKnown;
    D3DMATRIX viewProj;
};

// Zeroed means no world matrix and nothing cached, so the getters answer with the identity until a
// world is set.
ShaderSpace gSpace = {};

constexpr D3DMATRIX kIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

// Call it only while hasWorld is set, as it does not check for itself and would otherwise invert
// an old source.
const D3DMATRIX& inverse() {
    if (!gSpace.inverseKnown) {
        // An orthonormal world inverts by transposing; the flags say so.
        if (gSpace.orthonormal)
            RwXformMatrix_Invert(&gSpace.inverseSource, &gSpace.source);
        else
            RwXformMatrix_InvertGeneral(&gSpace.inverseSource, &gSpace.source);
        gSpace.inverse = RwDxShaderConst_MatrixOf(&gSpace.inverseSource);
        gSpace.inverseKnown = true;
    }
    return gSpace.inverse;
}

// Directions must not pick up the world's scale.
const D3DMATRIX& rotationInverse() {
    // The inverse of an orthonormal world carries no scale, so it serves for directions as it is.
    if (gSpace.orthonormal) return inverse();
    if (!gSpace.rotationKnown) {
        // Called for its side effect: it fills inverseSource, which is read below.
        inverse();
        RwXformMatrix rotation{};
        RwXformMatrix_Orthonormalise(&rotation, &gSpace.inverseSource);
        gSpace.rotationInverse = RwDxShaderConst_MatrixOf(&rotation);
        gSpace.rotationKnown = true;
    }
    return gSpace.rotationInverse;
}

// Tests hasWorld itself, unlike the two inverses, so it can be called in any state.
const D3DMATRIX& orthonormalWorld() {
    if (!gSpace.hasWorld) return kIdentity;
    if (gSpace.orthonormal) return gSpace.world;
    if (!gSpace.orthonormalKnown) {
        RwXformMatrix rotation{};
        RwXformMatrix_Orthonormalise(&rotation, &gSpace.source);
        gSpace.orthonormalWorld = RwDxShaderConst_MatrixOf(&rotation);
        gSpace.orthonormalKnown = true;
    }
    return gSpace.orthonormalWorld;
}

// Reads the device's view and projection once and keeps the product, so a camera change goes
// unnoticed until the cache is forgotten.
const D3DMATRIX& viewProj() {
    if (!gSpace.viewProjKnown) {
        D3DMATRIX view, projection;
        RwDxDevice_GetTransform(D3DTS_VIEW, &view);
        RwDxDevice_GetTransform(D3DTS_PROJECTION, &projection);
        d3dx::D3DXMatrixMultiply(&gSpace.viewProj, &view, &projection);
        gSpace.viewProjKnown = true;
    }
    return gSpace.viewProj;
}

// Multiplies a row vector, with the translation in the fourth row. The fourth column is skipped
// because it is 0, 0, 0, 1 in the matrices built here.
RwVec3 transformPoint(const RwVec3& p, const D3DMATRIX& m) {
    return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
            p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
            p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]};
}

d3dx::D3DXVECTOR3 d3dxVectorOf(const RwVec3& v) { return {v.x, v.y, v.z}; }

}  // namespace

D3DMATRIX RwDxShaderConst_MatrixOf(const RwXformMatrix* m) {
    return {{{m->right.x, m->right.y, m->right.z, 0.0f},
             {m->up.x, m->up.y, m->up.z, 0.0f},
             {m->at.x, m->at.y, m->at.z, 0.0f},
             {m->pos.x, m->pos.y, m->pos.z, 1.0f}}};
}

// Takes a copy, so the caller's matrix need not outlive the call. Null and a matrix flagged as
// identity both count as no world.
void RwDxShaderConst_SetWorld(const RwXformMatrix* matrix) {
    gSpace.hasWorld = matrix && !(matrix->flags & RW_MATRIX_IDENTITY);
    // Cleared before the early return, so that no matrix of the previous object survives into the
    // next one.
    gSpace.inverseKnown = gSpace.rotationKnown = gSpace.orthonormalKnown = false;
    if (!gSpace.hasWorld) return;
    gSpace.source = *matrix;
    // The mask may hold several bits, and all of them must be set.
    gSpace.orthonormal = (matrix->flags & RW_MATRIX_ORTHONORMAL) == RW_MATRIX_ORTHONORMAL;
    gSpace.world = RwDxShaderConst_MatrixOf(matrix);
}

void RwDxShaderConst_ForgetViewProj() { gSpace.viewProjKnown = false; }

void RwDxShaderConst_GetWorldViewProj(D3DMATRIX* out) {
    // Works on a copy, since the next step would otherwise overwrite the cached view-projection.
    D3DMATRIX product = viewProj();
    if (gSpace.hasWorld) d3dx::D3DXMatrixMultiply(&product, &gSpace.world, &product);
    // The shader's m4x4 takes a dot product with each register, so each of c0-c3 must hold a
    // column of the product.
    d3dx::D3DXMatrixTranspose(out, &product);
}

void RwDxShaderConst_GetWorld(D3DMATRIX* out) { *out = gSpace.hasWorld ? gSpace.world : kIdentity; }

void RwDxShaderConst_GetInverseWorld(D3DMATRIX* out) {
    *out = gSpace.hasWorld ? inverse() : kIdentity;
}

void RwDxShaderConst_GetOrthonormalWorld(D3DMATRIX* out) { *out = orthonormalWorld(); }

// The result keeps its length under a scaled world because the orthonormalised inverse is used. A
// light direction of unit length therefore stays fit for the cone test.
void RwDxShaderConst_ToObjectDirection(const RwVec3* direction, RwVec3* out) {
    if (!gSpace.hasWorld) {
        *out = *direction;
        return;
    }
    const d3dx::D3DXVECTOR3 in = d3dxVectorOf(*direction);
    d3dx::D3DXVECTOR3 result;
    // Transforms without the translation row, which has no meaning for a direction.
    d3dx::D3DXVec3TransformNormal(&result, &in, &rotationInverse());
    *out = {result.x, result.y, result.z};
}

// Needs the full inverse, scale and translation included, to land in the same space as the
// vertices.
void RwDxShaderConst_ToObjectPosition(const RwVec3* point, RwVec3* out) {
    *out = gSpace.hasWorld ? transformPoint(*point, inverse()) : *point;
}

// A world length along the diagonal becomes |inverse x diagonal| times as
// long in the object's space.
void RwDxShaderConst_ToObjectRadius(float radius, float* out) {
    // Without a world, or with an orthonormal one, lengths do not change.
    if (!gSpace.hasWorld || gSpace.orthonormal) {
        *out = radius;
        return;
    }
    const d3dx::D3DXVECTOR3 diagonal = {kDiagonal, kDiagonal, kDiagonal};
    d3dx::D3DXVECTOR3 scaled;
    d3dx::D3DXVec3TransformNormal(&scaled, &diagonal, &inverse());
    // In a world scaled by 2 the inverse halves the diagonal: squared is 0.25, its inverse root is
    // 2, and 0.25 x 2 = 0.5, so a radius of 10 becomes 5. When the axes are scaled differently,
    // this one length stands for all of them.
    const float squared = scaled.x * scaled.x + scaled.y * scaled.y + scaled.z * scaled.z;
    *out = radius * squared * RwVecMath_InvSqrt(squared);
}
