// The per-material registers of the generated shaders: material colour,
// fog and the effect modes' matrices.

#include "engine/d3d9/vertex_shader_constants.h"

#include <bit>

#include "engine/core/camera.h"
#include "engine/core/colour.h"
#include "engine/core/kernel.h"
#include "engine/core/matrix.h"
#include "engine/core/xform.h"
#include "engine/d3d9/device_cache.h"
#include "engine/d3d9/device_state.h"
#include "engine/d3d9/render_states.h"
#include "engine/d3d9/vertex_shader_cache.h"
#include "platform/d3dx/d3dx_math.h"

using namespace d3d9;

namespace {

constexpr float kLog2E = 1.442695f;  // exp(x) = 2^(x log2 e), and expp raises 2
// Moves a sphere-map coordinate from -0.5..0.5 to 0..1.
constexpr float kHalf = 0.5f;

// Sphere-map scale: x and -y into [-0.5, 0.5]; the translation is dropped.
constexpr D3DMATRIX kSphereScale = {
    {{0.5f, 0, 0, 0}, {0, -0.5f, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}}};

// Column i of m: row i of the transposed matrix the shaders dot against.
RwDxFloat4 column(const D3DMATRIX& m, int i) {
    // Direct3D matrices multiply row vectors, so the dot product of a vector with column i gives
    // component i of the result.
    return {m.m[0][i], m.m[1][i], m.m[2][i], m.m[3][i]};
}

RwXform* cameraFrame() {
    const RwCamera* camera = RwEngine->currentCamera;
    return camera ? camera->object.xform : nullptr;
}

// Inverse of the frame's world matrix.
D3DMATRIX inverseOf(RwXform* frame) {
    RwXformMatrix inverse{};
    RwXformMatrix_Invert(&inverse, RwXform_GetWorldMatrix(frame));
    return RwDxShaderConst_MatrixOf(&inverse);
}

// Chains object to world to frame to map space, in that multiplication order, and uploads only the
// rows for the two map coordinates. Without a frame the device's view transform stands in for the
// inverse frame matrix.
void sphereMap(RwXform* frame, const RwDxShaderInfo* info, RwDxShaderKey key) {
    D3DMATRIX world, product;
    RwDxShaderConst_GetOrthonormalWorld(&world);
    if (frame) {
        const D3DMATRIX inverse = inverseOf(frame);
        d3dx::D3DXMatrixMultiply(&product, &inverse, &kSphereScale);
    } else {
        D3DMATRIX view;
        RwDxDevice_GetTransform(D3DTS_VIEW, &view);
        d3dx::D3DXMatrixMultiply(&product, &view, &kSphereScale);
    }
    d3dx::D3DXMatrixMultiply(&product, &world, &product);
    RwDxFloat4 rows[2] = {column(product, 0), column(product, 1)};
    // Overwrites the translation that the product carries in w. A normal with frame-space x 0 and
    // y 1 thus gives (0.5, 0): 0 x 0.5 + 0.5 and 1 x -0.5 + 0.5.
    rows[0].w = rows[1].w = kHalf;
    const uint32_t first = RwDxShaderKey_Effect(key) == RW_DX_EFFECT_PROJECTED_ENVIRONMENT
                               ? info->effect + 2u
                               : info->effect;
    RwDxShaderConst_Upload(first, rows, 2);
}

// The camera's position and the world's axes, for reflections.
void reflection(const RwDxShaderInfo* info, RwDxShaderKey key) {
    RwXform* frame = cameraFrame();
    if (!frame) return;
    RwVec3 eye;
    // The eye goes into object space so that it can be compared with untransformed vertices, while
    // the world columns after it turn object directions into world space.
    RwDxShaderConst_ToObjectPosition(&RwXform_GetWorldMatrix(frame)->pos, &eye);
    D3DMATRIX world;
    RwDxShaderConst_GetOrthonormalWorld(&world);
    const RwDxFloat4 registers[4] = {
        {eye.x, eye.y, eye.z, 0.0f}, column(world, 0), column(world, 1), column(world, 2)};
    // Outside the plain reflection mode the block starts two registers later, because
    // SetProjection writes its two rows at the start of the effect registers.
    const uint32_t first =
        RwDxShaderKey_Effect(key) == RW_DX_EFFECT_REFLECTION ? info->effect : info->effect + 2u;
    RwDxShaderConst_Upload(first, registers, 4);
}

}  // namespace

int RwDxShaderConst_Upload(uint32_t first, const RwDxFloat4* registers, uint32_t count) {
    // Only the exact marker is caught, so a caller that adds an offset to a register must test for
    // the marker first.
    if (first == RW_DX_NO_REGISTER) return 0;
    return SUCCEEDED(RwDx.device->SetVertexShaderConstantF(first, &registers->x, count));
}

void RwDxShaderConst_SetMaterialColour(const RwColour32* colour, const RwDxShaderInfo* info) {
    constexpr float kScale = 1.0f / 255.0f;
    const RwDxFloat4 value = {colour->red * kScale, colour->green * kScale, colour->blue * kScale,
                              colour->alpha * kScale};
    RwDxShaderConst_Upload(info->materialColour, &value, 1);
}

// Key value 0 uploads nothing, 1 means linear fog and every other value takes the density path.
// Linear fog without a current camera leaves the register as it was.
void RwDxShaderConst_SetFog(RwDxShaderKey key, const RwDxShaderInfo* info) {
    if (RwDxShaderGen_GetTarget().wFog) return;
    RwDxFloat4 value = {0.0f, 0.0f, 0.0f, 1.0f};
    switch (RwDxShaderKey_Fog(key)) {
        case 0:
            return;
        case 1: {
            // Linear from the fog plane (1) to the far clip (0).
            const RwCamera* camera = RwEngine->currentCamera;
            if (!camera) return;
            // With the fog plane at 50 and the far clip at 100, d is 0.02, x is -0.02 and y is 2,
            // so depth 50 gives 1 and depth 100 gives 0.
            const float d = 1.0f / (camera->farClip - camera->fogDistance);
            value.x = -d;
            value.y = camera->farClip * d;
            break;
        }
        default: {
            uint32_t density = 0;
            RwDxStates_GetRender(D3DRS_FOGDENSITY, &density);
            // The render state holds the float's bits in an integer, so they are reinterpreted,
            // not converted. A density of 0.01 becomes 0.01442695, the exponent per unit of depth
            // for base 2.
            value.x = std::bit_cast<float>(density) * kLog2E;
            break;
        }
    }
    RwDxShaderConst_Upload(info->fog, &value, 1);
}

// Each row gathers one output component from all four matrix rows, position last, so a dot product
// with an input whose w is 1 includes the translation.
void RwDxShaderGen_UploadTexTransform(const RwXformMatrix* matrix, const RwDxShaderInfo* info) {
    const RwDxFloat4 rows[2] = {{matrix->right.x, matrix->up.x, matrix->at.x, matrix->pos.x},
                                {matrix->right.y, matrix->up.y, matrix->at.y, matrix->pos.y}};
    RwDxShaderConst_Upload(info->effect, rows, 2);
}

void RwDxShaderConst_SetEnvironment(RwXform* frame, const RwDxShaderInfo* info, RwDxShaderKey key) {
    // Tested here because the helpers may add 2 to the register, after which Upload would no
    // longer recognise the marker.
    if (info->effect == RW_DX_NO_REGISTER) return;
    const uint32_t mode = RwDxShaderKey_Effect(key);
    if (mode == RW_DX_EFFECT_ENVIRONMENT || mode == RW_DX_EFFECT_PROJECTED_ENVIRONMENT)
        sphereMap(frame, info, key);
    else
        reflection(info, key);
}

void RwDxShaderConst_SetProjection(RwXform* frame, float scale, const RwDxShaderInfo* info) {
    if (info->effect == RW_DX_NO_REGISTER) return;
    // Unlike the sphere map, a missing frame falls back to the camera's own frame, and without a
    // camera the registers keep their old values.
    if (!frame) frame = cameraFrame();
    if (!frame) return;
    D3DMATRIX world;
    RwDxShaderConst_GetWorld(&world);
    const D3DMATRIX inverse = inverseOf(frame);
    D3DMATRIX product;
    // World first, then the inverse frame: object space to world space to the frame's space.
    d3dx::D3DXMatrixMultiply(&product, &world, &inverse);
    RwDxFloat4 rows[2] = {column(product, 0), column(product, 1)};
    // Zero in w drops the translation, since normals are directions; scale multiplies just the
    // rotation part.
    for (RwDxFloat4& row : rows) row = {row.x * scale, row.y * scale, row.z * scale, 0.0f};
    RwDxShaderConst_Upload(info->effect, rows, 2);
}
